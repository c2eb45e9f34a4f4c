// The program's lock policy as the platform keeps it (backend/lock_policy.cpp):
// asked by the message queue when a hold is refused.
#pragma once

#include "platform.h"

namespace plat {

const LockPolicy &CurrentLockPolicy();

}  // namespace plat
