// The sleep lock that xss-lock passes, let go once the screen is locked.
#include "sleep_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace guardian {

namespace {
bool Released = false;
}  // namespace

void ReleaseSleepLock() {
    if (Released) return;
    Released = true;
    const char *text = std::getenv("XSS_SLEEP_LOCK_FD");
    if (!text || !*text) return;
    char *end = nullptr;
    errno = 0;
    const long fd = std::strtol(text, &end, 10);
    // The standard streams are never taken for it, whatever the variable says.
    const bool valid = !errno && !*end && fd > STDERR_FILENO && fd < 1 << 20;
    unsetenv("XSS_SLEEP_LOCK_FD");
    if (valid && fcntl(int(fd), F_GETFD) != -1) close(int(fd));
}

}  // namespace guardian
