// The conversion every display backend makes as it presents: palette
// indices into 32-bit pixels, enlarged by a whole factor for screens that
// count more pixels than the platform's; and the plain copy of a rectangle
// of indices that blits and the headless backend make.
#include <algorithm>
#include <cstring>

#include "backend.h"

namespace plat {

void CopyIndices(const uint8_t *from, size_t fromPitch, uint8_t *to, size_t toPitch, int width, int height) {
    if (width <= 0) return;
    for (; height > 0; --height, from += fromPitch, to += toPitch) std::memcpy(to, from, (size_t)width);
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

void ConvertIndices(const uint8_t *pixels, int pitch, const uint32_t *palette, const Rect &r, int scale,
                    uint32_t *dst, int dstPitch) {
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
