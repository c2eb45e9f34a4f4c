// What the font layer keeps per font: metrics and the 1-bit mask of each of
// the 256 ANSI glyphs, whichever source (TrueType or built-in) drew them.
#pragma once

#include <memory>
#include <vector>

#include "truetype/truetype.h"

namespace plat::font {

// A font as the cache knows it: the point size within bounds, "System" bold.
struct Size {
    int points;
    bool bold;
};
Size SizeOf(const char *face, int points, bool bold);

// The TrueType font of a size from the rasteriser module (font.cpp),
// completed: widths, and boxes for what the face cannot draw. Leaves
// *font null when no face can be had; false when the module itself cannot
// be loaded, which it has said on stderr.
bool LoadTrueType(Size size, std::unique_ptr<Font> *font);

// What the child of Prefetch made (font_prefetch.cpp): each size with its
// font, null where no face could be had. Waits for the child to end; once,
// empty when Prefetch did not run or the child made nothing.
struct Prefetched {
    Size size;
    std::unique_ptr<Font> font;
};
std::vector<Prefetched> TakePrefetched();

// Fills f with the built-in bitmap font (bold: every ink pixel smeared one
// pixel to the right, one pixel wider).
void BuildBuiltin(Font *f, bool bold);
// Average width, max width: computed from the glyphs alike for every source.
void ComputeWidths(Font *f);

}  // namespace plat::font
