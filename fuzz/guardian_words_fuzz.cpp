// What the guardian reads from the saver it started, as any run of packets
// (each a length byte, 0 to 15, then that many bytes; a length byte of 255
// is the child's end, with the next byte as its exit code or, over 127,
// the signal that killed it), with the clock moving 300 ms a packet and
// input handed over now and then. Whatever comes, the guardian never lets
// go but after a well-formed "unlocked" followed by an exit of its own; a
// verdict of failure is final for that child; no pause is over 10 s.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz_support.h"
#include "supervisor.h"

namespace {

void Require(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    using namespace guardian;
    Supervisor s;
    uint32_t now = 1000, seq = 0;
    s.Started(now);
    bool saidUnlocked = false;
    for (size_t i = 0; i < size;) {
        const uint8_t length = data[i++];
        now += 300;
        if (length & 1) s.Handed(++seq, now);
        if (length == 255) {
            if (i >= size) break;
            const uint8_t how = data[i++];
            const int status = how > 127 ? (how - 127) & 0x7F : (how << 8);
            int code = -1;
            const Verdict v = s.Ended(status, &code);
            Require(v != Verdict::Unlocked || (saidUnlocked && code == how));
            Require(v != Verdict::Fine);
            Require(s.Failure(now) <= Supervisor::kLongestPause);
            s.Started(now);
            saidUnlocked = false;
            continue;
        }
        const size_t n = length % 16 < size - i ? length % 16 : size - i;
        Word w;
        const Verdict v = s.Heard(data + i, long(n), now, &w);
        i += n;
        Require(v != Verdict::Unlocked);  // words alone never end the lock
        if (v == Verdict::Fine) {
            Require(ReadWord(data + i - n, long(n), &w));
            saidUnlocked = saidUnlocked || Said(w.kind) == Said::Unlocked;
        } else {
            Require(s.Failure(now) <= Supervisor::kLongestPause);
            s.Started(now);
            saidUnlocked = false;
        }
        int sleepMs = -1;
        if (s.Check(now, &sleepMs) == Verdict::Failed) {
            Require(s.Failure(now) <= Supervisor::kLongestPause);
            s.Started(now);
            saidUnlocked = false;
        } else {
            Require(sleepMs <= int(Supervisor::kStartMs));
        }
    }
    return 0;
}
