// The screen surface that all of the process's windows draw on, its fixed
// palette, and the rectangles that changed since it was last shown.
#include <algorithm>
#include <array>

#include "drawing/drawing_shared.h"
#include "testing.h"

namespace plat {

namespace {

constexpr uint32_t kStandard[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
                                    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
constexpr int kCube = 20;  // where the colour cube starts: 216 entries, symmetric about 127.5

constexpr std::array<uint32_t, 256> MakePalette() {
    std::array<uint32_t, 256> p{};
    // Greys the cube lacks, the stock dark grey brush's among them.
    constexpr uint32_t greys[kCube - 16] = {0x404040, 0x202020, 0x606060, 0xA0A0A0};
    for (int i = 0; i < 16; ++i) p[i] = kStandard[i];
    for (int i = 16; i < kCube; ++i) p[i] = greys[i - 16];
    for (int c = 0; c < 216; ++c)
        p[kCube + c] = (uint32_t)(c / 36 * 51) << 16 | (uint32_t)(c / 6 % 6 * 51) << 8 | (uint32_t)(c % 6 * 51);
    // The cube inverts onto itself; the first entries' inverses end the palette.
    for (int i = 0; i < kCube; ++i) p[255 - i] = p[i] ^ 0xFFFFFF;
    return p;
}
constexpr std::array<uint32_t, 256> kPalette = MakePalette();

Screen g_screen;
constexpr size_t kMaxDirty = 24;  // beyond this, rectangles are merged
constexpr size_t kMaxBlack = 8;   // beyond this, black ones are shown as drawn

bool Touches(const Rect &a, const Rect &b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}
}  // namespace

const uint32_t *const kScreenPalette = kPalette.data();

uint8_t NearestIndex(const uint32_t *palette, int count, uint32_t rgb) {
    int best = 0;
    long bestDist = -1;
    for (int i = 0; i < count; ++i) {
        long dr = (long)((palette[i] >> 16) & 255) - ((rgb >> 16) & 255);
        long dg = (long)((palette[i] >> 8) & 255) - ((rgb >> 8) & 255);
        long db = (long)(palette[i] & 255) - (rgb & 255);
        long d = dr * dr + dg * dg + db * db;
        if (bestDist < 0 || d < bestDist) {
            best = i;
            bestDist = d;
            if (d == 0) break;
        }
    }
    return (uint8_t)best;
}

uint8_t ScreenIndex(uint32_t rgb) {
    rgb &= 0xFFFFFF;
    // Programs draw the same few colours over and over.
    static uint32_t lastRgb = 0;
    static uint8_t lastIndex = 0;
    if (rgb == lastRgb) return lastIndex;
    lastRgb = rgb;
    lastIndex = NearestIndex(kScreenPalette, 256, rgb);
    return lastIndex;
}

Screen &TheScreen() { return g_screen; }

void ResetScreen() {
    UnmapSurface();
    g_screen = Screen{};
}

bool InitScreen(int width, int height) {
    ResetScreen();
    g_screen.pixels = MapSurface((size_t)width, (size_t)height);
    if (!g_screen.pixels) return false;
    g_screen.width = width;
    g_screen.height = height;
    return true;
}

namespace {

bool Inside(const Rect &a, const Rect &b) {
    return a.left >= b.left && a.top >= b.top && a.right <= b.right && a.bottom <= b.bottom;
}

Rect OnScreen(const Rect &r) { return Intersect(r, Rect{0, 0, g_screen.width, g_screen.height}); }

void AddDirty(const Rect &c) {
    auto &d = g_screen.dirty;
    for (Rect &e : d) {
        if (Touches(e, c)) {
            Rect u = Union(e, c);
            // Merge only when it wastes little, so a tick's two small
            // rectangles stay small.
            if ((long)u.width() * u.height() <= (long)e.width() * e.height() + (long)c.width() * c.height()) {
                e = u;
                return;
            }
        }
    }
    if (d.size() >= kMaxDirty) {
        Rect all = c;
        for (const Rect &e : d) all = Union(all, e);
        d.assign(1, all);
        return;
    }
    d.push_back(c);
}

}  // namespace

void MarkDirty(const Rect &r) {
    Rect c = OnScreen(r);
    if (c.empty()) return;
    NoteDrawn(c);
    AddDirty(c);
}

// A black fill is shown as black, less what is drawn on it before the
// present, which shows from the surface; what it covers whole needs
// showing no more than the fill.
void FillScreenBlack(const Rect &r) {
    Rect c = OnScreen(r);
    if (c.empty()) return;
    BlackenPages(c);
    auto covered = [&](const Rect &e) { return Inside(e, c); };
    auto &d = g_screen.dirty, &b = g_screen.black;
    d.erase(std::remove_if(d.begin(), d.end(), covered), d.end());
    b.erase(std::remove_if(b.begin(), b.end(), covered), b.end());
    for (const Rect &e : b)
        if (Inside(c, e)) return;
    if (b.size() < kMaxBlack)
        b.push_back(c);
    else
        AddDirty(c);  // shown as drawn, which it is too
}

namespace {

long Area(const Rect &r) { return long(r.width()) * r.height(); }

// A thin black strip beside a drawn rectangle (the eraser's, beside the
// figure it moved a few pixels) goes with it in one put when the put grows
// by little more than the strip: one request to the display instead of two.
void MergeBlackStrips(Screen &s) {
    constexpr int kThin = 8;       // pixels across
    constexpr long kWaste = 1024;  // pixels put that neither shows
    for (size_t b = 0; b < s.black.size();) {
        const Rect &strip = s.black[b];
        Rect *with = nullptr;
        for (Rect &d : s.dirty)
            if (std::min(strip.width(), strip.height()) <= kThin && Touches(d, strip) &&
                Area(Union(d, strip)) <= Area(d) + Area(strip) + kWaste) {
                with = &d;
                break;
            }
        if (!with) {
            ++b;
            continue;
        }
        *with = Union(*with, strip);
        s.black.erase(s.black.begin() + long(b));
        Subtract(s.black, *with);
        b = 0;  // what is left may be beside the larger rectangle now
    }
}

}  // namespace

bool PresentScreen() {
    Screen &s = g_screen;
    if ((s.dirty.empty() && s.black.empty()) || !CurrentBackend()) return false;
    for (const Rect &d : s.dirty) Subtract(s.black, d);
    MergeBlackStrips(s);
    const Backend &b = *CurrentBackend();
    if (b.presentBlack) {
        if (!s.black.empty()) b.presentBlack(s.black.data(), (int)s.black.size());
        b.present(s.pixels, s.width, kScreenPalette, s.dirty.data(), (int)s.dirty.size());
    } else {
        s.shown.assign(s.black.begin(), s.black.end());
        s.shown.insert(s.shown.end(), s.dirty.begin(), s.dirty.end());
        b.present(s.pixels, s.width, kScreenPalette, s.shown.data(), (int)s.shown.size());
    }
    s.dirty.clear();
    s.black.clear();
    PagesPresented();
    return true;
}

namespace test {
bool ScreenBlack() { return SurfaceBlack(); }
}  // namespace test

}  // namespace plat
