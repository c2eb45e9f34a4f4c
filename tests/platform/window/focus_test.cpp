// The keyboard focus and activation in the orders Windows gives them: the
// focus moving into an inactive window activates it first, a window may
// refuse to be made inactive, and a hidden active window hands activation
// to its owner before any other window.
#include <gtest/gtest.h>

#include <vector>

#include "support/headless_fixture.h"

using testsupport::Logged;

namespace {

using FocusTest = testsupport::LoggingWindowTest;

TEST_F(FocusTest, TheFocusMovingIntoAnInactiveWindowActivatesItFirst) {
    log.SetWatched({WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS, WM_ACTIVATEAPP});
    HWND a = CreateWindow("Logging", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0, 0, inst, nullptr);
    HWND child = CreateWindow("Logging", "", WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, a, (HMENU)3, inst, nullptr);
    HWND b = CreateWindow("Logging", "", WS_POPUP | WS_VISIBLE, 150, 0, 100, 100, 0, 0, inst, nullptr);
    ASSERT_EQ(b, GetActiveWindow());
    ASSERT_EQ(b, GetFocus());
    log.Clear();

    // What it gives back is the window it took the focus from, which the
    // activation had given it to.
    EXPECT_EQ(a, SetFocus(child));
    const std::vector<Logged> want = {
        {b, WM_NCACTIVATE, FALSE, 0},
        {b, WM_ACTIVATE, WA_INACTIVE, MAKELONG(a, 0)},
        {a, WM_NCACTIVATE, TRUE, 0},
        {a, WM_ACTIVATE, WA_ACTIVE, MAKELONG(b, 0)},
        // DefWindowProc gives the focus to the window it activates ...
        {b, WM_KILLFOCUS, (WPARAM)a, 0},
        {a, WM_SETFOCUS, (WPARAM)b, 0},
        // ... which passes it on to the child asked for.
        {a, WM_KILLFOCUS, (WPARAM)child, 0},
        {child, WM_SETFOCUS, (WPARAM)a, 0},
    };
    EXPECT_EQ(want, log.Entries());
    EXPECT_EQ(a, GetActiveWindow());
    EXPECT_EQ(child, GetFocus());

    // Asked again for the window that has it: nothing is sent.
    log.Clear();
    EXPECT_EQ(child, SetFocus(child));
    EXPECT_TRUE(log.Entries().empty());
    // A handle that names no window changes nothing.
    DestroyWindow(b);
    log.Clear();
    EXPECT_EQ(0, SetFocus(b));
    EXPECT_EQ(child, GetFocus());
    EXPECT_TRUE(log.Entries().empty());
}

// Answers WM_NCACTIVATE(FALSE) with 0: it will not be made inactive.
LRESULT CALLBACK StaysActive(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    testsupport::MessageLog::Record(w, m, wp, lp);
    if (m == WM_NCACTIVATE && !wp) return FALSE;
    return DefWindowProc(w, m, wp, lp);
}

TEST_F(FocusTest, AWindowThatRefusesToBeMadeInactiveStaysActive) {
    ASSERT_TRUE(RegisterProcClass("StaysActive", StaysActive));
    log.SetWatched({WM_NCACTIVATE, WM_ACTIVATE});
    HWND other = CreateWindow("Logging", "", WS_POPUP | WS_VISIBLE, 150, 0, 100, 100, 0, 0, inst, nullptr);
    HWND stays = CreateWindow("StaysActive", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0, 0, inst, nullptr);
    ASSERT_EQ(stays, GetActiveWindow());
    log.Clear();

    SetActiveWindow(other);
    EXPECT_EQ(stays, GetActiveWindow());
    EXPECT_EQ((std::vector<Logged>{{stays, WM_NCACTIVATE, FALSE, 0}}), log.Entries()) << "the other hears nothing";
}

TEST_F(FocusTest, AHiddenActiveWindowHandsActivationToItsOwnerFirst) {
    log.SetWatched({WM_ACTIVATE, WM_KILLFOCUS});
    HWND owner = CreateWindow("Logging", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0, 0, inst, nullptr);
    HWND owned = CreateWindow("Logging", "", WS_POPUP | WS_VISIBLE, 20, 20, 60, 60, owner, 0, inst, nullptr);
    HWND child = CreateWindow("Logging", "", WS_CHILD | WS_VISIBLE, 5, 5, 10, 10, owned, (HMENU)4, inst, nullptr);
    // Shown last, the other window is in front of both; the owned one is
    // then made active again, behind it.
    HWND other = CreateWindow("Logging", "", WS_POPUP | WS_VISIBLE, 150, 0, 100, 100, 0, 0, inst, nullptr);
    SetFocus(child);
    ASSERT_EQ(owned, GetActiveWindow());
    log.Clear();

    ShowWindow(owned, SW_HIDE);
    EXPECT_EQ(owner, GetActiveWindow()) << "not the window in front";
    EXPECT_EQ(owner, GetFocus());
    // The hidden window's child loses the focus to no window before the
    // activation moves on.
    const std::vector<Logged> want = {{child, WM_KILLFOCUS, 0, 0},
                                      {owned, WM_ACTIVATE, WA_INACTIVE, MAKELONG(owner, 0)},
                                      {owner, WM_ACTIVATE, WA_ACTIVE, MAKELONG(owned, 0)}};
    EXPECT_EQ(want, log.Entries());

    // With no owner shown, the window in front takes it.
    ShowWindow(owner, SW_HIDE);
    EXPECT_EQ(other, GetActiveWindow());
    // And with none shown, no window is active.
    ShowWindow(other, SW_HIDE);
    EXPECT_EQ(0, GetActiveWindow());
    EXPECT_EQ(0, GetFocus());
}

TEST_F(FocusTest, TheCaptureNamesNoDestroyedWindow) {
    HWND a = CreateWindow("Logging", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0, 0, inst, nullptr);
    HWND b = CreateWindow("Logging", "", WS_POPUP | WS_VISIBLE, 150, 0, 100, 100, 0, 0, inst, nullptr);
    EXPECT_EQ(0, SetCapture(a));
    EXPECT_EQ(a, SetCapture(b)) << "the previous capture";
    EXPECT_EQ(b, GetCapture());
    DestroyWindow(b);
    EXPECT_EQ(0, GetCapture());
    // Nor does one that reuses the slot of a destroyed one.
    HWND again = CreateWindow("Logging", "", WS_POPUP, 0, 0, 10, 10, 0, 0, inst, nullptr);
    ASSERT_NE(again, b);
    EXPECT_EQ(0, SetCapture(b));
    EXPECT_EQ(0, GetCapture());
}

}  // namespace
