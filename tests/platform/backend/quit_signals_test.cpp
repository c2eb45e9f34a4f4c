// The quit signals: each of the three wakes a poll on the pipe and is taken
// once; removing the handlers gives back the ones the process had.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>

#include "backend/quit_signals.h"

namespace {

bool Readable(int fd) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, 0) == 1 && (p.revents & POLLIN);
}

volatile sig_atomic_t OwnHandlerRan = 0;
void OwnHandler(int) { OwnHandlerRan = 1; }

TEST(QuitSignals, EachSignalWakesThePollAndIsTakenOnce) {
    plat::InstallQuitSignals();
    plat::InstallQuitSignals();  // again: still one set of handlers, one pipe
    int fd = plat::QuitSignalFd();
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(plat::TakeQuitSignal());
    EXPECT_EQ(0, plat::LastQuitSignal());
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        raise(sig);
        EXPECT_TRUE(Readable(fd)) << sig;
        EXPECT_EQ(sig, plat::LastQuitSignal());
        EXPECT_TRUE(plat::TakeQuitSignal()) << sig;
        EXPECT_FALSE(Readable(fd)) << sig << ": the pipe would wake every later poll";
        EXPECT_FALSE(plat::TakeQuitSignal()) << sig;
    }
    // Two signals before one look are one request to end.
    raise(SIGTERM);
    raise(SIGHUP);
    EXPECT_TRUE(plat::TakeQuitSignal());
    EXPECT_FALSE(Readable(fd));
    EXPECT_FALSE(plat::TakeQuitSignal());
    EXPECT_EQ(SIGHUP, plat::LastQuitSignal());
    plat::RemoveQuitSignals();
    EXPECT_EQ(-1, plat::QuitSignalFd());
}

TEST(QuitSignals, RemovingGivesBackThePreviousHandler) {
    struct sigaction own {
    }, before{};
    own.sa_handler = OwnHandler;
    sigemptyset(&own.sa_mask);
    ASSERT_EQ(0, sigaction(SIGHUP, &own, &before));
    plat::InstallQuitSignals();
    raise(SIGHUP);
    EXPECT_EQ(0, OwnHandlerRan);
    EXPECT_TRUE(plat::TakeQuitSignal());
    plat::RemoveQuitSignals();
    raise(SIGHUP);
    EXPECT_EQ(1, OwnHandlerRan);
    EXPECT_FALSE(plat::TakeQuitSignal());
    sigaction(SIGHUP, &before, nullptr);
}

}  // namespace
