// What the guardian makes of the saver it started: it trusts it only to
// say that it unlocked and then end. Any other end (a signal, an exit, a
// closed socket), a packet that is not a word it knows, or input left
// unanswered for a second (a stopped or looping saver) condemns it, and a
// new one is started after a pause that grows with each failure in a row.
// Plain state and time in milliseconds, no system calls: the guardian's
// loop does what the verdicts say.
#pragma once

#include <cstdint>

#include "guardian/wire.h"

namespace guardian {

enum class Verdict {
    Fine,      // nothing to do
    Unlocked,  // said so and ended with an exit of its own: the guardian ends with its code
    Failed,    // to be killed (if it is not gone) and replaced
};

class Supervisor {
public:
    static constexpr uint32_t kAnswerMs = 1000;   // for input handed over
    static constexpr uint32_t kStartMs = 5000;    // from the start to its first word
    static constexpr uint32_t kEndMs = 1000;      // from "unlocked" to its end
    static constexpr uint32_t kSteadyMs = 10000;  // up this long: the failures in a row are forgotten
    static constexpr uint32_t kLongestPause = 10000;

    void Started(uint32_t now);
    // Input record seq went to it.
    void Handed(uint32_t seq, uint32_t now);
    // A packet from it; *word is what it said when the verdict is Fine.
    Verdict Heard(const void *bytes, long size, uint32_t now, Word *word);
    // Its end, as waitpid gave it; *code is the guardian's exit code for
    // Unlocked.
    Verdict Ended(int status, int *code);
    // Failed once a deadline has passed; else cuts *sleepMs (-1: none) to
    // the next one.
    Verdict Check(uint32_t now, int *sleepMs) const;
    // Counts a failure at now and gives the pause before the next start.
    uint32_t Failure(uint32_t now);

    bool ready() const { return ready_; }
    bool unlocked() const { return unlocked_; }

private:
    bool Due(uint32_t since, uint32_t span, uint32_t now, int *sleepMs) const;
    uint32_t started_ = 0, readyAt_ = 0, unlockedAt_ = 0;
    bool ready_ = false, unlocked_ = false;
    bool waiting_ = false;            // input handed over and not yet answered
    uint32_t oldest_ = 0, last_ = 0;  // when the oldest unanswered went; the last seq handed
    unsigned failures_ = 0;
};

}  // namespace guardian
