// The ANSI text functions and the code page 1252 conversions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "backend/cp1252.h"
#include "windows.h"

namespace {

// Every byte above 127 against its expected upper and lower case.
TEST(AnsiCase, LettersAbove127FollowCodePage1252) {
    for (int c = 128; c < 256; ++c) {
        int upper = c, lower = c;
        if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) upper = c - 0x20;
        if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) lower = c + 0x20;
        switch (c) {
        case 0x9A: upper = 0x8A; break;
        case 0x9C: upper = 0x8C; break;
        case 0x9E: upper = 0x8E; break;
        case 0xFF: upper = 0x9F; break;
        case 0x8A: lower = 0x9A; break;
        case 0x8C: lower = 0x9C; break;
        case 0x8E: lower = 0x9E; break;
        case 0x9F: lower = 0xFF; break;
        }
        EXPECT_EQ(upper, plat::AnsiUpperChar(uint8_t(c))) << "byte " << c;
        EXPECT_EQ(lower, plat::AnsiLowerChar(uint8_t(c))) << "byte " << c;
    }
}

TEST(AnsiCase, UpperAndLowerConvertTheWholeTextInPlace) {
    // "àéîõü ÿ šœž ß µ ÷ az09" in code page 1252.
    char text[] = "\xE0\xE9\xEE\xF5\xFC \xFF \x9A\x9C\x9E \xDF \xB5 \xF7 az09";
    EXPECT_EQ(text, AnsiUpper(text));
    EXPECT_STREQ("\xC0\xC9\xCE\xD5\xDC \x9F \x8A\x8C\x8E \xDF \xB5 \xF7 AZ09", text);
    EXPECT_EQ(text, AnsiLower(text));
    EXPECT_STREQ("\xE0\xE9\xEE\xF5\xFC \xFF \x9A\x9C\x9E \xDF \xB5 \xF7 az09", text);
}

TEST(AnsiCompare, CaseInsensitiveAcrossTheCodePage) {
    struct Case {
        const char *a, *b;
        int sign;
    } cases[] = {
        {"ScreenSaver", "SCREENSAVER", 0},
        {"\xE9t\xE9", "\xC9T\xC9", 0},  // été / ÉTÉ
        {"\xFF", "\x9F", 0},            // ÿ / Ÿ
        {"\x9C\x9A", "\x8C\x8A", 0},    // œš / ŒŠ
        {"\xF7", "\xD7", 1},            // ÷ and × are no case pair
        {"\xDF", "SS", 1},              // ß stays a byte of its own
        {"abc", "ABCD", -1},
        {"a", "\xE0", -1},  // bytes above 127 sort after ASCII
        {"", "", 0},
    };
    for (const Case &c : cases) {
        int r = lstrcmpi(c.a, c.b);
        EXPECT_EQ(c.sign, (r > 0) - (r < 0)) << c.a << " vs " << c.b;
        int back = lstrcmpi(c.b, c.a);
        EXPECT_EQ(-c.sign, (back > 0) - (back < 0)) << c.b << " vs " << c.a;
    }
    EXPECT_NE(0, lstrcmp("abc", "ABC"));
    EXPECT_GT(lstrcmp("\xE0", "a"), 0);
    EXPECT_EQ(0, lstrcmp("same", "same"));
}

TEST(AnsiText, LengthAndCopy) {
    char buf[8] = "xxxxxxx";
    EXPECT_EQ(buf, lstrcpy(buf, "ab\xFF"));
    EXPECT_STREQ("ab\xFF", buf);
    EXPECT_EQ(3, lstrlen(buf));
    EXPECT_EQ(0, lstrlen(""));
}

TEST(Wsprintf, FormatsTheWindowsSubset) {
    char buf[1100];
    auto fmt = [&](auto... args) {
        int n = wsprintf(buf, args...);
        EXPECT_EQ(n, lstrlen(buf));
        return std::string(buf);
    };
    EXPECT_EQ("0", fmt("%u", 0));
    EXPECT_EQ("65535", fmt("%u", 65535));
    EXPECT_EQ("65535", fmt("%u", (UINT)0xFFFF));
    EXPECT_EQ("-1", fmt("%d", -1));
    EXPECT_EQ("-32768 32767", fmt("%d %i", -32768, 32767));
    EXPECT_EQ("-1", fmt("%d", 0xFFFF));  // a 16-bit int
    EXPECT_EQ("65535", fmt("%u", -1));
    EXPECT_EQ("70000 -70000 4294967295", fmt("%lu %ld %lu", 70000UL, -70000L, 0xFFFFFFFFUL));
    EXPECT_EQ("ff FF dead1234", fmt("%x %X %lx", 255, 255, 0xDEAD1234UL));
    EXPECT_EQ("[  42][42  ][0042][-042][-42 ]", fmt("[%4d][%-4d][%04d][%04d][%-04d]", 42, 42, 42, -42, -42));
    EXPECT_EQ("[ab   ][   ab][x][  y]", fmt("[%-5s][%5s][%c][%3c]", "ab", "ab", 'x', 'y'));
    EXPECT_EQ("100% \xE9t\xE9", fmt("100%% %s", "\xE9t\xE9"));
    EXPECT_EQ("plain", fmt("plain"));
}

TEST(Wsprintf, WritesAtMost1024BytesLikeWindows) {
    std::string longText(2000, 'a');
    char buf[2100];
    memset(buf, 'Z', sizeof buf);
    int n = wsprintf(buf, "%s%s", longText.c_str(), "tail");
    EXPECT_EQ(1023, n);
    EXPECT_EQ(0, buf[1023]);
    EXPECT_EQ('Z', buf[1024]);
    EXPECT_EQ(std::string(1023, 'a'), std::string(buf));
}

TEST(MulDivTest, RoundsAndGuards) {
    struct Case {
        int a, b, c, expected;
    } cases[] = {
        {6, 4, 4, 6},     // a dialog unit in pixels: 6 * 4 / 4
        {7, 6, 4, 11},    // 10.5 rounds up
        {5, 13, 8, 8},    // 8.125
        {-7, 6, 4, -11},  // half away from zero
        {7, -6, -4, 11}, {1, 1, 3, 0},
        {2, 1, 3, 1},    {100000, 100000, 100000, 100000},  // the product needs 64 bits
        {1, 1, 0, -1},   {INT32_MAX, 4, 1, -1},
    };
    for (const Case &c : cases) EXPECT_EQ(c.expected, MulDiv(c.a, c.b, c.c)) << c.a << "*" << c.b << "/" << c.c;
}

TEST(CodePage, UnicodeMappingOfTheHighControls) {
    EXPECT_EQ(0x20ACu, plat::AnsiToUnicode(0x80));  // €
    EXPECT_EQ(0x2019u, plat::AnsiToUnicode(0x92));  // ’
    EXPECT_EQ(0x0178u, plat::AnsiToUnicode(0x9F));  // Ÿ
    EXPECT_EQ(0x81u, plat::AnsiToUnicode(0x81));    // undefined: itself
    EXPECT_EQ(0xE9u, plat::AnsiToUnicode(0xE9));
    // Every byte round-trips.
    for (int c = 0; c < 256; ++c) EXPECT_EQ(c, plat::UnicodeToAnsi(plat::AnsiToUnicode(uint8_t(c))));
    EXPECT_EQ(-1, plat::UnicodeToAnsi(0x80));    // the byte 0x80 is €, not U+0080
    EXPECT_EQ(-1, plat::UnicodeToAnsi(0x0100));  // Ā
    EXPECT_EQ(-1, plat::UnicodeToAnsi(0x1F600));
}

TEST(CodePage, Utf8ToAnsiAndBack) {
    std::string ansi;
    ASSERT_TRUE(plat::Utf8ToAnsi("Caf\xC3\xA9 \xE2\x82\xAC \xC5\xB8 \xE2\x80\x99", &ansi));
    EXPECT_EQ("Caf\xE9 \x80 \x9F \x92", ansi);
    EXPECT_EQ("Caf\xC3\xA9 \xE2\x82\xAC \xC5\xB8 \xE2\x80\x99", plat::AnsiToUtf8(ansi.c_str()));
    EXPECT_EQ("Caf", plat::AnsiToUtf8(ansi.c_str(), 3));
    EXPECT_EQ(std::string("a\0b", 3), plat::AnsiToUtf8("a\0b", 3));

    // A character the code page lacks (Greek alpha), and broken UTF-8.
    ansi = "kept?";
    EXPECT_FALSE(plat::Utf8ToAnsi("x\xCE\xB1y", &ansi));
    EXPECT_EQ("", ansi);
    EXPECT_FALSE(plat::Utf8ToAnsi("\xE9", &ansi));      // a lone Latin-1 byte
    EXPECT_FALSE(plat::Utf8ToAnsi("\xC0\xA9", &ansi));  // overlong
    EXPECT_FALSE(plat::Utf8ToAnsi("\xE2\x82", &ansi));  // cut short
    ASSERT_TRUE(plat::Utf8ToAnsi("", &ansi));
    EXPECT_EQ("", ansi);
}

}  // namespace
