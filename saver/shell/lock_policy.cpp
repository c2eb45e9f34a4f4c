// The protected saver as a lock, when the platform cannot lock the screen
// or keep it locked: it must not pose as a lock, and an idle daemon must be
// able to tell that it ended without being unlocked (exit_codes.h). An
// unprotected saver runs on without the input, and ends with 0 when its
// display goes or cannot be opened, as when a key ends it.
#include <cstdio>

#include "platform.h"
#include "settings/settings.h"
#include "shell/exit_codes.h"
#include "shell/shell.h"

namespace {

const char *HeldText(unsigned held) {
    if (held == plat::HELD_POINTER) return "the pointer";
    if (held == plat::HELD_KEYBOARD) return "the keyboard";
    return "the keyboard and the pointer";
}

void InputRefused(unsigned held) {
    if (!ProtectionRemembered) return;
    std::fprintf(stderr, "wubrix: another program holds %s; the screen is not locked\n", HeldText(held));
    PostQuitMessage(EXIT_NOT_LOCKED);
}

int DisplayLost(const char *display) {
    if (!ProtectionRemembered) {
        std::fprintf(stderr, "wubrix: the connection to the X display %s was lost\n", display);
        return EXIT_SAVER_ENDED;
    }
    std::fprintf(stderr, "wubrix: the connection to the X display %s was lost while the screen was locked\n", display);
    return EXIT_DISPLAY_LOST;
}

}  // namespace

void InstallLockPolicy(void) { plat::SetLockPolicy({InputRefused, DisplayLost}); }

int SaverNotShown(void) {
    // The saver window would have loaded the texts and read the protection.
    LoadSaverTexts();
    RememberSaverProtection();
    if (!ProtectionRemembered) return EXIT_SAVER_ENDED;
    std::fprintf(stderr, "wubrix: the saver could not be shown; the screen is not locked\n");
    return EXIT_NOT_LOCKED;
}
