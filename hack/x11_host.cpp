// The backend of the hack: the screen surface shown in an X window that a
// saver host owns (or the root, or a window of our own). The host handles
// input and the pointer, so none of it is read here; what the backend
// watches is the window itself (new size, exposure, its end) and the
// signals by which the host ends the hack. Each present puts only the
// changed rectangles, converted from the surface's palette, into the
// window, as the saver's own backend does, through the presenter's own
// connection, so that the window's connection hears from the server only
// when the window changes: between ticks the hack sleeps on the quit
// signals and that connection together, and a tick costs one poll. In a
// window of its own it ends, as hacks do, on q or Escape.
#include "host_window.h"  // before Xlib, whose macros (None) clash with the backend's names
#include "backend/printable.h"
#include "backend/quit_signals.h"
#include "x11/x11_present.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib-xcb.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>
#include <unistd.h>

#include "frame_rate.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace hack {

namespace {

HackOptions Options;
Display *Dpy = nullptr;
xcb_connection_t *Xcb = nullptr;  // the same connection; its events come through XCB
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
// means it is gone, and the run ends instead of the process. Errors of
// requests with a reply come to Xlib, the others with the events.
void OnError(int code) {
    if (code == BadWindow || code == BadDrawable) WindowGone = true;
}

int OnXError(Display *, XErrorEvent *e) {
    OnError(e->error_code);
    return 0;
}

// Where -geometry puts it, negative offsets from the right and the bottom.
Window CreateOwnWindow() {
    int screen = DefaultScreen(Dpy);
    const Geometry &g = Options.geometry;
    int x = g.mask & XNegative ? DisplayWidth(Dpy, screen) - int(g.width) + g.x : g.x;
    int y = g.mask & YNegative ? DisplayHeight(Dpy, screen) - int(g.height) + g.y : g.y;
    Window w = XCreateSimpleWindow(Dpy, RootWindow(Dpy, screen), x, y, g.width, g.height, 0, BlackPixel(Dpy, screen),
                                   BlackPixel(Dpy, screen));
    XStoreName(Dpy, w, "wubrix-hack");
    XClassHint hint{const_cast<char *>("wubrix-hack"), const_cast<char *>("Wubrix")};
    XSetClassHint(Dpy, w, &hint);
    XSizeHints size{};
    size.flags = (g.mask & (XValue | YValue) ? USPosition : 0) | (g.mask & (WidthValue | HeightValue) ? USSize : 0);
    size.x = x, size.y = y, size.width = int(g.width), size.height = int(g.height);
    XSetWMNormalHints(Dpy, w, &size);
    // The window manager's word for which process to end, with the host
    // that process runs on.
    char host[256] = "";
    gethostname(host, sizeof host - 1);
    XTextProperty machine{};
    char *hostName = host;
    if (XStringListToTextProperty(&hostName, 1, &machine)) {
        XSetWMClientMachine(Dpy, w, &machine);
        XFree(machine.value);
    }
    long pid = long(getpid());
    XChangeProperty(Dpy, w, XInternAtom(Dpy, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char *>(&pid), 1);
    WmDelete = XInternAtom(Dpy, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(Dpy, w, &WmDelete, 1);
    XMapWindow(Dpy, w);
    return w;
}

// Connects and finds the window, once for the life of the process.
bool Connect(char *err, int errSize) {
    if (Dpy) return true;
    Dpy = XOpenDisplay(Options.display.empty() ? nullptr : Options.display.c_str());
    if (!Dpy) {
        std::snprintf(err, size_t(errSize), "cannot connect to the X display %s",
                      plat::Printable(XDisplayName(Options.display.c_str())).c_str());
        return false;
    }
    Xcb = XGetXCBConnection(Dpy);
    XSetEventQueueOwner(Dpy, XCBOwnsEventQueue);
    XSetErrorHandler(OnXError);
    switch (Options.window.kind) {
    case HostWindow::Own: Win = CreateOwnWindow(); break;
    case HostWindow::Given: Win = Window(Options.window.id); break;
    case HostWindow::Root: Win = DefaultRootWindow(Dpy); break;
    }
    // Structure events tell of a new size and of the window's end; several
    // clients may select them on one window, so the host's own are kept.
    // Keys only in a window of its own: a host's window is the host's to
    // read.
    const bool own = Options.window.kind == HostWindow::Own;
    XSelectInput(Dpy, Win, StructureNotifyMask | ExposureMask | (own ? KeyPressMask : 0));
    if (Options.fps) FrameRateOpen(Dpy, Win);
    XSync(Dpy, False);
    // Caught for the life of the process: the wait polls them beside the
    // X connection, so a signal ends it at once.
    plat::InstallQuitSignals();
    return true;
}

// The window's visual, depth and size; false when it is not there. Asked
// through XCB: Xlib takes an error in answer to such a question, with XCB
// owning the events, for a lost connection.
bool LookAtWindow(Visual **visual, int *depth, int *width, int *height) {
    xcb_get_window_attributes_cookie_t attributes = xcb_get_window_attributes(Xcb, Win);
    xcb_get_geometry_cookie_t geometry = xcb_get_geometry(Xcb, Win);
    xcb_generic_error_t *e1 = nullptr, *e2 = nullptr;
    xcb_get_window_attributes_reply_t *a = xcb_get_window_attributes_reply(Xcb, attributes, &e1);
    xcb_get_geometry_reply_t *g = xcb_get_geometry_reply(Xcb, geometry, &e2);
    *visual = nullptr;
    if (a && g) {
        XVisualInfo wanted{};
        wanted.visualid = a->visual;
        int n = 0;
        if (XVisualInfo *found = XGetVisualInfo(Dpy, VisualIDMask, &wanted, &n)) {
            *visual = found->visual;
            XFree(found);
        }
        *depth = g->depth;
        *width = g->width;
        *height = g->height;
    }
    std::free(a);
    std::free(g);
    std::free(e1);
    std::free(e2);
    return *visual;
}

bool Open(int *width, int *height, char *err, int errSize) {
    if (!Connect(err, errSize)) return false;
    Visual *visual;
    int depth, w, h;
    if (WindowGone || !LookAtWindow(&visual, &depth, &w, &h)) {
        std::snprintf(err, size_t(errSize), "no window 0x%lx on the display", (unsigned long)Win);
        return false;
    }
    if (!plat::x11::PresenterOpen(Dpy, visual, depth, err, errSize)) return false;
    *width = Width = std::max(1, w);
    *height = Height = std::max(1, h);
    Resized = false;
    LastPixels = nullptr;
    FrameRateRestart();
    return true;
}

void Close() { LastPixels = nullptr; }

// The surface is the window: the saver window covers it and needs no
// desktop window of its own.
void ShowWindow(const plat::TopLevel &) {}
void HideWindow(uint16_t) {}

void PutRects(const uint8_t *pixels, int pitch, const uint32_t *palette, const plat::Rect *rects, int count) {
    plat::x11::PresentRects(Win, pixels, pitch, palette, Width, Height, rects, count, 0, 0, 1);
}

void PutBack(const plat::Rect &area) { PutRects(LastPixels, LastPitch, LastPalette, &area, 1); }

void Present(const uint8_t *pixels, int pitch, const uint32_t *palette, const plat::Rect *rects, int count) {
    LastPixels = pixels;
    LastPitch = pitch;
    LastPalette = palette;
    if (WindowGone) return;
    PutRects(pixels, pitch, palette, rects, count);
    FrameRateDrawn(Height, true, PutBack);
    plat::x11::PresenterFlush();
}

// Goes with the present that follows at once, and its flush.
void PresentBlack(const plat::Rect *rects, int count) {
    if (!WindowGone) plat::x11::FillBlack(Win, Width, Height, rects, count, 0, 0, 1);
}

uint32_t Now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return uint32_t(t.tv_sec * 1000 + t.tv_nsec / 1000000);
}

// What an X event means for the run; true when the run ends.
bool HandleXEvent(const xcb_generic_event_t &e) {
    // What another client sends counts for nothing (a window's DestroyNotify
    // would end the run), but the window manager's word to close it.
    if ((e.response_type & 0x80) && (e.response_type & 0x7F) != XCB_CLIENT_MESSAGE) return false;
    switch (e.response_type & 0x7F) {
    case 0: OnError(reinterpret_cast<const xcb_generic_error_t &>(e).error_code); return WindowGone;
    case XCB_CONFIGURE_NOTIFY: {
        const auto &c = reinterpret_cast<const xcb_configure_notify_event_t &>(e);
        if (c.window == Win && (c.width != Width || c.height != Height)) {
            Resized = true;
            return true;
        }
        return false;
    }
    case XCB_EXPOSE: {
        const auto &x = reinterpret_cast<const xcb_expose_event_t &>(e);
        if (x.window == Win && LastPixels) {
            PutBack({x.x, x.y, x.x + x.width, x.y + x.height});
            FrameRateDrawn(Height, false, PutBack);
            plat::x11::PresenterFlush();
        }
        return false;
    }
    case XCB_DESTROY_NOTIFY:
        if (reinterpret_cast<const xcb_destroy_notify_event_t &>(e).window == Win) WindowGone = true;
        return WindowGone;
    case XCB_KEY_PRESS: {
        const auto &k = reinterpret_cast<const xcb_key_press_event_t &>(e);
        const KeySym key = XkbKeycodeToKeysym(Dpy, k.detail, 0, 0);
        return k.event == Win && (key == XK_q || key == XK_Escape);
    }
    case XCB_CLIENT_MESSAGE: {
        const auto &m = reinterpret_cast<const xcb_client_message_event_t &>(e);
        return WmDelete && m.format == 32 && Atom(m.data.data32[0]) == WmDelete;
    }
    default: return false;
    }
}

// Handles what XCB has read; reads the connection first when it has
// something. True when the run ends.
bool HandleEvents(bool read) {
    bool quit = false;
    xcb_generic_event_t *e = read ? xcb_poll_for_event(Xcb) : xcb_poll_for_queued_event(Xcb);
    for (; e; e = xcb_poll_for_queued_event(Xcb)) {
        quit = HandleXEvent(*e) || quit;
        std::free(e);
    }
    if (xcb_connection_has_error(Xcb)) {
        std::fprintf(stderr, "wubrix-hack: the connection to the X display was lost\n");
        std::exit(1);
    }
    return quit || WindowGone;
}

// The host ends a hack by a signal and tells an ended hack from a failed
// one by it: the hack ends by the same signal at once. The window, the
// segments and the connection go with the process.
[[noreturn]] void EndBySignal(int sig) {
    xcb_flush(Xcb);
    std::signal(sig, SIG_DFL);
    std::raise(sig);
    _exit(1);  // a signal whose default is not to end
}

bool WaitEvent(plat::InputEvent *ev, const uint32_t *deadline) {
    bool read = false;
    for (;;) {
        if (plat::TakeQuitSignal()) EndBySignal(plat::LastQuitSignal());
        bool quit = WindowGone && !GoneReported;
        if (!quit && !WindowGone) quit = HandleEvents(read);
        if (quit) {
            GoneReported = WindowGone;
            *ev = plat::InputEvent{};
            ev->kind = plat::InputEvent::Quit;
            ev->time = Now();
            return true;
        }
        int timeout = -1;
        if (deadline) timeout = std::max(0, int(plat::TimeUntil(*deadline, Now())));
        if (timeout == 0) return false;
        pollfd fds[2] = {{plat::QuitSignalFd(), POLLIN, 0}, {xcb_get_file_descriptor(Xcb), POLLIN, 0}};
        const int watched = WindowGone ? 1 : 2;
        const int ready = poll(fds, nfds_t(watched), timeout);
        // A sleep to the deadline that nothing broke ends the wait.
        if (ready == 0 && deadline) return false;
        read = ready > 0 && watched == 2 && fds[1].revents;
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

// No desktop windows: no activation, no desktop frames.
const plat::Backend kBackend = {
    .name = "x11-host",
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
};

}  // namespace

const plat::Backend *HostBackend(const HackOptions &options) {
    Options = options;
    return &kBackend;
}

bool HostResized() { return Resized && !WindowGone; }

void CloseHost() {
    if (!Dpy) return;
    FrameRateClose();
    plat::x11::PresenterClose();
    if (Options.window.kind == HostWindow::Own && !WindowGone) XDestroyWindow(Dpy, Win);
    XCloseDisplay(Dpy);
    Dpy = nullptr;
}

}  // namespace hack
