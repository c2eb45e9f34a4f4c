// DefWindowProc: what a window does with the messages its procedure leaves
// to the platform.
#include <algorithm>
#include <cstring>

#include "system/buffer.h"
#include "system/farptr.h"
#include "window/menu.h"
#include "window/window_shared.h"

namespace plat {

namespace {

void SystemCommandFromKey(HWND hwnd, UINT command) {
    HWND top = TopLevelOf(hwnd);
    if (top) SendMessage(top, WM_SYSCOMMAND, command, 0);
}

}  // namespace
}  // namespace plat

using namespace plat;

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window *w = GetWin(hwnd);
    if (!w) return 0;
    switch (msg) {
    case WM_NCCREATE: {
        auto *cs = (CREATESTRUCT *)GetFarPointer(lParam);
        if (cs && cs->lpszName) w->text = cs->lpszName;
        return TRUE;
    }
    case WM_NCPAINT: PaintNonClient(w, ActiveWindow() == hwnd); return 0;
    case WM_NCACTIVATE: PaintNonClient(w, wParam != 0); return TRUE;
    case WM_NCHITTEST: {
        int x = (short)LOWORD(lParam), y = (short)HIWORD(lParam);
        if (Contains(w->client, x, y)) return HTCLIENT;
        return y < w->client.top ? HTCAPTION : HTNOWHERE;
    }
    case WM_SETTEXT: {
        auto *text = (const char *)GetFarPointer(lParam);
        w->text = text ? text : "";
        if ((w->style & WS_CAPTION) == WS_CAPTION) PaintNonClient(w, ActiveWindow() == hwnd);
        SyncTopLevel(w);
        return TRUE;
    }
    case WM_GETTEXT: {
        return CopyToBuffer(w->text, (char *)GetFarPointer(lParam), wParam);
    }
    case WM_GETTEXTLENGTH: return (LRESULT)w->text.size();
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND: {
        const WindowClass *c = ClassOf(w);
        if (!c || !c->background) return 0;
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect((HDC)wParam, &r, c->background);
        return 1;
    }
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE && SystemCommandEnabled(hwnd, SC_CLOSE)) SendMessage(hwnd, WM_CLOSE, 0, 0);
        return 0;
    case WM_SYSKEYDOWN:
        if (wParam == VK_F4)
            SystemCommandFromKey(hwnd, SC_CLOSE);
        else if (wParam == VK_TAB || wParam == VK_ESCAPE)
            SystemCommandFromKey(hwnd, KeyHeld(VK_SHIFT) ? SC_PREVWINDOW : SC_NEXTWINDOW);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE && KeyHeld(VK_CONTROL)) SystemCommandFromKey(hwnd, SC_TASKLIST);
        return 0;
    case WM_SETCURSOR: {
        if ((w->style & WS_CHILD) && GetWin(w->parent) && SendMessage(w->parent, WM_SETCURSOR, wParam, lParam))
            return TRUE;
        const WindowClass *c = ClassOf(w);
        if ((short)LOWORD(lParam) == HTCLIENT && c && c->cursor) {
            SetCursor(c->cursor);
            return TRUE;
        }
        return FALSE;
    }
    case WM_MOUSEACTIVATE: return 1;  // MA_ACTIVATE
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE) SetFocus(hwnd);
        return 0;
    }
    return 0;
}
