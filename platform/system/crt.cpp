// The C run time's clock and random generator of the 16-bit platform, on
// the backend's wall clock.
#include "crt.h"

#include <cstdint>

#include "system/system_shared.h"

namespace {
uint32_t g_seed = 1;
}

long crt_time(void) { return plat::CurrentBackend() ? plat::CurrentBackend()->wallSeconds() : 0; }

void crt_srand(unsigned seed) { g_seed = seed; }

int crt_rand(void) {
    g_seed = g_seed * 214013u + 2531011u;
    return (int)((g_seed >> 16) & 0x7FFF);
}
