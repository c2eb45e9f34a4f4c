// GDI on the screen surface of palette indices: which colour each drawn
// colour shows as, exact inversion, blits between bitmaps and the screen,
// a bitmap of one colour blitted after each way of drawing on it, a blit
// onto itself, and the stock fonts made on first use.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "drawing/font.h"
#include "headless/headless.h"
#include "platform.h"
#include "platform/drawing/screen_fixture.h"
#include "testing.h"

namespace hl = plat::headless;

namespace {

const COLORREF kStandard[16] = {RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
                                RGB(0, 0, 128),     RGB(128, 0, 128), RGB(0, 128, 128), RGB(192, 192, 192),
                                RGB(128, 128, 128), RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(255, 255, 0),
                                RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255)};

uint32_t Rgb(COLORREF c) { return uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c); }

class Gdi : public drawing_test::ScreenTest {
protected:
    void SetUp() override { Open(64, 48); }
    // One pixel of the colour.
    static void Dot(HDC dc, int x, int y, COLORREF colour) { Fill(dc, x, y, x + 1, y + 1, colour); }
    // What the display shows at (x, y) once the surface is presented.
    uint32_t Shown(int x, int y) {
        Present();
        return hl::Pixel(x, y);
    }
};

struct Drawn {
    COLORREF drawn;
    uint32_t shown;
};

// The standard colours, the stock dark grey and the inverses of them all
// show as they are; other colours as the nearest the screen has.
TEST_F(Gdi, ColoursShowAsThemselvesOrTheNearestTheScreenHas) {
    std::vector<Drawn> cases;
    for (COLORREF c : kStandard) {
        cases.push_back({c, Rgb(c)});
        cases.push_back({c ^ 0xFFFFFF, Rgb(c) ^ 0xFFFFFF});
    }
    cases.push_back({RGB(64, 64, 64), 0x404040});
    cases.push_back({RGB(1, 2, 3), 0x000000});
    cases.push_back({RGB(254, 254, 254), 0xFFFFFF});
    cases.push_back({RGB(0x12, 0x34, 0x56), 0x003366});
    cases.push_back({RGB(200, 0, 0), 0xCC0000});
    cases.push_back({RGB(196, 196, 196), 0xC0C0C0});
    cases.push_back({RGB(190, 190, 190), 0xBFBFBF});
    for (size_t i = 0; i < cases.size(); ++i) {
        int x = int(i % 64), y = int(i / 64);
        Dot(screen, x, y, cases[i].drawn);
        char what[32];
        std::snprintf(what, sizeof what, "drawn %06X", unsigned(Rgb(cases[i].drawn)));
        EXPECT_EQ(cases[i].shown, Rgb(GetPixel(screen, x, y))) << what;
        EXPECT_EQ(cases[i].shown, Shown(x, y)) << what;
    }
}

// Inverting the screen turns every colour it shows into the exact inverse,
// and inverting again gives the colour back.
TEST_F(Gdi, InvertingIsExactAndUndoesItself) {
    for (int i = 0; i < 16; ++i) Dot(screen, i, 0, kStandard[i]);
    Dot(screen, 16, 0, RGB(0x12, 0x34, 0x56));
    RECT row{0, 0, 17, 1};
    InvertRect(screen, &row);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(Rgb(kStandard[i]) ^ 0xFFFFFF, Shown(i, 0)) << i;
    EXPECT_EQ(0xFFCC99u, Shown(16, 0));
    InvertRect(screen, &row);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(Rgb(kStandard[i]), Shown(i, 0)) << i;
    EXPECT_EQ(0x003366u, Shown(16, 0));
}

// A compatible bitmap holds the screen's colours: drawn there and blitted,
// a colour shows as it would drawn on the screen directly.
TEST_F(Gdi, CompatibleBitmapsKeepTheScreensColoursThroughABlit) {
    const COLORREF colours[] = {RGB(128, 0, 128), RGB(63, 63, 63), RGB(64, 64, 64), RGB(0x12, 0x34, 0x56)};
    const int live = plat::test::LiveGdiObjects();
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 4, 1);
    HGDIOBJ old = SelectObject(mem, bitmap);
    for (int i = 0; i < 4; ++i) Dot(mem, i, 0, colours[i]);
    ASSERT_TRUE(BitBlt(screen, 10, 20, 4, 1, mem, 0, 0, SRCCOPY));
    for (int i = 0; i < 4; ++i) {
        Dot(screen, i, 30, colours[i]);
        EXPECT_EQ(Shown(i, 30), Shown(10 + i, 20)) << i;
        EXPECT_EQ(Rgb(GetPixel(mem, i, 0)), Shown(10 + i, 20)) << i;
    }
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(bitmap);
    EXPECT_EQ(live, plat::test::LiveGdiObjects());
}

// A new bitmap is of one colour; whatever draws on it, a blit then shows
// each of its pixels as they are.
TEST_F(Gdi, ABitmapOfOneColourBlitsWhatWasDrawnOnIt) {
    constexpr int kW = 40, kH = 20;
    struct Way {
        const char *name;
        void (*draw)(HDC mem, HDC other);
    } const ways[] = {
        {"FillRect",
         [](HDC mem, HDC) {
             RECT r{2, 1, 30, 3};
             FillRect(mem, &r, (HBRUSH)GetStockObject(WHITE_BRUSH));
         }},
        {"SetPixel", [](HDC mem, HDC) { SetPixel(mem, 5, 5, RGB(255, 0, 0)); }},
        {"LineTo",
         [](HDC mem, HDC) {
             SelectObject(mem, GetStockObject(WHITE_PEN));
             MoveTo(mem, 0, 0);
             LineTo(mem, 30, 15);
         }},
        {"Rectangle", [](HDC mem, HDC) { Rectangle(mem, 3, 3, 20, 12); }},
        {"PatBlt", [](HDC mem, HDC) { PatBlt(mem, 1, 1, 9, 9, WHITENESS); }},
        {"InvertRect",
         [](HDC mem, HDC) {
             RECT r{4, 4, 36, 6};
             InvertRect(mem, &r);
         }},
        {"DrawFocusRect",
         [](HDC mem, HDC) {
             RECT r{1, 1, 39, 19};
             DrawFocusRect(mem, &r);
         }},
        {"TextOut",
         [](HDC mem, HDC) {
             SetTextColor(mem, RGB(255, 255, 0));
             TextOut(mem, 0, 0, "Wb", 2);
         }},
        {"DrawIcon", [](HDC mem, HDC) { DrawIcon(mem, 4, -6, LoadIcon(0, IDI_HAND)); }},
        {"BitBlt onto it", [](HDC mem, HDC other) { BitBlt(mem, 0, 0, kW, kH, other, 0, 0, SRCCOPY); }},
    };
    for (const Way &way : ways) {
        HDC mem = CreateCompatibleDC(screen), other = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, kW, kH), pattern = CreateCompatibleBitmap(screen, kW, kH);
        HGDIOBJ oldMem = SelectObject(mem, bitmap), oldOther = SelectObject(other, pattern);
        for (int i = 0; i < kW; i += 3) Dot(other, i, i % kH, kStandard[i % 16]);
        ASSERT_TRUE(BitBlt(screen, 0, 0, kW, kH, mem, 0, 0, SRCCOPY));
        EXPECT_EQ(0u, Shown(kW - 1, kH - 1)) << way.name;
        way.draw(mem, other);
        ASSERT_TRUE(BitBlt(screen, 0, 0, kW, kH, mem, 0, 0, SRCCOPY));
        int drawn = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const uint32_t want = Rgb(GetPixel(mem, x, y));
                drawn += want != 0;
                ASSERT_EQ(want, Shown(x, y)) << way.name << " at " << x << "," << y;
            }
        EXPECT_GT(drawn, 0) << way.name << " drew nothing";
        SelectObject(mem, oldMem);
        SelectObject(other, oldOther);
        DeleteDC(mem);
        DeleteDC(other);
        DeleteObject(bitmap);
        DeleteObject(pattern);
    }
}

// A blit within one bitmap or the screen moves what was there, whichever
// way source and target overlap, as scrolling does.
TEST_F(Gdi, ABlitOntoItselfMovesThePictureWhereverItOverlaps) {
    constexpr int kW = 40, kH = 12;
    struct Shift {
        int dx, dy;
    } const shifts[] = {{0, 1}, {0, -1}, {3, 0}, {-3, 0}, {2, 2}, {-2, 3}, {5, -2}, {-1, -1}};
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, kW, kH);
    HGDIOBJ old = SelectObject(mem, bitmap);
    for (HDC dc : {screen, mem})
        for (const Shift &s : shifts) {
            COLORREF before[kH][kW];
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) {
                    Dot(dc, x, y, kStandard[(x * 3 + y * 5) % 16]);
                    before[y][x] = GetPixel(dc, x, y);
                }
            // The middle of the picture onto itself, moved by the shift.
            ASSERT_TRUE(BitBlt(dc, 5 + s.dx, 3 + s.dy, kW - 10, kH - 6, dc, 5, 3, SRCCOPY));
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) {
                    const int sx = x - s.dx, sy = y - s.dy;
                    const bool moved = x >= 5 + s.dx && x < kW - 5 + s.dx && y >= 3 + s.dy && y < kH - 3 + s.dy;
                    ASSERT_EQ(moved ? before[sy][sx] : before[y][x], GetPixel(dc, x, y))
                        << (dc == mem ? "bitmap" : "screen") << " shifted " << s.dx << "," << s.dy << " at " << x << ","
                        << y;
                }
        }
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(bitmap);
}

// Starting fits no font; a stock font is fitted when text is first
// measured with it, with the metrics of its face.
TEST(StockFonts, AreMadeWhenFirstNeededWithTheirFacesMetrics) {
    hl::Configure({});
    HINSTANCE prev;
    int before = plat::test::FontsMade();
    plat::Start(hl::Get(), nullptr, 0, &prev);
    ASSERT_TRUE(plat::DisplayReady());
    EXPECT_EQ(before, plat::test::FontsMade());
    struct Stock {
        int object;
        const char *face;
        int points;
        bool bold;
    } const stocks[] = {{SYSTEM_FONT, "System", 10, true}, {ANSI_VAR_FONT, "Helv", 8, false}};
    HDC dc = GetDC(0);
    for (const Stock &s : stocks) {
        HGDIOBJ old = SelectObject(dc, GetStockObject(s.object));
        TEXTMETRIC tm{};
        ASSERT_TRUE(GetTextMetrics(dc, &tm));
        const plat::font::Font *f = plat::font::Open(s.face, s.points, s.bold);
        EXPECT_EQ(plat::font::Height(f), tm.tmHeight) << s.face;
        EXPECT_EQ(plat::font::Ascent(f), tm.tmAscent) << s.face;
        EXPECT_EQ(plat::font::AveCharWidth(f), tm.tmAveCharWidth) << s.face;
        EXPECT_EQ(LOWORD(GetTextExtent(dc, "Wubrix", 6)), plat::font::TextWidth(f, "Wubrix", 6)) << s.face;
        SelectObject(dc, old);
    }
    ReleaseDC(0, dc);
    plat::End();
}

}  // namespace
