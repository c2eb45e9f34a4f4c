// The keyboard focus, the active window, the application's activation by
// the desktop, and the mouse capture.
#include <algorithm>

#include "window/window_shared.h"

namespace plat {

namespace {
HWND g_focus;
HWND g_active;
HWND g_lastActive;  // the active window when the desktop took the focus away
HWND g_capture;
bool g_appActive;

void SendActivateApp(BOOL active) {
    std::vector<HWND> tops = ZOrder();
    for (HWND t : tops)
        if (GetWin(t)) SendMessage(t, WM_ACTIVATEAPP, active, 0);
}

// A top-level window disabled by a modal dialog hands activation on to the
// enabled window it owns, as clicking a disabled owner does.
HWND EnabledPopupOf(HWND top) {
    for (int depth = 0; depth < 16 && top; ++depth) {
        Window *w = GetWin(top);
        if (!w || !(w->style & WS_DISABLED)) return top;
        HWND next = 0;
        for (HWND t : ZOrder()) {
            Window *o = GetWin(t);
            if (o && o->owner == top && (o->style & WS_VISIBLE)) {
                next = t;
                break;
            }
        }
        if (!next) return top;
        top = next;
    }
    return top;
}
}  // namespace

HWND ActiveWindow() { return g_active; }

void ActivateWindow(HWND hwnd) {
    if (hwnd == g_active) return;
    HWND prev = g_active;
    if (Window *p = GetWin(prev)) {
        // A window may refuse to be made inactive by answering 0.
        if (!SendMessage(prev, WM_NCACTIVATE, FALSE, 0) && GetWin(prev) && !p->destroying) return;
        if (GetWin(prev)) SendMessage(prev, WM_ACTIVATE, WA_INACTIVE, MAKELONG(hwnd, 0));
    }
    g_active = hwnd;
    Window *w = GetWin(hwnd);
    if (!w) return;
    if (w->desktopFrame && CurrentBackend()->activateWindow) CurrentBackend()->activateWindow(hwnd);
    if (!g_appActive) {
        g_appActive = true;
        SendActivateApp(TRUE);
        if (!GetWin(hwnd)) return;
    }
    SendMessage(hwnd, WM_NCACTIVATE, TRUE, 0);
    if (GetWin(hwnd) && g_active == hwnd) SendMessage(hwnd, WM_ACTIVATE, WA_ACTIVE, MAKELONG(prev, 0));
}

void AppFocusChanged(bool gained, HWND topLevel) {
    if (gained) {
        HWND target = GetWin(topLevel) ? topLevel : g_lastActive;
        target = EnabledPopupOf(TopLevelOf(target));
        if (!GetWin(target)) return;
        if (g_appActive && g_active == target) return;
        g_active = 0;
        ActivateWindow(target);
        return;
    }
    if (!g_appActive) return;
    HWND was = g_active;
    g_lastActive = was;
    if (GetWin(was)) {
        SendMessage(was, WM_NCACTIVATE, FALSE, 0);
        if (GetWin(was)) SendMessage(was, WM_ACTIVATE, WA_INACTIVE, 0);
    }
    g_appActive = false;
    SendActivateApp(FALSE);
    g_active = 0;
}

void ForgetWindowState(HWND hwnd) {
    if (g_focus == hwnd || IsChild(hwnd, g_focus)) g_focus = 0;
    if (g_capture == hwnd) g_capture = 0;
    if (g_lastActive == hwnd) g_lastActive = 0;
    if (g_active == hwnd) g_active = 0;
}

void ResetFocusState() {
    g_focus = g_active = g_lastActive = g_capture = 0;
    g_appActive = false;
}

}  // namespace plat

using namespace plat;

HWND SetFocus(HWND hwnd) {
    if (hwnd && !GetWin(hwnd)) return 0;
    if (hwnd && hwnd != g_focus) {
        // Activating the window's top-level window may move the focus; the
        // window that then has it is the one that loses it.
        HWND top = TopLevelOf(hwnd);
        if (top != g_active) ActivateWindow(top);
        if (!GetWin(hwnd)) return GetFocus();
    }
    HWND old = g_focus;
    if (hwnd == old) return old;
    g_focus = hwnd;
    if (GetWin(old)) SendMessage(old, WM_KILLFOCUS, hwnd, 0);
    if (hwnd && GetWin(hwnd) && g_focus == hwnd) SendMessage(hwnd, WM_SETFOCUS, old, 0);
    return GetWin(old) ? old : 0;
}

HWND GetFocus(void) { return GetWin(g_focus) ? g_focus : 0; }
HWND GetActiveWindow(void) { return GetWin(g_active) ? g_active : 0; }

HWND SetActiveWindow(HWND hwnd) {
    HWND old = g_active;
    Window *w = GetWin(hwnd);
    if (w && !(w->style & WS_CHILD)) ActivateWindow(hwnd);
    return old;
}

HWND SetCapture(HWND hwnd) {
    HWND old = g_capture;
    g_capture = GetWin(hwnd) ? hwnd : 0;
    return old;
}

void ReleaseCapture(void) { g_capture = 0; }
HWND GetCapture(void) { return GetWin(g_capture) ? g_capture : 0; }
