// The backends' conversion of palette indices into 32-bit pixels: the
// rectangle converted, each pixel enlarged by the scale, nothing written
// outside the enlarged rectangle; and the copy and fill of a rectangle of
// indices, exact at every width, nothing written beside it.
#include <gtest/gtest.h>

#include <vector>

#include "backend/backend.h"

namespace {

constexpr int kWidth = 9, kHeight = 7;  // the index surface
constexpr int kPitch = 12;              // its rows, with bytes past the width
constexpr uint32_t kUntouched = 0xDEADBEEF;

struct Case {
    plat::Rect rect;
    int scale;
    int dstPitch;  // pixels
};

TEST(ConvertIndices, EachPixelBecomesAScaleSquareOfItsColour) {
    std::vector<uint8_t> surface(kPitch * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kPitch; ++x) surface[y * kPitch + x] = uint8_t(y * 16 + x);
    uint32_t palette[256];
    for (int i = 0; i < 256; ++i) palette[i] = (0x010203u * uint32_t(i) ^ 0xA05000u) & 0xFFFFFF;
    const Case cases[] = {
        {{0, 0, kWidth, kHeight}, 1, kWidth},  // the whole surface
        {{3, 2, 7, 5}, 1, 10},                 // a rectangle inside, into wider rows
        {{8, 6, 9, 7}, 1, 1},                  // the last pixel alone
        {{2, 1, 5, 4}, 2, 7},
        {{0, 3, 9, 4}, 3, 30},  // one row, three times larger
        {{1, 1, 3, 3}, 4, 9},
    };
    for (const Case &c : cases) {
        const int w = c.rect.width() * c.scale, h = c.rect.height() * c.scale;
        std::vector<uint32_t> dst(size_t(c.dstPitch) * (h + 1), kUntouched);
        plat::ConvertIndices(surface.data(), kPitch, palette, c.rect, c.scale, dst.data(), c.dstPitch);
        for (int y = 0; y <= h; ++y)
            for (int x = 0; x < c.dstPitch; ++x) {
                uint32_t want = kUntouched;
                if (x < w && y < h)
                    want = palette[surface[(c.rect.top + y / c.scale) * kPitch + c.rect.left + x / c.scale]];
                ASSERT_EQ(want, dst[size_t(y) * c.dstPitch + x])
                    << "rect " << c.rect.left << "," << c.rect.top << " scale " << c.scale << " at " << x << "," << y;
            }
    }
}

TEST(ConvertIndices, AnEmptyRectangleWritesNothing) {
    const uint8_t surface[4] = {1, 2, 3, 4};
    const uint32_t palette[256] = {0, 0x111111, 0x222222, 0x333333, 0x444444};
    for (plat::Rect r : {plat::Rect{1, 0, 1, 2}, plat::Rect{0, 1, 2, 1}, plat::Rect{2, 0, 1, 2}}) {
        uint32_t dst[4] = {kUntouched, kUntouched, kUntouched, kUntouched};
        plat::ConvertIndices(surface, 2, palette, r, 2, dst, 2);
        for (uint32_t p : dst) EXPECT_EQ(kUntouched, p);
    }
}

// Every width from one pixel to past the widths copied in pieces, into a
// rectangle inside a larger surface at several places, and from a source
// with rows of its own pitch; the target's rows also a multiple of the
// pieces apart, where every row has its pieces at the same offsets.
struct Target {
    int pitch, left;
};
const Target kTargets[] = {{230, 5}, {256, 5}, {256, 32}, {256, 59}};

TEST(CopyIndices, CopiesEachWidthExactlyAndNothingBeside) {
    constexpr int kRows = 3, kSourcePitch = 211;
    std::vector<uint8_t> source(kSourcePitch * kRows);
    for (size_t i = 0; i < source.size(); ++i) source[i] = uint8_t(i * 7 + 1);
    for (const Target &t : kTargets)
        for (int width = 0; width <= 190; ++width) {
            std::vector<uint8_t> target(t.pitch * (kRows + 2), 0xEE);
            plat::CopyIndices(source.data() + 3, kSourcePitch, target.data() + t.pitch + t.left, t.pitch, width, kRows);
            for (int y = 0; y < kRows + 2; ++y)
                for (int x = 0; x < t.pitch; ++x) {
                    const bool inside = y >= 1 && y <= kRows && x >= t.left && x < t.left + width;
                    const uint8_t want = inside ? source[(y - 1) * kSourcePitch + 3 + x - t.left] : 0xEE;
                    ASSERT_EQ(want, target[y * t.pitch + x])
                        << "pitch " << t.pitch << " left " << t.left << " width " << width << " at " << x << "," << y;
                }
        }
}

TEST(FillIndices, SetsEachWidthExactlyAndNothingBeside) {
    constexpr int kRows = 2;
    for (const Target &t : kTargets)
        for (int width = 0; width <= 190; ++width) {
            std::vector<uint8_t> target(t.pitch * (kRows + 2), 0xEE);
            plat::FillIndices(target.data() + t.pitch + t.left, t.pitch, width, kRows, 0x42);
            for (int y = 0; y < kRows + 2; ++y)
                for (int x = 0; x < t.pitch; ++x) {
                    const bool inside = y >= 1 && y <= kRows && x >= t.left && x < t.left + width;
                    ASSERT_EQ(inside ? 0x42 : 0xEE, target[y * t.pitch + x])
                        << "pitch " << t.pitch << " left " << t.left << " width " << width << " at " << x << "," << y;
                }
        }
}

}  // namespace
