// The font layer: base units, advances against ink, clipping, the built-in
// fallback and the ANSI characters above 127.

#include "drawing/font.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using plat::Rect;
using namespace plat::font;

namespace {

constexpr uint8_t kPaper = 0x12, kInk = 0xFE;

// A pixel buffer with a row pitch wider than the drawing area, so that
// writes past the right edge of a clip show up.
struct Canvas {
    static constexpr int kWidth = 200, kHeight = 40, kPitch = 256;
    std::vector<uint8_t> px = std::vector<uint8_t>(kPitch * kHeight, kPaper);

    uint8_t at(int x, int y) const { return px[y * kPitch + x]; }
    void Draw(const Font *f, int x, int y, const std::string &text, const std::vector<Rect> &clips) {
        plat::font::Draw(f, px.data(), kPitch, x, y, text.data(), static_cast<int>(text.size()), kInk, clips.data(),
                         static_cast<int>(clips.size()));
    }
    void Draw(const Font *f, int x, int y, const std::string &text) {
        Draw(f, x, y, text, {Rect{0, 0, kWidth, kHeight}});
    }
    // The inked box; left > right when there is no ink.
    Rect Ink() const {
        Rect box{kPitch, kHeight, -1, -1};
        for (int y = 0; y < kHeight; y++)
            for (int x = 0; x < kPitch; x++)
                if (at(x, y) != kPaper) {
                    box.left = std::min(box.left, x), box.right = std::max(box.right, x + 1);
                    box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y + 1);
                }
        return box;
    }
};

Font *Dialog() { return Open("MS Sans Serif", 8, false); }

struct NamedFont {
    const char *name;
    Font *(*open)();
};

const NamedFont kFonts[] = {
    {"TrueType", Dialog},
    {"TrueTypeBold", [] { return Open("Helv", 8, true); }},
    {"Builtin", [] { return OpenBuiltin(false); }},
    {"BuiltinBold", [] { return OpenBuiltin(true); }},
};

void PrintTo(const NamedFont &font, std::ostream *os) { *os << font.name; }

class EachFont : public testing::TestWithParam<NamedFont> {};

INSTANTIATE_TEST_SUITE_P(Font, EachFont, testing::ValuesIn(kFonts),
                         [](const testing::TestParamInfo<NamedFont> &info) { return std::string(info.param.name); });

std::string Printable() {
    std::string s;
    for (int c = 0x21; c < 0x7F; c++) s += static_cast<char>(c);
    return s;
}

bool SansSerifInstalled() {
    FcInit();
    FcPattern *p = FcNameParse(reinterpret_cast<const FcChar8 *>("sans-serif"));
    FcConfigSubstitute(nullptr, p, FcMatchPattern);
    FcDefaultSubstitute(p);
    FcResult r;
    FcPattern *m = FcFontMatch(nullptr, p, &r);
    FcPatternDestroy(p);
    FcChar8 *file = nullptr;
    const bool found = m && FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch;
    if (m) FcPatternDestroy(m);
    return found;
}

}  // namespace

TEST(FontOpen, DialogFontGivesWindowsBaseUnitsAt8Points) {
    if (!SansSerifInstalled()) GTEST_SKIP() << "no TrueType font installed";
    Font *f = Dialog();
    EXPECT_FALSE(IsBuiltin(f));
    EXPECT_NEAR(AveCharWidth(f), 6, 1);
    EXPECT_NEAR(Height(f), 13, 1);
    printf("8-point dialog font: %d x %d, ascent %d, widest %d\n", AveCharWidth(f), Height(f), Ascent(f),
           MaxCharWidth(f));
}

TEST(FontOpen, BaseUnitsScaleWithThePointSize) {
    Font *f = Open("MS Sans Serif", 16, false);
    EXPECT_NEAR(AveCharWidth(f), 12, 2);
    EXPECT_NEAR(Height(f), 26, 2);
}

TEST(FontOpen, EveryFaceNameGetsTheSameSansAndSystemIsBold) {
    EXPECT_EQ(Open("Helv", 8, false), Dialog());
    EXPECT_EQ(Open("Courier", 8, false), Dialog());
    EXPECT_EQ(Open("System", 8, false), Open("Helv", 8, true));
    EXPECT_NE(Open("Helv", 8, true), Dialog());
    // Bold keeps the regular line and is wider.
    Font *bold = Open("System", 8, false);
    EXPECT_EQ(Height(bold), Height(Dialog()));
    EXPECT_GT(TextWidth(bold, "Change Password", -1), TextWidth(Dialog(), "Change Password", -1));
}

TEST(FontOpen, BuiltinFontGivesWindowsBaseUnits) {
    EXPECT_TRUE(IsBuiltin(OpenBuiltin(false)));
    EXPECT_NEAR(AveCharWidth(OpenBuiltin(false)), 6, 1);
    EXPECT_EQ(Height(OpenBuiltin(false)), 13);
}

// With fontconfig pointed at a configuration without fonts, every face falls
// back to the built-in font, which still draws all of printable ASCII. Run in
// a fresh process so that fontconfig reads the empty configuration.
TEST(FontOpen, NoFontFileFallsBackToTheBuiltinFont) {
    const std::string conf = testing::TempDir() + "font_test_empty.conf";
    FILE *file = fopen(conf.c_str(), "w");
    ASSERT_TRUE(file);
    fputs("<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n", file);
    fclose(file);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("FONTCONFIG_FILE", conf.c_str(), 1);
            Font *f = Open("MS Sans Serif", 8, false);
            int blank = 0;
            for (char c : Printable()) {
                Canvas canvas;
                canvas.Draw(f, 10, 10, std::string(1, c));
                blank += canvas.Ink().empty();
            }
            fprintf(stderr, "builtin %d, blank %d\n", IsBuiltin(f), blank);
            exit(0);
        },
        testing::ExitedWithCode(0), "builtin 1, blank 0");
}

TEST_P(EachFont, TextWidthIsTheAdvanceDrawMovesBy) {
    Font *f = GetParam().open();
    const std::string texts[] = {"OK", "Cancel", "&Password protected", "Wj", "a b", "\xC9t\xE9"};
    for (const std::string &text : texts) {
        SCOPED_TRACE(text);
        // Drawing the text whole equals drawing it a character at a time,
        // each at the previous one's TextWidth.
        Canvas whole, pieces;
        whole.Draw(f, 5, 5, text + "|");
        int x = 5;
        for (char c : text + "|") {
            pieces.Draw(f, x, 5, std::string(1, c));
            x += TextWidth(f, &c, 1);
        }
        EXPECT_EQ(whole.px, pieces.px);
        EXPECT_EQ(x - 5, TextWidth(f, (text + "|").c_str(), -1));
        // The ink lies within the advance, give or take a pixel of overhang.
        Canvas ink;
        ink.Draw(f, 20, 5, text);
        const Rect box = ink.Ink();
        const int width = TextWidth(f, text.data(), static_cast<int>(text.size()));
        EXPECT_GE(box.left, 20 - 1);
        EXPECT_LE(box.right, 20 + width + 1);
        EXPECT_GE(box.right, 20 + width - 3);
    }
}

TEST_P(EachFont, AmpersandIsAnOrdinaryCharacter) {
    Font *f = GetParam().open();
    EXPECT_EQ(TextWidth(f, "&Speed", 6), TextWidth(f, "&", 1) + TextWidth(f, "Speed", 5));
    Canvas canvas;
    canvas.Draw(f, 10, 10, "&");
    EXPECT_FALSE(canvas.Ink().empty());
}

TEST_P(EachFont, GlyphsStayInsideTheLine) {
    Font *f = GetParam().open();
    const int y = 12;
    for (int c = 1; c < 256; c++) {
        Canvas canvas;
        const char ch = static_cast<char>(c);
        canvas.Draw(f, 10, y, std::string(1, ch));
        const Rect box = canvas.Ink();
        if (box.empty()) continue;
        EXPECT_GE(box.top, y) << "character " << c;
        EXPECT_LE(box.bottom, y + Height(f)) << "character " << c;
    }
    // The baseline is at the ascent: capitals stand on it.
    Canvas h;
    h.Draw(f, 10, y, "H");
    EXPECT_EQ(h.Ink().bottom, y + Ascent(f));
}

TEST_P(EachFont, AnsiLettersAbove127AreDrawn) {
    Font *f = GetParam().open();
    struct Case {
        uint8_t accented;
        char base;
    };
    // é, É, ü, ñ, Å, ç: the accented letter has more ink than its base, above
    // it for the marks, below for the cedilla.
    const Case cases[] = {{0xE9, 'e'}, {0xC9, 'E'}, {0xFC, 'u'}, {0xF1, 'n'}, {0xC5, 'A'}, {0xE7, 'c'}};
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.accented));
        Canvas accented, base;
        accented.Draw(f, 10, 10, std::string(1, static_cast<char>(c.accented)));
        base.Draw(f, 10, 10, std::string(1, c.base));
        const Rect a = accented.Ink(), b = base.Ink();
        ASSERT_FALSE(a.empty());
        if (c.accented == 0xE7)
            EXPECT_GT(a.bottom, b.bottom);
        else
            EXPECT_LT(a.top, b.top);
    }
}

TEST_P(EachFont, MissingCharactersAreABox) {
    Font *f = GetParam().open();
    // A control character and a byte code page 1252 leaves undefined.
    for (const char *missing : {"\x01", "\x81"}) {
        Canvas canvas;
        canvas.Draw(f, 10, 10, missing);
        const Rect box = canvas.Ink();
        ASSERT_FALSE(box.empty());
        for (int x = box.left; x < box.right; x++) {
            EXPECT_EQ(canvas.at(x, box.top), kInk);
            EXPECT_EQ(canvas.at(x, box.bottom - 1), kInk);
        }
        EXPECT_EQ(canvas.at((box.left + box.right) / 2, box.top + 1), kPaper);
    }
}

TEST(BuiltinFont, DrawsEveryPrintableAsciiAndLatin1Letter) {
    Font *f = OpenBuiltin(false);
    Canvas box;
    box.Draw(f, 10, 10, "\x01");
    std::string covered = Printable();
    for (int c = 0xC0; c < 0x100; c++) covered += static_cast<char>(c);
    for (char c : covered) {
        Canvas canvas;
        canvas.Draw(f, 10, 10, std::string(1, c));
        EXPECT_FALSE(canvas.Ink().empty()) << "character " << (c & 0xFF);
        EXPECT_NE(canvas.px, box.px) << "character " << (c & 0xFF) << " is the missing-character box";
    }
}

TEST(BuiltinFont, BoldSmearsOnePixelRight) {
    Canvas regular, bold;
    regular.Draw(OpenBuiltin(false), 10, 10, "l");
    bold.Draw(OpenBuiltin(true), 10, 10, "l");
    const Rect r = regular.Ink(), b = bold.Ink();
    EXPECT_EQ(b.left, r.left);
    EXPECT_EQ(b.right, r.right + 1);
    EXPECT_EQ(TextWidth(OpenBuiltin(true), "l", 1), TextWidth(OpenBuiltin(false), "l", 1) + 1);
}

// Each case clips the same text drawn across the canvas, starting left of
// it; every pixel inside a clip matches the unclipped drawing, every other
// one is untouched.
struct ClipCase {
    const char *name;
    std::vector<Rect> clips;
    bool inks;  // some of the text's ink falls inside the clips
};

[[maybe_unused]] static void PrintTo(const ClipCase &c, std::ostream *os) { *os << c.name; }

class Clipping : public testing::TestWithParam<ClipCase> {};

TEST_P(Clipping, OnlyPixelsInsideTheClipsChange) {
    const std::string text = "Password protected: \xC9t\xE9 gjpq";
    for (const NamedFont &font : kFonts) {
        SCOPED_TRACE(font.name);
        Font *f = font.open();
        Canvas full, clipped;
        full.Draw(f, -3, 4, text);
        clipped.Draw(f, -3, 4, text, GetParam().clips);
        int inked = 0;
        for (int y = 0; y < Canvas::kHeight; y++)
            for (int x = 0; x < Canvas::kPitch; x++) {
                bool inside = false;
                for (const Rect &r : GetParam().clips)
                    inside |= x >= r.left && x < r.right && y >= r.top && y < r.bottom;
                ASSERT_EQ(clipped.at(x, y), inside ? full.at(x, y) : kPaper) << "at " << x << "," << y;
                inked += inside && full.at(x, y) == kInk;
            }
        EXPECT_EQ(inked > 0, GetParam().inks);
    }
}

INSTANTIATE_TEST_SUITE_P(Font, Clipping,
                         testing::Values(ClipCase{"None", {}, false},
                                         ClipCase{"Everything", {{0, 0, Canvas::kWidth, Canvas::kHeight}}, true},
                                         ClipCase{"LeftEdgeOfTheCanvas", {{0, 0, 12, Canvas::kHeight}}, true},
                                         ClipCase{"ThroughTheMiddleOfGlyphs", {{17, 7, 53, 13}}, true},
                                         ClipCase{"TwoApart", {{5, 0, 20, 40}, {60, 8, 90, 12}}, true},
                                         ClipCase{"Overlapping", {{10, 0, 50, 40}, {30, 6, 80, 10}}, true},
                                         ClipCase{"Empty", {{40, 5, 40, 30}}, false},
                                         ClipCase{"AwayFromTheText", {{0, 25, 200, 40}}, false}),
                         [](const testing::TestParamInfo<ClipCase> &info) { return std::string(info.param.name); });
