// The command line of wubrix-hack: the window chosen from the options and
// the host's environment, the options every hack takes (-display,
// -geometry, -fps, -delay, -h), the settings given for the run, and what is
// refused with which reason.
#include <gtest/gtest.h>

#include <X11/Xutil.h>

#include <string>
#include <vector>

#include "hack_options.h"

namespace {

using hack::HackOptions;
using hack::HostWindow;
using hack::Request;

// Parses the words of line after the program's name.
bool Parse(const std::vector<std::string> &words, const char *hostEnv, HackOptions *out, std::string *error) {
    std::vector<char *> argv{const_cast<char *>("wubrix-hack")};
    // The reference matters: argv keeps pointers into the strings of words, and a copy would be
    // gone after each turn. argv has no closing null pointer as main's has, so the count is the
    // only end the parser is given.
    for (const std::string &w : words) argv.push_back(const_cast<char *>(w.c_str()));
    return hack::ParseHackOptions(int(argv.size()), argv.data(), hostEnv, out, error);
}

struct WindowCase {
    const char *name;
    std::vector<std::string> words;
    // Null stands for a host variable that is not set.
    const char *hostEnv;
    HostWindow::Kind kind;
    unsigned long id;
};

class WindowTest : public ::testing::TestWithParam<WindowCase> {};

TEST_P(WindowTest, ChoosesTheWindow) {
    const WindowCase &c = GetParam();
    HackOptions options;
    std::string error;
    ASSERT_TRUE(Parse(c.words, c.hostEnv, &options, &error)) << error;
    EXPECT_EQ(c.kind, options.window.kind);
    EXPECT_EQ(c.id, options.window.id);
    EXPECT_EQ(Request::Run, options.request);
}

// An id option wins over -root and over the host's value. -window turns the host's value down;
// -root takes it, so with a host the kind is Given with id 77, and Root only without one. A host
// value that is no number leaves Own and no error, while a bad id in an option is refused in the
// table further down. The names become parts of gtest's test names, so they may hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowTest,
    ::testing::Values(WindowCase{"nothing", {}, nullptr, HostWindow::Own, 0},
                      WindowCase{"hostEnvironment", {}, "0x1c00007", HostWindow::Given, 0x1c00007},
                      WindowCase{"windowIdDecimal", {"-window-id", "1234"}, "99", HostWindow::Given, 1234},
                      WindowCase{
                          "windowIdWinsOverRoot", {"--root", "--window-id", "0x10"}, nullptr, HostWindow::Given, 16},
                      WindowCase{"rootIsTheHostsVirtualRoot", {"-root"}, "77", HostWindow::Given, 77},
                      WindowCase{"rootWithoutHost", {"--root", "-fps"}, nullptr, HostWindow::Root, 0},
                      WindowCase{"windowDespiteHost", {"-window"}, "77", HostWindow::Own, 0},
                      WindowCase{"badHostValueIgnored", {}, "zero", HostWindow::Own, 0}),
    [](const ::testing::TestParamInfo<WindowCase> &i) { return std::string(i.param.name); });

TEST(HackOptions, TheOptionsOfEveryHack) {
    HackOptions options;
    std::string error;
    // Options are taken with one dash or two. The 20000 microseconds become 20 ms.
    ASSERT_TRUE(Parse({"--root", "-display", ":7", "--fps", "-delay", "20000", "-geometry", "320x200-10+20"}, nullptr,
                      &options, &error))
        << error;
    EXPECT_EQ(":7", options.display);
    EXPECT_TRUE(options.fps);
    EXPECT_EQ(20u, options.delayMs);
    // The minus in -10 sets XNegative: x then counts from the right edge, and only the flag can
    // tell -0 from +0.
    EXPECT_EQ(XValue | YValue | WidthValue | HeightValue | XNegative, options.geometry.mask);
    EXPECT_EQ(-10, options.geometry.x);
    EXPECT_EQ(20, options.geometry.y);
    EXPECT_EQ(320u, options.geometry.width);
    EXPECT_EQ(200u, options.geometry.height);

    HackOptions none;
    ASSERT_TRUE(Parse({}, nullptr, &none, &error));
    EXPECT_TRUE(none.display.empty());
    EXPECT_FALSE(none.fps);
    EXPECT_EQ(0u, none.delayMs) << "no -delay: the saver's own pace";
    // The 640 by 480 below is a default, and only the empty mask tells it from a size that was
    // given.
    EXPECT_EQ(0, none.geometry.mask);
    EXPECT_EQ(640u, none.geometry.width);
    EXPECT_EQ(480u, none.geometry.height);
    EXPECT_EQ(0, none.settings.Which);
}

// The microseconds of -delay as the platform's milliseconds: the nearest,
// never 0 (a timer that never waits).
TEST(HackOptions, DelayIsTheNearestMillisecondAndAtLeastOne) {
    // 1499 and 1500 lie on either side of the half, which rounds up. 10000000 is the longest delay
    // taken; one more is refused in the table below.
    const std::pair<const char *, unsigned> cases[] = {{"0", 1},    {"1000", 1},   {"1499", 1},
                                                       {"1500", 2}, {"55000", 55}, {"10000000", 10000}};
    for (const auto &[us, ms] : cases) {
        HackOptions options;
        std::string error;
        ASSERT_TRUE(Parse({"-delay", us}, nullptr, &options, &error)) << us << ": " << error;
        EXPECT_EQ(ms, options.delayMs) << us;
    }
}

TEST(HackOptions, SettingsGivenForTheRun) {
    HackOptions options;
    std::string error;
    ASSERT_TRUE(
        Parse({"-speed", "5", "--no-bass", "-drums", "-no-names", "--no-wubrix", "-wubrix"}, nullptr, &options, &error))
        << error;
    const GIVENSETTINGS &g = options.settings;
    // Which holds a bit for each setting given and is compared whole, so a stray bit fails too.
    // The bits are needed because a Shown of 0 does not tell a figure switched off from one never
    // named. --no-wubrix and -wubrix share one bit, so the five words for figures leave four Shown
    // bits.
    EXPECT_EQ(GIVEN_SPEED | GIVEN_SHOWN(0) | GIVEN_SHOWN(1) | GIVEN_SHOWN(2) | GIVEN_SHOWN(5), g.Which);
    EXPECT_EQ(5, g.Values.Speed);
    EXPECT_EQ(0, g.Values.Shown[0]);
    EXPECT_EQ(1, g.Values.Shown[1]);
    EXPECT_EQ(1, g.Values.Shown[2]) << "the last of -no-wubrix and -wubrix counts";
    EXPECT_EQ(0, g.Values.Shown[5]);
}

TEST(HackOptions, HelpAndVersionAnswerAtOnce) {
    for (const char *help : {"-h", "--h", "-help", "--help"}) {
        HackOptions options;
        std::string error;
        // -bogus alone is refused as unknown, so success here shows that a word after the help
        // option is no longer judged.
        ASSERT_TRUE(Parse({"-root", help, "-bogus"}, nullptr, &options, &error)) << help;
        EXPECT_EQ(Request::Help, options.request) << help;
    }
    HackOptions options;
    std::string error;
    ASSERT_TRUE(Parse({"--version"}, nullptr, &options, &error));
    EXPECT_EQ(Request::Version, options.request);
}

struct RefusedCase {
    const char *name;
    std::vector<std::string> words;
    const char *error;  // how the reason begins
};

class RefusedTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedTest, IsRefusedWithTheReason) {
    const RefusedCase &c = GetParam();
    HackOptions options;
    std::string error;
    EXPECT_FALSE(Parse(c.words, nullptr, &options, &error));
    // rfind from position 0 can match only at the start, so 0 means that the message begins with
    // the expected words; otherwise it gives npos. The rest of the message may change without
    // failing the test.
    EXPECT_EQ(0u, error.rfind(c.error, 0)) << error;
}

// The reason names the option as it was typed, with one dash or two. A missing value and a bad one
// share a reason, as the window id and speed cases show. As a geometry 0x100 is width 0 and height
// 100, not a hexadecimal number. Case counts in names: -Bass is unknown although --no-bass is
// taken above.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedTest,
    ::testing::Values(RefusedCase{"unknown", {"-bogus"}, "unknown option -bogus"},
                      RefusedCase{"bareWord", {"bass"}, "unknown option bass"},
                      RefusedCase{"figureInCapitals", {"-Bass"}, "unknown option -Bass"},
                      RefusedCase{"noWindowId", {"--window-id"}, "--window-id needs a window id"},
                      RefusedCase{"zeroWindowId", {"-window-id", "0"}, "-window-id needs a window id"},
                      RefusedCase{"noDisplay", {"-display"}, "-display needs a display name"},
                      RefusedCase{"badGeometry", {"-geometry", "huge"}, "-geometry needs a geometry"},
                      RefusedCase{"zeroWidth", {"-geometry", "0x100"}, "-geometry needs a geometry"},
                      RefusedCase{"negativeDelay", {"-delay", "-5"}, "-delay needs the pause"},
                      RefusedCase{"delayNotANumber", {"-delay", "fast"}, "-delay needs the pause"},
                      RefusedCase{"delayTooLong", {"-delay", "10000001"}, "-delay needs the pause"},
                      RefusedCase{"speedNotOfTheSettings", {"-speed", "2"}, "-speed needs 5"},
                      RefusedCase{"speedMissing", {"-speed"}, "-speed needs 5"}),
    [](const ::testing::TestParamInfo<RefusedCase> &i) { return std::string(i.param.name); });

}  // namespace
