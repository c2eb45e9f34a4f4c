// The backends the platform chooses from, in order, as SDL chooses among
// its video drivers: each says whether it can run here for what the
// program shows, and makes its table (null when it cannot after all). The
// X11 cover serves run mode where the desktop is X11 (backend/desktop.h:
// WUBRIX_BACKEND, else Wayland where a compositor answers, else X11); the
// SDL backend, from its module, the settings and Wayland, on the same
// desktop.
// On X the guardian holds the screen, which the program becomes first
// (GuardRunMode). The tests and the saver hosts' program
// start the platform on a backend of their own. The headless screen is not
// in the list, not even behind a switch for tests: its clock is virtual and
// its input comes only from code in the same process, so a saver chosen
// onto it would lock nothing that shows while it seemed to run.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "guardian/wire.h"

#include "backend/backend.h"
#include "backend/desktop.h"
#include "backend/module.h"
#include "platform.h"
#include "sdl/sdl_backend.h"
#include "system/system_shared.h"
#include "x11/x11_backend.h"

namespace plat {

namespace {

struct Bootstrap {
    bool (*available)(Showing showing);
    const Backend *(*create)();
};

const Bootstrap kBootstraps[] = {
    {.available = [](Showing showing) { return showing == Showing::Cover && ChosenDesktop() == Desktop::X11; },
     .create = X11CoverBackend},
    // Not for run mode on X: there the guardian holds the screen or nothing
    // does; an SDL window would pose as a lock that holds nothing.
    {.available = [](Showing showing) { return showing == Showing::Windows || ChosenDesktop() != Desktop::X11; },
     .create = SdlBackend},
};

}  // namespace

const Backend *SdlBackend() {
    using Entry = const Backend *();
    auto *entry = reinterpret_cast<Entry *>(ModuleEntry(WUBRIX_SDL_MODULE, WUBRIX_SDL_ENTRY));
    return entry ? entry() : nullptr;
}

void GuardRunMode(char **argv) {
    // Started by the guardian, or by one that found no display to hold.
    if (std::getenv(guardian::kSocketVariable)) return;
    if (ChosenDesktop() != Desktop::X11) return;
    const std::string guardianPath = LibraryFile(WUBRIX_GUARDIAN_PROGRAM);
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (guardianPath.empty() || n <= 0) return;
    self[n] = 0;
    // Another copy runs: this one ends at once, as a second copy does.
    if (!TakeInstanceLock(true)) std::exit(0);
    std::vector<char *> args{const_cast<char *>(guardianPath.c_str()), self};
    for (char **a = argv + 1; *a; ++a) args.push_back(*a);
    args.push_back(nullptr);
    execv(guardianPath.c_str(), args.data());
    std::fprintf(stderr, "wubrix: cannot start %s: %s\n", guardianPath.c_str(), std::strerror(errno));
}

const Backend *ChooseBackend(Showing showing) {
    // The guardian's display took its connection and never answered: any
    // display opened here would hold the program as it held the guardian.
    const char *guardian = std::getenv(guardian::kSocketVariable);
    if (guardian && std::strcmp(guardian, guardian::kDisplaySilent) == 0) return nullptr;
    for (const Bootstrap &b : kBootstraps)
        if (b.available(showing))
            if (const Backend *backend = b.create()) return backend;
    return nullptr;
}

}  // namespace plat
