// The cover: an override-redirect window over the whole X screen (no
// window manager answers for it, so it shows at once), black from the
// server's own background before anything is drawn, which holds the focus
// and the grabs; where the Composite extension is present, the surface is
// drawn in a second such window in the compositing overlay, above every
// other window (override-redirect ones too).
//
// Any client may change another's windows, so every change made to them
// is answered as soon as its event is read: a cover unmapped, moved,
// resized, shaped or lowered is put back; one destroyed, or reparented
// into another client's window, is replaced by a fresh one on the root (or
// in the overlay), and the grabs are taken on it before anything else. A
// window mapped or raised above them, on the root or among the overlay's
// children, is covered again at once.
//
// The grabs are the root window's, so nothing done to the cover's windows
// loosens them. They are taken when the full-screen window asks, and
// again when the server says they may be gone (the focus left the cover,
// the cover was unmapped or made anew, another window was mapped), with a
// look at the focus once a second as a safety net. Whenever they are asked
// for, the keyboard focus goes to the cover first, to revert to nothing: a
// cover that stops being viewable leaves the keys to no one, and while
// another client holds a grab, keys go nowhere else when it lets go. While
// another client holds them they are tried for every 100 ms.
#include "x11_private.h"  // first: it includes x11_cover.h after its own names
#include "x11_cover.h"
#include "x11_sleep_lock.h"
#include "x11/x11_present.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/shape.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include <xcb/xcbext.h>  // xcb_poll_for_reply: an answer already read, without reading

namespace plat::x11 {

::Window Cover = 0, Drawn = 0;

namespace {

constexpr uint32_t kRetry = 100;     // ms between tries while another client holds them
constexpr uint32_t kCheck = 1000;    // ms between looks at the focus while held
constexpr uint32_t kAlone = 100;     // ms a due look waits for a present to carry it
constexpr uint32_t kRefusal = 3000;  // ms of not holding them after which the hold is refused

// ---- The windows ----------------------------------------------------------

::Window Overlay = 0;  // the compositing overlay, where the extension is present
::Cursor Blank = 0;
bool PointerHidden = false;
int ShapeEventBase = -1;  // -1 without the SHAPE extension

// The cover hears of its own changes and of the focus; the window that
// shows the surface hears of being obscured and exposed.
constexpr long kInput = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
constexpr long kDrawnEvents = VisibilityChangeMask | ExposureMask;

int ScreenWidth() { return DisplayWidth(Dpy, DefaultScreen(Dpy)); }
int ScreenHeight() { return DisplayHeight(Dpy, DefaultScreen(Dpy)); }

void NameCover(::Window w) {
    XStoreName(Dpy, w, "wubrix");
    XClassHint hint{const_cast<char *>("wubrix"), const_cast<char *>("Wubrix")};
    XSetClassHint(Dpy, w, &hint);
    long pid = long(getpid());
    XChangeProperty(Dpy, w, XInternAtom(Dpy, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char *>(&pid), 1);
}

// Under Xwayland the compositor's window manager shows an override-redirect
// window but gives it no keys (weston, kwin) and keeps its panels above it
// (weston): there the cover is one of its windows, full-screen, which it
// raises and gives the keyboard. The state is set before the window is
// mapped, and asked for again once it is (sway may tile a window whose
// state it read before it managed it).
Atom FullScreenState[2];
void AskFullScreen(::Window w) {
    FullScreenState[0] = XInternAtom(Dpy, "_NET_WM_STATE_FULLSCREEN", False);
    FullScreenState[1] = XInternAtom(Dpy, "_NET_WM_STATE_ABOVE", False);
    XChangeProperty(Dpy, w, XInternAtom(Dpy, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char *>(FullScreenState), 2);
    XWMHints hints{};
    hints.flags = InputHint;
    hints.input = True;
    XSetWMHints(Dpy, w, &hints);
}
void AskWindowManager(::Window w, const char *message, std::initializer_list<long> data) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(Dpy, message, False);
    e.xclient.format = 32;
    int i = 0;
    for (long d : data) e.xclient.data.l[i++] = d;
    XSendEvent(Dpy, Root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
}
// Full-screen over every monitor, as the override-redirect cover is, where
// the window manager takes _NET_WM_FULLSCREEN_MONITORS (kwin, mutter): the
// monitors at the top, bottom, left and right edges, by their Xinerama
// indices, which are RandR's order of monitors.
void AskFullScreenAgain(::Window w) {
    AskWindowManager(w, "_NET_WM_STATE", {1 /* add */, long(FullScreenState[0]), long(FullScreenState[1]), 1});
    int n = 0;
    XRRMonitorInfo *m = RandrEventBase >= 0 ? XRRGetMonitors(Dpy, Root, True, &n) : nullptr;
    if (n > 1) {
        long top = 0, bottom = 0, left = 0, right = 0;
        for (int i = 1; i < n; ++i) {
            if (m[i].y < m[top].y) top = i;
            if (m[i].y + m[i].height > m[bottom].y + m[bottom].height) bottom = i;
            if (m[i].x < m[left].x) left = i;
            if (m[i].x + m[i].width > m[right].x + m[right].width) right = i;
        }
        AskWindowManager(w, "_NET_WM_FULLSCREEN_MONITORS", {top, bottom, left, right, 1});
    }
    if (m) XRRFreeMonitors(m);
}

// A black full-screen window in parent, made and mapped on top.
::Window MakeWindow(::Window parent, long events) {
    XSetWindowAttributes a{};
    a.override_redirect = !Xwayland;
    a.background_pixel = BlackPixel(Dpy, DefaultScreen(Dpy));
    a.border_pixel = 0;
    a.cursor = PointerHidden ? Blank : 0;
    a.event_mask = events | kInput | StructureNotifyMask;
    ::Window w = XCreateWindow(Dpy, parent, 0, 0, unsigned(ScreenWidth()), unsigned(ScreenHeight()), 0, CopyFromParent,
                               InputOutput, CopyFromParent,
                               CWOverrideRedirect | CWBackPixel | CWBorderPixel | CWCursor | CWEventMask, &a);
    if (ShapeEventBase >= 0) XShapeSelectInput(Dpy, w, ShapeNotifyMask);
    NameCover(w);
    if (Xwayland) AskFullScreen(w);
    XMapRaised(Dpy, w);
    return w;
}

::Window MakeCoverWindow() { return MakeWindow(Root, FocusChangeMask | (Overlay ? 0 : kDrawnEvents)); }
::Window MakeDrawnWindow() { return MakeWindow(Overlay, kDrawnEvents); }

// The presenter draws through a connection of its own and watches the
// window it draws in for other clients' drawing (a compositing manager
// paints the screen into the overlay through its children, windows above
// the cover included): a new window is made on the server first.
::Window Watched = 0;
void WatchDrawn() {
    if (Drawn == Watched) return;
    Watched = Drawn;
    XFlush(Dpy);
    std::free(xcb_get_input_focus_reply(Xcb, xcb_get_input_focus(Xcb), nullptr));
    PresenterWatch(Drawn);
}

// Makes whichever of the two windows is missing.
void MakeMissing() {
    if (!Cover) Cover = MakeCoverWindow();
    if (!Overlay)
        Drawn = Cover;
    else if (!Drawn)
        Drawn = MakeDrawnWindow();
    WatchDrawn();
}

// Back to the screen's size and place, without a border, unshaped, black
// underneath, mapped and on top; under Xwayland the window manager places
// it, and it is only mapped again.
void Reset(::Window w) {
    if (Xwayland) {
        XMapRaised(Dpy, w);
        return;
    }
    XWindowChanges c{};
    c.x = c.y = 0;
    c.width = ScreenWidth();
    c.height = ScreenHeight();
    c.border_width = 0;
    XConfigureWindow(Dpy, w, CWX | CWY | CWWidth | CWHeight | CWBorderWidth, &c);
    XSetWindowBackground(Dpy, w, BlackPixel(Dpy, DefaultScreen(Dpy)));
    if (ShapeEventBase >= 0)
        for (int kind : {ShapeBounding, ShapeClip, ShapeInput}) XShapeCombineMask(Dpy, w, kind, 0, 0, 0, ShapeSet);
    XMapRaised(Dpy, w);
}

void Raise() {
    if (Cover) XRaiseWindow(Dpy, Cover);
    if (Drawn && Drawn != Cover) XRaiseWindow(Dpy, Drawn);
}

bool RightPlace(int x, int y, int width, int height, int border) {
    return x == 0 && y == 0 && width == ScreenWidth() && height == ScreenHeight() && border == 0;
}

// ---- The hold -------------------------------------------------------------

bool Wanted = false, Held = false, EverHeld = false, Suspect = false;
bool Refused = false, Complained = false;
unsigned Elsewhere = 0;  // what another program held at the last try
uint32_t WantedSince = 0, NextTry = 0, NextCheck = 0;
// The look at the focus that awaits its answer.
bool FocusAsked = false;
xcb_get_input_focus_cookie_t FocusCookie{};

constexpr uint16_t kPointerEvents =
    XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION;

// Over another client's window (one that came above the cover for a
// moment) the pointer shows the grab's cursor.
xcb_cursor_t GrabCursor() { return PointerHidden ? xcb_cursor_t(Blank) : xcb_cursor_t(XCB_NONE); }

// The focus and both grabs asked at once, with one wait for both answers.
// The grabs are the root window's, which no client can unmap, move or
// reparent: whatever is done to the cover, the input stays held.
// Asked through XCB: with XCB owning the events, Xlib takes an error in
// answer (a cover another client has just destroyed) for a lost
// connection. Notes what another program holds; true when both are held.
bool TryGrab() {
    // Under Xwayland the window manager gives the cover the focus, once it
    // has mapped it.
    if (!Xwayland) xcb_set_input_focus(Xcb, XCB_INPUT_FOCUS_NONE, Cover, XCB_CURRENT_TIME);
    xcb_grab_keyboard_cookie_t keyboard =
        xcb_grab_keyboard(Xcb, 1, Root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    xcb_grab_pointer_cookie_t pointer = xcb_grab_pointer(Xcb, 1, Root, kPointerEvents, XCB_GRAB_MODE_ASYNC,
                                                         XCB_GRAB_MODE_ASYNC, XCB_NONE, GrabCursor(), XCB_CURRENT_TIME);
    xcb_generic_error_t *e1 = nullptr, *e2 = nullptr;
    xcb_grab_keyboard_reply_t *k = xcb_grab_keyboard_reply(Xcb, keyboard, &e1);
    xcb_grab_pointer_reply_t *p = xcb_grab_pointer_reply(Xcb, pointer, &e2);
    // A server that is going may refuse before the connection ends: that
    // is the lost display, not another program holding the input.
    if (xcb_connection_has_error(Xcb)) ConnectionLost();
    const uint8_t ks = k ? k->status : uint8_t(XCB_GRAB_STATUS_NOT_VIEWABLE);
    const uint8_t ps = p ? p->status : uint8_t(XCB_GRAB_STATUS_NOT_VIEWABLE);  // no answer: not held
    std::free(k);
    std::free(p);
    std::free(e1);
    std::free(e2);
    auto elsewhere = [](uint8_t s) { return s == XCB_GRAB_STATUS_ALREADY_GRABBED || s == XCB_GRAB_STATUS_FROZEN; };
    Elsewhere = (elsewhere(ks) ? unsigned(HELD_KEYBOARD) : 0u) | (elsewhere(ps) ? unsigned(HELD_POINTER) : 0u);
    return ks == XCB_GRAB_STATUS_SUCCESS && ps == XCB_GRAB_STATUS_SUCCESS;
}

const char *HeldText(unsigned held) {
    return held == HELD_POINTER    ? "the pointer"
           : held == HELD_KEYBOARD ? "the keyboard"
                                   : "the keyboard and the pointer";
}

void Take(uint32_t now) {
    if (FocusAsked) xcb_discard_reply(Xcb, FocusCookie.sequence);  // from before this take
    FocusAsked = false;
    bool was = Held;
    MakeMissing();
    Held = TryGrab();
    EverHeld = EverHeld || Held;
    // The cover was mapped before the grabs were answered: the screen is locked.
    if (Held) ReleaseSleepLock();
    Suspect = false;
    NextTry = now + kRetry;
    NextCheck = now + kCheck;
    // Said once each time the input slips away, and once when it is back.
    if (!Held && !Complained && Elsewhere) {
        std::fprintf(stderr, "wubrix: another program holds %s; trying again\n", HeldText(Elsewhere));
        Complained = true;
    } else if (Held && !was && Complained) {
        std::fprintf(stderr, "wubrix: the keyboard and the pointer are held again\n");
        Complained = false;
    }
    XFlush(Dpy);
}

void Suspected() {
    Suspect = Wanted;
    if (Suspect) Take(NowMs());
}

void CutSleep(uint32_t now, uint32_t at, int *sleepMs) {
    int left = int32_t(at - now) > 0 ? int(at - now) : 0;
    if (*sleepMs < 0 || *sleepMs > left) *sleepMs = left;
}

// ---- What other clients do ------------------------------------------------

// One of the two windows went elsewhere than it belongs: a fresh one takes
// its place, the grabs with it, and the old one goes wherever it is.
void Replace(::Window gone) {
    if (gone == Cover) {
        Cover = MakeCoverWindow();
        if (!Overlay) Drawn = Cover;
    } else {
        Drawn = MakeDrawnWindow();
    }
    WatchDrawn();
    if (gone == Cover && Wanted) Take(NowMs());
    XDestroyWindow(Dpy, gone);
}

// The window that shows the surface is exposed where it was another's.
void ExposeDrawn(const xcb_expose_event_t &x) {
    if (x.window == Drawn) Represent(x.x, x.y, x.width, x.height);
}

bool Ours(::Window w) { return w && (w == Cover || w == Drawn); }

// A change made to one of the cover's windows (the event reported on the
// window itself).
bool OwnChange(const xcb_generic_event_t &e, uint8_t type) {
    switch (type) {
    case XCB_UNMAP_NOTIFY: {
        const auto &u = reinterpret_cast<const xcb_unmap_notify_event_t &>(e);
        if (!Ours(u.window) || u.event != u.window) return false;
        Reset(u.window);
        Suspected();
        return true;
    }
    case XCB_DESTROY_NOTIFY: {
        const auto &d = reinterpret_cast<const xcb_destroy_notify_event_t &>(e);
        if (!Ours(d.window) || d.event != d.window) return false;
        if (d.window == Drawn) Drawn = 0;
        if (d.window == Cover) Cover = 0;
        if (!Overlay) Drawn = Cover = 0;  // without the overlay they are one
        MakeMissing();
        Suspected();
        return true;
    }
    case XCB_REPARENT_NOTIFY: {
        const auto &r = reinterpret_cast<const xcb_reparent_notify_event_t &>(e);
        if (!Ours(r.window) || r.event != r.window) return false;
        if (r.parent != (r.window == Cover ? Root : Overlay)) Replace(r.window);
        return true;
    }
    case XCB_CONFIGURE_NOTIFY: {
        const auto &c = reinterpret_cast<const xcb_configure_notify_event_t &>(e);
        if (!Ours(c.window) || c.event != c.window) return false;
        if (!RightPlace(c.x, c.y, c.width, c.height, c.border_width)) Reset(c.window);
        return true;
    }
    default: break;
    }
    if (ShapeEventBase >= 0 && type == ShapeEventBase + ShapeNotify) {
        // The event's window at byte 4, whether that kind is now shaped at 20.
        const auto *bytes = reinterpret_cast<const uint8_t *>(&e);
        uint32_t w;
        std::memcpy(&w, bytes + 4, sizeof w);
        if (!Ours(w)) return false;
        if (bytes[20]) Reset(w);
        return true;
    }
    return false;
}

// A window of another client that came above the cover's: on the root, or
// among the overlay's children.
bool OtherAbove(const xcb_generic_event_t &e, uint8_t type) {
    ::Window window = 0, event = 0;
    switch (type) {
    case XCB_MAP_NOTIFY: {
        const auto &m = reinterpret_cast<const xcb_map_notify_event_t &>(e);
        window = m.window, event = m.event;
        break;
    }
    case XCB_CONFIGURE_NOTIFY: {
        const auto &c = reinterpret_cast<const xcb_configure_notify_event_t &>(e);
        window = c.window, event = c.event;
        break;
    }
    case XCB_CIRCULATE_NOTIFY: {
        const auto &c = reinterpret_cast<const xcb_circulate_notify_event_t &>(e);
        window = c.window, event = c.event;
        break;
    }
    default: return false;
    }
    if (window == event || Ours(window)) return Ours(window);  // the cover's own, or not a child's
    if (event == Root) {
        Raise();
        if (type == XCB_MAP_NOTIFY) Suspected();
        XFlush(Dpy);
        return true;
    }
    if (Overlay && event == Overlay) {
        if (Drawn) XRaiseWindow(Dpy, Drawn);
        XFlush(Dpy);
        return true;
    }
    return false;
}

}  // namespace

void MakeCover(::Window overlay, ::Cursor hiddenCursor) {
    Overlay = overlay;
    Blank = hiddenCursor;
    int errorBase;
    if (!XShapeQueryExtension(Dpy, &ShapeEventBase, &errorBase)) ShapeEventBase = -1;
    // The overlay is shared: another client's child in it is covered again.
    if (Overlay) XSelectInput(Dpy, Overlay, SubstructureNotifyMask);
    MakeMissing();
}

void ForgetCover() {
    Cover = Drawn = Overlay = Watched = 0;
    Blank = 0;
    PointerHidden = false;
    Wanted = Held = EverHeld = Suspect = Refused = Complained = FocusAsked = false;
    Elsewhere = 0;
}

bool WatchCover(const xcb_generic_event_t &e) {
    const uint8_t type = e.response_type & 0x7F;
    // The window manager of a Wayland session moves, frames and stacks the
    // cover; what other X clients do there holds no Wayland client back.
    if (Xwayland) {
        if (type == XCB_MAP_NOTIFY && reinterpret_cast<const xcb_map_notify_event_t &>(e).window == Cover)
            AskFullScreenAgain(Cover);
        if (type != XCB_EXPOSE) return false;
        ExposeDrawn(reinterpret_cast<const xcb_expose_event_t &>(e));
        return true;
    }
    switch (type) {
    case XCB_FOCUS_OUT:
        // Another client took the focus, or the grab went: take both back.
        if (reinterpret_cast<const xcb_focus_out_event_t &>(e).event != Cover) return false;
        Suspected();
        return true;
    case XCB_VISIBILITY_NOTIFY: {
        const auto &v = reinterpret_cast<const xcb_visibility_notify_event_t &>(e);
        if (v.window != Drawn) return false;
        if (v.state != XCB_VISIBILITY_UNOBSCURED) {
            Raise();
            XFlush(Dpy);
        }
        return true;
    }
    case XCB_EXPOSE: ExposeDrawn(reinterpret_cast<const xcb_expose_event_t &>(e)); return true;
    default: break;
    }
    if (OwnChange(e, type)) {
        XFlush(Dpy);
        return true;
    }
    return OtherAbove(e, type);
}

void RestoreCover() {
    MakeMissing();
    Reset(Cover);
    if (Drawn != Cover) Reset(Drawn);
    XFlush(Dpy);
}

void HideCoverPointer(bool hidden) {
    PointerHidden = hidden;
    for (::Window w : {Cover, Drawn})
        if (w) XDefineCursor(Dpy, w, hidden ? Blank : 0);
    if (Held) xcb_change_active_pointer_grab(Xcb, GrabCursor(), XCB_CURRENT_TIME, kPointerEvents);
    XFlush(Dpy);
}

bool HoldInput(bool on) {
    if (!on) {
        if (Wanted && Dpy) {
            XUngrabKeyboard(Dpy, CurrentTime);
            XUngrabPointer(Dpy, CurrentTime);
            XFlush(Dpy);
        }
        Wanted = Held = EverHeld = Suspect = Refused = Complained = FocusAsked = false;
        Elsewhere = 0;
        return true;
    }
    // Xwayland's grabs hold its X clients alone: the compositor's own go on
    // getting the keys, and the compositor may move the keyboard away.
    static bool toldNoLock;
    if (Xwayland && !toldNoLock) {
        std::fprintf(stderr,
                     "wubrix: on Xwayland the password prompt does not lock the session; "
                     "use the desktop's own lock for that\n");
        toldNoLock = true;
    }
    if (!Wanted) {
        Wanted = true;
        WantedSince = NowMs();
    }
    Take(NowMs());
    return Held;
}

void AskFocusIfDue(uint32_t now) {
    if (!Held || Suspect || FocusAsked || int32_t(now - NextCheck) < 0) return;
    FocusCookie = xcb_get_input_focus(Xcb);
    FocusAsked = true;
    NextCheck = now + kCheck;
}

unsigned KeepHold(uint32_t now, int *sleepMs) {
    if (!Wanted) return 0;
    if (FocusAsked) {
        void *reply = nullptr;
        xcb_generic_error_t *error = nullptr;
        if (xcb_poll_for_reply(Xcb, FocusCookie.sequence, &reply, &error)) {
            FocusAsked = false;
            if (reply) Suspect = Suspect || static_cast<xcb_get_input_focus_reply_t *>(reply)->focus != Cover;
            std::free(reply);
            std::free(error);
        }
    } else if (Held && !Suspect && int32_t(now - (NextCheck + kAlone)) >= 0) {
        // No present has carried the look (nothing moves): it goes alone.
        AskFocusIfDue(now);
        xcb_flush(Xcb);
    }
    if (Suspect || (!Held && int32_t(now - NextTry) >= 0)) Take(now);
    if (!Held)
        CutSleep(now, NextTry, sleepMs);
    else if (!FocusAsked)
        CutSleep(now, NextCheck + kAlone, sleepMs);
    // A hold that would be no lock is never refused.
    if (Held || EverHeld || Refused || Xwayland || int32_t(now - WantedSince) < int32_t(kRefusal)) return 0;
    Refused = true;
    return Elsewhere ? Elsewhere : unsigned(HELD_KEYBOARD | HELD_POINTER);
}

}  // namespace plat::x11
