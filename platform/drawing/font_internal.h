// What the font layer keeps per font: metrics and the 1-bit mask of each of
// the 256 ANSI glyphs, whichever source (TrueType or built-in) drew them.
#pragma once

#include "truetype/truetype.h"

namespace plat::font {


// Fills f with the built-in bitmap font (bold: every ink pixel smeared one
// pixel to the right, one pixel wider).
void BuildBuiltin(Font *f, bool bold);
// Average width, max width: computed from the glyphs alike for every source.
void ComputeWidths(Font *f);

}  // namespace plat::font
