// The generated art: the bitmap strips and the icon as the resource script
// takes them, checked against the frame layout the animation relies on and
// against the pixel maps they are drawn from.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "drawing/drawing_shared.h"
#include "headless/headless.h"
#include "platform.h"

extern const uint8_t wubrix_res[];
extern const size_t wubrix_res_size;

namespace {

const uint8_t kPalette[16][3] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                 {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                 {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                 {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};

std::vector<uint8_t> ReadBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

unsigned U16(const std::vector<uint8_t> &b, size_t at) { return b[at] | b[at + 1] << 8; }
uint32_t U32(const std::vector<uint8_t> &b, size_t at) { return U16(b, at) | U16(b, at + 2) << 16; }

// Pixel maps as the art's source holds them: -1 for '.', else the digit.
using Map = std::vector<std::vector<int>>;  // frames of rows of pixels, concatenated
std::vector<Map> ReadMap(const std::string &name) {
    std::ifstream in(std::string(SOURCE_DIR) + "/art/" + name + ".txt");
    std::vector<Map> frames;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (line.rfind("frame ", 0) == 0) {
            frames.emplace_back();
            continue;
        }
        std::vector<int> row;
        for (char c : line) row.push_back(c == '.' ? -1 : std::stoi(std::string(1, c), nullptr, 16));
        frames.back().push_back(row);
    }
    return frames;
}

// A 4-bit DIB (BITMAPINFOHEADER onwards) at `at` of the file; pixels top row first.
struct Dib {
    int width = 0, headerHeight = 0, planes = 0, bits = 0;
    uint32_t compression = 0;
    std::vector<std::vector<int>> pixels;
    int at(int x, int y) const { return pixels[size_t(y)][size_t(x)]; }
};

// Checks the 40-byte header and the standard palette, and decodes `height`
// bottom-up rows padded to 4 bytes.
Dib DecodeDib(const std::vector<uint8_t> &b, size_t at, int height) {
    Dib d;
    EXPECT_EQ(U32(b, at), 40u);
    d.width = int(U32(b, at + 4));
    d.headerHeight = int(U32(b, at + 8));
    d.planes = int(U16(b, at + 12));
    d.bits = int(U16(b, at + 14));
    d.compression = U32(b, at + 16);
    for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(b[at + 40 + i * 4 + 2 - c], kPalette[i][c]) << "palette entry " << i;
    const size_t stride = size_t(d.width * 4 + 31) / 32 * 4, bits = at + 40 + 64;
    if (b.size() < bits + stride * size_t(height)) {
        ADD_FAILURE() << "image cut short";
        return d;
    }
    d.pixels.assign(size_t(height), std::vector<int>(size_t(d.width)));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < d.width; ++x) {
            uint8_t byte = b[bits + stride * size_t(height - 1 - y) + size_t(x / 2)];
            d.pixels[size_t(y)][size_t(x)] = (x & 1) ? byte & 15 : byte >> 4;
        }
    return d;
}

struct StripCase {
    const char *name;
    int frameWidth, height, stripWidth;
};

void PrintTo(const StripCase &s, std::ostream *os) { *os << s.name; }

// The six sprite strips, then the eraser.
const StripCase kBitmaps[] = {
    {"bass", 38, 47, 266},      {"drums", 103, 56, 721}, {"wubrix", 33, 54, 231}, {"guitar", 36, 46, 255},
    {"keyboard", 109, 54, 763}, {"names", 49, 49, 343},  {"blank", 110, 57, 110},
};
const StripCase *const kSpritesEnd = kBitmaps + 6;

Dib LoadBmp(const StripCase &s) {
    std::vector<uint8_t> file = ReadBytes(std::string(ART_DIR) + "/" + s.name + ".bmp");
    const size_t stride = size_t(s.stripWidth * 4 + 31) / 32 * 4;
    EXPECT_EQ(file.size(), 14 + 40 + 64 + stride * size_t(s.height));
    if (file.size() < 14 + 40 + 64) return {};
    EXPECT_EQ(U16(file, 0), 0x4D42u);
    EXPECT_EQ(U32(file, 2), file.size());
    EXPECT_EQ(U32(file, 10), 14u + 40 + 64);
    return DecodeDib(file, 14, s.height);
}

class BitmapTest : public ::testing::TestWithParam<StripCase> {};
class SpriteStripTest : public ::testing::TestWithParam<StripCase> {};

TEST_P(BitmapTest, IsA4BitBottomUpDibOfTheStripSize) {
    const StripCase &s = GetParam();
    Dib d = LoadBmp(s);
    EXPECT_EQ(d.width, s.stripWidth);
    EXPECT_EQ(d.headerHeight, s.height);  // positive: bottom-up
    EXPECT_EQ(d.planes, 1);
    EXPECT_EQ(d.bits, 4);
    EXPECT_EQ(d.compression, 0u);
}

TEST_P(SpriteStripTest, FramesAreFiguresOnBlackWithinTheirBounds) {
    const StripCase &s = GetParam();
    Dib d = LoadBmp(s);
    ASSERT_EQ(int(d.pixels.size()), s.height);
    std::vector<std::vector<int>> frames;
    for (int k = 0; k < 7; ++k) {
        std::vector<int> frame, count(16);
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.frameWidth; ++x) {
                int v = d.at(k * s.frameWidth + x, y);
                frame.push_back(v);
                ++count[size_t(v)];
                bool border = x == 0 || y == 0 || x == s.frameWidth - 1 || y == s.height - 1;
                if (border && v != 0)
                    ADD_FAILURE() << s.name << " frame " << k << " draws on its border at " << x << "," << y;
            }
        for (int c = 1; c < 16; ++c)
            EXPECT_GT(count[0], count[size_t(c)]) << s.name << " frame " << k << ": black is the background";
        EXPECT_LT(count[0], s.frameWidth * s.height) << s.name << " frame " << k << " is empty";
        for (size_t j = 0; j < frames.size(); ++j)
            EXPECT_NE(frames[j], frame) << s.name << " frames " << j << " and " << k << " are alike";
        frames.push_back(frame);
    }
    for (int x = 7 * s.frameWidth; x < s.stripWidth; ++x)
        for (int y = 0; y < s.height; ++y)
            ASSERT_EQ(d.at(x, y), 0) << s.name << " past the seventh frame at " << x << "," << y;
}

TEST_P(BitmapTest, HoldsTheFramesOfItsMap) {
    const StripCase &s = GetParam();
    Dib d = LoadBmp(s);
    ASSERT_EQ(int(d.pixels.size()), s.height);
    if (std::string(s.name) == "blank") {
        for (const auto &row : d.pixels)
            for (int v : row) ASSERT_EQ(v, 0);
        return;
    }
    std::vector<Map> frames = ReadMap(s.name);
    ASSERT_EQ(frames.size(), 7u);
    for (int k = 0; k < 7; ++k)
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.frameWidth; ++x)
                ASSERT_EQ(d.at(k * s.frameWidth + x, y), frames[size_t(k)][size_t(y)][size_t(x)])
                    << s.name << " frame " << k << " at " << x << "," << y;
}

auto Name = [](const auto &info) { return std::string(info.param.name); };
INSTANTIATE_TEST_SUITE_P(Art, BitmapTest, ::testing::ValuesIn(kBitmaps), Name);
INSTANTIATE_TEST_SUITE_P(Art, SpriteStripTest, ::testing::ValuesIn(kBitmaps, kSpritesEnd), Name);

TEST(IconTest, IsOne32By32SixteenColourImageWithItsMask) {
    std::vector<uint8_t> file = ReadBytes(std::string(ART_DIR) + "/wubrix.ico");
    ASSERT_EQ(file.size(), 6u + 16 + 744);
    EXPECT_EQ(U16(file, 0), 0u);
    EXPECT_EQ(U16(file, 2), 1u);  // icon
    EXPECT_EQ(U16(file, 4), 1u);  // one image
    EXPECT_EQ(file[6], 32);
    EXPECT_EQ(file[7], 32);
    EXPECT_EQ(file[8], 16);
    EXPECT_EQ(U16(file, 10), 1u);
    EXPECT_EQ(U16(file, 12), 4u);
    EXPECT_EQ(U32(file, 14), 744u);
    ASSERT_EQ(U32(file, 18), 22u);

    Dib d = DecodeDib(file, 22, 32);
    EXPECT_EQ(d.width, 32);
    EXPECT_EQ(d.headerHeight, 64);  // colour image and mask together
    EXPECT_EQ(d.planes, 1);
    EXPECT_EQ(d.bits, 4);
    EXPECT_EQ(d.compression, 0u);

    std::vector<Map> map = ReadMap("wubrix-icon");
    ASSERT_EQ(map.size(), 1u);
    const size_t mask = 22 + 40 + 64 + 512;
    int transparent = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            int want = map[0][size_t(y)][size_t(x)];
            bool masked = file[mask + size_t(31 - y) * 4 + size_t(x / 8)] & (0x80 >> (x % 8));
            transparent += want < 0;
            EXPECT_EQ(masked, want < 0) << "mask at " << x << "," << y;
            EXPECT_EQ(d.at(x, y), want < 0 ? 0 : want) << "colour at " << x << "," << y;
        }
    EXPECT_GT(transparent, 0);
    EXPECT_LT(transparent, 32 * 32);
}

// The icon as the desktop gets it for the program's windows: opaque in the
// map's colours, fully transparent where the mask is.
TEST(IconTest, LoadsAsTheDesktopsPicture) {
    plat::headless::Configure({});
    HINSTANCE previous;
    HINSTANCE instance = plat::Start(plat::headless::Get(), wubrix_res, wubrix_res_size, &previous);
    uint32_t argb[32 * 32];
    ASSERT_TRUE(plat::IconArgb32(LoadIcon(instance, "WUBRIX"), argb));
    EXPECT_FALSE(plat::IconArgb32(LoadIcon(instance, MAKEINTRESOURCE(100)), argb));
    std::vector<Map> map = ReadMap("wubrix-icon");
    ASSERT_EQ(map.size(), 1u);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            int want = map[0][size_t(y)][size_t(x)];
            const uint8_t *rgb = want < 0 ? nullptr : kPalette[want];
            uint32_t expected = rgb ? 0xFF000000u | uint32_t(rgb[0]) << 16 | rgb[1] << 8 | rgb[2] : 0;
            ASSERT_EQ(argb[y * 32 + x], expected) << "at " << x << "," << y;
        }
    plat::End();
}

}  // namespace
