// GDI: the object table, device contexts of windows and of memory, and the
// drawing of rectangles, lines, pixels and bitmaps. Every target holds
// palette indices: colours are matched to the target's palette as they are
// drawn, and BitBlt translates between palettes (or copies, when the
// source's palette starts the target's, as the standard colours start the
// screen's).
#include "gdi_objects.h"

#include <algorithm>
#include <cstdlib>

#include "testing.h"

namespace plat::gdi {

namespace {
constexpr int kSlotBits = 12;
constexpr int kSlots = 1 << kSlotBits;
Object *g_objects[kSlots];
HGDIOBJ g_stock[SYSTEM_FONT + 1];
HBITMAP g_defaultBitmap;  // the 1 x 1 bitmap a new memory DC holds
// Device contexts come and go several times a frame, and so do brushes and
// pens (a control paints with a brush of its own, made and deleted for each
// fill): a freed one stays in its slot as a free object, a device context
// with the room its clipping region had, and the next object of its sort
// takes the slot again.
struct FreeSlots {
    static constexpr int kMax = 8;
    int slots[kMax];
    int count = 0;
};
FreeSlots g_freeDCs, g_freePaints;
int g_firstFree = 1;  // no slot below it is empty; slot 0 is never used

// The free slots that an object of this kind reuses; null for the others.
FreeSlots *FreeSlotsFor(Kind kind) {
    if (kind == Kind::DC) return &g_freeDCs;
    if (kind == Kind::Brush || kind == Kind::Pen) return &g_freePaints;
    return nullptr;
}

// Only the own part of a device context, a brush or a pen was set: that
// part is made new, and a device context keeps its clipping region's room.
void MakeOwnPartNew(Object *o) {
    if (o->kind == Kind::DC) {
        o->dc.clip.clear();
        DC fresh;
        fresh.clip.swap(o->dc.clip);
        o->dc = std::move(fresh);
        return;
    }
    const Object fresh;
    o->stock = fresh.stock;
    o->color = fresh.color;
    o->nullStyle = fresh.nullStyle;
}

int SlotOf(HANDLE h) { return h & (kSlots - 1); }

// A handle for the object at slot i, unlike any the slot had lately.
HANDLE Name(int i, Object *o, Kind kind) {
    static uint8_t generations[kSlots];
    generations[i] = (uint8_t)(generations[i] % 15 + 1);
    o->kind = kind;
    o->generation = generations[i];
    return (HANDLE)((o->generation << kSlotBits) | i);
}
}  // namespace

Object *Get(HANDLE h, Kind kind) {
    Object *o = g_objects[SlotOf(h)];
    if (!h || !o || o->kind != kind || (h >> kSlotBits) != o->generation) return nullptr;
    return o;
}

DC *DCOf(HDC h) {
    Object *o = Get(h, Kind::DC);
    return o ? &o->dc : nullptr;
}

HANDLE New(Kind kind) {
    if (FreeSlots *f = FreeSlotsFor(kind); f && f->count > 0) {
        int i = f->slots[--f->count];
        return Name(i, g_objects[i], kind);
    }
    for (int i = g_firstFree; i < kSlots; ++i) {
        if (g_objects[i]) continue;
        g_firstFree = i + 1;
        g_objects[i] = new Object;
        return Name(i, g_objects[i], kind);
    }
    return 0;
}

void Free(HANDLE h) {
    int s = SlotOf(h);
    Object *o = g_objects[s];
    if (!o) return;
    if (FreeSlots *f = FreeSlotsFor(o->kind); f && f->count < FreeSlots::kMax) {
        MakeOwnPartNew(o);
        o->kind = Kind::Free;
        f->slots[f->count++] = s;
        return;
    }
    g_objects[s] = nullptr;
    g_firstFree = std::min(g_firstFree, s);
    delete o;
}

font::Font *FontOf(DC &dc) {
    Object *f = Get(dc.font, Kind::Font);
    if (!f) f = Get(g_stock[SYSTEM_FONT], Kind::Font);
    if (!f) return font::Open("System", 10, true);
    if (!f->font) f->font = font::Open(f->face.c_str(), f->points, f->bold);
    return f->font;
}

}  // namespace plat::gdi

namespace plat {

using namespace gdi;

namespace {

Rect Device(const DC &dc, int l, int t, int r, int b) {
    return Rect{l + dc.originX, t + dc.originY, r + dc.originX, b + dc.originY};
}

HGDIOBJ MakeStockBrush(COLORREF c, bool null) {
    HGDIOBJ h = New(Kind::Brush);
    Object *o = g_objects[SlotOf(h)];
    o->stock = true;
    o->color = c;
    o->nullStyle = null;
    return h;
}

HGDIOBJ MakeStockPen(COLORREF c, bool null) {
    HGDIOBJ h = New(Kind::Pen);
    Object *o = g_objects[SlotOf(h)];
    o->stock = true;
    o->color = c;
    o->nullStyle = null;
    return h;
}

HFONT NewFont(const char *face, int points, bool bold) {
    HFONT h = New(Kind::Font);
    if (!h) return 0;
    Object *o = g_objects[SlotOf(h)];
    o->face = face;
    o->points = points;
    o->bold = bold;
    return h;
}

HGDIOBJ MakeStockFont(const char *face, int points, bool bold) {
    HGDIOBJ h = NewFont(face, points, bold);
    g_objects[SlotOf(h)]->stock = true;
    return h;
}

HDC NewDC(bool memory) {
    HDC h = New(Kind::DC);
    if (!h) return 0;
    DC &dc = g_objects[SlotOf(h)]->dc;
    dc.memory = memory;
    dc.brush = g_stock[WHITE_BRUSH];
    dc.pen = g_stock[BLACK_PEN];
    dc.font = g_stock[SYSTEM_FONT];
    return h;
}

// Plots the pixels of a line with the DC's pen.
void PenLine(DC &dc, int x0, int y0, int x1, int y1, bool lastPoint) {
    Object *pen = Get(dc.pen, Kind::Pen);
    if (!pen || pen->nullStyle) return;
    Canvas c = CanvasOf(dc);
    uint8_t index = IndexFor(c, ToPixel(pen->color));
    int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1, err = dx + dy;
    Rect bounds{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) + 1, std::max(y0, y1) + 1};
    for (;;) {
        if (x0 == x1 && y0 == y1 && !lastPoint) break;
        for (const Rect &clip : dc.clip)
            if (Contains(clip, x0, y0)) {
                if (x0 >= 0 && y0 >= 0 && x0 < c.width && y0 < c.height) IndexAt(c, x0, y0) = index;
                break;
            }
        if (x0 == x1 && y0 == y1) break;
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
    Touched(c, bounds);
}

}  // namespace

void InitGdi() {
    g_stock[WHITE_BRUSH] = MakeStockBrush(RGB(255, 255, 255), false);
    g_stock[LTGRAY_BRUSH] = MakeStockBrush(RGB(192, 192, 192), false);
    g_stock[GRAY_BRUSH] = MakeStockBrush(RGB(128, 128, 128), false);
    g_stock[DKGRAY_BRUSH] = MakeStockBrush(RGB(64, 64, 64), false);
    g_stock[BLACK_BRUSH] = MakeStockBrush(RGB(0, 0, 0), false);
    g_stock[NULL_BRUSH] = MakeStockBrush(0, true);
    g_stock[WHITE_PEN] = MakeStockPen(RGB(255, 255, 255), false);
    g_stock[BLACK_PEN] = MakeStockPen(RGB(0, 0, 0), false);
    g_stock[NULL_PEN] = MakeStockPen(0, true);
    g_stock[ANSI_VAR_FONT] = MakeStockFont("Helv", 8, false);
    g_stock[SYSTEM_FONT] = MakeStockFont("System", 10, true);
    g_defaultBitmap = New(Kind::Bitmap);
    Object *b = g_objects[SlotOf(g_defaultBitmap)];
    b->stock = true;
    b->bitmap.width = b->bitmap.height = 1;
    b->bitmap.index.assign(1, 0);
    b->bitmap.solid = 0;
}

void ResetGdi() {
    for (int i = 0; i < kSlots; ++i) {
        delete g_objects[i];
        g_objects[i] = nullptr;
    }
    std::fill(std::begin(g_stock), std::end(g_stock), 0);
    g_defaultBitmap = 0;
    g_freeDCs = {};
    g_freePaints = {};
    g_firstFree = 1;
}

int GdiObjectCount() {
    int n = 0;
    for (int i = 0; i < kSlots; ++i)
        if (g_objects[i] && !g_objects[i]->stock && g_objects[i]->kind != Kind::Free) ++n;
    return n;
}

namespace test {
int LiveGdiObjects() { return GdiObjectCount(); }
}  // namespace test

uint32_t ToPixel(COLORREF c) { return ((uint32_t)GetRValue(c) << 16) | ((uint32_t)GetGValue(c) << 8) | GetBValue(c); }

COLORREF SysColor(int index) {
    static const COLORREF kScheme[] = {RGB(192, 192, 192), RGB(192, 192, 192), RGB(0, 0, 128),     RGB(255, 255, 255),
                                       RGB(255, 255, 255), RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),
                                       RGB(0, 0, 0),       RGB(255, 255, 255), RGB(192, 192, 192), RGB(192, 192, 192),
                                       RGB(255, 255, 255), RGB(0, 0, 128),     RGB(255, 255, 255), RGB(192, 192, 192),
                                       RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(0, 0, 0),
                                       RGB(255, 255, 255)};
    if (index < 0 || index >= (int)(sizeof kScheme / sizeof kScheme[0])) return 0;
    return kScheme[index];
}

void PrefetchFonts(const HFONT *fonts, int count) {
    std::vector<font::Request> requests;
    for (int i = 0; i < count; i++)
        if (Object *f = Get(fonts[i], Kind::Font)) requests.push_back({f->face.c_str(), f->points, f->bold});
    font::Prefetch(requests.data(), static_cast<int>(requests.size()));
}

HDC OpenScreenDC(int originX, int originY, const Region &clip) {
    HDC h = NewDC(false);
    if (!h) return 0;
    DC &dc = *DCOf(h);
    dc.originX = originX;
    dc.originY = originY;
    dc.clip = clip;
    return h;
}

}  // namespace plat

using namespace plat;
using namespace plat::gdi;

int ReleaseDC(HWND, HDC dc) {
    Object *o = Get(dc, Kind::DC);
    if (!o || o->dc.memory) return 0;
    Free(dc);
    return 1;
}

HDC CreateCompatibleDC(HDC) {
    HDC h = NewDC(true);
    if (!h) return 0;
    DC &dc = *DCOf(h);
    dc.bitmap = g_defaultBitmap;
    SetRegion(dc.clip, Rect{0, 0, 1, 1});
    return h;
}

BOOL DeleteDC(HDC dc) {
    Object *o = Get(dc, Kind::DC);
    if (!o) return FALSE;
    Free(dc);
    return TRUE;
}

HGDIOBJ SelectObject(HDC h, HGDIOBJ obj) {
    DC *dc = DCOf(h);
    if (!dc || !obj) return 0;
    Object *o = g_objects[SlotOf(obj)];
    if (!o || (obj >> kSlotBits) != o->generation) return 0;
    HGDIOBJ old = 0;
    switch (o->kind) {
    case Kind::Bitmap:
        if (!dc->memory) return 0;
        old = dc->bitmap;
        dc->bitmap = obj;
        SetRegion(dc->clip, Rect{0, 0, o->bitmap.width, o->bitmap.height});
        return old;
    case Kind::Brush:
        old = dc->brush;
        dc->brush = obj;
        return old;
    case Kind::Pen:
        old = dc->pen;
        dc->pen = obj;
        return old;
    case Kind::Font:
        old = dc->font;
        dc->font = obj;
        return old;
    default: return 0;
    }
}

BOOL DeleteObject(HGDIOBJ obj) {
    Object *o = obj ? g_objects[SlotOf(obj)] : nullptr;
    if (!o || (obj >> kSlotBits) != o->generation || o->kind == Kind::DC || o->kind == Kind::Free) return FALSE;
    if (o->stock) return TRUE;
    Free(obj);
    return TRUE;
}

HGDIOBJ GetStockObject(int index) {
    if (index < 0 || index > SYSTEM_FONT) return 0;
    return g_stock[index];
}

HBRUSH CreateSolidBrush(COLORREF color) {
    HBRUSH h = New(Kind::Brush);
    if (h) g_objects[SlotOf(h)]->color = color;
    return h;
}

HFONT CreateFont(int height, int, int, int, int weight, BYTE, BYTE, BYTE, BYTE, BYTE, BYTE, BYTE, BYTE, LPCSTR face) {
    int pixels = height < 0 ? -height : height;
    int points = std::max(1, (pixels * 72 + 48) / 96);
    return NewFont(face ? face : "System", points, weight >= FW_BOLD);
}

HBITMAP CreateCompatibleBitmap(HDC, int cx, int cy) {
    if (cx <= 0 || cy <= 0 || cx > 8192 || cy > 8192) return 0;
    HBITMAP h = New(Kind::Bitmap);
    if (!h) return 0;
    Bitmap &b = g_objects[SlotOf(h)]->bitmap;
    b.width = cx;
    b.height = cy;
    b.index.assign((size_t)cx * cy, 0);
    b.solid = 0;
    return h;
}

BOOL BitBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int sx, int sy, DWORD rop) {
    DC *d = DCOf(dst);
    if (!d || cx <= 0 || cy <= 0) return FALSE;
    Rect target = Device(*d, x, y, x + cx, y + cy);
    if (rop == BLACKNESS || rop == WHITENESS) {
        FillDevice(*d, target, rop == BLACKNESS ? 0 : 0xFFFFFF);
        return TRUE;
    }
    if (rop == PATCOPY) {
        Object *br = Get(d->brush, Kind::Brush);
        if (br && !br->nullStyle) FillDevice(*d, target, ToPixel(br->color));
        return TRUE;
    }
    Canvas dc = CanvasOf(*d);
    if (rop == DSTINVERT) {
        for (const Rect &clip : d->clip) {
            Rect i = Intersect(Intersect(target, clip), Rect{0, 0, dc.width, dc.height});
            for (int py = i.top; py < i.bottom; ++py)
                for (int px = i.left; px < i.right; ++px) IndexAt(dc, px, py) = Inverse(dc, IndexAt(dc, px, py));
            Touched(dc, i);
        }
        return TRUE;
    }
    if (rop != SRCCOPY) return FALSE;
    DC *s = DCOf(src);
    if (!s) return FALSE;
    // The target is taken first: a bitmap blitted onto itself is drawn on.
    Canvas sc = SourceOf(*s);
    // Source device coordinates of the target's top-left.
    int srcX = sx + s->originX, srcY = sy + s->originY;
    Rect srcBounds{0, 0, sc.width, sc.height};
    Rect fromSource{target.left + (srcBounds.left - srcX), target.top + (srcBounds.top - srcY),
                    target.left + (srcBounds.right - srcX), target.top + (srcBounds.bottom - srcY)};
    Rect area = Intersect(Intersect(target, fromSource), Rect{0, 0, dc.width, dc.height});
    // The indices copy as they are when the source's colours start the
    // target's palette; otherwise each is matched once.
    bool same = sc.palette == dc.palette ||
                (sc.paletteSize <= dc.paletteSize && std::equal(sc.palette, sc.palette + sc.paletteSize, dc.palette));
    uint8_t translate[256];
    if (!same)
        for (int k = 0; k < sc.paletteSize; ++k) translate[k] = IndexFor(dc, sc.palette[k]);
    for (const Rect &clip : d->clip) {
        Rect i = Intersect(area, clip);
        if (i.empty()) continue;
        const uint8_t *from = &IndexAt(sc, srcX + (i.left - target.left), srcY + (i.top - target.top));
        uint8_t *to = &IndexAt(dc, i.left, i.top);
        const uint8_t solid = sc.solid < 0 ? 0 : same ? (uint8_t)sc.solid : translate[sc.solid];
        if (sc.solid >= 0 && dc.screen && solid == 0) {
            FillScreenBlack(i);  // an eraser
            continue;
        }
        if (sc.solid >= 0)
            FillIndices(to, dc.width, i.width(), i.height(), solid);
        else if (same)
            CopyIndices(from, sc.width, to, dc.width, i.width(), i.height());
        else
            for (int n = i.height(); n > 0; --n, from += sc.width, to += dc.width)
                for (int k = 0; k < i.width(); ++k) to[k] = translate[from[k]];
        Touched(dc, i);
    }
    return TRUE;
}

BOOL PatBlt(HDC dc, int x, int y, int cx, int cy, DWORD rop) {
    return BitBlt(dc, x, y, cx, cy, 0, 0, 0, rop == SRCCOPY ? PATCOPY : rop);
}

int FillRect(HDC h, LPCRECT rect, HBRUSH brush) {
    DC *dc = DCOf(h);
    Object *br = Get(brush, Kind::Brush);
    if (!dc || !rect || !br) return 0;
    if (!br->nullStyle)
        FillDevice(*dc, Device(*dc, rect->left, rect->top, rect->right, rect->bottom), ToPixel(br->color));
    return 1;
}

int FrameRect(HDC h, LPCRECT rect, HBRUSH brush) {
    DC *dc = DCOf(h);
    Object *br = Get(brush, Kind::Brush);
    if (!dc || !rect || !br || br->nullStyle) return 0;
    uint32_t px = ToPixel(br->color);
    Rect r = Device(*dc, rect->left, rect->top, rect->right, rect->bottom);
    if (r.empty()) return 1;
    FillDevice(*dc, Rect{r.left, r.top, r.right, r.top + 1}, px);
    FillDevice(*dc, Rect{r.left, r.bottom - 1, r.right, r.bottom}, px);
    FillDevice(*dc, Rect{r.left, r.top, r.left + 1, r.bottom}, px);
    FillDevice(*dc, Rect{r.right - 1, r.top, r.right, r.bottom}, px);
    return 1;
}

void InvertRect(HDC h, LPCRECT rect) {
    if (rect) BitBlt(h, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, 0, 0, 0, DSTINVERT);
}

void DrawFocusRect(HDC h, LPCRECT rect) {
    DC *dc = DCOf(h);
    if (!dc || !rect) return;
    Rect r = Device(*dc, rect->left, rect->top, rect->right, rect->bottom);
    if (r.empty()) return;
    Canvas c = CanvasOf(*dc);
    auto flip = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= c.width || y >= c.height) return;
        for (const Rect &clip : dc->clip)
            if (Contains(clip, x, y)) {
                IndexAt(c, x, y) = Inverse(c, IndexAt(c, x, y));
                return;
            }
    };
    // Every other pixel, inverted, so that drawing it twice removes it.
    for (int x = r.left; x < r.right; x += 2) {
        flip(x, r.top);
        if (r.bottom - 1 > r.top) flip(x, r.bottom - 1);
    }
    for (int y = r.top + 2; y < r.bottom - 1; y += 2) {
        flip(r.left, y);
        if (r.right - 1 > r.left) flip(r.right - 1, y);
    }
    Touched(c, r);
}

BOOL Rectangle(HDC h, int left, int top, int right, int bottom) {
    DC *dc = DCOf(h);
    if (!dc) return FALSE;
    Object *br = Get(dc->brush, Kind::Brush);
    if (br && !br->nullStyle)
        FillDevice(*dc, Device(*dc, left + 1, top + 1, right - 1, bottom - 1), ToPixel(br->color));
    Rect r = Device(*dc, left, top, right - 1, bottom - 1);
    PenLine(*dc, r.left, r.top, r.right, r.top, false);
    PenLine(*dc, r.right, r.top, r.right, r.bottom, false);
    PenLine(*dc, r.right, r.bottom, r.left, r.bottom, false);
    PenLine(*dc, r.left, r.bottom, r.left, r.top, false);
    return TRUE;
}

DWORD MoveTo(HDC h, int x, int y) {
    DC *dc = DCOf(h);
    if (!dc) return 0;
    DWORD old = (DWORD)MAKELONG(dc->curX, dc->curY);
    dc->curX = x;
    dc->curY = y;
    return old;
}

BOOL LineTo(HDC h, int x, int y) {
    DC *dc = DCOf(h);
    if (!dc) return FALSE;
    PenLine(*dc, dc->curX + dc->originX, dc->curY + dc->originY, x + dc->originX, y + dc->originY, false);
    dc->curX = x;
    dc->curY = y;
    return TRUE;
}

COLORREF SetPixel(HDC h, int x, int y, COLORREF color) {
    DC *dc = DCOf(h);
    if (!dc) return (COLORREF)-1;
    FillDevice(*dc, Device(*dc, x, y, x + 1, y + 1), ToPixel(color));
    return color;
}

COLORREF GetPixel(HDC h, int x, int y) {
    DC *dc = DCOf(h);
    if (!dc) return (COLORREF)-1;
    Canvas c = SourceOf(*dc);
    x += dc->originX;
    y += dc->originY;
    if (!c.pixels || x < 0 || y < 0 || x >= c.width || y >= c.height) return 0;
    uint32_t p = c.palette[IndexAt(c, x, y)];
    return RGB((p >> 16) & 255, (p >> 8) & 255, p & 255);
}

COLORREF SetTextColor(HDC h, COLORREF color) {
    DC *dc = DCOf(h);
    if (!dc) return 0;
    COLORREF old = dc->textColor;
    dc->textColor = color;
    return old;
}

int SetBkMode(HDC h, int mode) {
    DC *dc = DCOf(h);
    if (!dc) return 0;
    int old = dc->bkMode;
    dc->bkMode = mode;
    return old;
}

COLORREF GetSysColor(int index) { return SysColor(index); }

int IntersectClipRect(HDC h, int left, int top, int right, int bottom) {
    DC *dc = DCOf(h);
    if (!dc) return 0;
    ClipRegion(dc->clip, Device(*dc, left, top, right, bottom));
    return dc->clip.empty() ? 1 : 2;  // NULLREGION, SIMPLEREGION
}
