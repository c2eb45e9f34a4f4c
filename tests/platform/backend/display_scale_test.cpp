// The choice of the screen's scale: WUBRIX_SCALE, the desktop's DPI, the
// size of the display, and Xft.dpi read from an X resource string.
#include <gtest/gtest.h>

#include <string>

#include "backend/display_scale.h"

namespace {

struct ScaleCase {
    const char *name;
    const char *wubrixScale;  // null: unset
    double dpi;
    int width, height;
    int scale;
    const char *complaint;  // the start of the stderr line, "" for none
};
void PrintTo(const ScaleCase &c, std::ostream *os) { *os << c.name; }

class ChooseScaleTest : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ChooseScaleTest, TakesTheVariableOrTheDpi) {
    const ScaleCase &c = GetParam();
    std::string complaint = "left over";
    EXPECT_EQ(c.scale, plat::ChooseScale(c.wubrixScale, c.dpi, c.width, c.height, &complaint));
    if (!*c.complaint)
        EXPECT_EQ("", complaint);
    else
        EXPECT_EQ(0u, complaint.find(c.complaint)) << complaint;
}

const char kNotWhole[] = "is not a whole number from 1 up; choosing the scale from the desktop";

INSTANTIATE_TEST_SUITE_P(
    Scale, ChooseScaleTest,
    ::testing::Values(
        // From the DPI: 144 and up doubles, 240 and up triples.
        ScaleCase{"NoDpi", nullptr, 0, 3840, 2160, 1, ""}, ScaleCase{"Dpi96", nullptr, 96, 3840, 2160, 1, ""},
        ScaleCase{"Dpi143", nullptr, 143, 3840, 2160, 1, ""}, ScaleCase{"Dpi144", nullptr, 144, 3840, 2160, 2, ""},
        ScaleCase{"Dpi192", nullptr, 192, 3840, 2160, 2, ""}, ScaleCase{"Dpi239", nullptr, 239.9, 3840, 2160, 2, ""},
        ScaleCase{"Dpi240", nullptr, 240, 3840, 2160, 3, ""}, ScaleCase{"Dpi288", nullptr, 288, 3840, 2160, 3, ""},
        ScaleCase{"NegativeDpi", nullptr, -200, 3840, 2160, 1, ""},
        // No larger than leaves a 640 x 480 screen.
        ScaleCase{"Dpi240OnFullHd", nullptr, 240, 1920, 1080, 2, ""},
        ScaleCase{"Dpi192OnVga", nullptr, 192, 640, 480, 1, ""},
        ScaleCase{"Dpi192OnTinyScreen", nullptr, 192, 320, 200, 1, ""},
        // The variable wins over the DPI either way.
        ScaleCase{"OneAtDpi192", "1", 192, 3840, 2160, 1, ""}, ScaleCase{"TwoAtDpi96", "2", 96, 3840, 2160, 2, ""},
        ScaleCase{"ThreeAtNoDpi", "3", 0, 3840, 2160, 3, ""}, ScaleCase{"FourOnUhd", "4", 0, 3840, 2160, 4, ""},
        ScaleCase{"Empty", "", 192, 3840, 2160, 2, ""},
        // Bad values: one line, and the choice from the DPI.
        ScaleCase{"Zero", "0", 192, 3840, 2160, 2, "WUBRIX_SCALE=0 "},
        ScaleCase{"Negative", "-2", 96, 3840, 2160, 1, "WUBRIX_SCALE=-2 "},
        ScaleCase{"Word", "two", 192, 3840, 2160, 2, "WUBRIX_SCALE=two "},
        ScaleCase{"Fraction", "1.5", 96, 3840, 2160, 1, "WUBRIX_SCALE=1.5 "},
        ScaleCase{"TrailingText", "2x", 96, 3840, 2160, 1, "WUBRIX_SCALE=2x "},
        ScaleCase{"Huge", "99999999999999999999", 96, 3840, 2160, 1, "WUBRIX_SCALE=99999999999999999999 "},
        ScaleCase{"TooLargeForTheScreen", "5", 192, 3840, 2160, 2,
                  "WUBRIX_SCALE=5 is too large for a 3840x2160 screen (at most 4)"},
        ScaleCase{"TwoOnVga", "2", 0, 640, 480, 1, "WUBRIX_SCALE=2 is too large"}),
    [](const ::testing::TestParamInfo<ScaleCase> &info) { return std::string(info.param.name); });

TEST(ChooseScale, BadValuesSayWhy) {
    std::string complaint;
    plat::ChooseScale("abc", 96, 1920, 1080, &complaint);
    EXPECT_EQ(std::string("WUBRIX_SCALE=abc ") + kNotWhole, complaint);
}

struct DpiCase {
    const char *name;
    const char *resources;
    int dpi;
};
void PrintTo(const DpiCase &c, std::ostream *os) { *os << c.name; }

class XftDpiTest : public ::testing::TestWithParam<DpiCase> {};

TEST_P(XftDpiTest, ReadsTheResource) { EXPECT_EQ(GetParam().dpi, plat::XftDpi(GetParam().resources)); }

INSTANTIATE_TEST_SUITE_P(
    Scale, XftDpiTest,
    ::testing::Values(DpiCase{"None", nullptr, 0}, DpiCase{"Empty", "", 0}, DpiCase{"Alone", "Xft.dpi:\t192\n", 192},
                      DpiCase{"NoNewline", "Xft.dpi: 144", 144},
                      DpiCase{"AmongOthers", "Xcursor.size:\t48\nXft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n",
                              192},
                      DpiCase{"Fraction", "Xft.dpi:\t143.6\n", 144}, DpiCase{"TrailingBlanks", "Xft.dpi:\t96  \n", 96},
                      DpiCase{"OtherDpiOnly", "Xcursor.dpi:\t192\n*dpi: 192\n", 0},
                      DpiCase{"NotANumber", "Xft.dpi:\tlarge\n", 0}, DpiCase{"TrailingText", "Xft.dpi:\t192 dots\n", 0},
                      DpiCase{"Zero", "Xft.dpi:\t0\n", 0}, DpiCase{"Negative", "Xft.dpi:\t-96\n", 0},
                      DpiCase{"NoValue", "Xft.dpi:\nXft.hinting:\t1\n", 0}),
    [](const ::testing::TestParamInfo<DpiCase> &info) { return std::string(info.param.name); });

}  // namespace
