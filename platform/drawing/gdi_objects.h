// GDI's object table: device contexts, bitmaps, brushes, pens, fonts and
// icons behind 16-bit handles. Shared by the GDI files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "font.h"
#include "internal.h"

namespace plat::gdi {

enum class Kind : uint8_t { Free, DC, Bitmap, Brush, Pen, Font, Icon };

// A bitmap: either 4-bit-style palette indices (one byte a pixel) with
// their palette, as device-independent bitmaps are kept, or 32-bit pixels.
struct Bitmap {
    int width = 0, height = 0;
    bool indexed = false;
    std::vector<uint8_t> index;
    uint32_t palette[256] = {};
    int paletteSize = 0;
    std::vector<uint32_t> pixels;
};

struct Icon {
    int width = 0, height = 0;
    std::vector<uint32_t> color;
    std::vector<uint8_t> transparent;  // 1 where the mask lets the background show
};

struct DC {
    bool memory = false;
    HWND hwnd = 0;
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
    int penStyle = PS_SOLID;
    font::Font *font = nullptr;
};

Object *Get(HANDLE h, Kind kind);
// The device context of a handle, or null.
DC *DCOf(HDC h);
HANDLE New(Kind kind);
void Free(HANDLE h);

// A drawing target: the screen surface or a bitmap.
struct Canvas {
    uint32_t *pixels = nullptr;  // 32-bit targets
    Bitmap *bitmap = nullptr;    // indexed targets
    int width = 0, height = 0;
    bool screen = false;
};
Canvas CanvasOf(DC &dc);
uint8_t NearestIndex(const Bitmap &b, uint32_t pixel);
void PutPixel(Canvas &c, int x, int y, uint32_t pixel);
uint32_t PixelAt(const Canvas &c, int x, int y);
// Fills a device rectangle, clipped to the DC's region; marks it dirty.
void FillDevice(DC &dc, const Rect &r, uint32_t pixel);
void Touched(const Canvas &c, const Rect &r);
font::Font *FontOf(DC &dc);

}  // namespace plat::gdi
