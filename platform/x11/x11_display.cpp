// The X connection: its error handlers, the primary monitor's place on the
// screen, and the window drawn in, in the guardian's cover, as soon as the
// connection is open. A protocol error is logged (a repeated one counted)
// and the program carries on; a lost connection ends it at once. The connection's events are read
// through XCB (x11_events.cpp), so that Xlib's flushes write and read
// nothing more.
#include "x11_private.h"

#include "backend/lock_policy.h"

#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "backend/display_scale.h"
#include "guardian/error_tally.h"
#include "x11_guardian.h"

namespace plat::x11 {

Display *Dpy = nullptr;
xcb_connection_t *Xcb = nullptr;
::Window Root = 0;
int OriginX = 0, OriginY = 0;
int Scale = 1;
int SurfaceWidth = 0, SurfaceHeight = 0;
int RandrEventBase = -1;

namespace {

guardian::ErrorTally Errors;

void LogError(int code, int request, int minor, unsigned long resource) {
    if (resource && resource == Lost) return;
    unsigned long since = 0;
    if (!Errors.Count(uint8_t(code), uint8_t(request), uint16_t(minor), NowMs(), &since)) return;
    char text[160];
    XGetErrorText(Dpy, code, text, sizeof text);
    if (since)
        std::fprintf(stderr, "wubrix: X error %s (request %d.%d) came %lu more times in the last minute\n", text,
                     request, minor, since);
    else
        std::fprintf(stderr, "wubrix: X error ignored: %s (request %d.%d, resource 0x%lx); repeats are counted\n", text,
                     request, minor, resource);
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

// An Xwayland server: it offers the XWAYLAND extension (from Xwayland
// 23.1), and its RandR outputs are named XWAYLAND0, XWAYLAND1...
bool IsXwayland() {
    int opcode, eventBase, errorBase;
    if (XQueryExtension(Dpy, "XWAYLAND", &opcode, &eventBase, &errorBase)) return true;
    bool named = false;
    if (RandrEventBase < 0) return false;
    if (XRRScreenResources *res = XRRGetScreenResourcesCurrent(Dpy, Root)) {
        for (int i = 0; i < res->noutput && !named; ++i)
            if (XRROutputInfo *out = XRRGetOutputInfo(Dpy, res, res->outputs[i])) {
                named = std::strncmp(out->name, "XWAYLAND", 8) == 0;
                XRRFreeOutputInfo(out);
            }
        XRRFreeScreenResources(res);
    }
    return named;
}

}  // namespace

bool Xwayland = false;

void ConnectionLost() { DisplayLost(std::getenv("DISPLAY")); }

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
    Xwayland = IsXwayland();
    if (!GuardianOpen()) {
        std::fprintf(stderr, "wubrix: run mode on X needs its guardian (wubrix-guardian), which did not start it\n");
        Disconnect();
        return false;
    }
    XFlush(Dpy);
    return true;
}

// The server destroys the window of a client that goes, after it has gone:
// the program waits for none of it.
void Disconnect() {
    if (!Dpy) return;
    XCloseDisplay(Dpy);
    Dpy = nullptr;
    Xcb = nullptr;
    ForgetWindow();
    GuardianClose();
    Root = 0;
    SurfaceWidth = SurfaceHeight = 0;
}

void ScreenChanged() {
    FindPrimary();
    FitWindow();
}

}  // namespace plat::x11
