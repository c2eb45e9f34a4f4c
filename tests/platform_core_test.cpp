// The platform core on the headless backend: window creation and
// destruction messages, painting, timers at the platform's pace, input
// routing, the hook chain, far addresses, stale handles and GDI clipping.
#include <gtest/gtest.h>

#include <vector>

#include "headless/headless.h"
#include "platform.h"
#include "support/message_log.h"
#include "testing.h"

namespace hl = plat::headless;
using testsupport::Logged;

namespace {

std::vector<Logged> g_log;
std::vector<UINT> g_watch;

LRESULT CALLBACK LoggingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (g_watch.empty() || std::find(g_watch.begin(), g_watch.end(), msg) != g_watch.end())
        g_log.push_back(Logged{hwnd, msg, wParam, lParam});
    if (msg == WM_DESTROY) PostQuitMessage(7);
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

class Core : public ::testing::Test {
protected:
    void SetUp() override { StartOn(Screen()); }
    static hl::Config Screen() {
        hl::Config c;
        c.width = 320;
        c.height = 200;
        c.pointerX = 100;
        c.pointerY = 100;
        return c;
    }
    void StartOn(const hl::Config &c) {
        hl::Configure(c);
        HINSTANCE prev;
        inst = plat::Start(hl::Get(), nullptr, 0, &prev);
        WNDCLASS wc{};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = LoggingProc;
        wc.hInstance = inst;
        wc.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
        wc.lpszClassName = "Logging";
        ASSERT_TRUE(RegisterClass(&wc));
        g_log.clear();
        g_watch.clear();
    }
    void TearDown() override { plat::End(); }

    // Runs the message loop until the quit message; returns its wParam.
    int Run() {
        MSG m;
        while (GetMessage(&m, 0, 0, 0)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
        return m.wParam;
    }
    std::vector<UINT> Messages(HWND hwnd = 0) {
        std::vector<UINT> v;
        for (auto &e : g_log)
            if (!hwnd || e.hwnd == hwnd) v.push_back(e.msg);
        return v;
    }
    HINSTANCE inst = 0;
};

TEST_F(Core, VisiblePopupGetsCreationActivationAndPaintInOrder) {
    g_watch = {WM_NCCREATE, WM_CREATE, WM_SIZE, WM_SHOWWINDOW, WM_ACTIVATEAPP, WM_NCACTIVATE,
               WM_ACTIVATE, WM_SETFOCUS, WM_PAINT, WM_ERASEBKGND, WM_MOUSEMOVE, WM_SETCURSOR};
    HWND w = CreateWindowEx(WS_EX_TOPMOST, "Logging", "", WS_POPUP | WS_VISIBLE, 0, 0, 320, 200, 0, 0,
                            inst, nullptr);
    ASSERT_TRUE(w);
    hl::After(10, [] { hl::Key(VK_ESCAPE); });
    hl::After(20, [w] { DestroyWindow(w); });
    EXPECT_EQ(7, Run());
    std::vector<UINT> want = {WM_NCCREATE, WM_CREATE,   WM_SIZE,   WM_SHOWWINDOW, WM_ACTIVATEAPP,
                              WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS,
                              // the window appeared under the pointer: one movement
                              WM_SETCURSOR, WM_MOUSEMOVE,
                              // then it paints, erasing first
                              WM_PAINT, WM_ERASEBKGND,
                              // destroyed while active, it is deactivated first
                              WM_NCACTIVATE, WM_ACTIVATE};
    EXPECT_EQ(want, Messages());
    EXPECT_FALSE(hl::BlockedForever());
}

// A desktop that has not told where the pointer is (Wayland, before the
// pointer comes over a window): no movement is made up for a new window,
// and GetCursorPos says it does not know.
TEST_F(Core, UnknownPointerGivesNoMovementUntilItMoves) {
    plat::End();
    hl::Config c = Screen();
    c.pointerUnknown = true;
    StartOn(c);
    g_watch = {WM_MOUSEMOVE};
    HWND w = CreateWindowEx(WS_EX_TOPMOST, "Logging", "", WS_POPUP | WS_VISIBLE, 0, 0, 320, 200, 0, 0,
                            inst, nullptr);
    ASSERT_TRUE(w);
    POINT before{-1, -1}, after{-1, -1};
    BOOL knownBefore = TRUE, knownAfter = FALSE;
    hl::After(10, [&] { knownBefore = GetCursorPos(&before); });
    hl::After(20, [] { hl::MoveMouse(40, 30); });
    hl::After(30, [&] {
        knownAfter = GetCursorPos(&after);
        DestroyWindow(w);
    });
    EXPECT_EQ(7, Run());
    EXPECT_FALSE(knownBefore);
    EXPECT_EQ(0, before.x);
    EXPECT_EQ(0, before.y);
    EXPECT_TRUE(knownAfter);
    EXPECT_EQ(40, after.x);
    EXPECT_EQ(30, after.y);
    std::vector<Logged> want = {{w, WM_MOUSEMOVE, 0, MAKELONG(40, 30)}};
    EXPECT_EQ(want, g_log);
}

TEST_F(Core, DestroyingSendsDestroyToParentThenChildren) {
    g_watch = {WM_DESTROY, WM_NCDESTROY};
    HWND top = CreateWindow("Logging", "", WS_POPUP, 0, 0, 100, 100, 0, 0, inst, nullptr);
    HWND child = CreateWindow("Logging", "", WS_CHILD, 0, 0, 10, 10, top, (HMENU)5, inst, nullptr);
    DestroyWindow(top);
    std::vector<Logged> want = {{top, WM_DESTROY, 0, 0}, {child, WM_DESTROY, 0, 0},
                                {child, WM_NCDESTROY, 0, 0}, {top, WM_NCDESTROY, 0, 0}};
    EXPECT_EQ(want, g_log);
    EXPECT_FALSE(IsWindow(top));
    EXPECT_FALSE(IsWindow(child));
    // A stale handle names nothing, even once its slot is reused.
    HWND again = CreateWindow("Logging", "", WS_POPUP, 0, 0, 10, 10, 0, 0, inst, nullptr);
    EXPECT_NE(again, top);
    EXPECT_EQ(0, GetWindowWord(top, GWW_HINSTANCE));
    EXPECT_EQ(inst, GetWindowWord(again, GWW_HINSTANCE));
}

TEST_F(Core, TimersTickAtThePlatformPaceWhateverIsAsked) {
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

TEST_F(Core, KeysGoToTheFocusAndTranslateIntoAnsiCharacters) {
    g_watch = {WM_KEYDOWN, WM_SYSKEYDOWN, WM_CHAR, WM_KEYUP, WM_SYSKEYUP};
    HWND w = CreateWindow("Logging", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0, 0, inst, nullptr);
    hl::After(5, [] {
        hl::Key('E', 0, "\xc3\xa9");         // é: 0xE9 in code page 1252
        hl::Key('A', plat::MOD_ALT, nullptr);  // Alt+A: a system key
        hl::Key('X', 0, "\xe2\x98\x83");     // a snowman: not in the code page
    });
    hl::After(10, [w] { DestroyWindow(w); });
    Run();
    std::vector<Logged> want = {
        {w, WM_KEYDOWN, 'E', 1},   {w, WM_CHAR, 0xE9, 1},
        {w, WM_KEYUP, 'E', (LPARAM)(1 | (1UL << 31))},
        {w, WM_SYSKEYDOWN, 'A', 1 | (1L << 29)},
        {w, WM_SYSKEYUP, 'A', (LPARAM)(1 | (1L << 29) | (1UL << 31))},
        {w, WM_KEYDOWN, 'X', 1},   {w, WM_KEYUP, 'X', (LPARAM)(1 | (1UL << 31))}};
    EXPECT_EQ(want, g_log);
    EXPECT_EQ(1, hl::Beeps());  // the snowman was refused with a beep
}

TEST_F(Core, MouseMessagesCarryClientCoordinatesAndDoubleClicksNeedTheClassStyle) {
    g_watch = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_MOUSEMOVE};
    HWND w = CreateWindow("Logging", "", WS_POPUP | WS_VISIBLE, 50, 40, 100, 100, 0, 0, inst, nullptr);
    hl::After(5, [] {
        hl::Click(60, 45);
        hl::Click(60, 45);
    });
    hl::After(10, [w] { DestroyWindow(w); });
    Run();
    // The window appeared under the pointer (100, 100), then the pointer
    // moved to the click.
    std::vector<UINT> want = {WM_MOUSEMOVE, WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP,
                              WM_LBUTTONDBLCLK, WM_LBUTTONUP};
    EXPECT_EQ(want, Messages());
    EXPECT_EQ(MAKELONG(50, 60), g_log[0].lParam);
    EXPECT_EQ(MAKELONG(10, 5), g_log[2].lParam);
}

LRESULT CALLBACK HookA(int code, WPARAM, LPARAM lParam);
LRESULT CALLBACK HookB(int code, WPARAM, LPARAM lParam);
HHOOK g_nextOfA, g_nextOfB;
std::vector<std::string> g_hookCalls;

LRESULT CALLBACK HookA(int code, WPARAM w, LPARAM lParam) {
    auto *m = (MSG *)GetFarPointer(lParam);
    g_hookCalls.push_back("A" + std::to_string(m ? m->message : 0));
    return DefHookProc(code, w, lParam, &g_nextOfA);
}

LRESULT CALLBACK HookB(int code, WPARAM w, LPARAM lParam) {
    g_hookCalls.push_back("B");
    if (code == MSGF_DIALOGBOX) return DefHookProc(code, w, lParam, &g_nextOfB);
    return 1;
}

TEST_F(Core, MessageFilterHooksChainNewestFirstAndSurviveRemovalInTheMiddle) {
    g_nextOfA = SetWindowsHook(WH_MSGFILTER, HookA);
    g_nextOfB = SetWindowsHook(WH_MSGFILTER, HookB);
    EXPECT_EQ(0u, g_nextOfA);
    MSG m{0, WM_KEYDOWN, VK_F1, 0, 0, {}};
    EXPECT_FALSE(CallMsgFilter(&m, MSGF_DIALOGBOX));
    EXPECT_TRUE(CallMsgFilter(&m, MSGF_MENU));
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

TEST_F(Core, FarAddressesNameLivePointersOnly) {
    EXPECT_EQ(nullptr, GetFarPointer(0));
    EXPECT_EQ(nullptr, GetFarPointer(0x12345678));
    RegisterWindowMessage("x");
    EXPECT_EQ(RegisterWindowMessage("ScreenSaver.Wubrix"), RegisterWindowMessage("SCREENSAVER.wubrix"));
    EXPECT_GE(RegisterWindowMessage("another"), 0xC000);
    EXPECT_EQ(0u, RegisterWindowMessage(""));
}

TEST_F(Core, BlitsAreClippedToTheWindowAndOnlyChangedRectanglesArePresented) {
    HWND w = CreateWindow("Logging", "", WS_POPUP | WS_VISIBLE, 0, 0, 320, 200, 0, 0, inst, nullptr);
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    hl::TakePresented();
    HDC dc = GetDC(w);
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP bmp = CreateCompatibleBitmap(dc, 20, 20);
    ASSERT_TRUE(SelectObject(mem, bmp));
    RECT all{0, 0, 20, 20};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(mem, &all, red);
    BitBlt(dc, -5, -5, 20, 20, mem, 0, 0, SRCCOPY);  // partly outside the window
    BitBlt(dc, 310, 190, 20, 20, mem, 0, 0, SRCCOPY);
    DeleteDC(mem);
    DeleteObject(bmp);
    DeleteObject(red);
    ReleaseDC(w, dc);
    EXPECT_EQ(0, plat::test::LiveGdiObjects());
    hl::After(1, [w] { DestroyWindow(w); });
    Run();
    EXPECT_EQ(0xFF0000u, hl::Pixel(0, 0));
    EXPECT_EQ(0xFF0000u, hl::Pixel(14, 14));
    EXPECT_EQ(0u, hl::Pixel(15, 15));
    EXPECT_EQ(0xFF0000u, hl::Pixel(319, 199));
    auto presented = hl::TakePresented();
    ASSERT_FALSE(presented.empty());
    long area = 0;
    for (auto &r : presented) area += (long)r.width() * r.height();
    EXPECT_LE(area, 15 * 15 + 10 * 10 + 320 * 200);  // the two blits, and the uncovered screen at the end
    EXPECT_EQ(15 * 15, (long)presented[0].width() * presented[0].height());
}

TEST_F(Core, CursorPositionIsClampedToTheScreenAndHidingFollowsSetCursor) {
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

TEST_F(Core, WaitingWithNothingScheduledEndsTheProgramInsteadOfHanging) {
    MSG m;
    EXPECT_FALSE(GetMessage(&m, 0, 0, 0));
    EXPECT_TRUE(hl::BlockedForever());
}

}  // namespace

namespace {

// On a desktop whose window manager frames the program's windows, a
// top-level window gets no frame of its own and its client area is the
// whole window; inside a full-screen window the frames are ours again.
TEST(DesktopFrames, TopLevelWindowsLeaveTheirFrameToTheDesktopOutsideTheFullScreen) {
    hl::Config c;
    c.width = 320;
    c.height = 200;
    c.desktopFrames = true;
    hl::Configure(c);
    HINSTANCE prev;
    HINSTANCE inst = plat::Start(hl::Get(), nullptr, 0, &prev);
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hInstance = inst;
    wc.lpszClassName = "Framed";
    ASSERT_TRUE(RegisterClass(&wc));
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;

    HWND desktop = CreateWindowEx(WS_EX_DLGMODALFRAME, "Framed", "t", style, 10, 10, 100, 80, 0, 0,
                                  inst, nullptr);
    RECT client, window;
    GetClientRect(desktop, &client);
    GetWindowRect(desktop, &window);
    EXPECT_EQ(100, client.right);
    EXPECT_EQ(80, client.bottom);
    RECT adjusted{0, 0, 100, 80};
    AdjustWindowRectEx(&adjusted, style, FALSE, WS_EX_DLGMODALFRAME);
    EXPECT_EQ(100, adjusted.right - adjusted.left);
    EXPECT_EQ(std::vector<uint16_t>{desktop}, hl::Activated());

    HWND full = CreateWindowEx(WS_EX_TOPMOST, "Framed", "", WS_POPUP | WS_VISIBLE, 0, 0, 320, 200, 0, 0,
                               inst, nullptr);
    HWND inside = CreateWindowEx(WS_EX_DLGMODALFRAME, "Framed", "t", style, 10, 10, 100, 80, full, 0,
                                 inst, nullptr);
    GetClientRect(inside, &client);
    EXPECT_LT(client.right, 100);  // its own frame and caption take their part
    EXPECT_LT(client.bottom, 80);
    EXPECT_EQ(std::vector<uint16_t>{desktop}, hl::Activated());  // nothing inside the full screen
    plat::End();
}

}  // namespace
