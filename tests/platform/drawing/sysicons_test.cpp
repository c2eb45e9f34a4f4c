// The system icons' art: five 32 x 32 maps of palette digits and '.', each a
// shape on transparency in its own colours, reachable through LoadIcon.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "sysicons.h"
#include "windows.h"

namespace {

struct IconCase {
    uint16_t id;
    const char *name;
    const char *colours;  // palette digits the icon must show
};

void PrintTo(const IconCase &c, std::ostream *os) { *os << c.name; }

const IconCase kIcons[] = {
    {32512, "application", "0cf"},  // black frame, blue caption, white client
    {32513, "hand", "09f"},         // red stop sign, white hand
    {32514, "question", "0cf"},     // blue mark in a white balloon
    {32515, "exclamation", "0b"},   // black mark on yellow
    {32516, "asterisk", "0cf"},     // blue letter in a white balloon
};

class SystemIconTest : public ::testing::TestWithParam<IconCase> {};

TEST_P(SystemIconTest, IsAShapeOnTransparencyInItsColours) {
    const IconCase &c = GetParam();
    const plat::SystemIconArt *art = plat::FindSystemIconArt(c.id);
    ASSERT_NE(art, nullptr);
    EXPECT_EQ(art->id, c.id);
    std::string all;
    for (int y = 0; y < 32; ++y) {
        ASSERT_NE(art->rows[y], nullptr) << "row " << y;
        ASSERT_EQ(std::strlen(art->rows[y]), 32u) << "row " << y;
        EXPECT_EQ(std::strspn(art->rows[y], "0123456789abcdef."), 32u) << "row " << y;
        all += art->rows[y];
    }
    for (size_t corner : {size_t(0), size_t(31), size_t(31 * 32), size_t(32 * 32 - 1)})
        EXPECT_EQ(all[corner], '.') << "corner " << corner;
    for (const char *p = c.colours; *p; ++p) EXPECT_NE(all.find(*p), std::string::npos) << "colour " << *p;
    EXPECT_NE(LoadIcon(0, MAKEINTRESOURCE(c.id)), 0);
}

INSTANTIATE_TEST_SUITE_P(Art, SystemIconTest, ::testing::ValuesIn(kIcons),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(SystemIconTest, UnknownIdsHaveNoArt) {
    for (uint16_t id : {0, 1, 100, 32511, 32517, 32767, 65535}) EXPECT_EQ(plat::FindSystemIconArt(id), nullptr) << id;
}

}  // namespace
