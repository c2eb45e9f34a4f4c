// Static controls on the headless backend: texts aligned, wrapped and
// underlined, repainted and greyed, and icons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dialog/controls_fixture.h"

using namespace controls_test;

namespace {

// ---- Static texts and icons --------------------------------------------

TEST_F(Controls, StaticTextAlignsWrapsAndUnderlines) {
    // The same text is used for all three alignments, each 100 pixels wide from x 10, so only the
    // position of the ink may differ.
    Make("STATIC", "Password:", SS_LEFT, 10, 10, 100, 14, -1);
    Make("STATIC", "Password:", SS_CENTER, 10, 30, 100, 14, -1);
    Make("STATIC", "Password:", SS_RIGHT, 10, 50, 100, 14, -1);
    Make("STATIC", "one two three four five six", SS_LEFT, 150, 10, 60, 80, -1);
    Make("STATIC", "&Old", SS_LEFT, 10, 100, 60, 20, -1);
    Make("STATIC", "Old", SS_LEFT, 10, 120, 60, 20, -1);
    Make("STATIC", "&Old", SS_LEFT | SS_NOPREFIX, 10, 140, 60, 20, -1);
    Run();
    auto left = InkColumns(10, 10, 100, 14), centre = InkColumns(10, 30, 100, 14), right = InkColumns(10, 50, 100, 14);
    EXPECT_LE(left.first, 11);
    EXPECT_GE(right.second, 107);
    int width = left.second - left.first;
    EXPECT_EQ(width, centre.second - centre.first);
    // The space left over is split evenly: ink 50 wide would start at 10 + 25 = 35. Two pixels of
    // tolerance allow for rounding and for blank columns at the edges of the letters.
    EXPECT_NEAR(10 + (100 - width) / 2, centre.first, 2);

    // Word-wrapped over several lines, none wider than the control.
    int inkRows = 0;
    // Each strip is one row high, and a first column of -1 means that it has no ink.
    for (int y = 10; y < 90; ++y)
        if (InkColumns(150, y, 60, 1).first >= 0) ++inkRows;
    HDC dc = GetDC(parent);
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    ReleaseDC(parent, dc);
    // More inked rows than one line is tall can only come from at least two lines.
    EXPECT_GT(inkRows, tm.tmHeight);
    // The control ends at column 209, so ink from 210 on would be text running out of it.
    EXPECT_EQ(std::make_pair(-1, -1), InkColumns(210, 10, 40, 80));

    // "&Old" is "Old" with O underlined; with SS_NOPREFIX the '&' shows.
    EXPECT_EQ(InkColumns(10, 120, 60, 20).second, InkColumns(10, 100, 60, 20).second);
    EXPECT_NE(Pixels(10, 100, 60, 20), Pixels(10, 120, 60, 20));
    // The visible '&' takes up room, which moves the end of the text to the right.
    EXPECT_GT(InkColumns(10, 140, 60, 20).second, InkColumns(10, 120, 60, 20).second);
}

TEST_F(Controls, StaticRepaintsOnNewTextAndGreysWhenDisabled) {
    HWND label = Make("STATIC", "New Password:", SS_LEFT, 10, 10, 100, 14, 101);
    Run();
    std::vector<uint32_t> before = Pixels(10, 10, 100, 14);
    EXPECT_GT(Count(before, kBlack), 0);
    EnableWindow(label, FALSE);
    Run();
    std::vector<uint32_t> grey = Pixels(10, 10, 100, 14);
    EXPECT_EQ(0, Count(grey, kBlack));
    EXPECT_GT(Count(grey, kShadow), 0);
    // The new text is much shorter, so ink beyond column 50 would be a remainder of the old one
    // that was not erased.
    SetWindowText(label, "Old");
    Run();
    EXPECT_LT(InkColumns(10, 10, 100, 14).second, 50);
}

TEST_F(Controls, IconStaticTakesItsIconAndGivesBackTheOldOne) {
    HWND icon = Make("STATIC", "", SS_ICON, 10, 10, 27, 33, 108);
    Run();
    EXPECT_EQ(std::make_pair(-1, -1), InkColumns(10, 10, 27, 33));
    HICON hand = LoadIcon(0, IDI_HAND), bang = LoadIcon(0, IDI_EXCLAMATION);
    ASSERT_TRUE(hand && bang);
    // Setting an icon returns the one it replaces: 0 at first, then the icon set by this call.
    EXPECT_EQ(0, SendMessage(icon, STM_SETICON, bang, 0));
    EXPECT_EQ(bang, SendMessage(icon, STM_SETICON, hand, 0));
    EXPECT_EQ(hand, SendMessage(icon, STM_GETICON, 0, 0));
    // Sized to the icon, which is drawn at its top left.
    RECT r;
    GetClientRect(icon, &r);
    EXPECT_EQ(32, r.right);
    EXPECT_EQ(32, r.bottom);
    Run();
    std::vector<uint32_t> drawn = Pixels(10, 10, 32, 32);
    // Fewer than 1024 white pixels means that something was drawn.
    EXPECT_LT(Count(drawn, kWhite), 32 * 32);

    // HTTRANSPARENT is negative, so the answer is compared as a signed 16-bit value. It passes the
    // mouse on to the window beneath.
    EXPECT_EQ(HTTRANSPARENT, (short)SendMessage(icon, WM_NCHITTEST, 0, MAKELONG(15, 15)));
}

}  // namespace
