// The keyboard and the pointer held for the cover. The grabs are taken
// when the full-screen window asks, and again only when the server says
// they may be gone (the focus left the cover, the cover was unmapped or
// made anew, another window was mapped), with a look at the focus once a
// second as a safety net: nothing is asked of the server at each tick.
// While another client holds them they are tried for every 100 ms.
#include <cstdio>

#include "x11_internal.h"

namespace plat::x11 {

namespace {

constexpr uint32_t kRetry = 100;     // ms between tries while another client holds them
constexpr uint32_t kCheck = 1000;    // ms between looks at the focus while held
constexpr uint32_t kRefusal = 3000;  // ms of not holding them after which the hold is refused

bool Wanted = false, Held = false, EverHeld = false, Suspect = false;
bool Refused = false, Complained = false;
uint32_t WantedSince = 0, NextTry = 0, NextCheck = 0;

bool TryGrab() {
    if (!Cover) return false;
    XSetInputFocus(Dpy, Cover, RevertToParent, CurrentTime);
    bool keyboard = XGrabKeyboard(Dpy, Cover, True, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
    bool pointer = XGrabPointer(Dpy, Cover, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                                GrabModeAsync, GrabModeAsync, 0, 0, CurrentTime) == GrabSuccess;
    return keyboard && pointer;
}

void Take(uint32_t now) {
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
        Wanted = Held = EverHeld = Suspect = Refused = Complained = false;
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

bool KeepHold(uint32_t now, int *sleepMs) {
    if (!Wanted) return false;
    if (Held && !Suspect && int32_t(now - NextCheck) >= 0) {
        ::Window focus = 0;
        int revert;
        XGetInputFocus(Dpy, &focus, &revert);
        Suspect = focus != Cover;
        NextCheck = now + kCheck;
    }
    if (Suspect || (!Held && int32_t(now - NextTry) >= 0)) Take(now);
    CutSleep(now, Held ? NextCheck : NextTry, sleepMs);
    if (Held || EverHeld || Refused || int32_t(now - WantedSince) < int32_t(kRefusal)) return false;
    Refused = true;
    return true;
}

}  // namespace plat::x11
