#include "x11_private.h"  // first: it includes x11_window.h after its own names
#include "x11_window.h"
#include "x11/x11_present.h"
#include "x11_guardian.h"

#include <cstdlib>

namespace plat::x11 {

::Window Drawn = 0;
::Window Lost = 0;

namespace {

int ScreenWidth() { return DisplayWidth(Dpy, DefaultScreen(Dpy)); }
int ScreenHeight() { return DisplayHeight(Dpy, DefaultScreen(Dpy)); }

}  // namespace

void DrawIn(::Window parent) {
    const ::Window old = Drawn;
    XSetWindowAttributes a{};
    a.background_pixel = BlackPixel(Dpy, DefaultScreen(Dpy));
    a.border_pixel = 0;
    a.event_mask = ExposureMask | StructureNotifyMask;
    Drawn = XCreateWindow(Dpy, parent, 0, 0, unsigned(ScreenWidth()), unsigned(ScreenHeight()), 0, CopyFromParent,
                          InputOutput, CopyFromParent, CWBackPixel | CWBorderPixel | CWEventMask, &a);
    XMapRaised(Dpy, Drawn);
    if (old) XDestroyWindow(Dpy, old);
    Lost = old ? old : Lost;
    TellGuardian(guardian::Said::Drawing, 0, uint32_t(Drawn));
    // The presenter draws and watches through a connection of its own: the
    // window is made on the server first.
    if (PresenterConnection()) {
        XFlush(Dpy);
        std::free(xcb_get_input_focus_reply(Xcb, xcb_get_input_focus(Xcb), nullptr));
        PresenterWatch(Drawn);
    }
    Represent(0, 0, ScreenWidth(), ScreenHeight());
    XFlush(Dpy);
}

bool WatchWindow(const xcb_generic_event_t &e) {
    const uint8_t type = e.response_type & 0x7F;
    if (type == XCB_EXPOSE) {
        const auto &x = reinterpret_cast<const xcb_expose_event_t &>(e);
        if (x.window == Drawn) Represent(x.x, x.y, x.width, x.height);
        return true;
    }
    if (type == XCB_DESTROY_NOTIFY) {
        // Another client destroyed it, or the guardian's window it was in:
        // the guardian gives another window to draw in.
        if (reinterpret_cast<const xcb_destroy_notify_event_t &>(e).window == Drawn) {
            Lost = Drawn;
            Drawn = 0;
            PresenterWatch(0);
        }
        return true;
    }
    return type == XCB_UNMAP_NOTIFY || type == XCB_MAP_NOTIFY || type == XCB_CONFIGURE_NOTIFY ||
           type == XCB_REPARENT_NOTIFY || type == XCB_GRAVITY_NOTIFY;
}

void FitWindow() {
    if (Drawn) XMoveResizeWindow(Dpy, Drawn, 0, 0, unsigned(ScreenWidth()), unsigned(ScreenHeight()));
    XFlush(Dpy);
}

void ForgetWindow() { Drawn = Lost = 0; }

}  // namespace plat::x11
