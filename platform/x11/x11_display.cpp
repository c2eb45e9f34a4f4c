// The X connection and the cover. The cover is an override-redirect
// window (no window manager answers for it, so it shows at once), black
// from the server's own background before anything is drawn, over the
// whole X screen: the primary monitor shows the surface, the others stay
// black. It is raised again whenever another window comes above it. A protocol error is logged
// and the program carries on; a lost connection ends it at once.
#include "x11_internal.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace plat::x11 {

Display *Dpy = nullptr;
::Window Root = 0, Cover = 0;
int OriginX = 0, OriginY = 0;
int Scale = 1;
int SurfaceWidth = 0, SurfaceHeight = 0;
int RandrEventBase = -1;

namespace {

::Cursor Blank = 0;
bool PointerHidden = false;

int OnXError(Display *d, XErrorEvent *e) {
    char text[160];
    XGetErrorText(d, e->error_code, text, sizeof text);
    std::fprintf(stderr, "wubrix: X error ignored: %s (request %d.%d, resource 0x%lx)\n", text,
                 e->request_code, e->minor_code, e->resourceid);
    return 0;
}

// Nothing is left to show or to restore without the display.
int OnIOError(Display *) {
    const char *name = std::getenv("DISPLAY");
    std::fprintf(stderr, "wubrix: the connection to the X display %s was lost\n", name ? name : "");
    _exit(0);
}

// The primary monitor (else the first), or the whole screen without RandR.
void FindPrimary() {
    int screen = DefaultScreen(Dpy);
    int x = 0, y = 0, w = DisplayWidth(Dpy, screen), h = DisplayHeight(Dpy, screen);
    int n = 0;
    if (RandrEventBase >= 0) {
        if (XRRMonitorInfo *m = XRRGetMonitors(Dpy, Root, True, &n)) {
            int pick = 0;
            for (int i = 0; i < n; ++i)
                if (m[i].primary) pick = i;
            if (n > 0 && m[pick].width > 0 && m[pick].height > 0) {
                x = m[pick].x, y = m[pick].y, w = m[pick].width, h = m[pick].height;
            }
            XRRFreeMonitors(m);
        }
    }
    OriginX = x;
    OriginY = y;
    if (!SurfaceWidth) {  // the surface keeps its first size
        SurfaceWidth = std::max(1, w / Scale);
        SurfaceHeight = std::max(1, h / Scale);
    }
}

void NameCover(::Window w) {
    XStoreName(Dpy, w, "wubrix");
    XClassHint hint{const_cast<char *>("wubrix"), const_cast<char *>("Wubrix")};
    XSetClassHint(Dpy, w, &hint);
    long pid = long(getpid());
    XChangeProperty(Dpy, w, XInternAtom(Dpy, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char *>(&pid), 1);
}

void MakeCover() {
    int screen = DefaultScreen(Dpy);
    XSetWindowAttributes a{};
    a.override_redirect = True;
    a.background_pixel = BlackPixel(Dpy, screen);
    a.border_pixel = 0;
    a.cursor = PointerHidden ? Blank : 0;
    a.event_mask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                   PointerMotionMask | FocusChangeMask | VisibilityChangeMask | StructureNotifyMask |
                   ExposureMask;
    Cover = XCreateWindow(Dpy, Root, 0, 0, unsigned(DisplayWidth(Dpy, screen)),
                          unsigned(DisplayHeight(Dpy, screen)), 0, CopyFromParent, InputOutput,
                          CopyFromParent, CWOverrideRedirect | CWBackPixel | CWBorderPixel | CWCursor |
                              CWEventMask,
                          &a);
    NameCover(Cover);
    XMapRaised(Dpy, Cover);
}

}  // namespace

bool Connect() {
    if (Dpy) return true;
    Dpy = XOpenDisplay(nullptr);
    if (!Dpy) return false;
    XSetErrorHandler(OnXError);
    XSetIOErrorHandler(OnIOError);
    Root = DefaultRootWindow(Dpy);
    int errorBase, major = 0, minor = 0;
    if (XRRQueryExtension(Dpy, &RandrEventBase, &errorBase) && XRRQueryVersion(Dpy, &major, &minor) &&
        (major > 1 || minor >= 5))
        XRRSelectInput(Dpy, Root, RRScreenChangeNotifyMask);
    else
        RandrEventBase = -1;
    FindPrimary();
    // Windows that come above the cover, and the screen's own changes.
    XSelectInput(Dpy, Root, SubstructureNotifyMask | StructureNotifyMask);
    char none = 0;
    Pixmap empty = XCreateBitmapFromData(Dpy, Root, &none, 1, 1);
    XColor black{};
    Blank = XCreatePixmapCursor(Dpy, empty, empty, &black, &black, 0, 0);
    XFreePixmap(Dpy, empty);
    MakeCover();
    XFlush(Dpy);
    return true;
}

void Disconnect() {
    if (!Dpy) return;
    if (Cover) XDestroyWindow(Dpy, Cover);
    XCloseDisplay(Dpy);
    Dpy = nullptr;
    Cover = Root = 0;
    Blank = 0;
    SurfaceWidth = SurfaceHeight = 0;
}

// Each change to the cover goes to the server at once (the wait flushes
// nothing: a flush costs reads of the connection too).
void RaiseCover() {
    if (Cover) XRaiseWindow(Dpy, Cover);
    XFlush(Dpy);
}

void RestoreCover() {
    if (!Cover) {
        MakeCover();
    } else {
        int screen = DefaultScreen(Dpy);
        XMoveResizeWindow(Dpy, Cover, 0, 0, unsigned(DisplayWidth(Dpy, screen)),
                          unsigned(DisplayHeight(Dpy, screen)));
        XMapRaised(Dpy, Cover);
    }
    XFlush(Dpy);
}

void ScreenChanged() {
    FindPrimary();
    RestoreCover();
}

void SetPointerHidden(bool hidden) {
    PointerHidden = hidden;
    if (Cover) XDefineCursor(Dpy, Cover, hidden ? Blank : 0);
    XFlush(Dpy);
}

}  // namespace plat::x11
