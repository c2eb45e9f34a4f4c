// The conversion every display backend makes as it presents: palette
// indices into 32-bit pixels, enlarged by a whole factor for screens that
// count more pixels than the platform's; and the plain copy and fill of a
// rectangle of indices that blits and the headless backend make.
#include <algorithm>
#include <cstring>

#include "backend.h"

namespace plat {

namespace {

// Rows of n bytes, each copied as overlapping pieces of a fixed size: the
// rows of a blit are short (a figure is about a hundred pixels wide), and
// for them a call to memcpy costs more than the copy. Each row's pieces are
// all read before any is written, as memmove would.
template <size_t kPiece, size_t kPieces>
void CopyRowsInPieces(const uint8_t *from, size_t fromPitch, uint8_t *to, size_t toPitch, size_t n, int height) {
    constexpr size_t half = kPieces / 2;
    for (; height > 0; --height, from += fromPitch, to += toPitch) {
        uint8_t head[half][kPiece], tail[half][kPiece];
#pragma GCC unroll 8
        for (size_t k = 0; k < half; ++k) {
            std::memcpy(head[k], from + k * kPiece, kPiece);
            std::memcpy(tail[k], from + n - (k + 1) * kPiece, kPiece);
        }
#pragma GCC unroll 8
        for (size_t k = 0; k < half; ++k) {
            std::memcpy(to + k * kPiece, head[k], kPiece);
            std::memcpy(to + n - (k + 1) * kPiece, tail[k], kPiece);
        }
    }
}

}  // namespace

void CopyIndices(const uint8_t *from, size_t fromPitch, uint8_t *to, size_t toPitch, int width, int height) {
    if (width <= 0) return;
    const size_t n = (size_t)width;
    if (n > 128 || n < 4)
        for (; height > 0; --height, from += fromPitch, to += toPitch) std::memmove(to, from, n);
    else if (n > 64)
        CopyRowsInPieces<16, 8>(from, fromPitch, to, toPitch, n, height);
    else if (n > 32)
        CopyRowsInPieces<16, 4>(from, fromPitch, to, toPitch, n, height);
    else if (n >= 16)
        CopyRowsInPieces<16, 2>(from, fromPitch, to, toPitch, n, height);
    else if (n >= 8)
        CopyRowsInPieces<8, 2>(from, fromPitch, to, toPitch, n, height);
    else
        CopyRowsInPieces<4, 2>(from, fromPitch, to, toPitch, n, height);
}

void FillIndices(uint8_t *to, size_t toPitch, int width, int height, uint8_t index) {
    if (width <= 0) return;
    uint8_t row[128];
    if (width > (int)sizeof row) {
        for (; height > 0; --height, to += toPitch) std::memset(to, index, (size_t)width);
        return;
    }
    // The copy of one row of the index over and over.
    std::memset(row, index, (size_t)width);
    CopyIndices(row, 0, to, toPitch, width, height);
}

namespace {

// One row of indices into pixels. Eight indices are read at once: read
// one by one, each would be read again after every store, since a byte may
// alias the pixels.
void ConvertRow(const uint8_t *from, const uint32_t *palette, uint32_t *to, int width) {
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        uint64_t v;
        std::memcpy(&v, from + x, 8);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
        v = __builtin_bswap64(v);
#endif
        to[x] = palette[v & 255];
        to[x + 1] = palette[v >> 8 & 255];
        to[x + 2] = palette[v >> 16 & 255];
        to[x + 3] = palette[v >> 24 & 255];
        to[x + 4] = palette[v >> 32 & 255];
        to[x + 5] = palette[v >> 40 & 255];
        to[x + 6] = palette[v >> 48 & 255];
        to[x + 7] = palette[v >> 56];
    }
    for (; x < width; ++x) to[x] = palette[from[x]];
}

// The same, each pixel repeated scale times.
void ExpandRow(const uint8_t *from, const uint32_t *palette, uint32_t *to, int width, int scale) {
    for (int x = 0; x < width; ++x, to += scale) {
        const uint32_t c = palette[from[x]];
        for (int k = 0; k < scale; ++k) to[k] = c;
    }
}

}  // namespace

void ConvertIndices(const uint8_t *pixels, int pitch, const uint32_t *palette, const Rect &r, int scale, uint32_t *dst,
                    int dstPitch) {
    if (r.empty() || scale < 1) return;
    const int width = r.width();
    for (int y = r.top; y < r.bottom; ++y) {
        const uint8_t *from = pixels + (size_t)y * pitch + r.left;
        uint32_t *row = dst + (size_t)(y - r.top) * scale * dstPitch;
        if (scale == 1) {
            ConvertRow(from, palette, row, width);
            continue;
        }
        ExpandRow(from, palette, row, width, scale);
        for (int k = 1; k < scale; ++k) std::copy_n(row, (size_t)width * scale, row + (size_t)k * dstPitch);
    }
}

}  // namespace plat
