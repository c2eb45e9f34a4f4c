// Input from the X server, and the signals that ask the program to end.
// Between ticks the program sleeps on the quit signals alone: the X
// connection is read when the tick's present flushes (Xlib reads what has
// come as it writes), or else looked at when the tick is due (only when
// poll says it has something), so that the server's answers to a present
// wake nobody, and input still ends the saver within a tick. Waits longer
// than a tick sleep on the connection too. While input keeps coming, it is
// read as fast as it arrives.
#include "x11_internal.h"

#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>
#include <poll.h>
#include <time.h>

#include <algorithm>

#include "quit_signals.h"
#include "x11_present.h"

namespace plat::x11 {

int PointerX = 0, PointerY = 0;
bool Flushed = false;

namespace {

// Waits up to this long sleep on the quit signals alone.
constexpr int kTickWait = 100;  // ms

bool FocusReported = false;
// The last look at the connection brought input: the next wait sleeps on
// the connection too, so a stream of input is read as it arrives.
bool InputFlowing = false;

void SurfacePoint(int x, int y, InputEvent *ev) {
    PointerX = x;
    PointerY = y;
    ToSurface(x, y, &ev->x, &ev->y);
}

// X sends a held key's repeats as a release and a press with the same
// time: the release is dropped and the press counts as a repeat.
bool IsRepeatRelease(const XKeyEvent &release) {
    if (!XEventsQueued(Dpy, QueuedAlready)) return false;
    XEvent next;
    XPeekEvent(Dpy, &next);
    return next.type == KeyPress && next.xkey.keycode == release.keycode && next.xkey.time == release.time;
}

bool RepeatPending = false;

// Fills ev from e; false for an event the platform does not hear of.
bool Translate(XEvent &e, InputEvent *ev) {
    if (PresenterEvent(e)) return false;
    *ev = InputEvent{};
    ev->time = NowMs();
    if (RandrEventBase >= 0 && e.type == RandrEventBase + RRScreenChangeNotify) {
        XRRUpdateConfiguration(&e);
        ScreenChanged();
        return false;
    }
    switch (e.type) {
    case KeyPress:
    case KeyRelease:
        if (e.type == KeyRelease && IsRepeatRelease(e.xkey)) {
            RepeatPending = true;
            return false;
        }
        TranslateKey(e.xkey, e.type == KeyPress && RepeatPending, ev);
        RepeatPending = false;
        SurfacePoint(e.xkey.x_root, e.xkey.y_root, ev);
        ev->x = ev->y = 0;
        return ev->vk || ev->text[0];
    case MotionNotify:
        ev->kind = InputEvent::MouseMove;
        SurfacePoint(e.xmotion.x_root, e.xmotion.y_root, ev);
        return true;
    case ButtonPress:
    case ButtonRelease:
        if (e.xbutton.button < 1 || e.xbutton.button > 3) return false;  // 1 left, 2 middle, 3 right
        ev->kind = e.type == ButtonPress ? InputEvent::ButtonDown : InputEvent::ButtonUp;
        ev->button = int(e.xbutton.button);
        SurfacePoint(e.xbutton.x_root, e.xbutton.y_root, ev);
        return true;
    case FocusIn:
        // The first focus activates the saver; later ones come from the
        // hold taking the focus back.
        if (e.xfocus.window != Cover || FocusReported) return false;
        FocusReported = true;
        ev->kind = kFocusIn;
        return true;
    case FocusOut:
        // Another client took the focus, or the grab went: take both back.
        // The platform does not hear of it: a locked screen stays active.
        if (e.xfocus.window == Cover) HoldSuspect();
        return false;
    case VisibilityNotify:
        if (e.xvisibility.window == Drawn && e.xvisibility.state != VisibilityUnobscured) RaiseCover();
        return false;
    case MapNotify:
        if (e.xmap.window != Cover && e.xmap.event == Root) {
            RaiseCover();
            HoldSuspect();
        }
        return false;
    case ConfigureNotify:
        if (e.xconfigure.window == Root)
            ScreenChanged();
        else if (e.xconfigure.window != Cover && e.xconfigure.event == Root)
            RaiseCover();
        return false;
    case UnmapNotify:
        if ((e.xunmap.window == Cover || e.xunmap.window == Drawn) && e.xunmap.event == e.xunmap.window) {
            RestoreCover();
            HoldSuspect();
        }
        return false;
    case DestroyNotify:
        if ((e.xdestroywindow.window == Cover || e.xdestroywindow.window == Drawn) &&
            e.xdestroywindow.event == e.xdestroywindow.window) {
            CoverGone(e.xdestroywindow.window);
            HoldSuspect();
        }
        return false;
    case Expose:
        if (e.xexpose.window == Drawn) Represent(e.xexpose.x, e.xexpose.y, e.xexpose.width, e.xexpose.height);
        return false;
    case MappingNotify: XRefreshKeyboardMapping(&e.xmapping); return false;
    default: return false;
    }
}

// Input beyond what the program can work through (a flood faster than it
// handles keys) is dropped, oldest first, as the fixed-size system queue
// of Windows dropped it: memory stays flat, and the rest is still read as
// fast as it arrives.
constexpr int kQueueBound = 1024;  // events waiting in Xlib's queue

bool Overflowing(const XEvent &e) {
    bool input = e.type == KeyPress || e.type == KeyRelease || e.type == ButtonPress || e.type == ButtonRelease ||
                 e.type == MotionNotify;
    return input && XEventsQueued(Dpy, QueuedAlready) >= kQueueBound;
}

// Reads what the server sent; whether it brought input shows as it is
// translated.
void ReadConnection() {
    InputFlowing = false;
    XEventsQueued(Dpy, QueuedAfterReading);
}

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

bool WaitEvent(InputEvent *ev, uint32_t deadline) {
    bool looked = false;
    for (;;) {
        if (TakeQuitSignal()) {
            *ev = InputEvent{};
            ev->kind = InputEvent::Quit;
            ev->time = NowMs();
            return true;
        }
        while (XEventsQueued(Dpy, QueuedAlready)) {
            XEvent e;
            XNextEvent(Dpy, &e);
            if (Overflowing(e)) continue;
            if (Translate(e, ev)) {
                InputFlowing = ev->kind != kFocusIn;
                return true;
            }
        }
        uint32_t now = NowMs();
        int sleepMs = -1;
        if (deadline != UINT32_MAX) sleepMs = std::max(0, int(int32_t(deadline - now)));  // the clock may wrap
        if (KeepHold(now, &sleepMs)) {
            *ev = InputEvent{};
            ev->kind = InputEvent::InputRefused;
            ev->time = now;
            return true;
        }
        pollfd p[2] = {{QuitSignalFd(), POLLIN, 0}, {ConnectionNumber(Dpy), POLLIN, 0}};
        if (sleepMs == 0) {
            // Due: one look at the connection, when it has something.
            if (looked || Flushed) {
                Flushed = false;
                return false;
            }
            looked = true;
            if (poll(&p[1], 1, 0) <= 0) return false;
            ReadConnection();
            continue;
        }
        bool onConnection = sleepMs < 0 || sleepMs > kTickWait || InputFlowing;
        if (poll(p, onConnection ? 2 : 1, sleepMs) > 0 && onConnection && p[1].revents) ReadConnection();
    }
}

void InstallQuitSignals() { plat::InstallQuitSignals(); }

void RemoveQuitSignals() {
    plat::RemoveQuitSignals();
    FocusReported = InputFlowing = RepeatPending = false;
}

}  // namespace plat::x11
