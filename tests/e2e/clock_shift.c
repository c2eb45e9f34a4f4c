/* Preloaded into the program by the clock's e2e test: CLOCK_MONOTONIC is
 * shifted so that its milliseconds, cut to 32 bits, wrap WRAP_IN_MS after
 * the program's first look at the clock. The first time a look returns a
 * time past the wrap, the file WRAP_MARK is made, so that the test can wait
 * for the wrap instead of guessing when it comes. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

static int (*real_clock_gettime)(clockid_t, struct timespec *);
static int shifted, marked;
static uint64_t shift_ms, first_ms, wrap_in_ms;

static uint64_t ms_of(const struct timespec *t) { return (uint64_t)t->tv_sec * 1000 + (uint64_t)t->tv_nsec / 1000000; }

int clock_gettime(clockid_t id, struct timespec *t) {
    if (!real_clock_gettime)
        real_clock_gettime = (int (*)(clockid_t, struct timespec *))dlsym(RTLD_NEXT, "clock_gettime");
    int r = real_clock_gettime(id, t);
    if (r != 0 || id != CLOCK_MONOTONIC) return r;
    const uint64_t now = ms_of(t), wrap = 1ull << 32;
    if (!shifted) {
        const char *in = getenv("WRAP_IN_MS");
        wrap_in_ms = in ? (uint64_t)atoll(in) : 3000;
        first_ms = now;
        shift_ms = (wrap - wrap_in_ms % wrap + wrap - now % wrap) % wrap;
        shifted = 1;
    }
    if (!marked && now - first_ms >= wrap_in_ms) {
        const char *mark = getenv("WRAP_MARK");
        if (mark) close(open(mark, O_CREAT | O_WRONLY, 0600));
        marked = 1;
    }
    t->tv_sec += (time_t)(shift_ms / 1000);
    t->tv_nsec += (long)(shift_ms % 1000) * 1000000;
    if (t->tv_nsec >= 1000000000) {
        t->tv_nsec -= 1000000000;
        t->tv_sec += 1;
    }
    return r;
}
