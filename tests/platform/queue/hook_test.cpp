// The message-filter hook chain.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headless/headless.h"
#include "support/headless_fixture.h"
#include "testing.h"

namespace hl = plat::headless;
using testsupport::Logged;

namespace {

using HookTest = testsupport::LoggingWindowTest;

// Two message-filter hooks log their calls in g_hookCalls, and the test compares that log and
// CallMsgFilter's result. HookB, installed last, runs first and reaches HookA through g_nextOfB
// only for dialog messages.
LRESULT CALLBACK HookA(int code, WPARAM, LPARAM lParam);
LRESULT CALLBACK HookB(int code, WPARAM, LPARAM lParam);
HHOOK g_nextOfA, g_nextOfB;
std::vector<std::string> g_hookCalls;

LRESULT CALLBACK HookA(int code, WPARAM w, LPARAM lParam) {
    // lParam holds a far address, not a plain pointer; if it names nothing, the entry is "A0".
    auto *m = (MSG *)GetFarPointer(lParam);
    g_hookCalls.push_back("A" + std::to_string(m ? m->message : 0));
    return DefHookProc(code, w, lParam, &g_nextOfA);
}

LRESULT CALLBACK HookB(int code, WPARAM w, LPARAM lParam) {
    g_hookCalls.push_back("B");
    if (code == MSGF_DIALOGBOX) return DefHookProc(code, w, lParam, &g_nextOfB);
    // Nonzero without DefHookProc stops the chain: HookA isn't called and CallMsgFilter returns
    // TRUE.
    return 1;
}

TEST_F(HookTest, MessageFilterHooksChainNewestFirstAndSurviveRemovalInTheMiddle) {
    g_nextOfA = SetWindowsHook(WH_MSGFILTER, HookA);
    g_nextOfB = SetWindowsHook(WH_MSGFILTER, HookB);
    EXPECT_EQ(0u, g_nextOfA);
    MSG m{0, WM_KEYDOWN, VK_F1, 0, 0, {}};
    EXPECT_FALSE(CallMsgFilter(&m, MSGF_DIALOGBOX));
    EXPECT_TRUE(CallMsgFilter(&m, MSGF_MENU));
    // The dialog call gives B, then A256 (WM_KEYDOWN is 0x100); the menu call adds only B.
    std::vector<std::string> want = {"B", "A256", "B"};
    EXPECT_EQ(want, g_hookCalls);
    g_hookCalls.clear();
    // With A gone, B's saved next hook passes on to nothing.
    EXPECT_TRUE(UnhookWindowsHook(WH_MSGFILTER, HookA));
    EXPECT_FALSE(CallMsgFilter(&m, MSGF_DIALOGBOX));
    EXPECT_EQ(std::vector<std::string>{"B"}, g_hookCalls);
    EXPECT_TRUE(UnhookWindowsHook(WH_MSGFILTER, HookB));
    EXPECT_FALSE(CallMsgFilter(&m, MSGF_DIALOGBOX));
}

}  // namespace
