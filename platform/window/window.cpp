// Windows made and destroyed, enabled and shown, their relatives, words
// and text.
#include <algorithm>

#include "system/farptr.h"
#include "testing.h"
#include "window/menu.h"
#include "window/window_shared.h"
#include "window_private.h"

namespace plat {

void DestroyAllWindows() {
    std::vector<HWND> tops = ZOrder();
    for (HWND t : tops) DestroyWindow(t);
}

void ResetWindows() {
    ResetWindowTable();
    ResetClasses();
}

}  // namespace plat

using namespace plat;

HWND CreateWindow(LPCSTR className, LPCSTR title, DWORD style, int x, int y, int cx, int cy, HWND parent,
                  HMENU menuOrId, HINSTANCE inst, LPVOID param) {
    return CreateWindowEx(0, className, title, style, x, y, cx, cy, parent, menuOrId, inst, param);
}

HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y, int cx, int cy,
                    HWND parent, HMENU menuOrId, HINSTANCE inst, LPVOID param) {
    int ci = FindClass(className);
    if (ci < 0 || !DisplayReady()) return 0;
    Window *parentWin = GetWin(parent);
    if ((style & WS_CHILD) && !parentWin) return 0;

    Window *w = new Window;
    w->hwnd = AllocHandle(w);
    if (!w->hwnd) {
        delete w;
        return 0;
    }
    w->classIndex = ci;
    w->proc = ClassAt(ci).proc;
    w->style = style & ~WS_VISIBLE;
    w->exStyle = exStyle;
    w->instance = inst;
    w->extra.assign(ClassAt(ci).wndExtra, 0);
    if (x == CW_USEDEFAULT) x = y = 0;
    if (cx == CW_USEDEFAULT) {
        cx = ScreenWidth() / 2;
        cy = ScreenHeight() / 2;
    }
    if (style & WS_CHILD) {
        w->parent = parent;
        w->id = (WORD)menuOrId;
        x += parentWin->client.left;
        y += parentWin->client.top;
        parentWin->children.push_back(w->hwnd);
    } else {
        w->owner = TopLevelOf(parent);
        AddTopLevel(w->hwnd);
    }
    w->window = Rect{x, y, x + std::max(0, cx), y + std::max(0, cy)};
    w->desktopFrame = !(style & WS_CHILD) && DesktopFramesTopLevels() && !CoversScreen(w->window);
    w->client = ClientFromWindow(w->window, w);
    HWND hwnd = w->hwnd;

    CREATESTRUCT cs{};
    cs.lpCreateParams = param;
    cs.hInstance = inst;
    cs.hMenu = menuOrId;
    cs.hwndParent = parent;
    cs.x = (short)x;
    cs.y = (short)y;
    cs.cx = (short)cx;
    cs.cy = (short)cy;
    cs.style = (LONG)style;
    cs.lpszName = title;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;
    {
        FarRef ref(&cs);
        if (!SendMessage(hwnd, WM_NCCREATE, 0, ref.lparam()) || SendMessage(hwnd, WM_CREATE, 0, ref.lparam()) == -1) {
            DestroyWindow(hwnd);
            return 0;
        }
    }
    if (!(w = GetWin(hwnd))) return 0;
    w->created = true;
    SendMessage(hwnd, WM_SIZE, 0, MAKELONG(w->client.width(), w->client.height()));
    if (!(w = GetWin(hwnd))) return 0;
    if (style & WS_VISIBLE) ShowInternal(w, true, true);
    return GetWin(hwnd) ? hwnd : 0;
}

BOOL DestroyWindow(HWND hwnd) {
    Window *w = GetWin(hwnd);
    if (!w) return FALSE;
    if (w->destroying) return TRUE;
    w->destroying = true;
    if (!(w->style & WS_CHILD)) {
        std::vector<HWND> owned;
        for (HWND t : ZOrder())
            if (GetWin(t) && GetWin(t)->owner == hwnd) owned.push_back(t);
        for (HWND t : owned) DestroyWindow(t);
    }
    if (w->style & WS_VISIBLE) ShowInternal(w, false, false);
    ForgetWindowState(hwnd);
    SendMessage(hwnd, WM_DESTROY, 0, 0);
    std::vector<HWND> kids = w->children;
    for (HWND c : kids) DestroyWindow(c);
    SendMessage(hwnd, WM_NCDESTROY, 0, 0);
    if (TheQueueHooks().windowDestroyed) TheQueueHooks().windowDestroyed(hwnd);
    ForgetSystemMenu(hwnd);
    if (Window *p = GetWin(w->parent)) {
        auto &ch = p->children;
        ch.erase(std::remove(ch.begin(), ch.end(), hwnd), ch.end());
    }
    if (!(w->style & WS_CHILD)) {
        RemoveTopLevel(hwnd);
        if (CurrentBackend()) CurrentBackend()->hideWindow(hwnd);
    }
    FreeHandle(hwnd);
    delete w;
    return TRUE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    Window *w = GetWin(hwnd);
    if (!w) return FALSE;
    BOOL wasDisabled = (w->style & WS_DISABLED) != 0;
    if (!enable == (bool)wasDisabled) return wasDisabled;
    if (enable) {
        w->style &= ~WS_DISABLED;
    } else {
        w->style |= WS_DISABLED;
        HWND f = GetFocus();
        if (f == hwnd || IsChild(hwnd, f)) SetFocus(0);
        if (GetCapture() == hwnd) ReleaseCapture();
    }
    SendMessage(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
}

BOOL ShowWindow(HWND hwnd, int cmd) {
    Window *w = GetWin(hwnd);
    if (!w) return FALSE;
    BOOL was = (w->style & WS_VISIBLE) != 0;
    ShowInternal(w, cmd != SW_HIDE, cmd == SW_SHOWNORMAL || cmd == SW_SHOW);
    return was;
}

HWND GetParent(HWND hwnd) {
    Window *w = GetWin(hwnd);
    if (!w) return 0;
    return (w->style & WS_CHILD) ? w->parent : w->owner;
}

HWND GetWindow(HWND hwnd, UINT rel) {
    Window *w = GetWin(hwnd);
    if (!w) return 0;
    if (rel == GW_OWNER) return (w->style & WS_CHILD) ? 0 : w->owner;
    if (rel == GW_CHILD) return w->children.empty() ? 0 : w->children.front();
    const std::vector<HWND> *list = &ZOrder();
    if (w->style & WS_CHILD) {
        Window *p = GetWin(w->parent);
        if (!p) return 0;
        list = &p->children;
    }
    auto it = std::find(list->begin(), list->end(), hwnd);
    switch (rel) {
    case GW_HWNDFIRST: return list->empty() ? 0 : list->front();
    case GW_HWNDLAST: return list->empty() ? 0 : list->back();
    case GW_HWNDNEXT: return (it == list->end() || it + 1 == list->end()) ? 0 : *(it + 1);
    case GW_HWNDPREV: return (it == list->end() || it == list->begin()) ? 0 : *(it - 1);
    }
    return 0;
}

WORD GetWindowWord(HWND hwnd, int index) {
    Window *w = GetWin(hwnd);
    if (!w) return 0;
    switch (index) {
    case GWW_HINSTANCE: return w->instance;
    case GWW_HWNDPARENT: return GetParent(hwnd);
    case GWW_ID: return w->id;
    }
    if (index < 0 || index + 2 > (int)w->extra.size()) return 0;
    return (WORD)(w->extra[index] | (w->extra[index + 1] << 8));
}

WORD SetWindowWord(HWND hwnd, int index, WORD value) {
    Window *w = GetWin(hwnd);
    if (!w) return 0;
    WORD old = GetWindowWord(hwnd, index);
    if (index == GWW_ID) {
        w->id = value;
    } else if (index >= 0 && index + 2 <= (int)w->extra.size()) {
        w->extra[index] = value & 0xFF;
        w->extra[index + 1] = value >> 8;
    }
    return old;
}

LONG GetWindowLong(HWND hwnd, int index) {
    Window *w = GetWin(hwnd);
    if (!w) return 0;
    if (index == GWL_WNDPROC) return GetProcFarAddress((FARPROC)w->proc);
    if (index == GWL_STYLE) return (LONG)w->style;
    if (index == GWL_EXSTYLE) return (LONG)w->exStyle;
    if (index < 0 || index + 4 > (int)w->extra.size()) return 0;
    return (LONG)(GetWindowWord(hwnd, index) | ((DWORD)GetWindowWord(hwnd, index + 2) << 16));
}

LONG SetWindowLong(HWND hwnd, int index, LONG value) {
    Window *w = GetWin(hwnd);
    if (!w) return 0;
    LONG old = GetWindowLong(hwnd, index);
    if (index == GWL_WNDPROC) {
        // An address that names no procedure is refused: the window keeps
        // the one it has.
        WNDPROC proc = (WNDPROC)GetFarProc(value);
        if (!proc) return 0;
        w->proc = proc;
    } else if (index == GWL_STYLE) {
        w->style = (DWORD)value;
    } else if (index == GWL_EXSTYLE) {
        w->exStyle = (DWORD)value;
    } else if (index >= 0 && index + 4 <= (int)w->extra.size()) {
        SetWindowWord(hwnd, index, LOWORD(value));
        SetWindowWord(hwnd, index + 2, HIWORD(value));
    }
    return old;
}

void SetWindowText(HWND hwnd, LPCSTR text) {
    FarRef ref(text ? text : "");
    SendMessage(hwnd, WM_SETTEXT, 0, ref.lparam());
}

int GetWindowText(HWND hwnd, LPSTR buf, int size) {
    if (!buf || size <= 0) return 0;
    buf[0] = 0;
    FarRef ref(buf);
    return (int)SendMessage(hwnd, WM_GETTEXT, (WPARAM)size, ref.lparam());
}

int GetWindowTextLength(HWND hwnd) { return (int)SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0); }
