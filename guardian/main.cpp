// wubrix-guardian: the lock of run mode on X. `wubrix /s` becomes it (same
// process, so an idle daemon waits on it), and it holds what a lock must:
// the cover, the focus and the grabs, the watch on other clients, the
// quit signals and the exit code. What draws and asks (the band, the
// prompt, the dialogs: the saver proper, `wubrix /s` again) runs as its
// child, drawing in a window of its own inside the cover and taking the
// input that the guardian hands it over a socket pair. The child is
// trusted only to say that it unlocked; any other end, or a silence, gets
// it replaced while the screen stays black and the input held.
//
// usage: wubrix-guardian SAVER [ARGUMENTS...]
#include <fcntl.h>
#include <linux/close_range.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include <string>
#include <vector>

#include "backend/printable.h"
#include "backend/start_pages.h"
#include "cover.h"
#include "guardian/error_tally.h"
#include "guardian/wire.h"
#include "supervisor.h"

namespace guardian {
namespace {

char **SaverArgv = nullptr;
int Signals = -1;  // the signalfd of the quit signals and SIGCHLD
pid_t Child = 0;
int Socket = -1;  // the guardian's end
Supervisor Watch;
uint32_t NextStart = 0;  // when no child runs: when the next starts
uint32_t Seq = 0;
bool Focused = false;
bool Replaced = false;     // a child was replaced
unsigned RefusedHeld = 0;  // what another program held when the hold was refused
ErrorTally Errors;

void Send(const Record &r) {
    if (Socket >= 0) send(Socket, &r, sizeof r, MSG_DONTWAIT | MSG_NOSIGNAL);
}

void SendWindow() {
    Record r{};
    r.kind = uint8_t(Given::Window);
    r.window = Lock.drawn;
    Send(r);
}

void SendFocus() {
    Record r{};
    r.kind = uint8_t(Given::Focus);
    Send(r);
}

void SendRefused() {
    Record r{};
    r.kind = uint8_t(Given::Refused);
    r.detail = uint8_t(RefusedHeld);
    Send(r);
}

// Real input as a record of its own making; dropped while no saver runs,
// and while one that replaces another does not read it yet (keys typed
// while it is replaced go to nobody). The first one's waits in its socket,
// as input waits for any program that starts.
void HandOver(const xcb_generic_event_t &e) {
    if (!Child || Socket < 0 || (Replaced && !Watch.ready())) return;
    Record r{};
    const uint8_t type = e.response_type;
    if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
        const auto &k = reinterpret_cast<const xcb_key_press_event_t &>(e);
        r.kind = uint8_t(type == XCB_KEY_PRESS ? Given::KeyDown : Given::KeyUp);
        r.detail = k.detail, r.state = k.state, r.time = k.time, r.x = k.root_x, r.y = k.root_y;
    } else if (type == XCB_BUTTON_PRESS || type == XCB_BUTTON_RELEASE) {
        const auto &b = reinterpret_cast<const xcb_button_press_event_t &>(e);
        r.kind = uint8_t(type == XCB_BUTTON_PRESS ? Given::ButtonDown : Given::ButtonUp);
        r.detail = b.detail, r.state = b.state, r.time = b.time, r.x = b.root_x, r.y = b.root_y;
        if (!r.detail) return;
    } else {
        const auto &m = reinterpret_cast<const xcb_motion_notify_event_t &>(e);
        r.kind = uint8_t(Given::Motion);
        r.state = m.state, r.time = m.time, r.x = m.root_x, r.y = m.root_y;
    }
    r.seq = ++Seq;
    // A saver too slow to empty its socket loses input, and is condemned
    // within the second anyway.
    if (send(Socket, &r, sizeof r, MSG_DONTWAIT | MSG_NOSIGNAL) == sizeof r) Watch.Handed(r.seq, NowMs());
}

// The core protocol's errors by name; an extension's by number.
const char *ErrorName(uint8_t code, char *buffer, size_t size) {
    static const char *const kNames[] = {"",          "BadRequest", "BadValue",         "BadWindow", "BadPixmap",
                                         "BadAtom",   "BadCursor",  "BadFont",          "BadMatch",  "BadDrawable",
                                         "BadAccess", "BadAlloc",   "BadColor",         "BadGC",     "BadIDChoice",
                                         "BadName",   "BadLength",  "BadImplementation"};
    if (code > 0 && code < sizeof kNames / sizeof *kNames) return kNames[code];
    std::snprintf(buffer, size, "error %u", code);
    return buffer;
}

void ReportError(const xcb_generic_error_t &e) {
    unsigned long since = 0;
    if (!Errors.Count(e.error_code, e.major_code, e.minor_code, NowMs(), &since)) return;
    char buffer[16];
    const char *name = ErrorName(e.error_code, buffer, sizeof buffer);
    if (since)
        std::fprintf(stderr, "wubrix: X error %s (request %u.%u) came %lu more times in the last minute\n", name,
                     e.major_code, e.minor_code, since);
    else
        std::fprintf(stderr, "wubrix: X error ignored: %s (request %u.%u, resource 0x%x); repeats are counted\n", name,
                     e.major_code, e.minor_code, e.resource_id);
}

// ---- The saver's process --------------------------------------------------

void Start() {
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) {
        std::fprintf(stderr, "wubrix: cannot make the saver's socket: %s\n", std::strerror(errno));
        NextStart = NowMs() + Supervisor::kLongestPause;
        return;
    }
    Socket = pair[0];
    fcntl(Socket, F_SETFL, O_NONBLOCK);
    Lock.saver = 0;
    SendWindow();  // waiting in the socket when the saver starts
    if (Focused) SendFocus();
    if (RefusedHeld) SendRefused();
    const pid_t pid = fork();
    if (pid == 0) {
        // Dies with the guardian; gets the signals back, and its end of the pair.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        fcntl(pair[1], F_SETFD, 0);
        char fd[16];
        std::snprintf(fd, sizeof fd, "%d", pair[1]);
        setenv(kSocketVariable, fd, 1);
        execv(SaverArgv[0], SaverArgv);
        std::fprintf(stderr, "wubrix: cannot start the saver %s: %s\n", SaverArgv[0], std::strerror(errno));
        _exit(127);
    }
    close(pair[1]);
    if (pid < 0) {
        std::fprintf(stderr, "wubrix: cannot start the saver: %s\n", std::strerror(errno));
        close(Socket);
        Socket = -1;
        NextStart = NowMs() + Supervisor::kLongestPause;
        return;
    }
    Child = pid;
    Watch.Started(NowMs());
}

void Describe(const char *what, int status) {
    if (WIFSIGNALED(status))
        std::fprintf(stderr, "wubrix: the saver %s, killed by signal %d (%s)", what, WTERMSIG(status),
                     strsignal(WTERMSIG(status)));
    else if (WIFEXITED(status))
        std::fprintf(stderr, "wubrix: the saver %s, with exit code %d", what, WEXITSTATUS(status));
}

// The child is condemned (or gone): killed, collected, its window's place
// black, and another one due after the pause.
void Replace(const char *why, bool gone, int status) {
    if (gone) {
        // A saver whose end came with the display's (the server ending
        // closes one client after another) said why: the guardian ends as
        // it does when it finds the loss first. A round trip tells: a
        // server that still answers is there.
        Blacken();
        std::free(xcb_get_input_focus_reply(X, xcb_get_input_focus(X), nullptr));
        if (xcb_connection_has_error(X) && WIFEXITED(status)) _exit(WEXITSTATUS(status));
        Describe(why, status);
    } else {
        kill(Child, SIGKILL);
        waitpid(Child, &status, 0);
        std::fprintf(stderr, "wubrix: the saver %s; it was killed", why);
    }
    close(Socket);
    Socket = -1;
    Child = 0;
    Replaced = true;
    Blacken();
    xcb_flush(X);
    const uint32_t pause = Watch.Failure(NowMs());
    NextStart = NowMs() + pause;
    if (pause)
        std::fprintf(stderr, "; another starts in %u ms\n", pause);
    else
        std::fprintf(stderr, "; another starts now\n");
}

[[noreturn]] void End(int code) {
    LetGo();
    if (Child) kill(Child, SIGKILL);
    _exit(code);
}

void ReadChild();

// The child ended: unlocked, or to be replaced. What it said before it
// ended is heard first: its "unlocked" may still wait in the socket when
// its end and its word come in the same wake.
void Collect() {
    if (Socket >= 0) ReadChild();
    int status;
    if (!Child || waitpid(Child, &status, WNOHANG) != Child) return;
    int code = 0;
    if (Watch.Ended(status, &code) == Verdict::Unlocked) {
        Child = 0;
        End(code);
    }
    Replace(Watch.unlocked() ? "ended badly after it unlocked" : "ended", true, status);
}

void ReadChild() {
    for (;;) {
        uint8_t packet[64];
        const ssize_t n = recv(Socket, packet, sizeof packet, MSG_DONTWAIT | MSG_TRUNC);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
        // A saver that ended with records unread resets the pair: that is
        // said once, before the words it sent, which still count.
        if (n < 0 && errno == ECONNRESET) continue;
        if (n <= 0) {
            // Its end closed: it is ending; its status says how.
            int status;
            if (waitpid(Child, &status, 0) == Child) {
                int code = 0;
                if (Watch.Ended(status, &code) == Verdict::Unlocked) {
                    Child = 0;
                    End(code);
                }
                Replace("ended", true, status);
            }
            return;
        }
        Word w;
        if (Watch.Heard(packet, long(n), NowMs(), &w) != Verdict::Fine) {
            Replace("said what it may not", false, 0);
            return;
        }
        if (Said(w.kind) == Said::Pointer) HidePointer(w.flag);
        if (Said(w.kind) == Said::Drawing) Lock.saver = w.value;
    }
}

// The connection went away: the server ended, or another client cut it.
// The child ends as its own lost display says (0 unprotected, 2 locked,
// with its line); without its word in a second the screen counts as
// locked.
[[noreturn]] void DisplayLost() {
    Record r{};
    r.kind = uint8_t(Given::Lost);
    Send(r);
    int status = 0;
    for (int i = 0; Child && i < 100; ++i) {
        if (waitpid(Child, &status, WNOHANG) == Child) {
            if (WIFEXITED(status)) _exit(WEXITSTATUS(status));
            break;
        }
        usleep(10000);
    }
    if (Child) kill(Child, SIGKILL);
    const char *display = std::getenv("DISPLAY");
    std::fprintf(stderr, "wubrix: the connection to the X display %s was lost while the screen was locked\n",
                 plat::Printable(display).c_str());
    _exit(2);
}

void HandleEvent(const xcb_generic_event_t &e) {
    const Judgement j = Judge(Lock, e);
    switch (j.act) {
    case Act::None: return;
    case Act::Input: HandOver(e); return;
    case Act::Error: ReportError(reinterpret_cast<const xcb_generic_error_t &>(e)); return;
    case Act::Focused:
        if (!Focused) SendFocus();
        Focused = true;
        return;
    default:
        if (Answer(j, e)) SendWindow();
        xcb_flush(X);
    }
}

void TakeSignals() {
    signalfd_siginfo info;
    while (read(Signals, &info, sizeof info) == sizeof info) {
        if (info.ssi_signo == SIGCHLD)
            Collect();
        else
            End(0);
    }
}

[[noreturn]] void Run() {
    for (;;) {
        while (xcb_generic_event_t *e = xcb_poll_for_event(X)) {
            HandleEvent(*e);
            std::free(e);
        }
        if (xcb_connection_has_error(X)) DisplayLost();
        const uint32_t now = NowMs();
        int sleepMs = -1;
        if (unsigned held = KeepHold(now, &sleepMs)) {
            RefusedHeld = held;
            SendRefused();
        }
        KeepAbove(now, &sleepMs);
        if (!Child && int32_t(now - NextStart) >= 0) Start();
        if (!Child) {
            const int left = int32_t(NextStart - now) > 0 ? int(NextStart - now) : 0;
            if (sleepMs < 0 || sleepMs > left) sleepMs = left;
        } else if (Watch.Check(now, &sleepMs) == Verdict::Failed) {
            Replace(Watch.unlocked() ? "did not end after it unlocked"
                    : Watch.ready()  ? "did not answer its input within a second"
                                     : "did not start within 5 s",
                    false, 0);
            continue;
        }
        // The hold's round trips may have read events meanwhile.
        if (xcb_generic_event_t *e = xcb_poll_for_queued_event(X)) {
            HandleEvent(*e);
            std::free(e);
            continue;
        }
        xcb_flush(X);
        pollfd p[3] = {{xcb_get_file_descriptor(X), POLLIN, 0}, {Signals, POLLIN, 0}, {Socket, POLLIN, 0}};
        if (poll(p, Socket >= 0 ? 3 : 2, sleepMs) < 0 && errno != EINTR) End(2);
        if (p[1].revents) TakeSignals();
        if (Socket >= 0 && p[2].revents) ReadChild();
    }
}

// A server that takes the connection and never answers would hold the
// guardian in its connect for good, with nothing covered and an idle
// daemon waiting: after a few seconds the saver runs instead, opening no
// display, and ends as it does without one (3 when it was to lock), so
// that the daemon hears that nothing is locked.
constexpr unsigned kAnswerSeconds = 5;
char SilentLine[256];
std::vector<char *> SilentEnvironment;

void DisplaySilent(int) {
    [[maybe_unused]] const ssize_t said = write(2, SilentLine, std::strlen(SilentLine));
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execve(SaverArgv[0], SaverArgv, SilentEnvironment.data());
    _exit(127);
}

// All that the signal's handler needs is made here: it may only write and exec.
void ArmAnswerDeadline() {
    static std::string silent = std::string(kSocketVariable) + "=" + kDisplaySilent;
    for (char **e = environ; *e; ++e)
        if (std::strncmp(*e, kSocketVariable, sizeof kSocketVariable - 1) != 0 ||
            (*e)[sizeof kSocketVariable - 1] != '=')
            SilentEnvironment.push_back(*e);
    SilentEnvironment.push_back(silent.data());
    SilentEnvironment.push_back(nullptr);
    const char *display = std::getenv("DISPLAY");
    std::snprintf(SilentLine, sizeof SilentLine, "wubrix: the X display %s does not answer\n",
                  plat::Printable(display).c_str());
    struct sigaction action {};
    action.sa_handler = DisplaySilent;
    sigaction(SIGALRM, &action, nullptr);
    alarm(kAnswerSeconds);
}

}  // namespace
}  // namespace guardian

int main(int argc, char **argv) {
    using namespace guardian;
    if (argc < 2) {
        std::fputs("usage: wubrix-guardian SAVER [ARGUMENTS...]\n", stderr);
        return 64;
    }
    SaverArgv = argv + 1;
    // Nothing the guardian was given goes on to its children but what it
    // hands them (the instance lock and an idle daemon's sleep lock are its own).
    close_range(3, ~0u, CLOSE_RANGE_CLOEXEC);
    sigset_t set;
    sigemptyset(&set);
    for (int s : {SIGTERM, SIGHUP, SIGINT, SIGCHLD}) sigaddset(&set, s);
    sigprocmask(SIG_BLOCK, &set, nullptr);
    Signals = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    signal(SIGPIPE, SIG_IGN);
    // What is typed stays out of core files, here as in the saver.
    const rlimit none = {0, 0};
    setrlimit(RLIMIT_CORE, &none);
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    ArmAnswerDeadline();
    const bool open = OpenCover();
    alarm(0);
    if (!open) {
        // No display to hold: the saver runs as it does without one, in
        // this process.
        std::fprintf(stderr, "wubrix: cannot connect to the X display %s\n",
                     plat::Printable(std::getenv("DISPLAY")).c_str());
        setenv(kSocketVariable, "", 1);
        sigprocmask(SIG_UNBLOCK, &set, nullptr);
        execv(SaverArgv[0], SaverArgv);
        std::fprintf(stderr, "wubrix: cannot start the saver %s: %s\n", SaverArgv[0], std::strerror(errno));
        return 1;
    }
    // The guardian holds the lock for as long as the saver runs: what its
    // start read once (the connection's setup, the cover's making) is
    // given back.
    plat::GiveBackStartPages();
    Run();
}
