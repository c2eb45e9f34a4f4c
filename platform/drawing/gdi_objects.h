// GDI's object table: device contexts, bitmaps, brushes, pens, fonts and
// icons behind 16-bit handles. Shared by the GDI files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "drawing/drawing_shared.h"
#include "drawing/font.h"

namespace plat::gdi {

enum class Kind : uint8_t { Free, DC, Bitmap, Brush, Pen, Font, Icon };

// A bitmap: one palette index a pixel. A device-independent bitmap keeps
// the palette it was stored with; the others (compatible bitmaps) use the
// screen's.
struct Bitmap {
    int width = 0, height = 0;
    std::vector<uint8_t> index;
    std::vector<uint32_t> ownPalette;  // 0x00RRGGBB; empty: the screen's palette
    bool startsScreenPalette = false;  // the own palette's colours are the first of the screen's
    // The index of every pixel while the bitmap is of one colour as it was
    // made and nothing has drawn on it, else -1: a blit from it is a fill.
    int solid = -1;
};

// An icon: screen palette indices, and where the background shows.
struct Icon {
    int width = 0, height = 0;
    std::vector<uint8_t> color;
    std::vector<uint8_t> transparent;  // 1 where the mask lets the background show
};

struct DC {
    bool memory = false;
    int originX = 0, originY = 0;  // device position of logical (0, 0)
    Region clip;                   // device coordinates
    HBITMAP bitmap = 0;
    HBRUSH brush = 0;
    HPEN pen = 0;
    HFONT font = 0;
    COLORREF textColor = 0, bkColor = 0xFFFFFF;
    int bkMode = OPAQUE;
    int curX = 0, curY = 0;
};

struct Object {
    Kind kind = Kind::Free;
    bool stock = false;
    uint8_t generation = 0;
    DC dc;
    Bitmap bitmap;
    Icon icon;
    COLORREF color = 0;      // brush and pen
    bool nullStyle = false;  // NULL_BRUSH, NULL_PEN
    // A font is made when it is first needed (fitting a face takes time):
    // until then it is the request.
    font::Font *font = nullptr;
    std::string face;
    int points = 0;
    bool bold = false;
};

Object *Get(HANDLE h, Kind kind);
// The device context of a handle, or null.
DC *DCOf(HDC h);
HANDLE New(Kind kind);
void Free(HANDLE h);

// A drawing target, the screen surface or a bitmap: palette indices.
struct Canvas {
    uint8_t *pixels = nullptr;  // width a row
    const uint32_t *palette = nullptr;
    int paletteSize = 0;
    int width = 0, height = 0;
    bool screen = false;         // changes are marked dirty
    bool screenPalette = false;  // the screen's palette: colours invert by index
    int solid = -1;              // the index of every pixel, when one colour (Bitmap::solid)
};
// The target a DC draws on. A bitmap drawn on is no longer known to be of
// one colour.
Canvas CanvasOf(DC &dc);
// The same, to read from only.
Canvas SourceOf(DC &dc);
// The index that shows the colour (0x00RRGGBB) best on the canvas.
uint8_t IndexFor(const Canvas &c, uint32_t rgb);
// The index of the inverted colour of an index.
uint8_t Inverse(const Canvas &c, uint8_t index);
// The index at a pixel inside the canvas.
inline uint8_t &IndexAt(const Canvas &c, int x, int y) { return c.pixels[(size_t)y * c.width + x]; }
// Fills a device rectangle, clipped to the DC's region; marks it dirty.
void FillDevice(DC &dc, const Rect &r, uint32_t rgb);
// The same inside clip (device coordinates) instead of the DC's own.
void FillDevice(DC &dc, const Region &clip, const Rect &r, uint32_t rgb);
void Touched(const Canvas &c, const Rect &r);
font::Font *FontOf(DC &dc);

}  // namespace plat::gdi
