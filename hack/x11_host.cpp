// The backend of the hack: the screen surface shown in an X window that a
// saver host owns (or the root, or a window of our own). The host handles
// input and the pointer, so none of it is read here; what the backend
// watches is the window itself (new size, exposure, its end) and the
// signals by which the host ends the hack. Each present puts only the
// changed rectangles, converted from the surface's palette, into the
// window, as the saver's own backend does.
#include "host_window.h"  // before Xlib, whose macros (None) clash with the backend's names
#include "system/quit_signals.h"
#include "x11/x11_present.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace hack {

namespace {

HostWindow Choice;
Display *Dpy = nullptr;
Window Win = 0;
Atom WmDelete = 0;
int Width = 0, Height = 0;
bool Resized = false;
bool WindowGone = false;
bool GoneReported = false;  // the end of the window is reported once
const uint8_t *LastPixels = nullptr;
int LastPitch = 0;
const uint32_t *LastPalette = nullptr;

// The host may destroy its window at any moment: an error about our window
// means it is gone, and the run ends instead of the process.
int OnXError(Display *, XErrorEvent *e) {
    if (e->error_code == BadWindow || e->error_code == BadDrawable) WindowGone = true;
    return 0;
}

Window CreateOwnWindow() {
    int screen = DefaultScreen(Dpy);
    Window w = XCreateSimpleWindow(Dpy, RootWindow(Dpy, screen), 0, 0, 640, 480, 0, BlackPixel(Dpy, screen),
                                   BlackPixel(Dpy, screen));
    XStoreName(Dpy, w, "wubrix-hack");
    XClassHint hint{const_cast<char *>("wubrix-hack"), const_cast<char *>("Wubrix")};
    XSetClassHint(Dpy, w, &hint);
    WmDelete = XInternAtom(Dpy, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(Dpy, w, &WmDelete, 1);
    XMapWindow(Dpy, w);
    return w;
}

// Connects and finds the window, once for the life of the process.
bool Connect(char *err, int errSize) {
    if (Dpy) return true;
    Dpy = XOpenDisplay(nullptr);
    if (!Dpy) {
        std::snprintf(err, size_t(errSize), "cannot connect to the X display");
        return false;
    }
    XSetErrorHandler(OnXError);
    switch (Choice.kind) {
    case HostWindow::Own: Win = CreateOwnWindow(); break;
    case HostWindow::Given: Win = Window(Choice.id); break;
    case HostWindow::Root: Win = DefaultRootWindow(Dpy); break;
    }
    // Structure events tell of a new size and of the window's end; several
    // clients may select them on one window, so the host's own are kept.
    XSelectInput(Dpy, Win, StructureNotifyMask | ExposureMask);
    XSync(Dpy, False);
    // Caught for the life of the process: the wait polls them beside the
    // X connection, so a signal ends it at once.
    plat::InstallQuitSignals();
    return true;
}

bool Open(int *width, int *height, char *err, int errSize) {
    if (!Connect(err, errSize)) return false;
    XWindowAttributes a;
    if (WindowGone || !XGetWindowAttributes(Dpy, Win, &a)) {
        std::snprintf(err, size_t(errSize), "no window 0x%lx on the display", (unsigned long)Win);
        return false;
    }
    if (!plat::x11::PresenterOpen(Dpy, a.visual, a.depth, err, errSize)) return false;
    *width = Width = std::max(1, a.width);
    *height = Height = std::max(1, a.height);
    Resized = false;
    LastPixels = nullptr;
    return true;
}

void Close() { LastPixels = nullptr; }

// The surface is the window: the saver window covers it and needs no
// desktop window of its own.
void ShowWindow(const plat::TopLevel &) {}
void HideWindow(uint16_t) {}

void PutRects(const uint8_t *pixels, int pitch, const uint32_t *palette, const plat::Rect *rects, int count) {
    plat::x11::PresentRects(Win, pixels, pitch, palette, Width, Height, rects, count, 0, 0, 1);
    XFlush(Dpy);
}

void Present(const uint8_t *pixels, int pitch, const uint32_t *palette, const plat::Rect *rects, int count) {
    LastPixels = pixels;
    LastPitch = pitch;
    LastPalette = palette;
    if (!WindowGone) PutRects(pixels, pitch, palette, rects, count);
}

uint32_t Now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return uint32_t(t.tv_sec * 1000 + t.tv_nsec / 1000000);
}

// What an X event means for the run; true when the run ends.
bool HandleXEvent(const XEvent &e) {
    if (plat::x11::PresenterEvent(e)) return false;
    switch (e.type) {
    case ConfigureNotify:
        if (e.xconfigure.window == Win && (e.xconfigure.width != Width || e.xconfigure.height != Height)) {
            Resized = true;
            return true;
        }
        return false;
    case Expose:
        if (e.xexpose.window == Win && LastPixels) {
            plat::Rect r{e.xexpose.x, e.xexpose.y, e.xexpose.x + e.xexpose.width, e.xexpose.y + e.xexpose.height};
            PutRects(LastPixels, LastPitch, LastPalette, &r, 1);
        }
        return false;
    case DestroyNotify:
        if (e.xdestroywindow.window == Win) WindowGone = true;
        return WindowGone;
    case ClientMessage: return WmDelete && Atom(e.xclient.data.l[0]) == WmDelete;
    default: return false;
    }
}

bool WaitEvent(plat::InputEvent *ev, uint32_t deadline) {
    for (;;) {
        bool quit = plat::TakeQuitSignal() || (WindowGone && !GoneReported);
        while (!quit && !WindowGone && XPending(Dpy)) {
            XEvent e;
            XNextEvent(Dpy, &e);
            quit = HandleXEvent(e) || WindowGone;
        }
        if (quit) {
            GoneReported = WindowGone;
            *ev = plat::InputEvent{};
            ev->kind = plat::InputEvent::Quit;
            ev->time = Now();
            return true;
        }
        int timeout = -1;
        if (deadline != UINT32_MAX) {
            int32_t left = int32_t(deadline - Now());  // the clock may wrap
            if (left <= 0) return false;
            timeout = left;
        }
        pollfd fds[2] = {{ConnectionNumber(Dpy), POLLIN, 0}, {plat::QuitSignalFd(), POLLIN, 0}};
        poll(fds, 2, timeout);
    }
}

long WallSeconds() { return long(time(nullptr)); }
// The host owns the pointer and the keyboard.
bool GetPointer(int *x, int *y) {
    *x = *y = 0;
    return false;
}
void SetPointer(int, int) {}
void SetPointerVisible(bool) {}
bool GrabInput(bool) { return false; }
void Beep() {}

const plat::Backend kBackend = [] {
    plat::Backend b{};
    b.name = "x11-host";
    b.open = Open;
    b.close = Close;
    b.showWindow = ShowWindow;
    b.hideWindow = HideWindow;
    b.present = Present;
    b.waitEvent = WaitEvent;
    b.now = Now;
    b.wallSeconds = WallSeconds;
    b.getPointer = GetPointer;
    b.setPointer = SetPointer;
    b.setPointerVisible = SetPointerVisible;
    b.grabInput = GrabInput;
    b.beep = Beep;
    return b;  // no desktop windows: no activation, no desktop frames
}();

}  // namespace

const plat::Backend *HostBackend(const HostWindow &window) {
    Choice = window;
    return &kBackend;
}

bool HostResized() { return Resized && !WindowGone; }

int HostQuitSignal() { return plat::LastQuitSignal(); }

void CloseHost() {
    if (!Dpy) return;
    plat::x11::PresenterClose();
    if (Choice.kind == HostWindow::Own && !WindowGone) XDestroyWindow(Dpy, Win);
    XCloseDisplay(Dpy);
    Dpy = nullptr;
}

}  // namespace hack
