// The program's answers to a lock the platform cannot keep: kept here, asked
// by the message queue (a refused hold) and by a backend whose display is
// gone.
#include <unistd.h>

#include <cstdio>

#include "backend/lock_policy.h"

#include <string>

#include "backend/printable.h"

namespace plat {

namespace {

LockPolicy Policy{};

}  // namespace

void SetLockPolicy(const LockPolicy &policy) { Policy = policy; }

const LockPolicy &CurrentLockPolicy() { return Policy; }

// Nothing is left to show or to restore without the display, and the
// stack below may be a library's error handler: the process ends here.
void DisplayLost(const char *display) {
    const std::string name = Printable(display);
    int code = 0;
    if (Policy.displayLost)
        code = Policy.displayLost(name.c_str());
    else
        std::fprintf(stderr, "wubrix: the connection to the X display %s was lost\n", name.c_str());
    std::fflush(stderr);
    _exit(code);
}

}  // namespace plat
