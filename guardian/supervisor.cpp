/*
 * Keeps one saver's progress as flags and times, from which Check picks the one deadline that
 * applies: unlocked first, then not ready, then unanswered input. Started and Failure clear the
 * flags, while the failure count outlives them so that the pauses can grow. Times and sequence
 * numbers are compared by their 32-bit differences, which survive a wrap.
 */
#include "supervisor.h"

#include <sys/wait.h>

namespace guardian {

void Supervisor::Started(uint32_t now) {
    started_ = now;
    ready_ = unlocked_ = waiting_ = false;
}

void Supervisor::Handed(uint32_t seq, uint32_t now) {
    // Later records do not move the deadline, so steady input cannot keep a stopped saver alive.
    if (!waiting_) oldest_ = now;
    waiting_ = true;
    last_ = seq;
}

Verdict Supervisor::Heard(const void *bytes, long size, uint32_t now, Word *word) {
    if (!ReadWord(bytes, size, word)) return Verdict::Failed;
    switch (Said(word->kind)) {
    case Said::Ready:
        if (ready_) return Verdict::Failed;
        ready_ = true;
        readyAt_ = now;
        // What it had not read yet is its to answer from now.
        if (waiting_) oldest_ = now;
        break;
    case Said::Ack:
        // An answer to input never handed over is no answer.
        if (int32_t(word->value - last_) > 0) return Verdict::Failed;
        if (word->value == last_) waiting_ = false;
        break;
    case Said::Unlocked:
        unlocked_ = true;
        unlockedAt_ = now;
        break;
    default: break;
    }
    // After its last word it only ends.
    return unlocked_ && Said(word->kind) != Said::Unlocked ? Verdict::Failed : Verdict::Fine;
}

Verdict Supervisor::Ended(int status, int *code) {
    // Having said "unlocked" is not enough: death by a signal after it still counts as a failure.
    if (unlocked_ && WIFEXITED(status)) {
        *code = WEXITSTATUS(status);
        return Verdict::Unlocked;
    }
    return Verdict::Failed;
}

bool Supervisor::Due(uint32_t since, uint32_t span, uint32_t now, int *sleepMs) const {
    const int32_t left = int32_t(since + span - now);
    if (left <= 0) return true;
    if (*sleepMs < 0 || *sleepMs > left) *sleepMs = left;
    return false;
}

Verdict Supervisor::Check(uint32_t now, int *sleepMs) const {
    bool due = false;
    if (unlocked_)
        due = Due(unlockedAt_, kEndMs, now, sleepMs);
    else if (!ready_)
        due = Due(started_, kStartMs, now, sleepMs);
    else if (waiting_)
        due = Due(oldest_, kAnswerMs, now, sleepMs);
    return due ? Verdict::Failed : Verdict::Fine;
}

uint32_t Supervisor::Failure(uint32_t now) {
    // Comes before the flags are cleared, as readyAt_ means something only while ready_ is set.
    if (ready_ && now - readyAt_ >= kSteadyMs) failures_ = 0;
    ++failures_;
    ready_ = unlocked_ = waiting_ = false;
    // The first is replaced at once; then 250 ms, doubled each time.
    if (failures_ <= 1) return 0;
    // The third failure in a row gives 250 << 1 = 500 ms, the seventh 8000; the eighth's 16000 is
    // cut to 10000.
    const unsigned shift = failures_ - 2 < 8 ? failures_ - 2 : 8;
    const uint32_t pause = 250u << shift;
    return pause < kLongestPause ? pause : kLongestPause;
}

}  // namespace guardian
