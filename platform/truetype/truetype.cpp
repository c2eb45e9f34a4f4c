// The TrueType rasteriser, the module wubrix-truetype.so: a sans serif
// found through fontconfig, sized to Windows' dialog base units and
// rendered by FreeType without smoothing into 1-bit masks. Text is drawn
// from these masks a character at a time, so nothing is ever shaped.

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "backend/module.h"
#include "build_id.h"
#include "truetype/truetype.h"

WUBRIX_MODULE_EXPORT const char WubrixModuleBuild[] = WUBRIX_BUILD_ID;

namespace plat::font {
namespace {

// Windows' base units of the 8-point dialog font at 96 dpi.
constexpr double kBaseWidthAt8 = 6, kBaseHeightAt8 = 13;

// Faces with good hinting at small sizes, best first; the last asks
// fontconfig for whatever sans serif it likes best.
const char *const kFamilies[] = {"Liberation Sans", "DejaVu Sans", "sans-serif"};

struct FaceFile {
    std::string path, family;
    int index = 0;
    bool embolden = false;  // fontconfig has no bold file of the family
};

// Asks fontconfig for family at the given weight. A named family must be
// matched by name, not by fontconfig's substitute for it.
bool MatchFace(const char *family, bool bold, bool anyFamily, FaceFile *out) {
    // fontconfig's configuration lives until the process ends. It is not
    // given back with FcFini: other libraries in the process (those of
    // SDL's Wayland driver) still hold caches of it then, and FcFini
    // aborts on those.
    static bool ready = FcInit();
    if (!ready) return false;
    FcPattern *pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern *match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;

    bool ok = false;
    FcChar8 *file = nullptr, *matched = nullptr;
    FcBool outline = FcFalse;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
        FcPatternGetString(match, FC_FAMILY, 0, &matched) == FcResultMatch &&
        FcPatternGetBool(match, FC_OUTLINE, 0, &outline) == FcResultMatch && outline) {
        ok = anyFamily;
        for (int i = 0; !ok && FcPatternGetString(match, FC_FAMILY, i, &matched) == FcResultMatch; i++)
            ok = strcasecmp(reinterpret_cast<const char *>(matched), family) == 0;
    }
    if (ok) {
        FcPatternGetString(match, FC_FAMILY, 0, &matched);
        out->path = reinterpret_cast<const char *>(file);
        out->family = reinterpret_cast<const char *>(matched);
        out->index = 0;
        FcPatternGetInteger(match, FC_INDEX, 0, &out->index);
        int weight = FC_WEIGHT_REGULAR;
        FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
        FcBool embolden = FcFalse;
        FcPatternGetBool(match, FC_EMBOLDEN, 0, &embolden);
        out->embolden = bold && (embolden || weight < FC_WEIGHT_DEMIBOLD);
    }
    FcPatternDestroy(match);
    return ok;
}

// FreeType's 26.6 fixed point rounded up to whole pixels.
int Ceil26_6(FT_Pos v) { return static_cast<int>((v + 63) & -64) / 64; }

// A face at an em size in pixels, with the metrics the layout needs.
struct Face {
    FT_Face ft = nullptr;
    bool embolden = false;
    int ascent = 0, lineHeight = 0;
    int overhang = 0;  // what emboldening widens each glyph by

    ~Face() {
        if (ft) FT_Done_Face(ft);
    }

    bool Open(const FaceFile &file) {
        static FT_Library library = nullptr;
        if (!library && FT_Init_FreeType(&library) != 0) return false;
        embolden = file.embolden;
        return FT_New_Face(library, file.path.c_str(), file.index, &ft) == 0 && FT_IS_SCALABLE(ft);
    }

    // Windows' line height (ascent plus descent, accents included) is what
    // the face gives as its line spacing, or its ascender to its descender
    // where that is more.
    bool SetPixels(int pixels) {
        // At 72 dpi a point is a pixel: the size is the em in pixels.
        if (FT_Set_Char_Size(ft, 0, pixels * 64, 72, 72) != 0) return false;
        const FT_Fixed scale = ft->size->metrics.y_scale;
        ascent = Ceil26_6(FT_MulFix(ft->ascender, scale));
        lineHeight =
            std::max(Ceil26_6(FT_MulFix(ft->ascender - ft->descender, scale)), Ceil26_6(FT_MulFix(ft->height, scale)));
        overhang = embolden ? ft->size->metrics.y_ppem / 10 : 0;
        return true;
    }

    // Loads a glyph hinted by the face's own instructions (the hinting
    // meant for one-bit output distorts small sizes); false when it has none.
    bool Load(uint32_t cp) {
        const FT_UInt index = FT_Get_Char_Index(ft, cp);
        return index && FT_Load_Glyph(ft, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL) == 0;
    }

    int Advance(uint32_t cp) { return Load(cp) ? Ceil26_6(ft->glyph->metrics.horiAdvance) + overhang : 0; }
};

int AlphabetWidth(Face &face) {
    int sum = 0;
    for (const char *p = kAlphabet; *p; p++) sum += face.Advance(static_cast<uint8_t>(*p));
    return sum;
}

// The em size in pixels whose line height and rounded average character
// width come closest to Windows' base units at the point size; ties go to
// the size whose unrounded average is closer, then to the smaller size.
// The sizes are measured closest line height first: once one is found, a
// size whose line height alone is further off cannot win and is not
// measured.
int FitPixelSize(Face &face, int points) {
    const double wantWidth = kBaseWidthAt8 * points / 8, wantHeight = kBaseHeightAt8 * points / 8;
    struct Size {
        int px;
        double heightError;
    };
    std::vector<Size> sizes;
    for (int px = std::max(1, static_cast<int>(wantHeight / 2)); px <= wantHeight * 2 + 1; px++)
        if (face.SetPixels(px)) sizes.push_back({px, std::fabs(face.lineHeight - wantHeight)});
    std::sort(sizes.begin(), sizes.end(), [](const Size &a, const Size &b) {
        return a.heightError < b.heightError || (a.heightError == b.heightError && a.px < b.px);
    });
    int best = 0;
    double bestScore = 0, bestTie = 0;
    for (const Size &size : sizes) {
        if (best && size.heightError > bestScore) break;
        face.SetPixels(size.px);
        const double average = AlphabetWidth(face) / 52.0;
        const double score = std::fabs(std::lround(average) - wantWidth) + size.heightError;
        const double tie = std::fabs(average - wantWidth) + size.heightError;
        if (!best || score < bestScore ||
            (score == bestScore && (tie < bestTie || (tie == bestTie && size.px < best)))) {
            best = size.px;
            bestScore = score;
            bestTie = tie;
        }
    }
    return best;
}

bool HasGlyph(Face &face, uint32_t cp) {
    if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) return false;  // controls
    return FT_Get_Char_Index(face.ft, cp) != 0;
}

bool CoversAlphabet(Face &face) {
    for (const char *p = kAlphabet; *p; p++)
        if (!HasGlyph(face, static_cast<uint8_t>(*p))) return false;
    return true;
}

// Whether pixel x of a row of FreeType's bitmap is ink: set in a one-bit
// bitmap, at least half dark in an embedded grey one.
bool Inked(const FT_Bitmap &b, const uint8_t *row, int x) {
    switch (b.pixel_mode) {
    case FT_PIXEL_MODE_MONO: return row[x / 8] & (0x80 >> (x % 8));
    case FT_PIXEL_MODE_GRAY2: return ((row[x / 4] >> (6 - 2 * (x % 4))) & 3) >= 2;
    case FT_PIXEL_MODE_GRAY4: return ((row[x / 2] >> (4 - 4 * (x % 2))) & 15) >= 8;
    case FT_PIXEL_MODE_GRAY: return row[x] >= 0x80;
    default: return false;
    }
}

// Renders one glyph without smoothing and keeps its inked box. top is
// relative to the baseline until the font's ascent is settled. An
// emboldened glyph has each row smeared right by the overhang.
void RenderGlyph(Face &face, uint32_t cp, Glyph *g) {
    if (!face.Load(cp)) return;
    FT_GlyphSlot slot = face.ft->glyph;
    g->advance = Ceil26_6(slot->metrics.horiAdvance) + face.overhang;
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) return;
    const FT_Bitmap &b = slot->bitmap;
    const int w = b.width ? static_cast<int>(b.width) + face.overhang : 0, h = b.width ? b.rows : 0;
    std::vector<uint8_t> px(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; y++) {
        const uint8_t *row = b.buffer + static_cast<long>(y) * b.pitch;
        uint8_t *line = &px[static_cast<size_t>(y) * w];
        for (int x = 0; x < static_cast<int>(b.width); x++) line[x] = Inked(b, row, x);
        for (int pass = 0; pass < face.overhang; pass++)
            for (int x = w - 1; x > 0; x--) line[x] |= line[x - 1];
    }
    int x0 = w, x1 = -1, y0 = h, y1 = -1;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            if (px[y * w + x]) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    if (x1 < 0) return;
    g->left = slot->bitmap_left + x0;
    g->top = y0 - slot->bitmap_top;
    g->width = x1 - x0 + 1;
    g->height = y1 - y0 + 1;
    g->ink.resize(g->width * g->height);
    for (int y = 0; y < g->height; y++) std::copy_n(&px[(y0 + y) * w + x0], g->width, &g->ink[y * g->width]);
}

// Keeps only the rows of g inside the line, as Windows' fonts have them.
void CropToLine(Glyph *g, int height) {
    const int from = std::max(0, -g->top), to = std::min(g->height, height - g->top);
    if (from == 0 && to == g->height) return;
    if (to <= from) {
        g->ink.clear();
        g->width = g->height = 0;
        return;
    }
    g->ink.erase(g->ink.begin() + to * g->width, g->ink.end());
    g->ink.erase(g->ink.begin(), g->ink.begin() + from * g->width);
    g->top += from;
    g->height = to - from;
}

void BuildFromFace(Face &face, const uint32_t *codepoints, Font *f, bool *missing) {
    f->height = face.lineHeight;
    // How far accented capitals rise above the baseline and descenders drop below it.
    int rise = 0, drop = 0;
    for (int c = 0; c < 256; c++) {
        Glyph &g = f->glyphs[c];
        missing[c] = !HasGlyph(face, codepoints[c]);
        if (missing[c]) continue;
        RenderGlyph(face, codepoints[c], &g);
        if (g.ink.empty()) continue;
        rise = std::max(rise, -g.top);
        if (c == 'g' || c == 'j' || c == 'p' || c == 'q' || c == 'y') drop = std::max(drop, g.top + g.height);
    }
    // The face's ascent often leaves a spare row under the descenders while
    // accents rise above the line: move the baseline down into it. What
    // still sticks out (a long cedilla) is cut off at the line.
    f->ascent = std::max(face.ascent, std::min(rise, f->height - drop));
    for (Glyph &g : f->glyphs) {
        g.top += f->ascent;
        CropToLine(&g, f->height);
    }
}

}  // namespace

// The module's entry (truetype.h).
WUBRIX_MODULE_EXPORT bool WubrixRasteriseFace(int points, bool bold, const uint32_t *codepoints, Font *font,
                                              bool *missing) {
    for (const char *family : kFamilies) {
        const bool anyFamily = family == kFamilies[std::size(kFamilies) - 1];
        FaceFile regular;
        if (!MatchFace(family, false, anyFamily, &regular)) continue;
        Face face;
        if (!face.Open(regular) || !CoversAlphabet(face)) continue;  // a symbol font matched for want of better
        // Sized on the regular face, so bold text keeps the regular height.
        const int pixels = FitPixelSize(face, points);
        Face boldFace;
        if (bold) {
            FaceFile file;
            if (!MatchFace(regular.family.c_str(), true, false, &file)) {
                file = regular;
                file.embolden = true;
            }
            if (!boldFace.Open(file)) continue;
        }
        Face &use = bold ? boldFace : face;
        if (!pixels || !use.SetPixels(pixels)) continue;
        BuildFromFace(use, codepoints, font, missing);
        return true;
    }
    return false;
}

}  // namespace plat::font
