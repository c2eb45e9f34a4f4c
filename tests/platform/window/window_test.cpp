// Windows on the headless backend: the messages of creation, activation,
// painting and destruction in order, stale handles, clipping of drawing to
// a window and what is presented, subclassing, and frames left to the
// desktop.
#include <gtest/gtest.h>

#include <vector>

#include "headless/headless.h"
#include "support/headless_fixture.h"
#include "testing.h"

namespace hl = plat::headless;
using testsupport::Logged;

namespace {

using WindowTest = testsupport::LoggingWindowTest;

TEST_F(WindowTest, VisiblePopupGetsCreationActivationAndPaintInOrder) {
    log.SetWatched({WM_NCCREATE, WM_CREATE, WM_SIZE, WM_SHOWWINDOW, WM_ACTIVATEAPP, WM_NCACTIVATE, WM_ACTIVATE,
                    WM_SETFOCUS, WM_PAINT, WM_ERASEBKGND, WM_MOUSEMOVE, WM_SETCURSOR});
    HWND w = CreateWindowEx(WS_EX_TOPMOST, "Logging", "", WS_POPUP | WS_VISIBLE, 0, 0, 320, 200, 0, 0, inst, nullptr);
    ASSERT_TRUE(w);
    hl::After(10, [] { hl::Key(VK_ESCAPE); });
    hl::After(20, [w] { DestroyWindow(w); });
    EXPECT_EQ(7, RunUntilQuit());
    std::vector<UINT> want = {WM_NCCREATE, WM_CREATE, WM_SIZE, WM_SHOWWINDOW, WM_ACTIVATEAPP, WM_NCACTIVATE,
                              WM_ACTIVATE, WM_SETFOCUS,
                              // the window appeared under the pointer: one movement
                              WM_SETCURSOR, WM_MOUSEMOVE,
                              // then it paints, erasing first
                              WM_PAINT, WM_ERASEBKGND,
                              // destroyed while active, it is deactivated first
                              WM_NCACTIVATE, WM_ACTIVATE};
    EXPECT_EQ(want, log.Messages());
    EXPECT_FALSE(hl::BlockedForever());
}

TEST_F(WindowTest, DestroyingSendsDestroyToParentThenChildren) {
    log.SetWatched({WM_DESTROY, WM_NCDESTROY});
    HWND top = CreateWindow("Logging", "", WS_POPUP, 0, 0, 100, 100, 0, 0, inst, nullptr);
    HWND child = CreateWindow("Logging", "", WS_CHILD, 0, 0, 10, 10, top, (HMENU)5, inst, nullptr);
    DestroyWindow(top);
    std::vector<Logged> want = {
        {top, WM_DESTROY, 0, 0}, {child, WM_DESTROY, 0, 0}, {child, WM_NCDESTROY, 0, 0}, {top, WM_NCDESTROY, 0, 0}};
    EXPECT_EQ(want, log.Entries());
    EXPECT_FALSE(IsWindow(top));
    EXPECT_FALSE(IsWindow(child));
    // A stale handle names nothing, even once its slot is reused.
    HWND again = CreateWindow("Logging", "", WS_POPUP, 0, 0, 10, 10, 0, 0, inst, nullptr);
    EXPECT_NE(again, top);
    EXPECT_EQ(0, GetWindowWord(top, GWW_HINSTANCE));
    EXPECT_EQ(inst, GetWindowWord(again, GWW_HINSTANCE));
}

// Subclassing as a Windows program does it: SetWindowLong(GWL_WNDPROC)
// puts a procedure in front of the window's and gives back the one it
// replaced, which CallWindowProc reaches; an address that names no
// procedure leaves the window as it was.
WNDPROC g_subclassed;
std::vector<UINT> g_inFront;
LRESULT CALLBACK InFront(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    g_inFront.push_back(m);
    return CallWindowProc(g_subclassed, w, m, wp, lp);
}

TEST_F(WindowTest, SetWindowLongOfTheProcedureSubclassesTheWindow) {
    log.SetWatched({WM_USER, WM_USER + 1});
    HWND w = CreateWindow("Logging", "", WS_POPUP, 0, 0, 100, 100, 0, 0, inst, nullptr);
    LONG own = GetWindowLong(w, GWL_WNDPROC);
    ASSERT_NE(0, own);
    LONG inFront = GetProcFarAddress((FARPROC)InFront);
    EXPECT_EQ(inFront, GetProcFarAddress((FARPROC)InFront)) << "a procedure keeps its address";
    EXPECT_EQ(nullptr, GetFarPointer(inFront)) << "a procedure's address names no pointer";

    g_subclassed = (WNDPROC)GetFarProc(SetWindowLong(w, GWL_WNDPROC, inFront));
    ASSERT_TRUE(g_subclassed);
    EXPECT_EQ(own, GetProcFarAddress((FARPROC)g_subclassed));
    EXPECT_EQ(inFront, GetWindowLong(w, GWL_WNDPROC));
    g_inFront.clear();
    SendMessage(w, WM_USER, 0, 0);
    EXPECT_EQ(std::vector<UINT>{WM_USER}, g_inFront);
    EXPECT_EQ(std::vector<UINT>{WM_USER}, log.Messages()) << "passed on to the window's own procedure";

    for (LONG bad : {(LONG)0, (LONG)0x12345678, (LONG)(inFront + 8 * 0x10000), (LONG)(inFront | 1)}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(0, SetWindowLong(w, GWL_WNDPROC, bad));
        EXPECT_EQ(inFront, GetWindowLong(w, GWL_WNDPROC));
    }

    EXPECT_EQ(inFront, SetWindowLong(w, GWL_WNDPROC, own));
    g_inFront.clear();
    SendMessage(w, WM_USER + 1, 0, 0);
    EXPECT_TRUE(g_inFront.empty());
    EXPECT_EQ((std::vector<UINT>{WM_USER, WM_USER + 1}), log.Messages());
    DestroyWindow(w);
}

TEST_F(WindowTest, BlitsAreClippedToTheWindowAndOnlyChangedRectanglesArePresented) {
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
    RunUntilQuit();
    // The blit at (-5, -5) kept its 15 × 15 on the screen; the one at (310, 190) its 10 × 10.
    EXPECT_EQ(0xFF0000u, hl::Pixel(0, 0)) << "the first blit's visible top left";
    EXPECT_EQ(0xFF0000u, hl::Pixel(14, 14)) << "the first blit's bottom right";
    EXPECT_EQ(0u, hl::Pixel(15, 15)) << "just past the first blit";
    EXPECT_EQ(0xFF0000u, hl::Pixel(319, 199)) << "the second blit in the screen's corner";
    auto presented = hl::TakePresented();
    ASSERT_FALSE(presented.empty());
    long area = 0;
    for (auto &r : presented) area += (long)r.width() * r.height();
    EXPECT_LE(area, 15 * 15 + 10 * 10 + 320 * 200);  // the two blits, and the uncovered screen at the end
    EXPECT_EQ(15 * 15, (long)presented[0].width() * presented[0].height());
}

class DesktopFrames : public testsupport::HeadlessTest {
protected:
    DesktopFrames() : HeadlessTest(320, 200, 320, 240) { config.desktopFrames = true; }
    // The class "Framed", of plain windows.
    void SetUp() override {
        HeadlessTest::SetUp();
        ASSERT_TRUE(RegisterProcClass("Framed", DefWindowProc));
    }
};

// On a desktop whose window manager frames the program's windows, a
// top-level window gets no frame of its own and its client area is the
// whole window; inside a full-screen window the frames are ours again.
TEST_F(DesktopFrames, TopLevelWindowsLeaveTheirFrameToTheDesktopOutsideTheFullScreen) {
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;

    HWND desktop = CreateWindowEx(WS_EX_DLGMODALFRAME, "Framed", "t", style, 10, 10, 100, 80, 0, 0, inst, nullptr);
    RECT client, window;
    GetClientRect(desktop, &client);
    GetWindowRect(desktop, &window);
    EXPECT_EQ(100, client.right);
    EXPECT_EQ(80, client.bottom);
    RECT adjusted{0, 0, 100, 80};
    AdjustWindowRectEx(&adjusted, style, FALSE, WS_EX_DLGMODALFRAME);
    EXPECT_EQ(100, adjusted.right - adjusted.left);
    EXPECT_EQ(std::vector<uint16_t>{desktop}, hl::Activated());

    HWND full = CreateWindowEx(WS_EX_TOPMOST, "Framed", "", WS_POPUP | WS_VISIBLE, 0, 0, 320, 200, 0, 0, inst, nullptr);
    HWND inside = CreateWindowEx(WS_EX_DLGMODALFRAME, "Framed", "t", style, 10, 10, 100, 80, full, 0, inst, nullptr);
    GetClientRect(inside, &client);
    EXPECT_LT(client.right, 100);  // its own frame and caption take their part
    EXPECT_LT(client.bottom, 80);
    EXPECT_EQ(std::vector<uint16_t>{desktop}, hl::Activated());  // nothing inside the full screen
}

// Each top-level shows in a desktop window of its own, which shows its part
// of the one surface: the backend is told, after every show, raise and
// hide, which of the shown top-levels lies in front of which.
TEST_F(DesktopFrames, TheBackendLearnsTheStackingOfTheShownTopLevels) {
    auto make = [&](HWND owner, DWORD visible) {
        return CreateWindow("Framed", "t", WS_POPUP | WS_CAPTION | visible, 10, 10, 100, 80, owner, 0, inst, nullptr);
    };
    using Order = std::vector<uint16_t>;
    HWND settings = make(0, WS_VISIBLE);
    HWND hidden = make(0, 0);
    EXPECT_EQ(Order{settings}, hl::Stacking());
    HWND dialog = make(settings, WS_VISIBLE);
    HWND help = make(0, WS_VISIBLE);
    EXPECT_EQ((Order{help, dialog, settings}), hl::Stacking());
    SetWindowPos(dialog, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ((Order{dialog, help, settings}), hl::Stacking());
    SetWindowPos(settings, 0, 50, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER);  // a move keeps the order
    EXPECT_EQ((Order{dialog, help, settings}), hl::Stacking());
    ShowWindow(help, SW_HIDE);
    EXPECT_EQ((Order{dialog, settings}), hl::Stacking());
    DestroyWindow(settings);  // and the dialog it owns
    EXPECT_EQ(Order{}, hl::Stacking());
    DestroyWindow(help);
    DestroyWindow(hidden);
}

}  // namespace
