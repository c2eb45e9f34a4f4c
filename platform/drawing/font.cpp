// The font layer: TrueType faces from the rasteriser module
// (truetype/), loaded with the first font, completed here and cached as
// 1-bit masks, or the built-in bitmap font when no face can be had.

#include "drawing/font.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "backend/cp1252.h"
#include "backend/module.h"
#include "system/system_shared.h"
#include "font_private.h"
#include "testing.h"
#include "truetype/truetype.h"

namespace plat::font {
namespace {

constexpr int kLargestPoints = 144;

// An outlined box, cap height tall, for what the face cannot draw.
void MakeBox(Glyph *g, int advance, int capTop, int baseline) {
    *g = Glyph{};
    g->advance = advance;
    g->width = std::max(3, advance - 1);
    g->height = std::max(3, baseline - capTop);
    g->top = baseline - g->height;
    g->ink.assign(g->width * g->height, 0);
    for (int y = 0; y < g->height; y++)
        for (int x = 0; x < g->width; x++)
            g->ink[y * g->width + x] = y == 0 || x == 0 || y == g->height - 1 || x == g->width - 1;
}

}  // namespace

bool LoadTrueType(Size size, std::unique_ptr<Font> *font) {
    static auto *rasterise =
        reinterpret_cast<RasteriseFace *>(ModuleEntry(WUBRIX_TRUETYPE_MODULE, WUBRIX_TRUETYPE_ENTRY));
    font->reset();
    if (!rasterise) return false;
    uint32_t codepoints[256];
    for (int c = 0; c < 256; c++) codepoints[c] = AnsiToUnicode(static_cast<uint8_t>(c));
    auto f = std::make_unique<Font>();
    bool missing[256] = {};
    if (!rasterise(size.points, size.bold, codepoints, f.get(), missing)) return true;
    ComputeWidths(f.get());
    const Glyph &h = f->glyphs[static_cast<uint8_t>('H')];
    const int capTop = h.ink.empty() ? f->ascent * 3 / 10 : h.top;
    for (int c = 0; c < 256; c++)
        if (missing[c]) MakeBox(&f->glyphs[c], f->aveCharWidth, capTop, f->ascent);
    ComputeWidths(f.get());
    *font = std::move(f);
    return true;
}

namespace {

struct CacheEntry {
    Size size;
    Font *font;
    std::unique_ptr<Font> owned;  // null when the entry is the built-in font
};

std::vector<CacheEntry> &Cache() {
    static std::vector<CacheEntry> cache;
    return cache;
}

Font *Cached(Size size) {
    for (const CacheEntry &e : Cache())
        if (e.size.points == size.points && e.size.bold == size.bold) return e.font;
    return nullptr;
}

// Caches a font made for a size, the built-in font when there is none.
Font *Add(Size size, std::unique_ptr<Font> f) {
    Font *result = f ? f.get() : OpenBuiltin(size.bold);
    Cache().push_back({size, result, std::move(f)});
    return result;
}

}  // namespace

void ComputeWidths(Font *f) {
    int sum = 0;
    for (const char *p = kAlphabet; *p; p++) sum += f->glyphs[static_cast<uint8_t>(*p)].advance;
    f->aveCharWidth = (sum + 26) / 52;
    f->maxCharWidth = 0;
    for (const Glyph &g : f->glyphs) f->maxCharWidth = std::max(f->maxCharWidth, g.advance);
}

Font *OpenBuiltin(bool bold) {
    static std::unique_ptr<Font> fonts[2];
    std::unique_ptr<Font> &f = fonts[bold];
    if (!f) {
        f = std::make_unique<Font>();
        BuildBuiltin(f.get(), bold);
    }
    return f.get();
}

Size SizeOf(const char *face, int points, bool bold) {
    // "System" is Windows 3.1's caption font, a bold sans serif; every
    // other face name gets the same sans serif. A damaged dialog template
    // may ask for thousands of points; a face of that size would take
    // minutes and gigabytes to build, so sizes stop at two inches.
    return {std::clamp(points, 1, kLargestPoints), bold || (face && strcasecmp(face, "System") == 0)};
}

Font *Open(const char *face, int points, bool bold) {
    const Size size = SizeOf(face, points, bold);
    if (Font *f = Cached(size)) return f;
    // What a child made ahead joins the cache with the first font not in it.
    for (Prefetched &p : TakePrefetched())
        if (!Cached(p.size)) Add(p.size, std::move(p.font));
    if (Font *f = Cached(size)) return f;
    std::unique_ptr<Font> f;
    LoadTrueType(size, &f);
    return Add(size, std::move(f));
}

int Height(const Font *f) { return f->height; }
int Ascent(const Font *f) { return f->ascent; }
int AveCharWidth(const Font *f) { return f->aveCharWidth; }
int MaxCharWidth(const Font *f) { return f->maxCharWidth; }
bool IsBuiltin(const Font *f) { return f->builtin; }

int TextWidth(const Font *f, const char *ansi, int count) {
    if (count < 0) count = static_cast<int>(strlen(ansi));
    int width = 0;
    for (int i = 0; i < count; i++) width += f->glyphs[static_cast<uint8_t>(ansi[i])].advance;
    return width;
}

void Draw(const Font *f, uint8_t *pixels, int pitch, int x, int y, const char *ansi, int count, uint8_t color,
          const Rect *clips, int clipCount) {
    if (count < 0) count = static_cast<int>(strlen(ansi));
    for (int i = 0; i < count; i++) {
        const Glyph &g = f->glyphs[static_cast<uint8_t>(ansi[i])];
        const int gx = x + g.left, gy = y + g.top;
        for (int c = 0; c < clipCount && !g.ink.empty(); c++) {
            const Rect &clip = clips[c];
            const int x0 = std::max(gx, clip.left), x1 = std::min(gx + g.width, clip.right);
            const int y0 = std::max(gy, clip.top), y1 = std::min(gy + g.height, clip.bottom);
            for (int row = y0; row < y1; row++) {
                const uint8_t *mask = g.ink.data() + (row - gy) * g.width + (x0 - gx);
                uint8_t *line = pixels + static_cast<long>(row) * pitch + x0;
                for (int k = 0; k < x1 - x0; k++)
                    if (mask[k]) line[k] = color;
            }
        }
        x += g.advance;
    }
}

}  // namespace plat::font

namespace plat::test {
int FontsMade() { return static_cast<int>(font::Cache().size()); }
}  // namespace plat::test
