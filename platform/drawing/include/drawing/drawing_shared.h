// What GDI gives the layers above: rectangles and regions, the display and
// its screen surface, and device contexts on the screen.
#pragma once

#include <cstdint>
#include <vector>

#include "system/system_shared.h"

namespace plat {

// ---- Rectangles and regions (screen or device pixels) -------------------
// Inline: every drawing operation clips several times.
inline Rect Intersect(const Rect &a, const Rect &b) {
    Rect r{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top, a.right < b.right ? a.right : b.right,
           a.bottom < b.bottom ? a.bottom : b.bottom};
    return r.empty() ? Rect{0, 0, 0, 0} : r;
}
Rect Union(const Rect &a, const Rect &b);
bool Contains(const Rect &r, int x, int y);
Rect ToRect(const RECT &r);
RECT ToRECT(const Rect &r);
// A region as a list of disjoint rectangles.
typedef std::vector<Rect> Region;
void Subtract(Region &region, const Rect &cut);
void ClipRegion(Region &region, const Rect &to);
// Makes region the one rectangle, keeping its room.
inline void SetRegion(Region &region, const Rect &r) {
    region.clear();
    region.push_back(r);
}

// ---- The screen surface --------------------------------------------------
// One palette index a pixel, as the era's display drivers kept the screen.
// The palette is fixed: the 16 standard colours at 0 to 15, a 6 x 6 x 6
// colour cube and a few greys for colours outside them, laid out so that
// index 255 - i holds the inverse of colour i (inverting an index inverts
// its colour exactly).
struct Screen {
    int width = 0, height = 0;
    uint8_t *pixels = nullptr;  // indices into kScreenPalette, width a row
    std::vector<Rect> dirty;    // drawn on since the last present
    std::vector<Rect> black;    // filled black since, and shown so where not in dirty
    std::vector<Rect> shown;    // both, for a backend that takes them in one list
};
extern const uint32_t *const kScreenPalette;  // 256 colours, 0x00RRGGBB
// The entry nearest to a colour (0x00RRGGBB): the standard colour when it is
// one, else the nearest of the palette (the first of equals).
uint8_t ScreenIndex(uint32_t rgb);
// The entry of palette (count colours) nearest to rgb, the first of equals.
uint8_t NearestIndex(const uint32_t *palette, int count, uint32_t rgb);
Screen &TheScreen();
// The display is opened on the first DisplayReady, with the screen surface
// of its size, and closed by CloseDisplay; ScreenWidth and ScreenHeight are
// 0 while it is not open.
// True once the display is open (opening it on first call).
bool DisplayReady();
bool DisplayOpen();  // without opening it
void CloseDisplay();
int ScreenWidth();
int ScreenHeight();
void MarkDirty(const Rect &r);
// Hands the backend what was drawn since the last present; true if anything was.
bool PresentScreen();
// Makes the rectangle of the screen black, as a fill: known black until
// drawn on, it is shown without being read.
void FillScreenBlack(const Rect &r);
bool InitScreen(int width, int height);
void ResetScreen();
// The surface's memory (screen_pages.cpp): only the pages that show
// something are kept. The surface is mapped black; the pages of what is
// drawn are noted; a black fill gives back the pages it covers whole; now
// and then a present gives back the drawn pages that are black again.
uint8_t *MapSurface(size_t pitch, size_t rows);  // null when no memory
void UnmapSurface();
void NoteDrawn(const Rect &r);
void BlackenPages(const Rect &r);
// Whether the surface is all black; only the pages that may show something
// are read.
bool SurfaceBlack();
void PagesPresented();

// ---- GDI -----------------------------------------------------------------
void InitGdi();
void ResetGdi();
// A device context on the screen whose logical (0, 0) is the screen point
// (originX, originY) and that draws only inside clip (screen coordinates);
// 0 when none can be made. The window manager computes the clip.
HDC OpenScreenDC(int originX, int originY, const Region &clip);
COLORREF SysColor(int index);
uint32_t ToPixel(COLORREF c);
int GdiObjectCount();
void ForgetIcons();  // the icons loaded from the module
// The pixels of a 32 x 32 icon as 0xAARRGGBB, row by row from the top,
// fully transparent where the icon's mask lets the background show: the
// picture a desktop shows for the program's windows. False for an icon of
// another size or none.
bool IconArgb32(HICON icon, uint32_t *argb);
// Makes the fonts of these font objects ahead (font::Prefetch).
void PrefetchFonts(const HFONT *fonts, int count);

}  // namespace plat
