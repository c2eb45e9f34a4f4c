// The keyboard and the pointer held for the cover. The grabs are taken
// when the full-screen window asks, and again only when the server says
// they may be gone (the focus left the cover, the cover was unmapped or
// made anew, another window was mapped), with a look at the focus once a
// second as a safety net, asked with a present and answered with what the
// connection brings next: nothing waits on the server while the hold is
// kept.
// While another client holds them they are tried for every 100 ms.
#include <cstdio>
#include <cstdlib>

#include "x11_internal.h"

#include <xcb/xcbext.h>  // xcb_poll_for_reply: an answer already read, without reading

namespace plat::x11 {

namespace {

constexpr uint32_t kRetry = 100;     // ms between tries while another client holds them
constexpr uint32_t kCheck = 1000;    // ms between looks at the focus while held
constexpr uint32_t kAlone = 100;     // ms a due look waits for a present to carry it
constexpr uint32_t kRefusal = 3000;  // ms of not holding them after which the hold is refused

bool Wanted = false, Held = false, EverHeld = false, Suspect = false;
bool Refused = false, Complained = false;
uint32_t WantedSince = 0, NextTry = 0, NextCheck = 0;
// The look at the focus that awaits its answer.
bool FocusAsked = false;
xcb_get_input_focus_cookie_t FocusCookie{};

// Both grabs asked at once, with one wait for both answers. Asked through
// XCB: with XCB owning the events, Xlib takes an error in answer (a cover
// another client has just destroyed) for a lost connection.
bool TryGrab() {
    if (!Cover) return false;
    xcb_set_input_focus(Xcb, XCB_INPUT_FOCUS_PARENT, Cover, XCB_CURRENT_TIME);
    xcb_grab_keyboard_cookie_t keyboard =
        xcb_grab_keyboard(Xcb, 1, Cover, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    xcb_grab_pointer_cookie_t pointer = xcb_grab_pointer(
        Xcb, 1, Cover, XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION,
        XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME);
    xcb_generic_error_t *e1 = nullptr, *e2 = nullptr;
    xcb_grab_keyboard_reply_t *k = xcb_grab_keyboard_reply(Xcb, keyboard, &e1);
    xcb_grab_pointer_reply_t *p = xcb_grab_pointer_reply(Xcb, pointer, &e2);
    bool held = k && k->status == XCB_GRAB_STATUS_SUCCESS && p && p->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(k);
    std::free(p);
    std::free(e1);
    std::free(e2);
    // A server that is going may refuse before the connection ends: that
    // is the lost display, not another program holding the input.
    if (xcb_connection_has_error(Xcb)) ConnectionLost();
    return held;
}

void Take(uint32_t now) {
    if (FocusAsked) xcb_discard_reply(Xcb, FocusCookie.sequence);  // from before this take
    FocusAsked = false;
    bool was = Held;
    Held = TryGrab();
    EverHeld = EverHeld || Held;
    Suspect = false;
    NextTry = now + kRetry;
    NextCheck = now + kCheck;
    // Said once each time the input slips away, and once when it is back.
    if (!Held && !Complained) {
        std::fprintf(stderr, "wubrix: another program holds the keyboard or the pointer; trying again\n");
        Complained = true;
    } else if (Held && !was && Complained) {
        std::fprintf(stderr, "wubrix: the keyboard and the pointer are held again\n");
        Complained = false;
    }
}

void CutSleep(uint32_t now, uint32_t at, int *sleepMs) {
    int left = int32_t(at - now) > 0 ? int(at - now) : 0;
    if (*sleepMs < 0 || *sleepMs > left) *sleepMs = left;
}

}  // namespace

bool Hold(bool on) {
    if (!on) {
        if (Wanted && Dpy) {
            XUngrabKeyboard(Dpy, CurrentTime);
            XUngrabPointer(Dpy, CurrentTime);
            XFlush(Dpy);
        }
        Wanted = Held = EverHeld = Suspect = Refused = Complained = FocusAsked = false;
        return true;
    }
    if (!Wanted) {
        Wanted = true;
        WantedSince = NowMs();
    }
    Take(NowMs());
    return Held;
}

void HoldSuspect() { Suspect = Wanted; }

void AskFocusIfDue(uint32_t now) {
    if (!Held || Suspect || FocusAsked || int32_t(now - NextCheck) < 0) return;
    FocusCookie = xcb_get_input_focus(Xcb);
    FocusAsked = true;
    NextCheck = now + kCheck;
}

bool KeepHold(uint32_t now, int *sleepMs) {
    if (!Wanted) return false;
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
    if (Held || EverHeld || Refused || int32_t(now - WantedSince) < int32_t(kRefusal)) return false;
    Refused = true;
    return true;
}

}  // namespace plat::x11
