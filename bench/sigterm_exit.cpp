// How long a running process takes to end after SIGTERM, in milliseconds:
// from the signal, sent through a pidfd, to the moment the kernel says the
// process has exited (its pidfd becomes readable), its memory given back
// included; no shell and no fork stand in between. The caller reaps it.
// Usage: sigterm_exit PID
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

double NowMs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sigterm_exit PID\n");
        return 2;
    }
    const long pid = std::strtol(argv[1], nullptr, 10);
    const int fd = int(syscall(SYS_pidfd_open, pid, 0));
    if (fd < 0) {
        std::perror("sigterm_exit: pidfd_open");
        return 1;
    }
    const double start = NowMs();
    if (syscall(SYS_pidfd_send_signal, fd, SIGTERM, nullptr, 0) != 0) {
        std::perror("sigterm_exit: pidfd_send_signal");
        return 1;
    }
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 10000) != 1) {
        std::fprintf(stderr, "sigterm_exit: %ld did not end within 10 s\n", pid);
        return 1;
    }
    std::printf("%.2f\n", NowMs() - start);
    return 0;
}
