#include "backend/quit_signals.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace plat {

namespace {

const int kQuitSignals[] = {SIGTERM, SIGINT, SIGHUP};
struct sigaction Previous[3];
bool Installed = false;
int Pipe[2] = {-1, -1};
volatile sig_atomic_t Pending = 0, Last = 0;

// The byte goes first: whoever sees Pending finds the byte already there
// and empties the pipe, so no byte is left to wake a poll for nothing.
void OnQuitSignal(int number) {
    int saved = errno;
    if (Pipe[1] >= 0) {
        ssize_t ignored = write(Pipe[1], "q", 1);
        (void)ignored;
    }
    Last = number;
    Pending = 1;
    errno = saved;
}

}  // namespace

void InstallQuitSignals() {
    if (Installed) return;
    if (pipe2(Pipe, O_NONBLOCK | O_CLOEXEC) != 0) Pipe[0] = Pipe[1] = -1;
    struct sigaction sa {};
    sa.sa_handler = OnQuitSignal;
    sigemptyset(&sa.sa_mask);
    for (int i = 0; i < 3; ++i) sigaction(kQuitSignals[i], &sa, &Previous[i]);
    Installed = true;
}

void RemoveQuitSignals() {
    if (!Installed) return;
    for (int i = 0; i < 3; ++i) sigaction(kQuitSignals[i], &Previous[i], nullptr);
    Installed = false;
    Pending = 0;
    Last = 0;
    for (int &fd : Pipe) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
}

int QuitSignalFd() { return Pipe[0]; }

bool TakeQuitSignal() {
    if (!Pending) return false;
    Pending = 0;
    char drain[16];
    while (Pipe[0] >= 0 && read(Pipe[0], drain, sizeof drain) > 0) {
    }
    return true;
}

int LastQuitSignal() { return Last; }

}  // namespace plat
