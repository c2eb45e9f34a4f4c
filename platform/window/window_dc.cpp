// Device contexts of windows: the window manager computes what of a window
// is visible and hands it to GDI as the device context's clipping.
#include "window/window_shared.h"

namespace plat {

void VisibleRegion(const Window *w, bool wholeWindow, Region *visible) {
    Region &region = *visible;
    SetRegion(region, wholeWindow ? w->window : w->client);
    ClipRegion(region, Rect{0, 0, ScreenWidth(), ScreenHeight()});
    const Window *top = w;
    for (const Window *p = w; p && (p->style & WS_CHILD); p = GetWin(p->parent)) {
        Window *parent = GetWin(p->parent);
        if (!parent) break;
        ClipRegion(region, parent->client);
        top = parent;
    }
    for (HWND t : ZOrder()) {
        if (t == top->hwnd) break;
        Window *above = GetWin(t);
        if (above && (above->style & WS_VISIBLE)) Subtract(region, above->window);
    }
}

HDC OpenWindowDC(HWND hwnd, bool wholeWindow, const Rect *clipClient) {
    // Kept from call to call, as the device context's own region is: a
    // tick's drawing allocates nothing.
    static Region clip;
    clip.clear();
    if (!hwnd) {
        SetRegion(clip, Rect{0, 0, ScreenWidth(), ScreenHeight()});
        return OpenScreenDC(0, 0, clip);
    }
    Window *w = GetWin(hwnd);
    if (!w) return 0;
    if (IsReallyVisible(w)) VisibleRegion(w, wholeWindow, &clip);
    if (clipClient)
        ClipRegion(clip, Rect{w->client.left + clipClient->left, w->client.top + clipClient->top,
                              w->client.left + clipClient->right, w->client.top + clipClient->bottom});
    const Rect &base = wholeWindow ? w->window : w->client;
    return OpenScreenDC(base.left, base.top, clip);
}

}  // namespace plat

using namespace plat;

HDC GetDC(HWND hwnd) { return OpenWindowDC(hwnd, false, nullptr); }
