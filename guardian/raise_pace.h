// How often the cover on the root is raised while the drawn window is in
// the compositing overlay. The overlay is above every window on the root,
// so a window raised there hides nothing of the drawn window; but a
// compositing manager paints the root's windows into the overlay, over the
// drawn window, and each raise of the full-screen cover has it paint the
// whole screen again. Raised back at once every time, a window raised over
// and over (a raise fight) would have it paint the screen a thousand times
// a second, showing that window whenever it paints between the window's
// raise and the cover's. So the cover is raised at once when a window
// first comes above, then at most once every kMs while windows keep
// coming: in between the window is raised where it already is, which
// changes nothing and is not painted. Plain state and time in
// milliseconds, for the tests.
#pragma once

#include <cstdint>

namespace guardian {

class RaisePace {
public:
    static constexpr uint32_t kMs = 100;

    // A window came above the cover: true when the cover is to be raised
    // now; else a raise is due, kMs after the last.
    bool Came(uint32_t now);
    // True when a raise that was due is to be done now; else the sleep
    // (ms, -1 none) is cut to when it is.
    bool Due(uint32_t now, int *sleepMs);

private:
    bool raised_ = false;  // raised once: last_ says when
    bool due_ = false;
    uint32_t last_ = 0;
};

}  // namespace guardian
