// The protected saver as a lock, when the platform cannot keep the screen
// locked: it must not pose as a lock, and an idle daemon must be able to
// tell that it ended without being unlocked. The exit codes:
//   1  the input could not be held: the screen was never locked
//   2  the display went away (its server ended, or another client cut the
//      saver's connection) while the screen was locked
// An unprotected saver runs on without the input, and ends with 0 when its
// display goes, as when a key ends it.
#include <cstdio>

#include "platform.h"
#include "shell/shell.h"

namespace {

constexpr int kExitNotLocked = 1;
constexpr int kExitDisplayLost = 2;

const char *HeldText(unsigned held) {
    if (held == plat::HELD_POINTER) return "the pointer";
    if (held == plat::HELD_KEYBOARD) return "the keyboard";
    return "the keyboard and the pointer";
}

void InputRefused(unsigned held) {
    if (!ProtectionRemembered) return;
    std::fprintf(stderr, "wubrix: another program holds %s; the screen is not locked\n", HeldText(held));
    PostQuitMessage(kExitNotLocked);
}

int DisplayLost(const char *display) {
    if (!ProtectionRemembered) {
        std::fprintf(stderr, "wubrix: the connection to the X display %s was lost\n", display);
        return 0;
    }
    std::fprintf(stderr, "wubrix: the connection to the X display %s was lost while the screen was locked\n", display);
    return kExitDisplayLost;
}

}  // namespace

void InstallLockPolicy(void) { plat::SetLockPolicy({InputRefused, DisplayLost}); }
