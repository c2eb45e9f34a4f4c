// Damaged resources that the reader cannot tell from sound ones: a bitmap
// or icon header that claims more palette entries than its bits can index
// is refused, however large the claim, so that the decoder never reads
// outside the resource; a dialog template asking for an absurd font size
// gets a font of the largest size instead of hanging the program.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "headless/headless.h"
#include "platform.h"
#include "system/resource.h"
#include "windows.h"

namespace {

std::vector<uint8_t> RealImage() {
    std::ifstream in(BINARY_DIR "/wubrix.res", std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

uint16_t Word(const uint8_t *p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t Dword(const uint8_t *p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
void PutDword(uint8_t *p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> 8 * i);
}

// The offset of a resource's data in the image, found through the reader.
size_t DataOffset(const std::vector<uint8_t> &image, uint16_t type, LPCSTR name) {
    std::string error;
    EXPECT_TRUE(plat::res::Load(image.data(), image.size(), &error)) << error;
    plat::res::Blob blob;
    bool found =
        type == plat::res::RT_ICON ? plat::res::FindIconImage(name, &blob) : plat::res::Find(type, name, &blob);
    EXPECT_TRUE(found);
    plat::res::Unload();
    return found ? size_t(blob.data - image.data()) : 0;
}

class DamagedPalette : public ::testing::TestWithParam<uint32_t> {
protected:
    // Starts the platform on the real image with the BASS bitmap's and the
    // icon's biClrUsed set to the case's count.
    HINSTANCE StartWithPaletteCount(uint32_t count) {
        image = RealImage();
        EXPECT_FALSE(image.empty());
        size_t bass = DataOffset(image, plat::res::RT_BITMAP, "BASS");
        size_t icon = DataOffset(image, plat::res::RT_ICON, "WUBRIX");
        EXPECT_EQ(16u, Dword(&image[bass + 32]));  // the art's palette as it is
        PutDword(&image[bass + 32], count);
        PutDword(&image[icon + 32], count);
        plat::headless::Configure({});
        HINSTANCE previous;
        return plat::Start(plat::headless::Get(), image.data(), image.size(), &previous);
    }
    void TearDown() override { plat::End(); }
    std::vector<uint8_t> image;
};

TEST_P(DamagedPalette, BitmapAndIconAreRefused) {
    HINSTANCE inst = StartWithPaletteCount(GetParam());
    EXPECT_EQ(0, LoadBitmap(inst, "BASS"));
    EXPECT_EQ(0, LoadIcon(inst, "WUBRIX"));
    HBITMAP drums = LoadBitmap(inst, "DRUMS");  // the undamaged ones still load
    EXPECT_NE(0, drums);
    DeleteObject(drums);
}

// 17 entries for 4 bits a pixel; counts that are negative as signed
// numbers, among them the one the fuzzer found (0xFFFFFF10).
INSTANTIATE_TEST_SUITE_P(Counts, DamagedPalette, ::testing::Values(17u, 0xFFFFFF10u, 0xFFFFFFFFu, 0x80000000u));

// The offset of a dialog template's point size: after the fixed header,
// the menu, the class and the caption (each an ordinal or a text).
size_t PointSizeOffset(const std::vector<uint8_t> &image, size_t data) {
    size_t at = data + 18;
    for (int field = 0; field < 3; ++field) {
        if (Word(&image[at]) == 0xFFFF) {
            at += 4;
            continue;
        }
        while (Word(&image[at])) at += 2;
        at += 2;
    }
    return at;
}

int g_dialogFontHeight;

BOOL CALLBACK MeasureAndEnd(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message != WM_INITDIALOG) return FALSE;
    HDC dc = GetDC(dialog);
    HGDIOBJ old = SelectObject(dc, (HFONT)SendMessage(dialog, WM_GETFONT, 0, 0));
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(dialog, dc);
    g_dialogFontHeight = tm.tmHeight;
    EndDialog(dialog, 1);
    return TRUE;
}

TEST(DamagedDialogFont, AbsurdPointSizeGetsTheLargestFont) {
    std::vector<uint8_t> image = RealImage();
    ASSERT_FALSE(image.empty());
    size_t at = PointSizeOffset(image, DataOffset(image, plat::res::RT_DIALOG, MAKEINTRESOURCE(2003)));
    ASSERT_EQ(8, Word(&image[at]));          // the template's 8 points, as compiled
    image[at] = 0x00, image[at + 1] = 0x4D;  // 19712 points, as the fuzzer found
    plat::headless::Configure({});
    HINSTANCE previous;
    HINSTANCE inst = plat::Start(plat::headless::Get(), image.data(), image.size(), &previous);
    EXPECT_EQ(1, DialogBox(inst, MAKEINTRESOURCE(2003), 0, MeasureAndEnd));
    // Two inches of 96 dots with the line's leading: well under 400 pixels.
    EXPECT_GT(g_dialogFontHeight, 100);
    EXPECT_LT(g_dialogFontHeight, 400);
    plat::End();
}

}  // namespace
