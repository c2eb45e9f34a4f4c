// A protocol error that comes again and again (a window reparented a
// thousand times a second) is said once, and then, at most once a minute,
// how many more of it came: the log stays small whatever another client
// does.
#pragma once

#include <cstdint>

namespace guardian {

class ErrorTally {
public:
    // Counts an error; true when it is to be said now, with *since the
    // number of the same error not said before it (0 the first time).
    bool Count(uint8_t code, uint8_t major, uint16_t minor, uint32_t nowMs, unsigned long *since) {
        Entry *e = Find(code, major, minor);
        if (!e) {
            e = &entries_[next_++ % kEntries];
            *e = Entry{code, major, minor, 0, nowMs, true};
            *since = 0;
            return true;
        }
        if (nowMs - e->said < kQuietMs) {
            ++e->unsaid;
            return false;
        }
        *since = e->unsaid;
        e->unsaid = 0;
        e->said = nowMs;
        return true;
    }

private:
    static constexpr int kEntries = 8;
    static constexpr uint32_t kQuietMs = 60000;
    struct Entry {
        uint8_t code, major;
        uint16_t minor;
        unsigned long unsaid;
        uint32_t said;
        bool used;
    };
    Entry *Find(uint8_t code, uint8_t major, uint16_t minor) {
        for (Entry &e : entries_)
            if (e.used && e.code == code && e.major == major && e.minor == minor) return &e;
        return nullptr;
    }
    Entry entries_[kEntries]{};
    unsigned next_ = 0;
};

}  // namespace guardian
