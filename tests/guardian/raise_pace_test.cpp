// How often the cover is raised while windows keep coming above it under
// the overlay: at once the first time, then at most once every 100 ms,
// with the sleep cut to the raise that is due; across the clock's wrap.
#include <gtest/gtest.h>

#include <initializer_list>

#include "raise_pace.h"

namespace {

using guardian::RaisePace;

struct Step {
    const char *what;
    bool came;  // a window came above (else: the loop asks what is due)
    uint32_t now;
    bool raise;  // the cover is raised now
    int sleep;   // the sleep after it, from none (-1)
};

void Walk(const char *name, uint32_t start, std::initializer_list<Step> steps) {
    RaisePace pace;
    for (const Step &s : steps) {
        int sleep = -1;
        const uint32_t now = start + s.now;
        const bool raised = s.came ? pace.Came(now) : pace.Due(now, &sleep);
        EXPECT_EQ(raised, s.raise) << name << ": " << s.what;
        EXPECT_EQ(sleep, s.sleep) << name << ": " << s.what;
    }
}

TEST(RaisePaceTest, AtOnceThenAtMostEveryHundredMs) {
    for (uint32_t start : {1000u, 0xFFFFFFC0u}) {  // the second crosses the wrap
        Walk(start == 1000 ? "steady clock" : "across the wrap", start,
             {
                 {"nothing came: nothing due, no wake", false, 0, false, -1},
                 {"the first window above: raised at once", true, 0, true, -1},
                 {"raised again 1 ms later: not yet", true, 1, false, -1},
                 {"the loop sleeps to the due raise", false, 2, false, 98},
                 {"and raises it then", false, 100, true, -1},
                 {"once done, nothing more is due", false, 150, false, -1},
                 {"a window 60 ms after that raise waits 40 ms", true, 160, false, -1},
                 {"the wait is 40 ms less what passed", false, 170, false, 30},
                 {"a fight goes on: one raise for many windows", true, 199, false, -1},
                 {"the due raise, 100 ms after the last", false, 200, true, -1},
                 {"a window long after: at once", true, 5000, true, -1},
             });
    }
}

}  // namespace
