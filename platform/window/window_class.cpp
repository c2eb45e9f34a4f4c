// Window classes: registration by name, and the class of a window.
#include <algorithm>
#include <cstring>
#include <strings.h>

#include "system/buffer.h"
#include "window/window_shared.h"
#include "window_private.h"

namespace plat {

namespace {

std::vector<WindowClass> g_classes;

}  // namespace

int FindClass(LPCSTR name) {
    if (!name) return -1;
    for (size_t i = 0; i < g_classes.size(); ++i)
        if (strcasecmp(g_classes[i].name.c_str(), name) == 0) return (int)i;
    return -1;
}

const WindowClass &ClassAt(int index) { return g_classes[index]; }

const WindowClass *ClassOf(const Window *w) { return w && w->classIndex >= 0 ? &g_classes[w->classIndex] : nullptr; }

void ResetClasses() { g_classes.clear(); }

}  // namespace plat

using namespace plat;

BOOL RegisterClass(const WNDCLASS FAR *wc) {
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc) return FALSE;
    if (FindClass(wc->lpszClassName) >= 0) return FALSE;
    WindowClass c;
    c.name = wc->lpszClassName;
    c.style = wc->style;
    c.proc = wc->lpfnWndProc;
    c.wndExtra = std::max(0, wc->cbWndExtra);
    c.instance = wc->hInstance;
    c.icon = wc->hIcon;
    c.cursor = wc->hCursor;
    c.background = wc->hbrBackground;
    g_classes.push_back(c);
    return TRUE;
}

int GetClassName(HWND hwnd, LPSTR buf, int size) {
    const WindowClass *c = ClassOf(GetWin(hwnd));
    return c ? CopyToBuffer(c->name, buf, size) : 0;
}
