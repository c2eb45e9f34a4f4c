// Timers on the headless backend: the platform's pace, and a timer that
// could not be had.
#include <gtest/gtest.h>

#include <vector>

#include "headless/headless.h"
#include "support/headless_fixture.h"
#include "testing.h"

namespace hl = plat::headless;
using testsupport::Logged;

namespace {

using TimerTest = testsupport::LoggingWindowTest;

TEST_F(TimerTest, TimersTickAtThePlatformPaceWhateverIsAsked) {
    HWND w = CreateWindow("Logging", "", WS_POPUP, 0, 0, 10, 10, 0, 0, inst, nullptr);
    ASSERT_EQ(1u, SetTimer(w, 1, 1, nullptr));
    std::vector<uint32_t> ticks;
    MSG m;
    while (ticks.size() < 4 && GetMessage(&m, 0, 0, 0))
        if (m.message == WM_TIMER) ticks.push_back(m.time);
    ASSERT_EQ(4u, ticks.size());
    for (size_t i = 1; i < ticks.size(); ++i) EXPECT_EQ(55u, ticks[i] - ticks[i - 1]);
    plat::test::FailSetTimer(1);
    EXPECT_EQ(0u, SetTimer(w, 2, 1, nullptr));
    EXPECT_EQ(2u, SetTimer(w, 2, 1, nullptr));
}

}  // namespace
