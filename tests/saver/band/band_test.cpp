// The band animation as presented on the headless screen: where the first
// frame goes, the order of hand-overs, the edges, and the timer message box.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "band/band.h"
#include "settings/settings.h"
#include "crt.h"
#include "shell/shell.h"
#include "support/saver_fixture.h"
#include "testing.h"

namespace {

const int kWidth[SPRITE_COUNT] = {38, 103, 33, 36, 109, 49};
const int kHeight[SPRITE_COUNT] = {47, 56, 54, 46, 54, 49};
const char *const kArtFile[SPRITE_COUNT] = {"bass", "drums", "wubrix", "guitar", "keyboard", "names"};
enum { BASS, DRUMS, WUBRIX, GUITAR, KEYBOARD, NAMES };

// A sprite's strip read from the art the resources were built from, its
// 4-bit pixels expanded through the palette.
struct Strip {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // top-down, 0x00RRGGBB
    uint32_t At(int x, int y) const { return pixels[(size_t)y * width + x]; }
};

Strip ReadStrip(int sprite) {
    std::string path = std::string(ART_DIR) + "/" + kArtFile[sprite] + ".bmp";
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), {});
    auto word = [&](size_t at) { return file[at] | file[at + 1] << 8; };
    auto dword = [&](size_t at) { return (uint32_t)(word(at) | word(at + 2) << 16); };
    Strip strip;
    EXPECT_GT(file.size(), 118u) << path;
    if (file.size() <= 118) return strip;
    uint32_t bits = dword(10);
    strip.width = dword(18);
    strip.height = dword(22);
    uint32_t palette[16];
    for (int i = 0; i < 16; i++) palette[i] = file[54 + i * 4 + 2] << 16 | file[54 + i * 4 + 1] << 8 | file[54 + i * 4];
    int stride = (strip.width * 4 + 31) / 32 * 4;
    strip.pixels.resize((size_t)strip.width * strip.height);
    for (int y = 0; y < strip.height; y++)
        for (int x = 0; x < strip.width; x++) {
            uint8_t byte = file[bits + (size_t)(strip.height - 1 - y) * stride + x / 2];
            strip.pixels[(size_t)y * strip.width + x] = palette[x & 1 ? byte & 15 : byte >> 4];
        }
    return strip;
}

// The numbers the saver's generator gives after seeding with seed.
std::vector<int> Rands(long seed, int count) {
    crt_srand((unsigned)(seed & 0xFFFF));
    std::vector<int> r;
    for (int i = 0; i < count; i++) r.push_back(crt_rand());
    return r;
}

// The first wall-clock second whose numbers satisfy the test's needs.
long SeedWhere(const std::function<bool(const std::vector<int> &)> &wanted) {
    for (long seed = 1; seed < 65536; seed++)
        if (wanted(Rands(seed, 2))) return seed;
    ADD_FAILURE() << "no seed gives the wanted placement";
    return 1;
}

// The whole presented screen is black but for frame `frame` of `sprite`
// with its top-left corner at (x, y), clipped to the screen.
::testing::AssertionResult OnlyFrameAt(int sprite, int frame, int x, int y) {
    static Strip strips[SPRITE_COUNT];
    Strip &strip = strips[sprite];
    if (strip.pixels.empty()) strip = ReadStrip(sprite);
    int w = kWidth[sprite], h = kHeight[sprite];
    for (int sy = 0; sy < plat::headless::Height(); sy++)
        for (int sx = 0; sx < plat::headless::Width(); sx++) {
            bool inside = sx >= x && sx < x + w && sy >= y && sy < y + h;
            uint32_t want = inside ? strip.At(frame * w + sx - x, sy - y) : 0;
            uint32_t got = plat::headless::Pixel(sx, sy);
            if (got != want)
                return ::testing::AssertionFailure()
                       << "pixel (" << sx << ", " << sy << ") is " << std::hex << got << ", not " << want << std::dec
                       << ", for frame " << frame << " of sprite " << sprite << " at (" << x << ", " << y << ")";
        }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult AllBlack() {
    for (int y = 0; y < plat::headless::Height(); y++)
        for (int x = 0; x < plat::headless::Width(); x++)
            if (plat::headless::Pixel(x, y) != 0)
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is drawn";
    return ::testing::AssertionSuccess();
}

// Profile lines that show exactly the given sprites.
std::string Shown(const std::vector<int> &sprites, int speed) {
    static const char *const keys[SPRITE_COUNT] = {"Bass", "Drums", "Wubrix", "Guitar", "Keyboard", "Names"};
    std::string lines = "Speed=" + std::to_string(speed) + "\n";
    for (int s = 0; s < SPRITE_COUNT; s++) {
        bool shown = false;
        for (int t : sprites) shown |= t == s;
        lines += std::string(keys[s]) + "=" + (shown ? "1" : "0") + "\n";
    }
    return SaverSection(lines);
}

class BandTest : public SaverFixture {
protected:
    // Runs the saver on a screen of the given size until `ticks` ticks have
    // been drawn, calling check after each tick with its number (from 1)
    // and the numbers the generator gave (placement first, then one per
    // drawn tick).
    void RunTicks(int width, int height, long seed, int ticks, const std::function<void(int)> &check) {
        rands_ = Rands(seed, ticks + 2);
        Start(width, height, seed);
        for (int tick = 1; tick <= ticks; tick++) At(AfterTick(tick), [check, tick] { check(tick); });
        Deadline(AfterTick(ticks) + 1);
        EXPECT_EQ(Run("/s"), 0);
    }
    int R(int i) const { return rands_[i]; }
    // The frame drawn at a tick when every tick before it drew one.
    int FrameOfTick(int tick) const { return rands_[1 + tick] % FRAME_COUNT; }
    std::vector<int> rands_;
};

TEST_F(BandTest, FirstFrameIsTheFirstShownFigureMovedUpLeftFromItsPlacement) {
    const int W = 640, H = 480, speed = 3;
    // Placed away from the edges, so that the first moves reach none.
    long seed = SeedWhere(
        [](const std::vector<int> &r) { return r[0] % (W - kWidth[DRUMS]) > 10 && r[1] % (H - kHeight[DRUMS]) > 10; });
    int x0 = Rands(seed, 2)[0] % (W - kWidth[DRUMS]), y0 = Rands(seed, 2)[1] % (H - kHeight[DRUMS]);
    WriteProfile("");  // no settings: all shown, speed 3
    Start(W, H, seed);
    rands_ = Rands(seed, 6);
    At(kStartMs + 20, [] { EXPECT_TRUE(AllBlack()) << "something was drawn before the first tick"; });
    for (int tick = 1; tick <= 3; tick++)
        At(AfterTick(tick), [&, tick] {
            EXPECT_TRUE(OnlyFrameAt(DRUMS, FrameOfTick(tick), x0 - speed * tick, y0 - speed * tick)) << "tick " << tick;
        });
    Deadline(AfterTick(3) + 1);
    EXPECT_EQ(Run("/s"), 0);
    EXPECT_TRUE(DeadlineReached());
}

// With Speed 0 and the figure placed at x = 0 every tick is a left-edge
// hand-over in the same place, so each tick shows the next shown figure.
struct HandOverCase {
    const char *name;
    std::string profile;
    int first;                  // the figure placed at creation
    std::vector<int> sequence;  // the figure drawn at each tick
};
void PrintTo(const HandOverCase &c, std::ostream *os) { *os << c.name; }

class HandOverTest : public BandTest, public ::testing::WithParamInterface<HandOverCase> {};

TEST_P(HandOverTest, EachTickAtTheLeftEdgeShowsTheNextShownFigure) {
    const HandOverCase &c = GetParam();
    const int W = 640, H = 480;
    long seed = SeedWhere([&](const std::vector<int> &r) {
        int y = r[1] % (H - kHeight[c.first]);
        return r[0] % (W - kWidth[c.first]) == 0 && y > 0 && y + 56 < H;
    });
    int y0 = Rands(seed, 2)[1] % (H - kHeight[c.first]);
    WriteProfile(c.profile);
    RunTicks(W, H, seed, (int)c.sequence.size(), [&](int tick) {
        EXPECT_TRUE(OnlyFrameAt(c.sequence[tick - 1], FrameOfTick(tick), 0, y0)) << "tick " << tick;
    });
}

INSTANTIATE_TEST_SUITE_P(
    Band, HandOverTest,
    ::testing::Values(HandOverCase{"AllShown",
                                   Shown({0, 1, 2, 3, 4, 5}, 0),
                                   DRUMS,
                                   {WUBRIX, GUITAR, KEYBOARD, NAMES, BASS, DRUMS, WUBRIX}},
                      HandOverCase{"BassAndDrums", Shown({BASS, DRUMS}, 0), DRUMS, {BASS, DRUMS, BASS, DRUMS}},
                      HandOverCase{"BassOnly", Shown({BASS}, 0), BASS, {BASS, BASS, BASS}},
                      HandOverCase{"FlagOfTwoHides",
                                   SaverSection("Speed=0\nBass=1\nDrums=2\nWubrix=1\nGuitar=1\nKeyboard=1\nNames=1\n"),
                                   WUBRIX,
                                   {GUITAR, KEYBOARD, NAMES, BASS, WUBRIX, GUITAR}}),
    [](const ::testing::TestParamInfo<HandOverCase> &info) { return std::string(info.param.name); });

TEST_F(BandTest, NoFigureShownLeavesTheScreenBlackWhileTheTimerRuns) {
    WriteProfile(Shown({}, 3));
    Start();
    At(AfterTick(1), [] { plat::headless::TakePresented(); });
    At(AfterTick(4), [] {
        EXPECT_TRUE(AllBlack());
        EXPECT_TRUE(plat::headless::TakePresented().empty()) << "ticks drew something";
        EXPECT_EQ(plat::test::LiveTimers(), 1);
    });
    Deadline(AfterTick(4) + 1);
    EXPECT_EQ(Run("/s"), 0);
}

TEST_F(BandTest, SpeedZeroAwayFromTheEdgesStaysInPlace) {
    const int W = 640, H = 480;
    long seed = SeedWhere(
        [](const std::vector<int> &r) { return r[0] % (W - kWidth[DRUMS]) > 0 && r[1] % (H - kHeight[DRUMS]) > 0; });
    int x0 = Rands(seed, 2)[0] % (W - kWidth[DRUMS]), y0 = Rands(seed, 2)[1] % (H - kHeight[DRUMS]);
    WriteProfile(Shown({0, 1, 2, 3, 4, 5}, 0));
    RunTicks(W, H, seed, 3,
             [&](int tick) { EXPECT_TRUE(OnlyFrameAt(DRUMS, FrameOfTick(tick), x0, y0)) << "tick " << tick; });
}

// Speed 5 from x = 1: the move takes the figure to x = -4, where the next
// figure is drawn four columns beyond the left edge; the tick after, x = 1.
TEST_F(BandTest, LeftEdgeDrawsTheNextFigureBeyondTheEdgeForOneTick) {
    const int W = 640, H = 480, speed = 5;
    long seed = SeedWhere([](const std::vector<int> &r) {
        int x = r[0] % (W - kWidth[DRUMS]), y = r[1] % (H - kHeight[DRUMS]);
        return x % speed == 1 && x > speed && x < 60 && y > x + 2 * speed;
    });
    int x0 = Rands(seed, 2)[0] % (W - kWidth[DRUMS]), y0 = Rands(seed, 2)[1] % (H - kHeight[DRUMS]);
    int edgeTick = (x0 - 1) / speed + 1;
    WriteProfile(Shown({0, 1, 2, 3, 4, 5}, speed));
    RunTicks(W, H, seed, edgeTick + 1, [&](int tick) {
        if (tick == edgeTick - 1) {
            EXPECT_TRUE(OnlyFrameAt(DRUMS, FrameOfTick(tick), 1, y0 - speed * tick));
        }
        if (tick == edgeTick) {
            EXPECT_TRUE(OnlyFrameAt(WUBRIX, FrameOfTick(tick), -4, y0 - speed * tick));
        }
        if (tick == edgeTick + 1) {
            EXPECT_TRUE(OnlyFrameAt(WUBRIX, FrameOfTick(tick), 1, y0 - speed * tick));
        }
    });
}

// After the left edge the figure moves right; at the right edge the next
// figure is put flush with the edge by its own width, wider or narrower
// than the figure that hit.
struct RightEdgeCase {
    const char *name;
    std::vector<int> shown;
    int first, afterLeft, afterRight;
};
void PrintTo(const RightEdgeCase &c, std::ostream *os) { *os << c.name; }

class RightEdgeTest : public BandTest, public ::testing::WithParamInterface<RightEdgeCase> {};

TEST_P(RightEdgeTest, TheFigureThatTakesOverIsFlushWithTheRightEdge) {
    const RightEdgeCase &c = GetParam();
    const int W = 240, H = 480, speed = 5;
    int x0 = 0, y0 = 0, leftTick = 0, rightTick = 0, xAtRight = 0;
    long seed = SeedWhere([&](const std::vector<int> &r) {
        x0 = r[0] % (W - kWidth[c.first]);
        y0 = r[1] % (H - kHeight[c.first]);
        leftTick = (x0 + speed - 1) / speed;  // the first tick with x <= 0
        int x = x0 - speed * leftTick;
        rightTick = leftTick;
        while (x <= W - kWidth[c.afterLeft]) {
            x += speed;
            rightTick++;
        }
        // No vertical edge on the way.
        return x0 > 0 && y0 - speed * rightTick > 0;
    });
    xAtRight = W - kWidth[c.afterRight];
    WriteProfile(Shown(c.shown, speed));
    RunTicks(W, H, seed, rightTick + 1, [&](int tick) {
        int y = y0 - speed * tick;
        if (tick == rightTick) {
            EXPECT_TRUE(OnlyFrameAt(c.afterRight, FrameOfTick(tick), xAtRight, y)) << "the right-edge tick";
        }
        if (tick == rightTick + 1) {
            EXPECT_TRUE(OnlyFrameAt(c.afterRight, FrameOfTick(tick), xAtRight - speed, y)) << "the tick after";
        }
    });
}

INSTANTIATE_TEST_SUITE_P(Band, RightEdgeTest,
                         ::testing::Values(
                             // Wubrix (33) hits, the guitarist (36) takes over.
                             RightEdgeCase{"WiderTakesOver", {0, 1, 2, 3, 4, 5}, DRUMS, WUBRIX, GUITAR},
                             // The keyboard player (109) hits, Wubrix (33) takes over.
                             RightEdgeCase{"NarrowerTakesOver", {WUBRIX, KEYBOARD}, WUBRIX, KEYBOARD, WUBRIX}),
                         [](const ::testing::TestParamInfo<RightEdgeCase> &info) {
                             return std::string(info.param.name);
                         });

// A tick that reaches the left and the top edge at once hands over twice:
// the figure after the next is drawn, beyond both edges.
TEST_F(BandTest, CornerHandsOverTwice) {
    const int W = 640, H = 480, speed = 5;
    long seed = SeedWhere([](const std::vector<int> &r) {
        int x = r[0] % (W - kWidth[DRUMS]), y = r[1] % (H - kHeight[DRUMS]);
        return x > 0 && y > 0 && (x + speed - 1) / speed == (y + speed - 1) / speed && x % speed && y % speed &&
               x % speed != y % speed;
    });
    int x0 = Rands(seed, 2)[0] % (W - kWidth[DRUMS]), y0 = Rands(seed, 2)[1] % (H - kHeight[DRUMS]);
    int cornerTick = (x0 + speed - 1) / speed;
    WriteProfile(Shown({0, 1, 2, 3, 4, 5}, speed));
    RunTicks(W, H, seed, cornerTick, [&](int tick) {
        if (tick == cornerTick) {
            EXPECT_TRUE(OnlyFrameAt(GUITAR, FrameOfTick(tick), x0 - speed * tick, y0 - speed * tick));
        }
    });
}

TEST_F(BandTest, NextShownSpriteFollowsTheFlagsCyclically) {
    struct Case {
        WORD flags[SPRITE_COUNT];
        short from, next;
    } cases[] = {
        {{1, 1, 1, 1, 1, 1}, 0, 1},
        {{1, 1, 1, 1, 1, 1}, 5, 0},
        {{1, 0, 0, 0, 0, 0}, 0, 0},
        {{0, 0, 0, 0, 0, 1}, 2, 5},
        {{1, 2, 1, 0, 0, 0}, 0, 2},
        {{0, 0, 0, 0, 0, 0}, 3, NO_SPRITE},
        {{1, 1, 1, 1, 1, 1}, NO_SPRITE, NO_SPRITE},
        {{0, 1, 0, 1, 0, 0}, 3, 1},
    };
    for (const Case &c : cases) {
        for (int s = 0; s < SPRITE_COUNT; s++) SaverSettings.Shown[s] = c.flags[s];
        EXPECT_EQ(NextShownSprite(c.from), c.next) << "from " << c.from;
    }
}

// The saver window's creation asks again for a timer for as long as the
// user answers Retry; Cancel leaves a black window that input still ends.
TEST_F(BandTest, NoTimerAsksRetryOrCancel) {
    Start();
    plat::test::FailSetTimer(2);
    // Answers the message box that is up, once it is the one asking. The
    // saver window is not shown yet: the box is the one desktop window.
    int boxes = 0;
    auto answer = [&boxes](uint16_t key) {
        return [&boxes, key] {
            std::vector<plat::TopLevel> shown = plat::headless::Shown();
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_STREQ(shown[0].title, "WUBRIX");
            bool asks = false;
            char text[64];
            for (HWND child = GetWindow(shown[0].hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
                GetWindowText(child, text, sizeof text);
                asks |= std::string(text) == "Too Many of them Clocks!";
            }
            boxes += asks;
            plat::headless::Key(key);
        };
    };
    At(kStartMs + 10, answer(VK_RETURN));  // Retry, the first button
    At(kStartMs + 20, answer(VK_ESCAPE));  // Cancel
    At(AfterTick(3), [] {
        EXPECT_TRUE(AllBlack());
        EXPECT_EQ(plat::test::LiveTimers(), 0);
        plat::headless::Key('A');
    });
    Deadline(AfterTick(5));
    EXPECT_EQ(Run("/s"), 0);
    EXPECT_EQ(boxes, 2);
    EXPECT_FALSE(DeadlineReached()) << "a key did not end the saver without animation";
}

TEST_F(BandTest, OneFailedTimerThenRetryAnimates) {
    WriteProfile("");
    Start();
    plat::test::FailSetTimer(1);
    At(kStartMs + 10, [] { plat::headless::Key(VK_RETURN); });
    At(AfterTick(2) + 10, [] { EXPECT_FALSE(AllBlack()) << "no figure after Retry"; });
    Deadline(AfterTick(3));
    EXPECT_EQ(Run("/s"), 0);
}

}  // namespace
