// The Xlib backend's table: the display and the window drawn in,
// presenting, the clocks, the pointer and the bell. The guardian that
// started the program holds the screen and the input; the backend draws
// in the window it gives, and the platform's top-levels are all drawn in
// the surface that it shows.
#include "x11/x11_backend.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "x11_guardian.h"
#include "x11_private.h"
#include "x11/x11_present.h"
#include "backend/printable.h"

namespace plat::x11 {

namespace {

const uint8_t *LastPixels = nullptr;
const uint32_t *LastPalette = nullptr;
int LastPitch = 0;

bool Open(int *width, int *height, char *err, int errSize) {
    if (!Connect()) {
        std::snprintf(err, size_t(errSize), "cannot connect to the X display %s",
                      Printable(std::getenv("DISPLAY")).c_str());
        return false;
    }
    int screen = DefaultScreen(Dpy);
    if (!PresenterOpen(Dpy, DefaultVisual(Dpy, screen), DefaultDepth(Dpy, screen), err, errSize)) return false;
    PresenterWatch(Drawn);  // the cover was shown before
    ::Window child;
    int wx, wy;
    unsigned mask;
    XQueryPointer(Dpy, Root, &child, &child, &PointerX, &PointerY, &wx, &wy, &mask);
    InstallQuitSignals();
    *width = SurfaceWidth;
    *height = SurfaceHeight;
    return true;
}

// The end of the program by its own choice: the guardian lets go of the
// screen once the process has ended.
void Close() {
    TellGuardian(guardian::Said::Unlocked);
    RemoveQuitSignals();
    PresenterClose();
    Disconnect();
    LastPixels = nullptr;
}

// The guardian's cover shows all the time; every window is drawn inside it.
void ShowWindow(const TopLevel &) {}

void HideWindow(uint16_t) {}

void Present(const uint8_t *pixels, int pitch, const uint32_t *palette, const Rect *rects, int count) {
    LastPixels = pixels;
    LastPitch = pitch;
    LastPalette = palette;
    if (!Drawn) return;
    PresentRects(Drawn, pixels, pitch, palette, SurfaceWidth, SurfaceHeight, rects, count, OriginX, OriginY, Scale);
    PresenterFlush();
    if (!xcb_flush(Xcb)) ConnectionLost();
}

// Goes with the present that follows at once, and its flush.
void PresentBlack(const Rect *rects, int count) {
    if (Drawn) FillBlack(Drawn, SurfaceWidth, SurfaceHeight, rects, count, OriginX, OriginY, Scale);
}

uint32_t Now() { return NowMs(); }

long WallSeconds() { return long(time(nullptr)); }

bool GetPointer(int *x, int *y) {
    ToSurface(PointerX, PointerY, x, y);
    return !Xwayland || PointerSeen;
}

// Flushed at once: the program may end right after it (the nudge as the
// saver ends must reach the server).
void SetPointer(int x, int y) {
    PointerX = OriginX + std::clamp(x, 0, SurfaceWidth - 1) * Scale;
    PointerY = OriginY + std::clamp(y, 0, SurfaceHeight - 1) * Scale;
    XWarpPointer(Dpy, 0, Root, 0, 0, 0, 0, PointerX, PointerY);
    XFlush(Dpy);
}

void SetPointerVisible(bool visible) { TellGuardian(guardian::Said::Pointer, !visible); }

// The guardian holds the input from the start; it says when it cannot.
// Xwayland's grabs hold its X clients alone: the compositor's own go on
// getting the keys, and the compositor may move the keyboard away.
bool GrabInput(bool on) {
    static bool toldNoLock;
    if (on && Xwayland && !toldNoLock) {
        std::fprintf(stderr,
                     "wubrix: on Xwayland the password prompt does not lock the session; "
                     "use the desktop's own lock for that\n");
        toldNoLock = true;
    }
    return true;
}

void Beep() {
    XBell(Dpy, 0);
    XFlush(Dpy);
}

const Backend kBackend = {
    .name = "x11",
    .open = Open,
    .close = Close,
    .showWindow = ShowWindow,
    .hideWindow = HideWindow,
    .present = Present,
    .presentBlack = PresentBlack,
    .waitEvent = WaitEvent,
    .now = Now,
    .wallSeconds = WallSeconds,
    .getPointer = GetPointer,
    .setPointer = SetPointer,
    .setPointerVisible = SetPointerVisible,
    .grabInput = GrabInput,
    .beep = Beep,
    .activateWindow = nullptr,
    .desktopFrames = false,
};

}  // namespace

void Represent(int x, int y, int width, int height) {
    if (!LastPixels || !Drawn) return;
    Rect r{(x - OriginX) / Scale, (y - OriginY) / Scale, (x - OriginX + width + Scale - 1) / Scale,
           (y - OriginY + height + Scale - 1) / Scale};
    PresentRects(Drawn, LastPixels, LastPitch, LastPalette, SurfaceWidth, SurfaceHeight, &r, 1, OriginX, OriginY,
                 Scale);
    PresenterFlush();
}

}  // namespace plat::x11

namespace plat {

const Backend *X11CoverBackend() {
    const char *display = std::getenv("DISPLAY");
    const char *socket = std::getenv(guardian::kSocketVariable);
    if (!display || !*display || !socket || !*socket || !x11::Connect()) return nullptr;
    return &x11::kBackend;
}

}  // namespace plat
