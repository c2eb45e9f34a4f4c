// The pointer: its place, its shape and the count that shows or hides it.
// A pointer without a shape, or hidden more often than shown, is hidden.
#include "window/window_shared.h"

namespace plat {

namespace {
HCURSOR g_cursor;
int g_showCount;
bool g_pointerHidden;
constexpr HCURSOR kArrow = 0x7F00, kIBeam = 0x7F01;

void UpdatePointerVisibility() {
    bool hide = !g_cursor || g_showCount < 0;
    if (hide != g_pointerHidden && DisplayOpen()) {
        g_pointerHidden = hide;
        CurrentBackend()->setPointerVisible(!hide);
    }
}

// A point of the screen: the nearest one to (x, y).
void ClampToScreen(int *x, int *y) {
    *x = *x < 0 ? 0 : *x >= ScreenWidth() ? ScreenWidth() - 1 : *x;
    *y = *y < 0 ? 0 : *y >= ScreenHeight() ? ScreenHeight() - 1 : *y;
}
}  // namespace

void ResetCursor() {
    g_cursor = kArrow;
    g_showCount = 0;
    g_pointerHidden = false;
}

}  // namespace plat

using namespace plat;

// FALSE (and the top left) while the desktop has not told where the
// pointer is.
BOOL GetCursorPos(LPPOINT pt) {
    if (!pt) return FALSE;
    int x = 0, y = 0;
    bool known = DisplayReady() && CurrentBackend()->getPointer(&x, &y);
    if (!known) x = y = 0;
    ClampToScreen(&x, &y);
    *pt = POINT{(short)x, (short)y};
    return known;
}

void SetCursorPos(int x, int y) {
    if (!DisplayReady()) return;
    ClampToScreen(&x, &y);
    CurrentBackend()->setPointer(x, y);
}

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR old = g_cursor;
    g_cursor = cursor;
    UpdatePointerVisibility();
    return old;
}

HCURSOR LoadCursor(HINSTANCE inst, LPCSTR name) {
    if (inst || !IS_INTRESOURCE(name)) return 0;
    if (name == IDC_ARROW) return kArrow;
    if (name == IDC_IBEAM) return kIBeam;
    return 0;
}

int ShowCursor(BOOL show) {
    g_showCount += show ? 1 : -1;
    UpdatePointerVisibility();
    return g_showCount;
}
