// The TrueType rasteriser, the module wubrix-truetype.so: a sans serif
// found through fontconfig, sized to Windows' dialog base units and
// rendered by SDL_ttf without smoothing into 1-bit masks.

#include <SDL2/SDL_ttf.h>
#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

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

TTF_Font *OpenFace(const FaceFile &face, int pixels) {
    static bool ready = TTF_WasInit() || TTF_Init() == 0;
    if (!ready) return nullptr;
    // At 72 dpi a point is a pixel: the size is the em in pixels.
    TTF_Font *ttf = TTF_OpenFontIndexDPI(face.path.c_str(), pixels, face.index, 72, 72);
    if (!ttf) return nullptr;
    // The face's own hinting, rendered to one bit, gives the crispest
    // small sizes (the hinting meant for one-bit output distorts them).
    TTF_SetFontHinting(ttf, TTF_HINTING_NORMAL);
    TTF_SetFontKerning(ttf, 0);
    if (face.embolden) TTF_SetFontStyle(ttf, TTF_STYLE_BOLD);
    return ttf;
}

// Windows' line height (ascent plus descent, accents included) is what the
// face gives as its line spacing; SDL_ttf's own height is just the em for
// some faces.
int LineHeight(TTF_Font *ttf) { return std::max(TTF_FontHeight(ttf), TTF_FontLineSkip(ttf)); }

int AlphabetWidth(TTF_Font *ttf) {
    int sum = 0;
    for (const char *p = kAlphabet; *p; p++) {
        int advance = 0;
        TTF_GlyphMetrics32(ttf, static_cast<uint8_t>(*p), nullptr, nullptr, nullptr, nullptr, &advance);
        sum += advance;
    }
    return sum;
}

// The em size in pixels whose line height and rounded average character
// width come closest to Windows' base units at the point size; ties go to
// the size whose unrounded average is closer.
int FitPixelSize(TTF_Font *ttf, int points) {
    const double wantWidth = kBaseWidthAt8 * points / 8, wantHeight = kBaseHeightAt8 * points / 8;
    int best = 0;
    double bestScore = 0, bestTie = 0;
    for (int px = std::max(1, static_cast<int>(wantHeight / 2)); px <= wantHeight * 2 + 1; px++) {
        if (TTF_SetFontSizeDPI(ttf, px, 72, 72) != 0) continue;
        const double average = AlphabetWidth(ttf) / 52.0;
        const double heightError = std::fabs(LineHeight(ttf) - wantHeight);
        const double score = std::fabs(std::lround(average) - wantWidth) + heightError;
        const double tie = std::fabs(average - wantWidth) + heightError;
        if (!best || score < bestScore || (score == bestScore && tie < bestTie)) {
            best = px;
            bestScore = score;
            bestTie = tie;
        }
    }
    return best;
}

bool HasGlyph(TTF_Font *ttf, uint32_t cp) {
    if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) return false;  // controls
    return TTF_GlyphIsProvided32(ttf, cp) != 0;
}

bool CoversAlphabet(TTF_Font *ttf) {
    for (const char *p = kAlphabet; *p; p++)
        if (!HasGlyph(ttf, static_cast<uint8_t>(*p))) return false;
    return true;
}

// Renders one glyph without smoothing and keeps its inked box. top is
// relative to the baseline until the font's ascent is settled.
void RenderGlyph(TTF_Font *ttf, uint32_t cp, Glyph *g) {
    int minX = 0, maxX = 0, minY = 0, maxY = 0;
    TTF_GlyphMetrics32(ttf, cp, &minX, &maxX, &minY, &maxY, &g->advance);
    SDL_Surface *s = TTF_RenderGlyph32_Solid(ttf, cp, SDL_Color{255, 255, 255, 255});
    if (!s) return;
    // SDL_ttf puts the baseline at the font's ascent, lower by what the glyph
    // rises above it, and the pen at the left edge, right by what the glyph
    // reaches left of it.
    const int ascent = TTF_FontAscent(ttf);
    const int baseRow = ascent + std::max(0, maxY - ascent), penCol = std::max(0, -minX);
    const auto *px = static_cast<const uint8_t *>(s->pixels);
    int x0 = s->w, x1 = -1, y0 = s->h, y1 = -1;
    for (int y = 0; y < s->h; y++)
        for (int x = 0; x < s->w; x++)
            if (px[y * s->pitch + x]) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    if (x1 >= 0) {
        g->left = x0 - penCol;
        g->top = y0 - baseRow;
        g->width = x1 - x0 + 1;
        g->height = y1 - y0 + 1;
        g->ink.resize(g->width * g->height);
        for (int y = 0; y < g->height; y++)
            for (int x = 0; x < g->width; x++) g->ink[y * g->width + x] = px[(y0 + y) * s->pitch + x0 + x] != 0;
    }
    SDL_FreeSurface(s);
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

void BuildFromFace(TTF_Font *ttf, const uint32_t *codepoints, Font *f, bool *missing) {
    f->height = LineHeight(ttf);
    // How far accented capitals rise above the baseline and descenders drop below it.
    int rise = 0, drop = 0;
    for (int c = 0; c < 256; c++) {
        Glyph &g = f->glyphs[c];
        missing[c] = !HasGlyph(ttf, codepoints[c]);
        if (missing[c]) continue;
        RenderGlyph(ttf, codepoints[c], &g);
        if (g.ink.empty()) continue;
        rise = std::max(rise, -g.top);
        if (c == 'g' || c == 'j' || c == 'p' || c == 'q' || c == 'y') drop = std::max(drop, g.top + g.height);
    }
    // SDL_ttf's ascent often leaves a spare row under the descenders while
    // accents rise above the line: move the baseline down into it. What
    // still sticks out (a long cedilla) is cut off at the line.
    f->ascent = std::max(TTF_FontAscent(ttf), std::min(rise, f->height - drop));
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
        TTF_Font *ttf = OpenFace(regular, 12);
        if (!ttf) continue;
        if (!CoversAlphabet(ttf)) {  // a symbol font matched for want of better
            TTF_CloseFont(ttf);
            continue;
        }
        // Sized on the regular face, so bold text keeps the regular height.
        const int pixels = FitPixelSize(ttf, points);
        if (bold) {
            FaceFile boldFace;
            if (!MatchFace(regular.family.c_str(), true, false, &boldFace)) {
                boldFace = regular;
                boldFace.embolden = true;
            }
            TTF_CloseFont(ttf);
            ttf = OpenFace(boldFace, pixels);
            if (!ttf) continue;
        }
        if (!pixels || TTF_SetFontSizeDPI(ttf, pixels, 72, 72) != 0) {
            TTF_CloseFont(ttf);
            continue;
        }
        BuildFromFace(ttf, codepoints, font, missing);
        TTF_CloseFont(ttf);
        return true;
    }
    return false;
}

}  // namespace plat::font
