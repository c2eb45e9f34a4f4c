// What the guardian makes of its child: the only end it trusts is "unlocked"
// followed by an exit; a death, an exit without the word, garbage, a word
// out of turn or a silence after input condemn it, and the pause before the
// next start grows with the failures in a row, to 10 s at most.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <vector>

#include "supervisor.h"

namespace {

using guardian::Said;
using guardian::Supervisor;
using guardian::Verdict;

// waitpid keeps the exit code in bits 8 to 15 of the status and the fatal signal in the low seven
// bits: Exited(3) is 0x300, Killed(SIGKILL) is 9.
constexpr int Exited(int code) { return code << 8; }  // as waitpid gives it
constexpr int Killed(int sig) { return sig; }

// The 0 between flag and value is the padding, which has to stay clear: the garbage test has a
// word refused for one byte set there.
guardian::Word W(Said kind, uint8_t flag = 0, uint32_t value = 0) { return {uint8_t(kind), flag, 0, value}; }

// Hands the word over as raw bytes with their length, the same way in as the malformed packets
// below. The decoded copy is dropped, as the tests look at the verdict alone.
Verdict Say(Supervisor &s, const guardian::Word &w, uint32_t now) {
    guardian::Word heard;
    return s.Heard(&w, sizeof w, now, &heard);
}

// A child started at 0 that said it is ready at 10.
Supervisor Up() {
    Supervisor s;
    s.Started(0);
    EXPECT_EQ(Say(s, W(Said::Ready), 10), Verdict::Fine);
    return s;
}

TEST(SupervisorTest, OnlyUnlockedThenAnExitEnds) {
    struct Case {
        const char *what;
        bool unlocked;
        int status;
        Verdict verdict;
        int code;
    } cases[] = {
        {"unlocked, exit 0", true, Exited(0), Verdict::Unlocked, 0},
        {"unlocked, exit 3 (the input was refused)", true, Exited(3), Verdict::Unlocked, 3},
        {"unlocked, then a crash", true, Killed(SIGSEGV), Verdict::Failed, -1},
        {"exit 0 without the word", false, Exited(0), Verdict::Failed, -1},
        {"exit 2 without the word", false, Exited(2), Verdict::Failed, -1},
        {"SIGSEGV", false, Killed(SIGSEGV), Verdict::Failed, -1},
        {"SIGKILL", false, Killed(SIGKILL), Verdict::Failed, -1},
    };
    for (const Case &c : cases) {
        Supervisor s = Up();
        if (c.unlocked) {
            EXPECT_EQ(Say(s, W(Said::Unlocked), 20), Verdict::Fine) << c.what;
        }
        // -1 is no exit code, so it shows that a failed end hands none out. The word alone was
        // only Fine above; Unlocked comes from Ended, once the word and a normal exit are both
        // there.
        int code = -1;
        EXPECT_EQ(s.Ended(c.status, &code), c.verdict) << c.what;
        EXPECT_EQ(code, c.code) << c.what;
    }
}

TEST(SupervisorTest, GarbageAndWordsOutOfTurnCondemn) {
    struct Case {
        const char *what;
        // Bytes instead of a Word, so that the length can be wrong too: one byte of kind, one of
        // flag, two of padding, four of value.
        std::vector<uint8_t> packet;
    } cases[] = {
        {"an empty packet", {}},
        {"a short word", {uint8_t(Said::Ack), 0, 0, 0}},
        {"a long word", {uint8_t(Said::Ack), 0, 0, 0, 1, 0, 0, 0, 0}},
        {"an unknown kind", {0x7F, 0, 0, 0, 0, 0, 0, 0}},
        {"kind zero", {0, 0, 0, 0, 0, 0, 0, 0}},
        {"a padding byte set", {uint8_t(Said::Unlocked), 0, 1, 0, 0, 0, 0, 0}},
        {"a pointer flag of 2", {uint8_t(Said::Pointer), 2, 0, 0, 0, 0, 0, 0}},
        {"unlocked with a value", {uint8_t(Said::Unlocked), 0, 0, 0, 9, 0, 0, 0}},
        {"drawing in no window", {uint8_t(Said::Drawing), 0, 0, 0, 0, 0, 0, 0}},
        {"ready twice", {uint8_t(Said::Ready), 0, 0, 0, 0, 0, 0, 0}},
        {"an answer to input never given", {uint8_t(Said::Ack), 0, 0, 0, 5, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        // The Ready inside Up makes the one in "ready twice" the second, and as nothing was handed
        // over, the Ack of 5 answers nothing.
        Supervisor s = Up();
        guardian::Word heard;
        EXPECT_EQ(s.Heard(c.packet.data(), long(c.packet.size()), 20, &heard), Verdict::Failed) << c.what;
    }
    Supervisor s = Up();
    EXPECT_EQ(Say(s, W(Said::Unlocked), 20), Verdict::Fine);
    EXPECT_EQ(Say(s, W(Said::Pointer, 1), 21), Verdict::Failed) << "a word after unlocked";
}

TEST(SupervisorTest, InputUnansweredForASecondCondemns) {
    Supervisor s = Up();
    int sleep = -1;
    EXPECT_EQ(s.Check(100, &sleep), Verdict::Fine);
    EXPECT_EQ(sleep, -1) << "nothing handed over: no deadline, no wake-up";
    s.Handed(1, 100);
    s.Handed(2, 600);
    // Put back to -1, no limit, so that the 400 can only come from this call: 100 + 1000 - 700.
    sleep = -1;
    EXPECT_EQ(s.Check(700, &sleep), Verdict::Fine);
    EXPECT_EQ(sleep, 400) << "the oldest unanswered counts";
    // An answer to input 1 does not restart the clock while input 2 is open: the deadline stays at
    // 100 + 1000 = 1100 and does not move to 1600, a second after input 2 was handed over.
    EXPECT_EQ(Say(s, W(Said::Ack, 0, 1), 800), Verdict::Fine);
    EXPECT_EQ(s.Check(1099, &sleep), Verdict::Fine);
    EXPECT_EQ(s.Check(1100, &sleep), Verdict::Failed) << "input 2 still unanswered a second after input 1";

    Supervisor t = Up();
    t.Handed(1, 100);
    EXPECT_EQ(Say(t, W(Said::Ack, 0, 1), 300), Verdict::Fine);
    sleep = -1;
    EXPECT_EQ(t.Check(5000, &sleep), Verdict::Fine) << "all answered";
    EXPECT_EQ(sleep, -1);
}

TEST(SupervisorTest, StartingAndEndingHaveTheirDeadlines) {
    Supervisor s;
    s.Started(0);
    s.Handed(1, 10);  // typed while it starts: the clock is its start's
    int sleep = -1;
    // By the rule for input this would have failed from 1010 on; until Ready only the 5000 ms for
    // starting count.
    EXPECT_EQ(s.Check(4999, &sleep), Verdict::Fine);
    EXPECT_EQ(s.Check(5000, &sleep), Verdict::Failed) << "never said it is ready";

    Supervisor t;
    t.Started(0);
    t.Handed(1, 10);
    // Ready moves the deadline of the waiting input from 1010 to 3000 + 1000 = 4000.
    EXPECT_EQ(Say(t, W(Said::Ready), 3000), Verdict::Fine);
    EXPECT_EQ(t.Check(3999, &sleep), Verdict::Fine) << "input from before it was ready counts from then";
    EXPECT_EQ(t.Check(4000, &sleep), Verdict::Failed);

    Supervisor u = Up();
    EXPECT_EQ(Say(u, W(Said::Unlocked), 100), Verdict::Fine);
    EXPECT_EQ(u.Check(1099, &sleep), Verdict::Fine);
    EXPECT_EQ(u.Check(1100, &sleep), Verdict::Failed) << "unlocked and never ended";
}

TEST(SupervisorTest, FailuresInARowWaitLongerUpTo10s) {
    Supervisor s;
    std::vector<uint32_t> pauses;
    for (int i = 0; i < 9; ++i) {
        // Each child fails 100 ms after its start, so all nine count in a row. The first costs no
        // pause, the second 250 ms, then it doubles; the eighth would be 16000 and is cut to
        // 10000.
        s.Started(0);
        pauses.push_back(s.Failure(100));
    }
    EXPECT_EQ(pauses, (std::vector<uint32_t>{0, 250, 500, 1000, 2000, 4000, 8000, 10000, 10000}));
    // A child that was up for 10 s was no failure in a row.
    s.Started(200000);
    // The failure comes exactly 10000 ms after this Ready, which is just enough to clear the
    // count: the pause falls from 10000 back to 0.
    EXPECT_EQ(Say(s, W(Said::Ready), 200010), Verdict::Fine);
    EXPECT_EQ(s.Failure(210010), 0u);
}

}  // namespace
