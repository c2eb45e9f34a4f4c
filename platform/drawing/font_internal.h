// What the font layer keeps per font: metrics and the 1-bit mask of each of
// the 256 ANSI glyphs, whichever source (TrueType or built-in) drew them.
#pragma once

#include <cstdint>
#include <vector>

namespace plat::font {

// The letters whose average width is a font's average character width.
inline constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

struct Glyph {
    int advance = 0;
    // The mask's top-left corner relative to the pen: x from the pen
    // position, y from the top of the line.
    int left = 0, top = 0;
    int width = 0, height = 0;
    std::vector<uint8_t> ink;  // width * height, 1 where the glyph has ink
};

struct Font {
    int height = 0, ascent = 0, aveCharWidth = 0, maxCharWidth = 0;
    bool builtin = false;
    Glyph glyphs[256];
};

// Fills f with the built-in bitmap font (bold: every ink pixel smeared one
// pixel to the right, one pixel wider).
void BuildBuiltin(Font *f, bool bold);
// Average width, max width: computed from the glyphs alike for every source.
void ComputeWidths(Font *f);

}  // namespace plat::font
