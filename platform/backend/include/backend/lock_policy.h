// The program's lock policy as the platform keeps it (backend/lock_policy.cpp):
// asked by the message queue when a hold is refused, and by a backend whose
// display is gone.
#pragma once

#include "platform.h"

namespace plat {

const LockPolicy &CurrentLockPolicy();
// Called by a backend whose display is gone: the policy's word, then the
// end of the process with its code (without a policy: one line, code 0).
[[noreturn]] void DisplayLost(const char *display);

}  // namespace plat
