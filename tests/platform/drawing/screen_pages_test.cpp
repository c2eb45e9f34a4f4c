// The screen surface keeps in memory only the pages that show something:
// black fills of pages never drawn on write nothing, pages that drawing
// leaves black are given back while what shares a page with them stays,
// and fills of whole rows give back whole pages without touching the rows
// beside them. Every case is checked on the pixels too, on screens whose
// rows are shorter and longer than a page. Pages are given back only after
// a while of real time, however many presents come in it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>

#include "headless/headless.h"
#include "platform.h"
#include "platform/drawing/screen_fixture.h"
#include "testing.h"

namespace hl = plat::headless;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

class Pages : public drawing_test::ScreenTest {
protected:
    void Open(int screenWidth, unsigned lookEveryMs) {
        lookEvery = plat::test::LookAtScreenPagesEvery(lookEveryMs);
        width = screenWidth;
        height = 400;
        ScreenTest::Open(width, height);
    }
    void TearDown() override {
        ScreenTest::TearDown();
        plat::test::LookAtScreenPagesEvery(lookEvery);
    }
    // Presents, drawing the pixel at (x, y) white each time so that there
    // is something to present, until the surface holds at most `pages`
    // pages; false when it still holds more after many presents.
    bool PresentUntilAtMost(int pages, int x, int y) {
        for (int i = 0; i < 64; ++i) {
            SetPixel(screen, x, y, kWhite);
            Present();
            if (plat::test::ScreenPagesInMemory() <= pages) return true;
        }
        return false;
    }
    // The surface's colour and the shown one at (x, y), as 0x00RRGGBB.
    uint32_t Surface(int x, int y) {
        COLORREF c = GetPixel(screen, x, y);
        return uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c);
    }
    int width = 0, height = 0;
    unsigned lookEvery = 0;
};

// The cases below look at the pages at every present.
class ScreenPages : public Pages, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override { Open(GetParam(), 0); }
};

TEST_P(ScreenPages, BlackFillsOfPagesNeverDrawnOnWriteNothing) {
    EXPECT_EQ(0, plat::test::ScreenPagesInMemory());
    Fill(0, 0, width, height, 0);  // the first clear
    Fill(100, 50, 400, 250, 0);    // part of some rows
    BitBlt(screen, 10, 300, 110, 57, 0, 0, 0, BLACKNESS);
    Present();
    EXPECT_EQ(0u, hl::Pixel(150, 100));
    EXPECT_EQ(0u, Surface(width - 1, height - 1));
    EXPECT_EQ(0, plat::test::ScreenPagesInMemory()) << "reads hold no page either";
}

TEST_P(ScreenPages, PagesLeftBlackAreGivenBackAndWhatSharesAPageStays) {
    Fill(0, 0, width, height, 0);
    Fill(200, 100, 310, 157, kWhite);  // a figure
    Fill(0, 200, 10, 201, kWhite);     // beside the erased one, on the same row
    Fill(100, 200, 110, 201, RGB(0, 0, 255));
    Present();
    const int drawn = plat::test::ScreenPagesInMemory();
    EXPECT_GT(drawn, 0);
    Fill(200, 100, 310, 157, 0);  // erased
    Fill(0, 200, 10, 201, 0);
    ASSERT_TRUE(PresentUntilAtMost(2, width - 1, height - 1)) << plat::test::ScreenPagesInMemory() << " pages kept";
    EXPECT_EQ(0x0000FFu, Surface(105, 200));
    EXPECT_EQ(0x0000FFu, hl::Pixel(105, 200));
    EXPECT_EQ(0xFFFFFFu, hl::Pixel(width - 1, height - 1));
    EXPECT_EQ(0u, hl::Pixel(250, 120));
    EXPECT_EQ(0u, Surface(5, 200));
    // Drawn again where it was given back: the page comes back as drawn.
    Fill(200, 100, 310, 157, kWhite);
    Present();
    EXPECT_EQ(0xFFFFFFu, hl::Pixel(250, 120));
    EXPECT_EQ(0xFFFFFFu, Surface(309, 156));
}

// Whole rows filled black, on a screen all white: the rows beside them
// keep their colour to the last pixel, theirs are black to the last, and
// the whole pages between go back.
TEST_P(ScreenPages, WholeRowsFilledBlackLeaveTheRowsBesideThem) {
    struct Span {
        int top, bottom;
    };
    const long page = sysconf(_SC_PAGESIZE);
    const int pageRows = int(page / width);  // rows a page holds whole (0 when rows are longer)
    const Span spans[] = {{1, 2},        {3, 5},     {0, 40}, {pageRows + 1, pageRows + 2 * (pageRows + 1) + 3},
                          {370, height}, {0, height}};
    for (const Span &s : spans) {
        SCOPED_TRACE(testing::Message() << "rows " << s.top << " to " << s.bottom);
        Fill(0, 0, width, height, kWhite);
        Present();
        const int all = plat::test::ScreenPagesInMemory();
        Fill(0, s.top, width, s.bottom, 0);
        for (int x : {0, width - 1}) {
            if (s.top > 0) {
                EXPECT_EQ(0xFFFFFFu, Surface(x, s.top - 1));
            }
            if (s.bottom < height) {
                EXPECT_EQ(0xFFFFFFu, Surface(x, s.bottom));
            }
            EXPECT_EQ(0u, Surface(x, s.top));
            EXPECT_EQ(0u, Surface(x, s.bottom - 1));
        }
        Present();
        if (s.top > 0) {
            EXPECT_EQ(0xFFFFFFu, hl::Pixel(width - 1, s.top - 1));
        }
        EXPECT_EQ(0u, hl::Pixel(width / 2, (s.top + s.bottom) / 2));
        const long bytes = long(s.bottom - s.top) * width;
        if (bytes >= 3 * page) {
            EXPECT_LT(plat::test::ScreenPagesInMemory(), all);
        }
    }
}

// A figure erased stays in memory while presents come back to back, and
// goes back once the pages have been left for the time between looks.
TEST_F(Pages, PagesLeftAreKeptForAWhileWhateverThePresents) {
    using Clock = std::chrono::steady_clock;
    constexpr int kLookEveryMs = 300;
    Open(1920, kLookEveryMs);
    Fill(200, 100, 310, 157, kWhite);
    Present();
    const int drawn = plat::test::ScreenPagesInMemory();
    ASSERT_GT(drawn, 20);
    const auto erased = Clock::now();
    Fill(200, 100, 310, 157, 0);
    for (int i = 0; i < 200; ++i) {
        SetPixel(screen, width - 1, height - 1, kWhite);
        Present();
    }
    if (Clock::now() - erased < std::chrono::milliseconds(kLookEveryMs / 2)) {
        EXPECT_GE(plat::test::ScreenPagesInMemory(), drawn) << "given back within the time";
    }
    while (plat::test::ScreenPagesInMemory() > 2 && Clock::now() - erased < std::chrono::seconds(10)) {
        usleep(5000);
        SetPixel(screen, width - 1, height - 1, kWhite);
        Present();
    }
    EXPECT_LE(plat::test::ScreenPagesInMemory(), 2);
    // The coarse clock the looks go by may be a few ms behind this one.
    EXPECT_GE(Clock::now() - erased, std::chrono::milliseconds(kLookEveryMs - 10));
    EXPECT_EQ(0u, hl::Pixel(250, 120));
    EXPECT_EQ(0xFFFFFFu, hl::Pixel(width - 1, height - 1));
}

// Rows shorter than a page, about a page, and longer than one (as at 8K).
INSTANTIATE_TEST_SUITE_P(Widths, ScreenPages, ::testing::Values(640, 4000, 7680));

}  // namespace
