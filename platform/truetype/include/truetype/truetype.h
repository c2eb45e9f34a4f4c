// The TrueType rasteriser's entry. It is a module of its own
// (wubrix-truetype.so), so that only a process that draws text loads
// fontconfig and FreeType.
#pragma once

#include <cstdint>

#include <vector>

#include "backend/module.h"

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

#define WUBRIX_TRUETYPE_MODULE "wubrix-truetype.so"
#define WUBRIX_TRUETYPE_ENTRY "WubrixRasteriseFace"

// Fills font from the sans serif face closest to Windows' dialog font at a
// Windows point size (96 dpi), bold or not, sized so that its line height
// and average character width give Windows' dialog base units: the line
// height, the ascent, and the glyph of each of the 256 characters, whose
// Unicode code points are given, cut to the line. missing[c] is set for
// each character the face cannot draw, whose glyph is left empty. The
// widths are the caller's to compute. False when no face can be loaded.
typedef bool RasteriseFace(int points, bool bold, const uint32_t *codepoints, Font *font, bool *missing);
// The module's entry, which is one.
WUBRIX_MODULE_EXPORT RasteriseFace WubrixRasteriseFace;

}  // namespace plat::font
