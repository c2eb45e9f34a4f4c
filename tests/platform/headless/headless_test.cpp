// The headless backend's screen shows what was presented: drawing shows
// once it is presented, drawing over it shows only when presented again,
// and the last frame stays readable once the display is closed.
#include <gtest/gtest.h>

#include "drawing/drawing_shared.h"
#include "headless/headless.h"
#include "platform.h"
#include "support/headless_fixture.h"

namespace hl = plat::headless;

namespace {

constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF;

void Paint(HDC dc, int left, uint32_t rgb) {
    RECT r{short(left), 0, short(left + 4), 4};
    HBRUSH brush = CreateSolidBrush(RGB(rgb >> 16, (rgb >> 8) & 255, rgb & 255));
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

// The program presents the screen when its queue is empty.
void Present() {
    MSG m;
    PeekMessage(&m, 0, 0, 0, PM_NOREMOVE);
}

class HeadlessScreen : public testsupport::HeadlessTest {
protected:
    HeadlessScreen() : HeadlessTest(64, 48, 0, 0) {}
    void SetUp() override {
        HeadlessTest::SetUp();
        ASSERT_TRUE(plat::DisplayReady());
        dc = GetDC(0);
    }
    HDC dc = 0;
};

TEST_F(HeadlessScreen, ShowsWhatWasPresentedAndKeepsItOnceClosed) {
    Paint(dc, 0, kRed);
    Present();
    Paint(dc, 10, kGreen);
    EXPECT_EQ(kRed, hl::Pixel(1, 1));
    EXPECT_EQ(0u, hl::Pixel(11, 1)) << "drawn, not yet presented";
    Paint(dc, 0, kBlue);
    EXPECT_EQ(kRed, hl::Pixel(1, 1)) << "drawn over after the look";
    Present();
    EXPECT_EQ(kBlue, hl::Pixel(1, 1));
    EXPECT_EQ(kGreen, hl::Pixel(11, 1));
    Paint(dc, 20, kWhite);
    Present();
    ReleaseDC(0, dc);
    plat::End();
    EXPECT_EQ(kWhite, hl::Pixel(21, 1));
    EXPECT_EQ(kBlue, hl::Pixel(1, 1));
}

// The screen holds what present() handed it: drawing over a presented
// pixel before anyone looks changes nothing shown.
TEST_F(HeadlessScreen, WhatWasDrawnOverBeforeAnyoneLookedShowsAsPresented) {
    Paint(dc, 0, kRed);
    Present();
    Paint(dc, 0, kBlue);
    EXPECT_EQ(kRed, hl::Pixel(1, 1));
    ReleaseDC(0, dc);
}

// Rewind starts the clock, the scheduled actions, the input, the pointer
// and the counts again, as Configure does; the open display stays open and
// shows what was last presented.
TEST_F(HeadlessScreen, RewindStartsAgainWithTheDisplayOpenAndItsScreenKept) {
    Paint(dc, 0, kRed);
    Present();
    MessageBeep(0);
    bool late = false;
    hl::After(300, [] {});
    hl::After(900, [&] { late = true; });
    plat::InputEvent ev;
    const uint32_t deadline = hl::Now() + 500;
    ASSERT_FALSE(hl::Get()->waitEvent(&ev, &deadline));  // the first action ran
    ASSERT_NE(config.startMs, hl::Now());
    hl::MoveMouse(30, 20);
    hl::Key('A');

    hl::Rewind();
    EXPECT_EQ(config.startMs, hl::Now());
    EXPECT_EQ(0, hl::Beeps());
    EXPECT_TRUE(hl::TakePresented().empty());
    int x, y;
    hl::Pointer(&x, &y);
    EXPECT_EQ(config.pointerX, x);
    EXPECT_EQ(config.pointerY, y);
    EXPECT_EQ(kRed, hl::Pixel(1, 1));
    // No input and no action left: the wait ends the program.
    ASSERT_TRUE(hl::Get()->waitEvent(&ev, nullptr));
    EXPECT_EQ(plat::InputEvent::Quit, ev.kind);
    EXPECT_FALSE(late);
    // Presenting goes on onto the same screen.
    Paint(dc, 10, kGreen);
    Present();
    EXPECT_EQ(kGreen, hl::Pixel(11, 1));
    EXPECT_EQ(kRed, hl::Pixel(1, 1));
    ReleaseDC(0, dc);
}

}  // namespace
