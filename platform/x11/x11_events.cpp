// Input from the guardian, the connection's own events, and the signals
// that ask the program to end. The wait sleeps on the quit signals, the
// connection and the guardian's socket together, and reads each as soon
// as it has something. An idle saver is woken by its ticks alone, since
// the server owes it nothing for a tick's presents; input is answered at
// once. Input comes only from the guardian, which holds it: the
// connection's own input events (another client's XSendEvent to the
// window, since the window asks for none) are dropped, and so is every
// event that another client sent. A quit signal ends the program from
// the wait.
#include "x11_private.h"

#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>
#include <xcb/randr.h>

#include <algorithm>
#include <cstdlib>

#include "backend/quit_signals.h"
#include "x11/x11_present.h"
#include "x11_guardian.h"
#include "x11_input.h"

namespace plat::x11 {

int PointerX = 0, PointerY = 0;
bool PointerSeen = false;
namespace {

bool FocusReported = false;

// A sleep longer than this also wakes for the presenter's connection
// (another client drawing on the window while nothing is presented);
// shorter ones leave it to the next present, unless another client drew
// on the window lately.
constexpr int kPresenterSleep = 100;  // ms

bool Sent = false;  // the guardian heard that the saver reads its input

// Keeps an event read from the connection: no input (it comes from the
// guardian), and nothing another client sent.
void Keep(const xcb_generic_event_t *e) {
    const uint8_t type = e->response_type;
    if ((type & 0x80) || (type >= XCB_KEY_PRESS && type <= XCB_FOCUS_OUT)) return;
    KeepEvent(*e);
}

// Takes what XCB has already read (by a flush or a reply's wait).
void TakeRead() {
    while (xcb_generic_event_t *e = xcb_poll_for_queued_event(Xcb)) {
        Keep(e);
        std::free(e);
    }
}

// Reads what the connection has.
void ReadConnection() {
    if (xcb_generic_event_t *e = xcb_poll_for_event(Xcb)) {
        Keep(e);
        std::free(e);
    }
    if (xcb_connection_has_error(Xcb)) ConnectionLost();
    TakeRead();
}

void SurfacePoint(int x, int y, InputEvent *ev) {
    PointerX = x;
    PointerY = y;
    ToSurface(x, y, &ev->x, &ev->y);
}

// Xlib keeps the screen's size; it learns the new one from the event.
void UpdateScreenSize(const xcb_randr_screen_change_notify_event_t &c) {
    XEvent x{};
    auto &s = reinterpret_cast<XRRScreenChangeNotifyEvent &>(x);
    s.type = RandrEventBase + RRScreenChangeNotify;
    s.display = Dpy;
    s.window = c.request_window;
    s.root = c.root;
    s.timestamp = c.timestamp;
    s.config_timestamp = c.config_timestamp;
    s.size_index = c.sizeID;
    s.subpixel_order = c.subpixel_order;
    s.rotation = c.rotation;
    s.width = c.width;
    s.height = c.height;
    s.mwidth = c.mwidth;
    s.mheight = c.mheight;
    XRRUpdateConfiguration(&x);
}

void RefreshKeyboard(const xcb_mapping_notify_event_t &m) {
    XMappingEvent x{};
    x.type = MappingNotify;
    x.display = Dpy;
    x.request = m.request;
    x.first_keycode = m.first_keycode;
    x.count = m.count;
    XRefreshKeyboardMapping(&x);
}

// Fills ev from e; false for an event the platform does not hear of.
bool Translate(const xcb_generic_event_t &e, InputEvent *ev) {
    const uint8_t type = e.response_type & 0x7F;
    *ev = InputEvent{};
    ev->time = NowMs();
    if (type == 0) {
        ReportError(reinterpret_cast<const xcb_generic_error_t &>(e));
        return false;
    }
    if (WatchWindow(e)) return false;
    if (RandrEventBase >= 0 && type == RandrEventBase + XCB_RANDR_SCREEN_CHANGE_NOTIFY) {
        UpdateScreenSize(reinterpret_cast<const xcb_randr_screen_change_notify_event_t &>(e));
        ScreenChanged();
        return false;
    }
    switch (type) {
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE: {
        const auto &k = reinterpret_cast<const xcb_key_press_event_t &>(e);
        if (!TranslateKeyEvent(k, ev)) return false;
        SurfacePoint(k.root_x, k.root_y, ev);
        ev->x = ev->y = 0;
        return true;
    }
    case XCB_MOTION_NOTIFY: {
        const auto &m = reinterpret_cast<const xcb_motion_notify_event_t &>(e);
        ev->kind = InputEvent::MouseMove;
        SurfacePoint(m.root_x, m.root_y, ev);
        PointerSeen = true;
        return true;
    }
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE: {
        const auto &b = reinterpret_cast<const xcb_button_press_event_t &>(e);
        if (b.detail < 1 || b.detail > 3) return false;  // 1 left, 2 middle, 3 right
        ev->kind = type == XCB_BUTTON_PRESS ? InputEvent::ButtonDown : InputEvent::ButtonUp;
        ev->button = b.detail;
        SurfacePoint(b.root_x, b.root_y, ev);
        PointerSeen = true;
        return true;
    }
    case XCB_FOCUS_IN: {
        // The first focus activates the saver; later ones come from the
        // hold taking the focus back.
        if (FocusReported) return false;
        FocusReported = true;
        ev->kind = kFocusIn;
        return true;
    }
    case XCB_MAPPING_NOTIFY: RefreshKeyboard(reinterpret_cast<const xcb_mapping_notify_event_t &>(e)); return false;
    default: return false;
    }
}

// Run mode has nothing to save: the program ends (the guardian holds the
// screen and the input, and ends or starts another saver). The windows, the cursor and the shared segments go with
// the connection, the surface with the process; clearing, detaching or a
// goodbye to the server would only make the end later.
[[noreturn]] void EndBySignal() { _exit(0); }

}  // namespace

void ToSurface(int x, int y, int *sx, int *sy) {
    *sx = std::clamp((x - OriginX) / Scale, 0, SurfaceWidth - 1);
    *sy = std::clamp((y - OriginY) / Scale, 0, SurfaceHeight - 1);
}

uint32_t NowMs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return uint32_t(uint64_t(t.tv_sec) * 1000 + uint64_t(t.tv_nsec) / 1000000);
}

bool WaitEvent(InputEvent *ev, const uint32_t *deadline) {
    if (!Sent) {
        TellGuardian(guardian::Said::Ready);
        Sent = true;
    }
    for (;;) {
        if (TakeQuitSignal()) EndBySignal();
        TakeRead();
        while (WaitingCount) {
            xcb_generic_event_t e = Oldest();
            DropOldest();
            if (Translate(e, ev)) return true;
            if (TakeQuitSignal()) EndBySignal();  // not kept waiting by a stream of events
            TakeRead();                           // a handler's round trip may have read more
        }
        uint32_t now = NowMs();
        const int untilDeadline = deadline ? std::max(0, int(TimeUntil(*deadline, now))) : -1;
        const int sleepMs = untilDeadline;
        if (unsigned held = TakeRefusal()) {
            *ev = InputEvent{};
            ev->kind = InputEvent::InputRefused;
            ev->time = now;
            ev->held = held;
            return true;
        }
        pollfd p[4] = {{QuitSignalFd(), POLLIN, 0},
                       {xcb_get_file_descriptor(Xcb), POLLIN, 0},
                       {GuardianFd(), POLLIN, 0},
                       {PresenterFd(), POLLIN, 0}};
        const bool presenter = p[3].fd >= 0 && (sleepMs < 0 || sleepMs > kPresenterSleep || PresenterAlert());
        const int ready = poll(p, presenter ? 4 : 3, sleepMs);
        if (ready > 0 && (p[1].revents || p[2].revents || (presenter && p[3].revents))) {
            if (p[2].revents) ReadGuardian();
            if (presenter && p[3].revents) PresenterRead();
            if (p[1].revents) ReadConnection();
            continue;
        }
        // A sleep to the deadline that nothing broke ends the wait: the
        // time is up, and there is nothing to look at again.
        if (sleepMs == 0 || (ready == 0 && sleepMs == untilDeadline)) return false;
    }
}

void InstallQuitSignals() { plat::InstallQuitSignals(); }

void RemoveQuitSignals() {
    plat::RemoveQuitSignals();
    FocusReported = PointerSeen = Sent = false;
    ForgetEvents();
}

}  // namespace plat::x11
