// The row conversion of the X11 present path: surface pixels into the
// image's pixels, each repeated scale times.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "x11/x11_present.h"

namespace {

TEST(X11Present, ConvertRowEnlargesEachPixelByTheScale) {
    const uint32_t row[] = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    for (int scale : {1, 2, 3}) {
        std::vector<uint32_t> out(5 * scale + 1, 0xDEADBEEF);
        plat::x11::ConvertRow(row, 5, scale, out.data());
        for (int x = 0; x < 5 * scale; ++x) EXPECT_EQ(row[x / scale], out[x]) << "scale " << scale << " x " << x;
        EXPECT_EQ(0xDEADBEEFu, out[5 * scale]) << "scale " << scale << ": written past the row";
    }
}

}  // namespace
