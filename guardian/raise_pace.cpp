/*
 * Merges raises that come within kMs of the last one into a single later one, which Due grants.
 */
#include "raise_pace.h"

namespace guardian {

bool RaisePace::Came(uint32_t now) {
    if (raised_ && now - last_ < kMs) {
        due_ = true;
        return false;
    }
    raised_ = true;
    due_ = false;
    last_ = now;
    return true;
}

bool RaisePace::Due(uint32_t now, int *sleepMs) {
    if (!due_) return false;
    if (now - last_ >= kMs) {
        due_ = false;
        // This counts as a raise too, so Came holds back for another kMs.
        last_ = now;
        return true;
    }
    const int left = int(kMs - (now - last_));
    if (*sleepMs < 0 || *sleepMs > left) *sleepMs = left;
    return false;
}

}  // namespace guardian
