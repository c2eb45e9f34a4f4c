// The targets GDI draws on, the screen surface and bitmaps, as palette
// indices: where a device context's pixels are, which index shows a colour
// there, and filling.
#include "gdi_objects.h"

namespace plat::gdi {

namespace {

Canvas Describe(DC &dc, Bitmap **bitmap) {
    Canvas c;
    if (!dc.memory) {
        Screen &s = TheScreen();
        c.pixels = s.pixels;
        c.width = s.width;
        c.height = s.height;
        c.screen = true;
    } else {
        Object *b = Get(dc.bitmap, Kind::Bitmap);
        if (!b) return c;
        *bitmap = &b->bitmap;
        c.pixels = b->bitmap.index.data();
        c.width = b->bitmap.width;
        c.height = b->bitmap.height;
        c.solid = b->bitmap.solid;
        if (!b->bitmap.ownPalette.empty()) {
            // Colours that start the screen's palette are read there: a blit
            // to the screen then sees at once that it copies indices.
            c.palette = b->bitmap.startsScreenPalette ? kScreenPalette : b->bitmap.ownPalette.data();
            c.paletteSize = (int)b->bitmap.ownPalette.size();
            return c;
        }
    }
    c.palette = kScreenPalette;
    c.paletteSize = 256;
    c.screenPalette = true;
    return c;
}

}  // namespace

Canvas CanvasOf(DC &dc) {
    Bitmap *bitmap = nullptr;
    Canvas c = Describe(dc, &bitmap);
    if (bitmap) bitmap->solid = c.solid = -1;
    return c;
}

Canvas SourceOf(DC &dc) {
    Bitmap *bitmap = nullptr;
    return Describe(dc, &bitmap);
}

uint8_t IndexFor(const Canvas &c, uint32_t rgb) {
    return c.screenPalette ? ScreenIndex(rgb) : NearestIndex(c.palette, c.paletteSize, rgb);
}

uint8_t Inverse(const Canvas &c, uint8_t index) {
    return c.screenPalette ? (uint8_t)(index ^ 0xFF) : IndexFor(c, c.palette[index] ^ 0xFFFFFF);
}

void Touched(const Canvas &c, const Rect &r) {
    if (c.screen) MarkDirty(r);
}

void FillDevice(DC &dc, const Rect &r, uint32_t rgb) { FillDevice(dc, dc.clip, r, rgb); }

void FillDevice(DC &dc, const Region &region, const Rect &r, uint32_t rgb) {
    Canvas c = CanvasOf(dc);
    uint8_t index = IndexFor(c, rgb);
    for (const Rect &clip : region) {
        Rect i = Intersect(Intersect(r, clip), Rect{0, 0, c.width, c.height});
        if (i.empty()) continue;
        if (c.screen && index == 0) {
            FillScreenBlack(i);
            continue;
        }
        FillIndices(&IndexAt(c, i.left, i.top), c.width, i.width(), i.height(), index);
        Touched(c, i);
    }
}

}  // namespace plat::gdi
