// What the screen surface hands a backend that shows black rectangles
// without reading them: the fills of black, less what was drawn on them,
// and the rectangles drawn on; a drawing that a later black fill covers is
// not shown at all, and the eraser's blit of an all-black bitmap is a
// black fill. What shows is the same as on a backend that reads everything.
#include <gtest/gtest.h>

#include <vector>

#include "headless/headless.h"
#include "platform.h"
#include "platform/drawing/screen_fixture.h"

namespace hl = plat::headless;

namespace {

struct Shown {
    bool black;  // given as black, not to be read
    plat::Rect r;
};
bool operator==(const Shown &a, const Shown &b) {
    return a.black == b.black && a.r.left == b.r.left && a.r.top == b.r.top && a.r.right == b.r.right &&
           a.r.bottom == b.r.bottom;
}
void PrintTo(const Shown &s, std::ostream *os) {
    *os << (s.black ? "black " : "drawn ") << s.r.left << "," << s.r.top << "-" << s.r.right << "," << s.r.bottom;
}

std::vector<Shown> g_shown;
std::vector<plat::Rect> g_black;  // handed on to the headless screen with the present that follows

void RecordBlack(const plat::Rect *rects, int count) {
    for (int i = 0; i < count; ++i) {
        g_shown.push_back(Shown{true, rects[i]});
        g_black.push_back(rects[i]);
    }
}

void RecordPresent(const uint8_t *pixels, int pitch, const uint32_t *palette, const plat::Rect *rects, int count) {
    for (int i = 0; i < count; ++i) g_shown.push_back(Shown{false, rects[i]});
    g_black.insert(g_black.end(), rects, rects + count);
    hl::Get()->present(pixels, pitch, palette, g_black.data(), int(g_black.size()));
    g_black.clear();
}

class ScreenBlack : public drawing_test::ScreenTest {
protected:
    void SetUp() override {
        MakeScreen(320, 200);
        backend = *hl::Get();
        backend.presentBlack = RecordBlack;
        backend.present = RecordPresent;
        g_shown.clear();
        g_black.clear();
        StartOn(&backend);
    }
    // Presents and gives what was shown, in order.
    static std::vector<Shown> Present() {
        g_shown.clear();
        ScreenTest::Present();
        return g_shown;
    }
    plat::Backend backend{};
};

TEST_F(ScreenBlack, TheFirstClearIsOneBlackRectangle) {
    Fill(0, 0, 320, 200, 0);
    EXPECT_EQ((std::vector<Shown>{{true, {0, 0, 320, 200}}}), Present());
    EXPECT_EQ(0u, hl::Pixel(319, 199));
}

TEST_F(ScreenBlack, ADrawingThatABlackFillCoversIsNotShown) {
    Fill(10, 10, 20, 20, RGB(255, 255, 255));
    Fill(0, 0, 40, 40, 0);
    EXPECT_EQ((std::vector<Shown>{{true, {0, 0, 40, 40}}}), Present());
    EXPECT_EQ(0u, hl::Pixel(15, 15));
}

// Where a black fill is drawn on before the present, that part is shown
// from the surface instead: the two never overlap.
TEST_F(ScreenBlack, WhatIsDrawnOnABlackFillIsCutOutOfIt) {
    Fill(0, 0, 40, 40, 0);
    Fill(10, 10, 20, 20, RGB(255, 255, 255));
    EXPECT_EQ((std::vector<Shown>{{true, {0, 0, 40, 10}},
                                  {true, {0, 20, 40, 40}},
                                  {true, {0, 10, 10, 20}},
                                  {true, {20, 10, 40, 20}},
                                  {false, {10, 10, 20, 20}}}),
              Present());
    EXPECT_EQ(0xFFFFFFu, hl::Pixel(15, 15));
    EXPECT_EQ(0u, hl::Pixel(5, 5));
    // A black fill on part of a drawing: the drawing shows it, from the
    // surface as it is now.
    Fill(100, 100, 150, 150, RGB(255, 0, 0));
    Fill(100, 100, 120, 120, 0);
    EXPECT_EQ((std::vector<Shown>{{false, {100, 100, 150, 150}}}), Present());
    EXPECT_EQ(0u, hl::Pixel(110, 110));
    EXPECT_EQ(0xFF0000u, hl::Pixel(130, 130));
}

// A figure moved by 3 pixels: the eraser's strips go with the figure in
// one drawn rectangle, while a strip too wide, or one that would make the
// rectangle much larger, is still shown black.
TEST_F(ScreenBlack, ThinStripsBesideADrawingGoWithIt) {
    Fill(0, 0, 320, 200, 0);
    Present();
    Fill(100, 100, 210, 157, 0);                   // the eraser over the old place
    Fill(103, 103, 213, 160, RGB(255, 255, 255));  // the figure at its new one
    EXPECT_EQ((std::vector<Shown>{{false, {100, 100, 213, 160}}}), Present());
    EXPECT_EQ(0u, hl::Pixel(101, 101));
    EXPECT_EQ(0xFFFFFFu, hl::Pixel(150, 150));
    Fill(0, 0, 40, 9, 0);  // wider than a strip
    Fill(0, 9, 40, 40, RGB(255, 255, 255));
    Fill(200, 0, 203, 200, 0);  // thin, but as long as the screen beside a small drawing
    Fill(203, 0, 213, 10, RGB(255, 0, 0));
    EXPECT_EQ(
        (std::vector<Shown>{
            {true, {0, 0, 40, 9}}, {true, {200, 0, 203, 200}}, {false, {0, 9, 40, 40}}, {false, {203, 0, 213, 10}}}),
        Present());
}

TEST_F(ScreenBlack, AnAllBlackBitmapsBlitIsABlackFill) {
    HDC eraser = CreateCompatibleDC(screen);
    HBITMAP blank = CreateCompatibleBitmap(screen, 110, 57);  // all black, nothing drawn on it
    HGDIOBJ old = SelectObject(eraser, blank);
    Fill(50, 50, 100, 100, RGB(0, 255, 0));
    Present();
    BitBlt(screen, 40, 40, 110, 57, eraser, 0, 0, SRCCOPY);
    EXPECT_EQ((std::vector<Shown>{{true, {40, 40, 150, 97}}}), Present());
    EXPECT_EQ(0u, hl::Pixel(60, 60));
    EXPECT_EQ(0x00FF00u, hl::Pixel(60, 98)) << "below the eraser";
    // Drawn on, the bitmap is no longer known to be black.
    RECT dot{0, 0, 1, 1};
    FillRect(eraser, &dot, (HBRUSH)GetStockObject(WHITE_BRUSH));
    BitBlt(screen, 40, 40, 110, 57, eraser, 0, 0, SRCCOPY);
    EXPECT_EQ((std::vector<Shown>{{false, {40, 40, 150, 97}}}), Present());
    EXPECT_EQ(0xFFFFFFu, hl::Pixel(40, 40));
    SelectObject(eraser, old);
    DeleteObject(blank);
    DeleteDC(eraser);
}

// Many black fills apart: those beyond the few kept as black are shown as
// drawn, and every one shows black.
TEST_F(ScreenBlack, ManyBlackFillsAllShowBlack) {
    Fill(0, 0, 320, 200, RGB(255, 255, 255));
    Present();
    for (int i = 0; i < 20; ++i) Fill(i * 15, i * 9, i * 15 + 5, i * 9 + 5, 0);
    const std::vector<Shown> shown = Present();
    EXPECT_GE(shown.size(), 2u);
    EXPECT_TRUE(shown.front().black);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(0u, hl::Pixel(i * 15 + 2, i * 9 + 2)) << "fill " << i;
        EXPECT_EQ(0xFFFFFFu, hl::Pixel(i * 15 + 7, i * 9 + 2)) << "beside fill " << i;
    }
}

}  // namespace
