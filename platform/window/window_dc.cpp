// Device contexts of windows: the window manager computes what of a window
// is visible and hands it to GDI as the device context's clipping.
#include "window/window_internal.h"

namespace plat {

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
