// Painting: the update region of each window, what the screen shows of a
// window, the repaint of what a window uncovers, and BeginPaint/EndPaint.
#include <algorithm>

#include "window/window_shared.h"
#include "window_private.h"

namespace plat {

namespace {

// Adds the part of a screen rectangle that falls in the client area to the
// window's update region (kept in client coordinates).
void AddToUpdateRegion(Window *w, const Rect &screenRect, bool erase) {
    Rect c = Intersect(w->client, screenRect);
    if (c.empty()) return;
    Rect local{c.left - w->client.left, c.top - w->client.top, c.right - w->client.left, c.bottom - w->client.top};
    w->update = Union(w->update, local);
    w->erase = w->erase || erase;
}

}  // namespace

void InvalidateTree(Window *w, const Rect &screenRect, bool erase) {
    if (!(w->style & WS_VISIBLE)) return;
    Rect whole = Intersect(w->window, screenRect);
    if (whole.empty()) return;
    if (!(whole.left >= w->client.left && whole.top >= w->client.top && whole.right <= w->client.right &&
          whole.bottom <= w->client.bottom))
        w->ncPaint = true;
    AddToUpdateRegion(w, screenRect, erase);
    for (HWND ch : w->children)
        if (Window *cw = GetWin(ch)) InvalidateTree(cw, screenRect, erase);
}

void ExposeScreenRect(const Rect &r, HWND except) {
    Screen &s = TheScreen();
    Rect clip = Intersect(r, Rect{0, 0, s.width, s.height});
    if (clip.empty()) return;
    FillScreenBlack(clip);
    for (HWND t : ZOrder())
        if (t != except)
            if (Window *w = GetWin(t)) InvalidateTree(w, clip, true);
}

}  // namespace plat

using namespace plat;

void InvalidateRect(HWND hwnd, LPCRECT rect, BOOL erase) {
    Window *w = GetWin(hwnd);
    if (!w) return;
    Rect r = w->client;
    if (rect)
        r = Intersect(w->client, Rect{w->client.left + rect->left, w->client.top + rect->top,
                                      w->client.left + rect->right, w->client.top + rect->bottom});
    if (r.empty()) return;
    AddToUpdateRegion(w, r, erase);
    // Without clipping of children, a parent's repaint covers its children:
    // they repaint too.
    for (HWND c : w->children)
        if (Window *cw = GetWin(c)) InvalidateTree(cw, r, true);
}

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps) {
    Window *w = GetWin(hwnd);
    if (!w || !ps) return 0;
    if (w->ncPaint) {
        w->ncPaint = false;
        SendMessage(hwnd, WM_NCPAINT, 0, 0);
        if (!(w = GetWin(hwnd))) return 0;
    }
    Rect upd = w->update;
    bool erase = w->erase;
    w->update = Rect{0, 0, 0, 0};
    w->erase = false;
    HDC dc = OpenWindowDC(hwnd, false, &upd);
    ps->hdc = dc;
    ps->rcPaint = ToRECT(upd);
    ps->fErase = TRUE;
    if (erase && dc) ps->fErase = SendMessage(hwnd, WM_ERASEBKGND, dc, 0) ? FALSE : TRUE;
    return dc;
}

void EndPaint(HWND hwnd, const PAINTSTRUCT FAR *ps) {
    if (ps && ps->hdc) ReleaseDC(hwnd, ps->hdc);
}
