// The X connection and the cover. The cover is an override-redirect
// window (no window manager answers for it, so it shows at once), black
// from the server's own background before anything is drawn, over the
// whole X screen: the primary monitor shows the surface, the others stay
// black. It is raised again whenever another window comes above it, and
// made again when another client destroys it. Where the Composite
// extension is present, the surface is drawn in a second such window in
// the compositing overlay, above every other window (override-redirect
// ones too); the cover below it keeps the focus and the grabs, and is what
// other clients see of the program in the window tree. A protocol error is
// logged and the program carries on; a lost connection ends it at once.
// The connection's events are read through XCB (x11_events.cpp), so that
// Xlib's flushes write and read nothing more.
#include "x11_internal.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>
#include <X11/extensions/Xrandr.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "backend/display_scale.h"

namespace plat::x11 {

Display *Dpy = nullptr;
xcb_connection_t *Xcb = nullptr;
::Window Root = 0, Cover = 0, Drawn = 0;
int OriginX = 0, OriginY = 0;
int Scale = 1;
int SurfaceWidth = 0, SurfaceHeight = 0;
int RandrEventBase = -1;

namespace {

::Window Overlay = 0;  // the compositing overlay, where the extension is present
::Cursor Blank = 0;
bool PointerHidden = false;

void LogError(int code, int request, int minor, unsigned long resource) {
    char text[160];
    XGetErrorText(Dpy, code, text, sizeof text);
    std::fprintf(stderr, "wubrix: X error ignored: %s (request %d.%d, resource 0x%lx)\n", text, request, minor,
                 resource);
}

// Errors of requests that have a reply come to Xlib; the others come with
// the events.
int OnXError(Display *, XErrorEvent *e) {
    LogError(e->error_code, e->request_code, e->minor_code, e->resourceid);
    return 0;
}

int OnIOError(Display *) { ConnectionLost(); }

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
    if (!SurfaceWidth) {  // the surface keeps its first size and scale
        std::string complaint;
        Scale = ChooseScale(std::getenv("WUBRIX_SCALE"), XftDpi(XResourceManagerString(Dpy)), w, h, &complaint);
        if (!complaint.empty()) std::fprintf(stderr, "wubrix: %s\n", complaint.c_str());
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

// A black full-screen window, made and mapped, or 0 without a parent.
::Window MakeWindow(::Window parent, long events) {
    int screen = DefaultScreen(Dpy);
    XSetWindowAttributes a{};
    a.override_redirect = True;
    a.background_pixel = BlackPixel(Dpy, screen);
    a.border_pixel = 0;
    a.cursor = PointerHidden ? Blank : 0;
    a.event_mask = events | KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                   StructureNotifyMask;
    ::Window w = XCreateWindow(Dpy, parent, 0, 0, unsigned(DisplayWidth(Dpy, screen)),
                               unsigned(DisplayHeight(Dpy, screen)), 0, CopyFromParent, InputOutput, CopyFromParent,
                               CWOverrideRedirect | CWBackPixel | CWBorderPixel | CWCursor | CWEventMask, &a);
    NameCover(w);
    XMapRaised(Dpy, w);
    return w;
}

// The window that shows the surface hears of being obscured and exposed.
constexpr long kDrawnEvents = VisibilityChangeMask | ExposureMask;

// Makes whichever of the two windows is missing.
void MakeCover() {
    if (!Cover) Cover = MakeWindow(Root, FocusChangeMask | (Overlay ? 0 : kDrawnEvents));
    if (!Overlay)
        Drawn = Cover;
    else if (!Drawn)
        Drawn = MakeWindow(Overlay, kDrawnEvents);
}

void Resize(::Window w) {
    int screen = DefaultScreen(Dpy);
    XMoveResizeWindow(Dpy, w, 0, 0, unsigned(DisplayWidth(Dpy, screen)), unsigned(DisplayHeight(Dpy, screen)));
    XMapRaised(Dpy, w);
}

}  // namespace

// Nothing is left to show or to restore without the display.
void ConnectionLost() {
    const char *name = std::getenv("DISPLAY");
    std::fprintf(stderr, "wubrix: the connection to the X display %s was lost\n", name ? name : "");
    _exit(0);
}

void ReportError(const xcb_generic_error_t &e) { LogError(e.error_code, e.major_code, e.minor_code, e.resource_id); }

bool Connect() {
    if (Dpy) return true;
    Dpy = XOpenDisplay(nullptr);
    if (!Dpy) return false;
    Xcb = XGetXCBConnection(Dpy);
    XSetEventQueueOwner(Dpy, XCBOwnsEventQueue);
    XSetErrorHandler(OnXError);
    XSetIOErrorHandler(OnIOError);
    // A write to a server that has gone must fail (and be reported as the
    // lost display) rather than end the program without a word.
    signal(SIGPIPE, SIG_IGN);
    Root = DefaultRootWindow(Dpy);
    int errorBase, major = 0, minor = 0;
    if (XRRQueryExtension(Dpy, &RandrEventBase, &errorBase) && XRRQueryVersion(Dpy, &major, &minor) &&
        (major > 1 || minor >= 5))
        XRRSelectInput(Dpy, Root, RRScreenChangeNotifyMask);
    else
        RandrEventBase = -1;
    FindPrimary();
    int eventBase;
    if (XCompositeQueryExtension(Dpy, &eventBase, &errorBase) && XCompositeQueryVersion(Dpy, &major, &minor) &&
        (major > 0 || minor >= 3))
        Overlay = XCompositeGetOverlayWindow(Dpy, Root);
    // Windows that come above the cover, and the screen's own changes.
    XSelectInput(Dpy, Root, SubstructureNotifyMask | StructureNotifyMask);
    // The invisible cursor, from an empty 1 x 1 bitmap. Both are asked of
    // the server through XCB: Xlib's XCreatePixmap and XCreatePixmapCursor
    // would load libXcursor to match bitmaps against the cursor theme,
    // which reads ~/.Xdefaults over and over.
    xcb_pixmap_t empty = xcb_generate_id(Xcb);
    xcb_create_pixmap(Xcb, 1, empty, Root, 1, 1);
    xcb_gcontext_t clear = xcb_generate_id(Xcb);
    const uint32_t zero = 0;  // a new pixmap's contents are undefined
    xcb_create_gc(Xcb, clear, empty, XCB_GC_FOREGROUND, &zero);
    const xcb_rectangle_t pixel{0, 0, 1, 1};
    xcb_poly_fill_rectangle(Xcb, empty, clear, 1, &pixel);
    xcb_free_gc(Xcb, clear);
    Blank = xcb_generate_id(Xcb);
    xcb_create_cursor(Xcb, xcb_cursor_t(Blank), empty, empty, 0, 0, 0, 0, 0, 0, 0, 0);
    xcb_free_pixmap(Xcb, empty);
    MakeCover();
    XFlush(Dpy);
    return true;
}

// The server destroys the windows, the overlay's hold, the cursor and the
// grabs of a client that goes, after it has gone: the program waits for
// none of it (a full-screen window's destruction repaints the screen).
void Disconnect() {
    if (!Dpy) return;
    XCloseDisplay(Dpy);
    Dpy = nullptr;
    Xcb = nullptr;
    Cover = Drawn = Overlay = Root = 0;
    Blank = 0;
    SurfaceWidth = SurfaceHeight = 0;
}

// Each change to the cover goes to the server at once: the wait flushes
// nothing.
void RaiseCover() {
    if (Cover) XRaiseWindow(Dpy, Cover);
    if (Drawn && Drawn != Cover) XRaiseWindow(Dpy, Drawn);
    XFlush(Dpy);
}

void RestoreCover() {
    if (Cover) Resize(Cover);
    if (Drawn && Drawn != Cover) Resize(Drawn);
    MakeCover();
    XFlush(Dpy);
}

void CoverGone(::Window w) {
    if (w == Drawn) Drawn = 0;
    if (w == Cover) Cover = 0;
    if (Drawn == Cover) Drawn = 0;  // without the overlay they are one
    MakeCover();
    XFlush(Dpy);
}

void ScreenChanged() {
    FindPrimary();
    RestoreCover();
}

void SetPointerHidden(bool hidden) {
    PointerHidden = hidden;
    for (::Window w : {Cover, Drawn})
        if (w) XDefineCursor(Dpy, w, hidden ? Blank : 0);
    XFlush(Dpy);
}

}  // namespace plat::x11
