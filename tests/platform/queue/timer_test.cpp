// Timers on the headless backend: the platform's pace, a timer that could
// not be had, and timers across the wrap of the 32-bit millisecond clock.
#include <gtest/gtest.h>

#include <vector>

#include "headless/headless.h"
#include "platform.h"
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

// A host's pause between frames sets the pace: a timer asked for 1 ms
// ticks at it, one asked for longer at the next multiple of it; 0 counts
// as 1.
TEST_F(TimerTest, TheClockTickSetsThePace) {
    HWND w = CreateWindow("Logging", "", WS_POPUP, 0, 0, 10, 10, 0, 0, inst, nullptr);
    const std::pair<uint32_t, uint32_t> cases[] = {{20, 20}, {0, 1}, {100, 100}};
    for (const auto &[tick, pace] : cases) {
        plat::SetClockTick(tick);
        // The same ids again: each timer is set anew at the new pace.
        ASSERT_NE(0u, SetTimer(w, 1, 1, nullptr));
        ASSERT_NE(0u, SetTimer(w, 2, pace + 1, nullptr));
        std::vector<uint32_t> first, second;
        MSG m;
        while (second.size() < 2 && GetMessage(&m, 0, 0, 0))
            if (m.message == WM_TIMER) (m.wParam == 1 ? first : second).push_back(m.time);
        ASSERT_GE(first.size(), 3u);
        EXPECT_EQ(pace, first[1] - first[0]) << "tick " << tick;
        EXPECT_EQ(2 * pace, second[1] - second[0]) << "tick " << tick;
    }
    plat::SetClockTick(55);
}

// The clock wraps every 49.7 days of uptime. A run that starts just before
// the wrap (the first tick due at its last millisecond, or before it) keeps
// its pace across it, two timers are taken in the order they fall due, and
// input still comes.
class TimerWrapTest : public testsupport::LoggingWindowTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    TimerWrapTest() { config.startMs = GetParam(); }
};

TEST_P(TimerWrapTest, TicksKeepTheirPaceAndOrderAcrossTheWrap) {
    HWND w = CreateWindow("Logging", "", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, 0, 0, inst, nullptr);
    SetFocus(w);
    ASSERT_EQ(1u, SetTimer(w, 1, 1, nullptr));
    ASSERT_EQ(2u, SetTimer(w, 2, 110, nullptr));
    const uint32_t start = hl::Now();
    hl::At(start + 10 * 55 + 20, [] { hl::Key('A', 0, "a"); });
    std::vector<uint32_t> ticks;
    std::vector<uint32_t> second;
    bool keyed = false;
    MSG m;
    while (!keyed && ticks.size() < 40 && GetMessage(&m, 0, 0, 0)) {
        if (m.message == WM_TIMER && m.wParam == 1) ticks.push_back(m.time - start);
        if (m.message == WM_TIMER && m.wParam == 2) second.push_back(m.time - start);
        keyed = m.message == WM_KEYDOWN;
        DispatchMessage(&m);
    }
    ASSERT_TRUE(keyed) << "the key after the wrap did not come";
    EXPECT_EQ((std::vector<uint32_t>{55, 110, 165, 220, 275, 330, 385, 440, 495, 550}), ticks);
    EXPECT_EQ((std::vector<uint32_t>{110, 220, 330, 440, 550}), second);
    EXPECT_LT(hl::Now(), start) << "the run did not cross the wrap";
}

INSTANTIATE_TEST_SUITE_P(Timer, TimerWrapTest,
                         ::testing::Values(UINT32_MAX - 55,     // the first tick due at the wrap's last millisecond
                                           UINT32_MAX - 120,    // ticks on both sides of it
                                           UINT32_MAX - 109));  // the second timer due at the last millisecond

}  // namespace
