// The message queue on the headless backend: keys to the focus and their
// characters, pointer messages in client coordinates with double clicks,
// input left in the queue by a filter or a peek, registered messages, the
// pointer's position and shape, a wait with nothing to wait for, and a
// display that is gone for good.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "headless/headless.h"
#include "platform.h"
#include "support/headless_fixture.h"
#include "testing.h"
#include "windows.h"

namespace hl = plat::headless;
using testsupport::Logged;

namespace {

using MessageTest = testsupport::LoggingWindowTest;

TEST_F(MessageTest, KeysGoToTheFocusAndTranslateIntoAnsiCharacters) {
    log.SetWatched({WM_KEYDOWN, WM_SYSKEYDOWN, WM_CHAR, WM_KEYUP, WM_SYSKEYUP});
    HWND w = CreateWindow("Logging", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0, 0, inst, nullptr);
    hl::After(5, [] {
        hl::Key('E', 0, "\xc3\xa9");           // é: 0xE9 in code page 1252
        hl::Key('A', plat::MOD_ALT, nullptr);  // Alt+A: a system key
        hl::Key('X', 0, "\xe2\x98\x83");       // a snowman: not in the code page
    });
    hl::After(10, [w] { DestroyWindow(w); });
    RunUntilQuit();
    std::vector<Logged> want = {{w, WM_KEYDOWN, 'E', 1},
                                {w, WM_CHAR, 0xE9, 1},
                                {w, WM_KEYUP, 'E', (LPARAM)(1 | (1UL << 31))},
                                {w, WM_SYSKEYDOWN, 'A', 1 | (1L << 29)},
                                {w, WM_SYSKEYUP, 'A', (LPARAM)(1 | (1L << 29) | (1UL << 31))},
                                {w, WM_KEYDOWN, 'X', 1},
                                {w, WM_KEYUP, 'X', (LPARAM)(1 | (1UL << 31))}};
    EXPECT_EQ(want, log.Entries());
    EXPECT_EQ(1, hl::Beeps());  // the snowman was refused with a beep
}

TEST_F(MessageTest, MouseMessagesCarryClientCoordinatesAndDoubleClicksNeedTheClassStyle) {
    log.SetWatched({WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_MOUSEMOVE});
    HWND w = CreateWindow("Logging", "", WS_POPUP | WS_VISIBLE, 50, 40, 100, 100, 0, 0, inst, nullptr);
    hl::After(5, [] {
        hl::Click(60, 45);
        hl::Click(60, 45);
    });
    hl::After(10, [w] { DestroyWindow(w); });
    RunUntilQuit();
    // The window appeared under the pointer (100, 100), then the pointer
    // moved to the click.
    std::vector<UINT> want = {WM_MOUSEMOVE, WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP};
    EXPECT_EQ(want, log.Messages());
    EXPECT_EQ(MAKELONG(50, 60), log.Entries()[0].lParam);
    EXPECT_EQ(MAKELONG(10, 5), log.Entries()[2].lParam);
}

// A desktop that has not told where the pointer is (Wayland, before the
// pointer comes over a window): no movement is made up for a new window,
// and GetCursorPos says it does not know.
class UnknownPointerTest : public testsupport::LoggingWindowTest {
protected:
    UnknownPointerTest() { config.pointerUnknown = true; }
};

TEST_F(UnknownPointerTest, NoMovementUntilThePointerMoves) {
    log.SetWatched({WM_MOUSEMOVE});
    HWND w = CreateWindowEx(WS_EX_TOPMOST, "Logging", "", WS_POPUP | WS_VISIBLE, 0, 0, 320, 200, 0, 0, inst, nullptr);
    ASSERT_TRUE(w);
    POINT before{-1, -1}, after{-1, -1};
    BOOL knownBefore = TRUE, knownAfter = FALSE;
    hl::After(10, [&] { knownBefore = GetCursorPos(&before); });
    hl::After(20, [] { hl::MoveMouse(40, 30); });
    hl::After(30, [&] {
        knownAfter = GetCursorPos(&after);
        DestroyWindow(w);
    });
    RunUntilQuit();
    EXPECT_FALSE(knownBefore);
    EXPECT_EQ(0, before.x);
    EXPECT_EQ(0, before.y);
    EXPECT_TRUE(knownAfter);
    EXPECT_EQ(40, after.x);
    EXPECT_EQ(30, after.y);
    EXPECT_EQ(std::vector<UINT>{WM_MOUSEMOVE}, log.Messages());
    EXPECT_EQ(MAKELONG(40, 30), log.Entries()[0].lParam);
}

// On a desktop that shows each top-level in a desktop window of its own,
// a pointer event goes to the top-level whose window it came in, even where
// another top-level lies over that one on the screen surface; an event
// that names no window goes by the surface.
class OwnDesktopWindows : public testsupport::LoggingWindowTest {
protected:
    OwnDesktopWindows() { config.desktopFrames = true; }
};

TEST_F(OwnDesktopWindows, PointerEventsGoToTheTopLevelOfTheirDesktopWindow) {
    log.SetWatched({WM_LBUTTONDOWN});
    HWND lower = CreateWindow("Logging", "", WS_POPUP | WS_VISIBLE, 10, 10, 100, 100, 0, 0, inst, nullptr);
    HWND child = CreateWindow("Logging", "", WS_CHILD | WS_VISIBLE, 50, 50, 40, 40, lower, 0, inst, nullptr);
    HWND upper = CreateWindow("Logging", "", WS_POPUP | WS_VISIBLE, 60, 60, 100, 100, 0, 0, inst, nullptr);
    hl::After(5, [=] {
        hl::Click(70, 70, 1, upper);
        hl::Click(75, 75);            // places apart: no double click
        hl::Click(80, 80, 1, lower);  // on its child, under the upper one on the surface
    });
    hl::After(10, [=] {
        DestroyWindow(upper);
        DestroyWindow(lower);
    });
    RunUntilQuit();
    std::vector<HWND> targets;
    for (const Logged &e : log.Entries()) targets.push_back(e.hwnd);
    EXPECT_EQ((std::vector<HWND>{upper, upper, child}), targets);
}

TEST_F(MessageTest, FarAddressesNameLivePointersOnly) {
    EXPECT_EQ(nullptr, GetFarPointer(0));
    EXPECT_EQ(nullptr, GetFarPointer(0x12345678));
    RegisterWindowMessage("x");
    EXPECT_EQ(RegisterWindowMessage("ScreenSaver.Wubrix"), RegisterWindowMessage("SCREENSAVER.wubrix"));
    EXPECT_GE(RegisterWindowMessage("another"), 0xC000);
    EXPECT_EQ(0u, RegisterWindowMessage(""));
}

TEST_F(MessageTest, CursorPositionIsClampedToTheScreenAndHidingFollowsSetCursor) {
    SetCursorPos(-5, 500);
    POINT p;
    GetCursorPos(&p);
    EXPECT_EQ(0, p.x);
    EXPECT_EQ(199, p.y);
    SetCursor(0);
    EXPECT_FALSE(hl::PointerVisible());
    SetCursor(LoadCursor(0, IDC_ARROW));
    EXPECT_TRUE(hl::PointerVisible());
}

// A run that closed its windows, then Rewind: the next run starts as after
// Start. The click before does not make the next one a double click, the
// key held before is not held, the message it left waiting is gone, the
// registered messages start again, the cursor is the arrow and shown; the
// display stays open.
TEST_F(MessageTest, RewindStartsTheQueueAndTheInputAgainWithTheDisplayOpen) {
    log.SetWatched({WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_KEYDOWN});
    const UINT first = RegisterWindowMessage("first");
    HWND w = CreateWindow("Logging", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0, 0, inst, nullptr);
    hl::After(5, [w] {
        hl::Click(20, 20);
        hl::KeyDown(VK_SHIFT, plat::MOD_SHIFT);
        SetCursor(0);
        ShowCursor(FALSE);
    });
    hl::After(6, [w] { DestroyWindow(w); });
    RunUntilQuit();
    ASSERT_EQ((std::vector<UINT>{WM_LBUTTONDOWN, WM_KEYDOWN}), log.Messages());
    ASSERT_FALSE(hl::PointerVisible());
    ASSERT_EQ(0, plat::test::LiveWindows());
    MSG m;
    PostMessage(0, WM_USER, 1, 2);
    ASSERT_TRUE(PeekMessage(&m, 0, 0, 0, PM_NOREMOVE));

    plat::Rewind();
    hl::Rewind();
    log.Clear();
    EXPECT_EQ(config.startMs, hl::Now());
    EXPECT_FALSE(GetKeyState(VK_SHIFT) & 0x8000);
    EXPECT_TRUE(hl::PointerVisible());
    EXPECT_EQ(1, ShowCursor(TRUE)) << "the cursor's count starts again at 0";
    ShowCursor(FALSE);
    EXPECT_FALSE(PeekMessage(&m, 0, 0, 0, PM_REMOVE)) << "message " << m.message << " left from the run before";
    EXPECT_EQ(first, RegisterWindowMessage("second"));
    w = CreateWindow("Logging", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0, 0, inst, nullptr);
    ASSERT_TRUE(w) << "the display is still open";
    hl::After(5, [] { hl::Click(20, 20); });
    hl::After(6, [w] { DestroyWindow(w); });
    RunUntilQuit();
    EXPECT_EQ(std::vector<UINT>{WM_LBUTTONDOWN}, log.Messages());
}

TEST_F(MessageTest, WaitingWithNothingScheduledEndsTheProgramInsteadOfHanging) {
    MSG m;
    EXPECT_FALSE(GetMessage(&m, 0, 0, 0));
    EXPECT_TRUE(hl::BlockedForever());
}

// Input left in the queue, by a filtered GetMessage or by PeekMessage
// without PM_REMOVE, comes back later as it would have come at once: only
// taking it from the queue changes the key state, the last click and the
// pointer's position.
TEST_F(MessageTest, InputLeftInTheQueueComesBackAsItWouldHaveAtOnce) {
    struct Input {
        const char *what;
        std::function<void(int)> inject;  // at a distance from the window's corner
        std::vector<UINT> want;
    };
    const Input inputs[] = {
        {"a single click", [](int d) { hl::Click(50 + d, 40 + d); }, {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}},
        {"a pointer move", [](int d) { hl::MoveMouse(60 + d, 50 + d); }, {WM_MOUSEMOVE}},
    };
    HWND w = CreateWindow("Logging", "", WS_POPUP | WS_VISIBLE, 50, 40, 100, 100, 0, 0, inst, nullptr);
    MSG m;
    for (bool byPeek : {false, true}) {
        // Apart from the other pass's points: no double click between passes.
        int d = byPeek ? 30 : 10;
        for (const Input &input : inputs) {
            SCOPED_TRACE(std::string(input.what) + (byPeek ? ", peeked at" : ", passed by a filter"));
            while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) DispatchMessage(&m);
            log.SetWatched({WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK});
            log.Clear();
            if (byPeek) {
                hl::After(5, [&input, d, w] {
                    input.inject(d);
                    PostMessage(w, WM_USER, 0, 0);
                });
                ASSERT_TRUE(GetMessage(&m, 0, WM_USER, WM_USER));
                ASSERT_TRUE(PeekMessage(&m, 0, 0, 0, PM_NOREMOVE));
                EXPECT_EQ(input.want.front(), m.message);
            } else {
                hl::After(5, [&input, d] { input.inject(d); });
                hl::After(10, [w] { PostMessage(w, WM_USER, 0, 0); });
                ASSERT_TRUE(GetMessage(&m, 0, WM_USER, WM_USER));
                EXPECT_EQ((UINT)WM_USER, m.message);
            }
            while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) DispatchMessage(&m);
            EXPECT_EQ(input.want, log.Messages());
        }
    }
}

// A message posted for no window (hwnd 0) is filtered by the range as any
// other, and a filter for one window passes it by; PeekMessage for all
// windows in its range finds it.
TEST_F(MessageTest, MessagesForNoWindowKeepToTheRangeAndToTheWindowFilter) {
    HWND w = CreateWindow("Logging", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0, 0, inst, nullptr);
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    ASSERT_TRUE(PostMessage(0, WM_USER + 1, 7, 0));
    ASSERT_TRUE(PostMessage(w, WM_USER + 2, 8, 0));
    struct Filter {
        const char *what;
        HWND hwnd;
        UINT first, last;
        UINT want;  // 0: nothing passes
    } filters[] = {
        {"a range without it", 0, WM_USER + 2, WM_USER + 2, WM_USER + 2},
        {"a range above both", 0, WM_USER + 3, WM_USER + 9, 0},
        {"one window, any message", w, 0, 0, WM_USER + 2},
        {"one window, its range", w, WM_USER + 1, WM_USER + 1, 0},
        {"all windows, its range", 0, WM_USER + 1, WM_USER + 1, WM_USER + 1},
    };
    for (const Filter &f : filters) {
        SCOPED_TRACE(f.what);
        BOOL found = PeekMessage(&m, f.hwnd, f.first, f.last, PM_NOREMOVE);
        EXPECT_EQ(f.want != 0, found != 0);
        if (found) {
            EXPECT_EQ(f.want, m.message);
        }
    }
}

// A window that a modal dialog disabled still sets the pointer's shape: it
// gets WM_SETCURSOR with HTERROR for every pointer event, and no pointer
// message; a click on it beeps.
TEST_F(MessageTest, DisabledWindowGetsSetCursorWithHtErrorAndNoPointerMessages) {
    HWND w = CreateWindow("Logging", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, 0, 0, inst, nullptr);
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    EnableWindow(w, FALSE);
    log.SetWatched({WM_SETCURSOR, WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK});
    log.Clear();
    hl::After(5, [] {
        hl::MoveMouse(60, 45);
        hl::ButtonDown(60, 45);
        hl::ButtonUp(60, 45);
    });
    hl::After(10, [w] { DestroyWindow(w); });
    RunUntilQuit();
    std::vector<Logged> want = {{w, WM_SETCURSOR, w, MAKELONG(HTERROR, WM_MOUSEMOVE)},
                                {w, WM_SETCURSOR, w, MAKELONG(HTERROR, WM_LBUTTONDOWN)},
                                {w, WM_SETCURSOR, w, MAKELONG(HTERROR, WM_LBUTTONUP)}};
    EXPECT_EQ(want, log.Entries());
    EXPECT_EQ(1, hl::Beeps());
}

// The backend could not hold the input that a full-screen window asked
// for: the queue hands the refusal, with what another program holds, to
// the program's lock policy once and leaves the rest to it; without a
// policy the program runs on (7: its own end, the window destroyed).
std::vector<unsigned> g_refusals;
void NoteRefusal(unsigned held) { g_refusals.push_back(held); }
void EndOnRefusal(unsigned) { PostQuitMessage(1); }
struct Refusal {
    const char *name;
    void (*inputRefused)(unsigned);
    unsigned held;
    int exitCode;
    std::vector<unsigned> heard;
};
class LockRefusalTest : public MessageTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(LockRefusalTest, ThePolicyHearsOfTheRefusalAndDecides) {
    const Refusal &c = GetParam();
    g_refusals.clear();
    plat::SetLockPolicy({c.inputRefused, nullptr});
    HWND w = CreateWindow("Logging", "", WS_POPUP | WS_VISIBLE, 0, 0, 320, 200, 0, 0, inst, nullptr);
    hl::After(5, [&c] { hl::InputRefused(c.held); });
    hl::After(50, [w] { DestroyWindow(w); });
    testing::internal::CaptureStderr();
    int code = RunUntilQuit();
    EXPECT_EQ("", testing::internal::GetCapturedStderr());  // the platform says nothing itself
    EXPECT_EQ(c.exitCode, code);
    EXPECT_EQ(c.heard, g_refusals);
}

INSTANTIATE_TEST_SUITE_P(Policies, LockRefusalTest,
                         ::testing::Values(Refusal{"none", nullptr, plat::HELD_KEYBOARD, 7, {}},
                                           Refusal{"pointer", NoteRefusal, plat::HELD_POINTER, 7, {plat::HELD_POINTER}},
                                           Refusal{"both",
                                                   NoteRefusal,
                                                   plat::HELD_KEYBOARD | plat::HELD_POINTER,
                                                   7,
                                                   {plat::HELD_KEYBOARD | plat::HELD_POINTER}},
                                           Refusal{"endsTheLoops", EndOnRefusal, plat::HELD_KEYBOARD, 1, {}}),
                         [](const ::testing::TestParamInfo<Refusal> &i) { return std::string(i.param.name); });

// A display that is gone for good: the backend reports Quit at every wait
// from then on (the SDL backend does so once the X server has gone). The
// message loop must take that as the end, without draining an endless
// stream of Quit events into its input queue.
int g_waits;

bool QuitForever(plat::InputEvent *ev, const uint32_t *) {
    // A bound of our own, so that a loop that keeps asking ends the test
    // instead of hanging it; the count tells.
    if (++g_waits > 100000) return false;
    *ev = plat::InputEvent{};
    ev->kind = plat::InputEvent::Quit;
    return true;
}

TEST(LostDisplay, EveryWaitGivingQuitEndsTheLoopAtOnce) {
    hl::Configure({});
    plat::Backend gone = *hl::Get();
    gone.waitEvent = QuitForever;
    HINSTANCE previous;
    HINSTANCE inst = plat::Start(&gone, nullptr, 0, &previous);
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hInstance = inst;
    wc.lpszClassName = "Plain";
    ASSERT_TRUE(RegisterClass(&wc));
    ASSERT_TRUE(CreateWindowEx(0, "Plain", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0, 0, inst, nullptr));

    g_waits = 0;
    MSG msg;
    int messages = 0;
    while (GetMessage(&msg, 0, 0, 0) && ++messages < 1000) DispatchMessage(&msg);
    EXPECT_EQ(WM_QUIT, msg.message);
    EXPECT_LT(g_waits, 100) << "the loop kept asking the backend for events";
    plat::End();
}

}  // namespace
