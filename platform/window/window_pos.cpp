// Window geometry: moving and sizing, the frame and client rectangles,
// coordinate conversion and the windows under a point.
#include <algorithm>

#include "window/window_shared.h"
#include "window_private.h"

namespace plat {

void OffsetTree(Window *w, int dx, int dy) {
    w->window = Rect{w->window.left + dx, w->window.top + dy, w->window.right + dx, w->window.bottom + dy};
    w->client = Rect{w->client.left + dx, w->client.top + dy, w->client.right + dx, w->client.bottom + dy};
    for (HWND c : w->children)
        if (Window *cw = GetWin(c)) OffsetTree(cw, dx, dy);
}

Rect ClientFromWindow(const Rect &r, const Window *w) {
    Rect in = InsetsOf(w);
    Rect c{r.left + in.left, r.top + in.top, r.right - in.right, r.bottom - in.bottom};
    if (c.right < c.left) c.right = c.left;
    if (c.bottom < c.top) c.bottom = c.top;
    return c;
}

HWND HitTest(int x, int y, HWND topLevel) {
    for (HWND t : ZOrder()) {
        Window *w = GetWin(t);
        if ((topLevel && t != topLevel) || !w || !(w->style & WS_VISIBLE) || !Contains(w->window, x, y)) continue;
        // Descend into children: a disabled child gives the point to its
        // parent; a child answering HTTRANSPARENT lets it through to the next.
        for (;;) {
            Window *hit = nullptr;
            for (HWND c : w->children) {
                Window *cw = GetWin(c);
                if (!cw || !(cw->style & WS_VISIBLE) || !Contains(cw->window, x, y)) continue;
                if (cw->style & WS_DISABLED) break;
                if ((short)SendMessage(c, WM_NCHITTEST, 0, MAKELONG(x, y)) == HTTRANSPARENT) continue;
                hit = cw;
                break;
            }
            if (!hit) return w->hwnd;
            w = hit;
        }
    }
    return 0;
}

void ShowInternal(Window *w, bool show, bool activate) {
    bool visible = w->style & WS_VISIBLE;
    if (visible == show) {
        if (show && activate && !(w->style & WS_CHILD)) ActivateWindow(w->hwnd);
        return;
    }
    if (!w->destroying) SendMessage(w->hwnd, WM_SHOWWINDOW, show, 0);
    if (!GetWin(w->hwnd)) return;
    if (show) {
        w->style |= WS_VISIBLE;
        if (!(w->style & WS_CHILD)) {
            RaiseTopLevel(w->hwnd);
            SyncTopLevel(w);
        }
        InvalidateTree(w, w->window, true);
        if (!(w->style & WS_CHILD)) {
            if (activate) ActivateWindow(w->hwnd);
            if (TheQueueHooks().windowAppeared) TheQueueHooks().windowAppeared();
        }
    } else {
        Rect was = w->window;
        w->style &= ~WS_VISIBLE;
        if (!(w->style & WS_CHILD)) SyncTopLevel(w);
        HWND f = GetFocus();
        if (f && (f == w->hwnd || IsChild(w->hwnd, f))) SetFocus(0);
        if (ActiveWindow() == w->hwnd) {
            HWND next = w->owner && IsWindowVisible(w->owner) ? w->owner : 0;
            if (!next)
                for (HWND t : ZOrder())
                    if (t != w->hwnd && IsWindowVisible(t)) {
                        next = t;
                        break;
                    }
            ActivateWindow(next);
        }
        ExposeScreenRect(was, w->hwnd);
    }
}

}  // namespace plat

using namespace plat;

void MoveWindow(HWND hwnd, int x, int y, int cx, int cy, BOOL repaint) {
    SetWindowPos(hwnd, 0, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags) {
    Window *w = GetWin(hwnd);
    if (!w) return FALSE;
    // HWND_TOP brings a shown top-level window in front of the others.
    if (!(flags & SWP_NOZORDER) && after == HWND_TOP && !(w->style & WS_CHILD) && (w->style & WS_VISIBLE) &&
        ZOrder().front() != hwnd) {
        RaiseTopLevel(hwnd);
        SyncTopLevel(w);
        InvalidateTree(w, w->window, true);
    }
    Rect old = w->window;
    if (flags & SWP_NOMOVE) {
        x = old.left;
        y = old.top;
        if (Window *p = GetWin(w->parent); p && (w->style & WS_CHILD)) {
            x -= p->client.left;
            y -= p->client.top;
        }
    }
    if (flags & SWP_NOSIZE) {
        cx = old.width();
        cy = old.height();
    }
    if (Window *p = GetWin(w->parent); p && (w->style & WS_CHILD)) {
        x += p->client.left;
        y += p->client.top;
    }
    bool moved = x != old.left || y != old.top;
    bool sized = cx != old.width() || cy != old.height();
    if (moved) OffsetTree(w, x - old.left, y - old.top);
    if (sized) {
        w->window.right = w->window.left + std::max(0, cx);
        w->window.bottom = w->window.top + std::max(0, cy);
        w->client = ClientFromWindow(w->window, w);
    }
    if ((moved || sized) && (w->style & WS_VISIBLE)) {
        ExposeScreenRect(old, hwnd);
        InvalidateTree(w, w->window, true);
        SyncTopLevel(w);
    }
    // WM_MOVE gives where the client area now begins: on the screen for a
    // top-level window, in the parent's client area for a child.
    if (moved) {
        POINT at{(short)w->client.left, (short)w->client.top};
        if (w->style & WS_CHILD) ScreenToClient(w->parent, &at);
        SendMessage(hwnd, WM_MOVE, 0, MAKELONG(at.x, at.y));
    }
    if (sized && GetWin(hwnd)) SendMessage(hwnd, WM_SIZE, 0, MAKELONG(w->client.width(), w->client.height()));
    if (!GetWin(hwnd)) return TRUE;
    if (flags & SWP_SHOWWINDOW) ShowInternal(w, true, !(flags & SWP_NOACTIVATE));
    if (flags & SWP_HIDEWINDOW) ShowInternal(w, false, false);
    return TRUE;
}

void GetWindowRect(HWND hwnd, LPRECT rect) {
    Window *w = GetWin(hwnd);
    if (rect) *rect = w ? ToRECT(w->window) : RECT{0, 0, 0, 0};
}

void GetClientRect(HWND hwnd, LPRECT rect) {
    Window *w = GetWin(hwnd);
    if (rect) *rect = w ? RECT{0, 0, (short)w->client.width(), (short)w->client.height()} : RECT{0, 0, 0, 0};
}

void AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL, DWORD exStyle) {
    if (!rect || (!(style & WS_CHILD) && DesktopFramesTopLevels())) return;
    Rect in = FrameInsets(style, exStyle);
    rect->left -= in.left;
    rect->top -= in.top;
    rect->right += in.right;
    rect->bottom += in.bottom;
}

void ClientToScreen(HWND hwnd, LPPOINT pt) {
    Window *w = GetWin(hwnd);
    if (w && pt) {
        pt->x += w->client.left;
        pt->y += w->client.top;
    }
}

void ScreenToClient(HWND hwnd, LPPOINT pt) {
    Window *w = GetWin(hwnd);
    if (w && pt) {
        pt->x -= w->client.left;
        pt->y -= w->client.top;
    }
}
