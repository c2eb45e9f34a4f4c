// Bitmaps and icons from the module's resources and the system's icons:
// device-independent bitmaps decoded into palette indices.
#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "gdi_objects.h"
#include "system/resource.h"
#include "sysicons.h"

namespace plat {

using namespace gdi;

namespace {

// The bytes are joined one at a time, lowest first, so p needs no alignment. The top byte is
// widened before its shift, as a value of 0x80 or more would otherwise move into an int's sign
// bit.
uint32_t Read32(const uint8_t *p) { return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24; }
uint16_t Read16(const uint8_t *p) { return (uint16_t)(p[0] | p[1] << 8); }

// The fields of a BITMAPINFOHEADER that decoding needs.
struct DibInfo {
    int width = 0, height = 0, bits = 0, colours = 0;
    size_t bitsOffset = 0, stride = 0;
};

// Checks a packed DIB (header, palette, rows) of at most 8 bits a pixel.
bool ParseDib(const uint8_t *p, size_t size, int rows, DibInfo *info) {
    // The size test comes first, so that the header fields read below lie inside the data.
    if (size < 40 || Read32(p) != 40) return false;
    info->width = (int32_t)Read32(p + 4);
    int h = (int32_t)Read32(p + 8);
    info->bits = Read16(p + 14);
    if (Read16(p + 12) != 1 || Read32(p + 16) != 0) return false;
    if (info->bits != 1 && info->bits != 4 && info->bits != 8) return false;
    // A negative height, which marks rows stored from the top down, is refused too: DecodeDib
    // counts on the bottom row coming first.
    if (info->width <= 0 || info->width > 8192 || h <= 0 || h > 16384) return false;
    // An icon passes its picture's rows here, as its header counts more; 0 takes the header's
    // height.
    info->height = rows > 0 ? rows : h;
    // The palette's size is compared as the unsigned count it is: read as a
    // signed number, a huge count would wrap the palette's end to before the
    // header.
    uint32_t used = Read32(p + 32);
    if (used > (1u << info->bits)) return false;
    // A count of 0 stands for the full palette, such as 16 colours at 4 bits.
    info->colours = used ? (int)used : 1 << info->bits;
    info->bitsOffset = 40 + (size_t)info->colours * 4;
    // Rows are padded to whole 32-bit units: 10 pixels at 4 bits are 40 bits, which take two
    // units, so 8 bytes.
    info->stride = (((size_t)info->width * info->bits + 31) / 32) * 4;
    return info->bitsOffset + info->stride * info->height <= size;
}

// The leftmost pixel sits in a byte's highest bits. At 1 bit, x = 10 is in byte 1, shifted right
// by 5; at 4 bits, an even x is the upper half.
uint8_t IndexAt(const uint8_t *row, int x, int bits) {
    switch (bits) {
    case 1: return (row[x / 8] >> (7 - x % 8)) & 1;
    case 4: return (x & 1) ? (row[x / 2] & 15) : (row[x / 2] >> 4);
    default: return row[x];
    }
}

// Checks nothing itself: info must come from a ParseDib that accepted these same bytes.
void DecodeDib(const uint8_t *p, const DibInfo &info, Bitmap *b) {
    b->width = info.width;
    b->height = info.height;
    b->ownPalette.resize(info.colours);
    for (int i = 0; i < info.colours; ++i) {
        const uint8_t *q = p + 40 + i * 4;  // blue, green, red, reserved
        b->ownPalette[i] = (uint32_t)q[2] << 16 | q[1] << 8 | q[0];
    }
    b->startsScreenPalette = std::equal(b->ownPalette.begin(), b->ownPalette.end(), kScreenPalette);
    b->index.assign((size_t)info.width * info.height, 0);
    for (int y = 0; y < info.height; ++y) {
        // The last stored row is the top of the picture, so y = 0 reads row height - 1.
        const uint8_t *row = p + info.bitsOffset + info.stride * (info.height - 1 - y);
        for (int x = 0; x < info.width; ++x) {
            uint8_t v = IndexAt(row, x, info.bits);
            // A palette may be shorter than the bits allow. With 16 colours at 8 bits, a pixel of
            // 200 becomes 0, so that each stored index has a palette entry.
            b->index[(size_t)y * info.width + x] = v < info.colours ? v : 0;
        }
    }
    // There is at least one pixel, as ParseDib refuses empty sizes. The test runs on the final
    // indices, after those out of range became 0.
    const uint8_t first = b->index[0];
    b->solid = std::all_of(b->index.begin(), b->index.end(), [first](uint8_t v) { return v == first; }) ? first : -1;
}

// Icons are shared, as LoadIcon's are: each is made once and never freed.
std::map<std::string, HICON> g_icons;

HICON MakeIcon(const Icon &icon) {
    HICON h = New(Kind::Icon);
    if (!h) return 0;
    Object *o = Get(h, Kind::Icon);
    o->stock = true;
    o->icon = icon;
    return h;
}

HICON IconFromResource(const uint8_t *p, size_t size) {
    // The header's height counts the picture's rows and the mask's.
    if (size < 40) return 0;
    int h = (int32_t)Read32(p + 8) / 2;
    DibInfo info;
    // h is tested before the call because ParseDib takes 0 rows as "use the header's height": a
    // header height of 1 halves to 0 and would pass as one row.
    if (h <= 0 || !ParseDib(p, size, h, &info)) return 0;
    // The mask follows the picture's rows directly, with one bit a pixel and the same padding: 33
    // pixels take 8 bytes a row.
    size_t maskStride = (((size_t)info.width + 31) / 32) * 4;
    size_t maskOffset = info.bitsOffset + info.stride * h;
    // ParseDib has only proved that the picture's rows fit, so the mask needs its own test.
    if (maskOffset + maskStride * h > size) return 0;
    Bitmap colour;
    DecodeDib(p, info, &colour);
    uint8_t toScreen[256];
    // Each colour is matched once here instead of at each pixel. Entries from info.colours on stay
    // unset, but DecodeDib leaves no index that reaches them.
    for (int i = 0; i < info.colours; ++i) toScreen[i] = ScreenIndex(colour.ownPalette[i]);
    Icon icon;
    icon.width = info.width;
    icon.height = h;
    icon.color.resize((size_t)info.width * h);
    icon.transparent.resize((size_t)info.width * h);
    for (int y = 0; y < h; ++y) {
        const uint8_t *mask = p + maskOffset + maskStride * (h - 1 - y);
        for (int x = 0; x < info.width; ++x) {
            size_t i = (size_t)y * info.width + x;
            icon.color[i] = toScreen[colour.index[i]];
            icon.transparent[i] = (mask[x / 8] >> (7 - x % 8)) & 1;
        }
    }
    return MakeIcon(icon);
}

HICON SystemIcon(uint16_t id) {
    const SystemIconArt *art = FindSystemIconArt(id);
    if (!art) return 0;
    Icon icon;
    icon.width = icon.height = 32;
    icon.color.assign(32 * 32, 0);
    // Every pixel starts transparent, so a null row, the rest of a short row and any character
    // that is no digit below let the background show.
    icon.transparent.assign(32 * 32, 1);
    for (int y = 0; y < 32; ++y) {
        const char *row = art->rows[y];
        for (int x = 0; x < 32 && row && row[x]; ++x) {
            char c = row[x];
            // Only lower-case hex digits count: 'c' gives 12, while 'C' gives -1 and is passed
            // over.
            int v = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
            if (v < 0) continue;
            icon.color[y * 32 + x] = (uint8_t)v;  // the standard colours start the screen's palette
            icon.transparent[y * 32 + x] = 0;
        }
    }
    return MakeIcon(icon);
}

std::string IconKey(HINSTANCE inst, LPCSTR name) {
    std::string key = std::to_string(inst) + ":";
    // A numeric name has to be caught before the loop, which would read the number as an address.
    // Number 5 of instance 1 gives "1:#5", and the names "main" and "Main" both give "1:MAIN".
    if (IS_INTRESOURCE(name)) return key + "#" + std::to_string((uintptr_t)name);
    for (const char *p = name; *p; ++p) key += (char)toupper((unsigned char)*p);
    return key;
}

}  // namespace

}  // namespace plat

using namespace plat;
using namespace plat::gdi;

HBITMAP LoadBitmap(HINSTANCE inst, LPCSTR name) {
    res::Blob blob;
    if (!inst || !name || !res::Find(res::RT_BITMAP, name, &blob)) return 0;
    DibInfo info;
    // The data is checked before a handle is made, so a bad bitmap takes no place in the table.
    if (!ParseDib(blob.data, blob.size, 0, &info)) return 0;
    HBITMAP h = New(Kind::Bitmap);
    if (!h) return 0;
    DecodeDib(blob.data, info, &Get(h, Kind::Bitmap)->bitmap);
    return h;
}

HICON LoadIcon(HINSTANCE inst, LPCSTR name) {
    if (!name) return 0;
    std::string key = IconKey(inst, name);
    auto it = g_icons.find(key);
    // A remembered handle counts only while it still names an icon; otherwise the icon is made
    // again and its entry overwritten.
    if (it != g_icons.end() && Get(it->second, Kind::Icon)) return it->second;
    HICON icon = 0;
    // Without an instance only the system's icons are meant, and those go by number alone.
    if (!inst) {
        if (IS_INTRESOURCE(name)) icon = SystemIcon((uint16_t)(uintptr_t)name);
    } else {
        res::Blob blob;
        if (res::FindIconImage(name, &blob)) icon = IconFromResource(blob.data, blob.size);
    }
    // A failure is not remembered, so the next call searches again.
    if (icon) g_icons[key] = icon;
    return icon;
}

namespace plat {
// Only the names are dropped here, not the icon objects; the next LoadIcon of a name makes a new
// icon.
void ForgetIcons() { g_icons.clear(); }

// argb needs room for 1024 pixels, top row first, and is left as it was on failure. Transparent
// pixels become 0, the others get full alpha.
bool IconArgb32(HICON icon, uint32_t *argb) {
    Object *o = Get(icon, Kind::Icon);
    if (!o || o->icon.width != 32 || o->icon.height != 32) return false;
    for (size_t i = 0; i < 32 * 32; ++i)
        argb[i] = o->icon.transparent[i] ? 0 : 0xFF000000u | kScreenPalette[o->icon.color[i]];
    return true;
}
}  // namespace plat

BOOL DrawIcon(HDC h, int x, int y, HICON icon) {
    Object *d = Get(h, Kind::DC);
    Object *i = Get(icon, Kind::Icon);
    if (!d || !i) return FALSE;
    DC &dc = d->dc;
    // Taking the canvas to draw on also ends a bitmap's one-colour mark, so later blits read its
    // pixels.
    Canvas c = CanvasOf(dc);
    const Icon &ic = i->icon;
    Rect area{x + dc.originX, y + dc.originY, x + dc.originX + ic.width, y + dc.originY + ic.height};
    for (const Rect &clip : dc.clip) {
        Rect r = Intersect(Intersect(area, clip), Rect{0, 0, c.width, c.height});
        for (int py = r.top; py < r.bottom; ++py)
            for (int px = r.left; px < r.right; ++px) {
                // Counted from the icon's own corner, not the clipped one: with area.left at -4,
                // the first visible column, 0, shows the icon's column 4.
                size_t k = (size_t)(py - area.top) * ic.width + (px - area.left);
                if (!ic.transparent[k])
                    IndexAt(c, px, py) = c.screenPalette ? ic.color[k] : IndexFor(c, kScreenPalette[ic.color[k]]);
            }
        Touched(c, r);
    }
    return TRUE;
}
