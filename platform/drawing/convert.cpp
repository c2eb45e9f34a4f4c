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

void ConvertIndices(const uint8_t *pixels, int pitch, const uint32_t *palette, const Rect &r, int scale,
                    uint32_t *dst, int dstPitch) {
    if (r.empty() || scale < 1) return;
    const int width = r.width();
    for (int y = r.top; y < r.bottom; ++y) {
        const uint8_t *from = pixels + (size_t)y * pitch + r.left;
        uint32_t *row = dst + (size_t)(y - r.top) * scale * dstPitch;
        if (scale == 1) {
            for (int x = 0; x < width; ++x) row[x] = palette[from[x]];
            continue;
        }
        for (int x = 0; x < width; ++x) std::fill_n(row + x * scale, scale, palette[from[x]]);
        for (int k = 1; k < scale; ++k) std::copy_n(row, (size_t)width * scale, row + (size_t)k * dstPitch);
    }
}

}  // namespace plat
