// The encoded form of the password: the guarded mix, the two passes, and
// the upper-casing in front of them.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "password/password.h"

namespace {

// The values a mix may write, listed as ranges rather than derived from the
// code: 33..126 without '=', '[' and ']'; 145 and 146; 160..255.
bool Accepted(int t) {
    if (t >= 33 && t <= 126) return t != '=' && t != '[' && t != ']';
    return t == 145 || t == 146 || t >= 160;
}

std::string Encoded(std::string text) {
    EncodePassword(&text[0]);
    return text;
}

std::string Scrambled(std::string text) {
    ScramblePassword(&text[0]);
    return text;
}

std::string Bytes(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s += char(b);
    return s;
}

// Texts of every length from 0 to 300 (past the 8 bits in which the length
// and the positions are mixed), with bytes 1..255 in any mixture.
std::vector<std::string> SampleTexts() {
    std::mt19937 gen(1234);
    std::uniform_int_distribution<int> byte(1, 255);
    std::vector<std::string> texts;
    for (int length = 0; length <= 300; length++) {
        for (int k = 0; k < (length <= 21 ? 40 : 2); k++) {
            std::string s;
            for (int i = 0; i < length; i++) s += char(byte(gen));
            texts.push_back(s);
        }
    }
    return texts;
}

TEST(MixPasswordChar, WritesOnlyAcceptedValuesAndUsesTheLowByteOfK) {
    int accepted = 0;
    for (int t = 0; t < 256; t++) accepted += Accepted(t);
    ASSERT_EQ(accepted, 189);

    for (int c = 0; c < 256; c++) {
        for (int k = 0; k < 256; k++) {
            int t = c ^ k;
            BYTE working = BYTE(c);
            BOOL took = MixPasswordChar(&working, WORD(k));
            EXPECT_EQ(took, Accepted(t) ? TRUE : FALSE) << c << " ^ " << k;
            EXPECT_EQ(working, Accepted(t) ? t : c) << c << " ^ " << k;

            BYTE high = BYTE(c);
            MixPasswordChar(&high, WORD(0xAB00 | k));
            EXPECT_EQ(high, working) << "high bits of k must not count";
        }
    }
}

TEST(MixPasswordChar, MixWithZeroNeverChangesTheByte) {
    for (int c = 0; c < 256; c++) {
        BYTE working = BYTE(c);
        MixPasswordChar(&working, 0);
        EXPECT_EQ(working, c);
        MixPasswordChar(&working, 0x300);
        EXPECT_EQ(working, c);
    }
}

// Worked by hand with PasswordStartMask 0xA5 (the table holds for that
// constant only).
//
// "A": n = 1, one pass with two mixes. 0x41 ^ 1 = 0x40 '@' (accepted);
//   0x40 ^ 0xA5 = 0xE5 (accepted). Result 0xE5.
// "AB": n = 2.
//   pass 0, j = 0: 0x41 ^ 2 = 0x43; ^ 0xA5 = 0xE6.          text E6 42
//   pass 0, j = 1: 0x42 ^ 2 = 0x40; ^ 1 = 0x41; ^ E6 = 0xA7. text E6 A7
//   pass 1, j = 1: 0xA7 ^ 2 = 0xA5; ^ 0xA5 = 0x00 refused, stays 0xA5.
//   pass 1, j = 0: 0xE6 ^ 2 = 0xE4; ^ 0 = 0xE4 (no change); ^ A5 = 0x41.
//   Result 41 A5, "A" followed by the yen sign.
// "!": 0x21 ^ 1 = 0x20 (blank) refused; 0x21 ^ 0xA5 = 0x84 refused: the
//   one position keeps its typed character.
struct Vector {
    const char *typed;
    std::string encoded;
};

TEST(EncodePassword, KnownVectors) {
    ASSERT_EQ(PasswordStartMask, 0xA5);
    const Vector vectors[] = {
        {"", ""},
        {"A", Bytes({0xE5})},
        {"a", Bytes({0xE5})},
        {"!", "!"},
        {"AB", Bytes({0x41, 0xA5})},
        {"abc", Bytes({0xE4, 0xE6, 0x43})},
        {"SECRET", Bytes({0xB2, 0x44, 0xF1, 0xF4, 0x53, 0xB4})},
        {"hunter2", Bytes({0xC3, 0x2E, 0x91, 0x66, 0xC0, 0x27, 0x91})},
        {"\xE9", Bytes({0x6D})},  // é, upper-cased to É (0xC9) first
        {"password12345678901Z", Bytes({0xB3, 0x46, 0xE6, 0xE8, 0x4B, 0xA8, 0xA1, 0x4A, 0xF7, 0xC6,
                                        0xF4, 0xC7, 0xEC, 0xD9, 0xEF, 0xD8, 0xE0, 0xC9, 0xF9, 0xC8})},
    };
    for (const Vector &v : vectors) EXPECT_EQ(Encoded(v.typed), v.encoded) << v.typed;
}

TEST(ScramblePassword, KeepsLengthAndWritesNoZeroOrRefusedByte) {
    for (const std::string &text : SampleTexts()) {
        std::string out = Scrambled(text);
        ASSERT_EQ(std::strlen(out.c_str()), text.size()) << "a zero byte was written";
        for (size_t j = 0; j < out.size(); j++) {
            // A refused value can only be the typed byte itself, left where
            // every mix at that position was refused.
            if (!Accepted(BYTE(out[j]))) {
                EXPECT_EQ(out[j], text[j]) << "position " << j;
            }
        }
        EXPECT_EQ(Scrambled(text), out) << "not deterministic";
    }
}

TEST(ScramblePassword, OneCharacterGetsTwoMixesWithOneThenTheMask) {
    for (int c = 1; c < 256; c++) {
        BYTE expected = BYTE(c);
        MixPasswordChar(&expected, 1);
        MixPasswordChar(&expected, PasswordStartMask);
        EXPECT_EQ(BYTE(Scrambled(std::string(1, char(c)))[0]), expected) << c;
    }
}

TEST(ScramblePassword, EmptyTextStaysEmpty) {
    char text[4] = {0, 'x', 'y', 0};
    ScramblePassword(text);
    EXPECT_EQ(text[0], 0);
    EXPECT_EQ(text[1], 'x');  // nothing past the terminator is touched
}

TEST(EncodePassword, LetterCaseOfAToZDoesNotCount) {
    for (const std::string &text : SampleTexts()) {
        std::string lower = text, upper = text;
        for (char &ch : lower)
            if (ch >= 'A' && ch <= 'Z') ch += 'a' - 'A';
        for (char &ch : upper)
            if (ch >= 'a' && ch <= 'z') ch -= 'a' - 'A';
        EXPECT_EQ(Encoded(lower), Encoded(upper));
    }
}

TEST(EncodePassword, UpperCasesLettersAbove127BeforeScrambling) {
    struct Case {
        const char *lower, *upper;
    } cases[] = {
        {"\xE9", "\xC9"},  // é É
        {"gr\xF6\xDF"
         "e",
         "GR\xD6\xDF"
         "E"},  // größe: ö to Ö, ß has no capital
        {"c\x9C"
         "ur",
         "C\x8C"
         "UR"},  // œ Œ
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Encoded(c.lower), Scrambled(c.upper)) << c.upper;
        EXPECT_EQ(Encoded(c.upper), Scrambled(c.upper)) << c.upper;
    }
    // The division sign sits among the small letters but is not one.
    EXPECT_EQ(Encoded("\xF7"), Scrambled("\xF7"));
    EXPECT_NE(Encoded("\xF7"), Scrambled("\xD7"));
}

}  // namespace
