// The desktop windows that show the screen surface. A full-screen top-level
// gets one borderless full-screen window that shows the whole surface, and
// the other top-levels are drawn inside it; without one, each top-level is a
// desktop window of its own at its client rectangle, framed by the window
// manager. Presenting copies only the changed rectangles, and into each
// desktop window only what its top-level shows: not the part of the
// surface where another top-level lies in front of it.
#include <algorithm>
#include <cstdio>
#include <string>

#include "backend/cp1252.h"
#include "sdl_private.h"
#include "sdl_monitors.h"

namespace plat::sdl {

std::vector<DesktopWindow> Windows;

namespace {

// The top-levels the platform shows, in the order they were first shown.
struct Shown {
    uint16_t hwnd;
    Rect rect;
    std::string title;  // UTF-8
    bool fullScreen;
    uint16_t owner;
};
std::vector<Shown> Tops;
// The shown top-levels in their order on the surface, the front first.
std::vector<uint16_t> Stack;

const uint8_t *LastPixels = nullptr;
int LastPitch = 0;
const uint32_t *LastPalette = nullptr;
std::vector<uint32_t> Converted;  // a rectangle's pixels, for a window surface of another format
std::vector<SDL_Rect> Updates;

DesktopWindow *WindowOfTop(uint16_t hwnd, bool fullScreen) {
    for (DesktopWindow &d : Windows)
        if (d.hwnd == hwnd && d.fullScreen == fullScreen) return &d;
    return nullptr;
}

// A dialog's window floats and stacks as a dialog: a fixed size (tiling
// window managers float a window whose smallest and largest sizes are the
// same), and its owner's window as its parent (xdg_toplevel.set_parent on
// Wayland, WM_TRANSIENT_FOR on X11), so that the desktop keeps it over its
// owner and gives the owner the focus back when it goes.
void Settle(SDL_Window *w, const Shown &top) {
    const int width = ToDesktop(std::max(1, top.rect.width())), height = ToDesktop(std::max(1, top.rect.height()));
    SDL_SetWindowMinimumSize(w, width, height);
    SDL_SetWindowMaximumSize(w, width, height);
    if (const DesktopWindow *owner = top.owner ? WindowOfTop(top.owner, false) : nullptr)
        SDL_SetWindowModalFor(w, owner->window);
}

SDL_Window *Create(const Shown &top) {
    Uint32 flags = top.fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP |
                                        SDL_WINDOW_SKIP_TASKBAR
                                  : 0;
    // On a scaled Wayland output the window takes the output's scale: SDL
    // attaches its buffers at that scale and its renderer enlarges each
    // pixel of the window surface to a square (nearest neighbour, see
    // Open), so the compositor stretches nothing.
    if (OnWayland) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    Rect r = top.fullScreen ? Rect{0, 0, ScreenWidth, ScreenHeight} : top.rect;
    SDL_Window *w = SDL_CreateWindow(top.title.c_str(), OriginX + ToDesktop(r.left), OriginY + ToDesktop(r.top),
                                     ToDesktop(std::max(1, r.width())), ToDesktop(std::max(1, r.height())), flags);
    if (!w) {
        std::fprintf(stderr, "wubrix: cannot create a window: %s\n", SDL_GetError());
        return nullptr;
    }
    if (SDL_Surface *icon = Icon()) SDL_SetWindowIcon(w, icon);
    WatchX11Display(w);
    if (!top.fullScreen) Settle(w, top);
    return w;
}

// Moves, resizes and retitles a top-level's own window to what the
// platform asks; a window already there is left alone, so that a move the
// desktop reported does not bounce back.
void Update(DesktopWindow &d, const Shown &top) {
    if (top.title != SDL_GetWindowTitle(d.window)) SDL_SetWindowTitle(d.window, top.title.c_str());
    int x, y, w, h;
    SDL_GetWindowPosition(d.window, &x, &y);
    SDL_GetWindowSize(d.window, &w, &h);
    if (ToScreen(x - OriginX) != top.rect.left || ToScreen(y - OriginY) != top.rect.top)
        SDL_SetWindowPosition(d.window, OriginX + ToDesktop(top.rect.left), OriginY + ToDesktop(top.rect.top));
    const int width = ToDesktop(std::max(1, top.rect.width())), height = ToDesktop(std::max(1, top.rect.height()));
    if (w != width || h != height) {
        // The fixed size moves first (SDL keeps the smallest size at most
        // the largest), then the window takes it.
        SDL_SetWindowMinimumSize(d.window, 1, 1);
        SDL_SetWindowMaximumSize(d.window, width, height);
        SDL_SetWindowMinimumSize(d.window, width, height);
        SDL_SetWindowSize(d.window, width, height);
    }
    d.rect = top.rect;
}

void Destroy(size_t index) {
    DestroyDesktopWindow(Windows[index].window);
    Windows.erase(Windows.begin() + long(index));
}

bool Overlap(const Rect &a, const Rect &b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Wayland places each window where the compositor likes, so a top-level's
// place on the screen surface is the program's alone; but each desktop
// window shows its part of the one surface, where a top-level over another
// would show inside the other's window too. A new top-level that overlaps
// another is moved to a free place of the surface (beside or below one of
// the others, or at the top left), as a move on the desktop would be
// reported. None free: it stays.
void PlaceApart(const Shown &top) {
    auto overlapsAny = [&](const Rect &r) {
        return std::any_of(Tops.begin(), Tops.end(),
                           [&](const Shown &t) { return t.hwnd != top.hwnd && Overlap(r, t.rect); });
    };
    if (!overlapsAny(top.rect)) return;
    std::vector<std::pair<int, int>> places = {{0, 0}};
    for (const Shown &t : Tops)
        if (t.hwnd != top.hwnd) places.insert(places.end(), {{t.rect.right, t.rect.top}, {t.rect.left, t.rect.bottom}});
    for (auto [x, y] : places) {
        Rect r{x, y, x + top.rect.width(), y + top.rect.height()};
        if (r.right > ScreenWidth || r.bottom > ScreenHeight || overlapsAny(r)) continue;
        ReportMoved(top.hwnd, x, y);
        return;
    }
}

// Brings the desktop windows in line with the shown top-levels.
void Reconcile() {
    if (X11DisplayLost()) {
        Windows.clear();  // SDL would wait for ever for the dead server's replies
        return;
    }
    const Shown *full = nullptr;
    for (const Shown &t : Tops)
        if (t.fullScreen) {
            full = &t;
            break;
        }
    // While the screen is covered, so are the other monitors.
    CoverOtherDisplays(full != nullptr);
    for (size_t i = Windows.size(); i-- > 0;) {
        const DesktopWindow &d = Windows[i];
        bool keep = full ? d.fullScreen && d.hwnd == full->hwnd
                         : std::any_of(Tops.begin(), Tops.end(),
                                       [&](const Shown &t) { return t.hwnd == d.hwnd && !d.fullScreen; });
        if (!keep) Destroy(i);
    }
    if (full) {
        DesktopWindow *d = WindowOfTop(full->hwnd, true);
        if (!d) {
            if (SDL_Window *w = Create(*full))
                Windows.push_back({w, full->hwnd, true, Rect{0, 0, ScreenWidth, ScreenHeight}});
        } else if (full->title != SDL_GetWindowTitle(d->window)) {
            SDL_SetWindowTitle(d->window, full->title.c_str());
        }
        return;
    }
    for (const Shown &t : Tops) {
        if (DesktopWindow *d = WindowOfTop(t.hwnd, false))
            Update(*d, t);
        else if (SDL_Window *w = Create(t)) {
            Windows.push_back({w, t.hwnd, false, t.rect});
            if (OnWayland) PlaceApart(t);
        }
    }
}

// The rectangles of the top-levels in front of d's on the surface.
std::vector<Rect> InFront(const DesktopWindow &d) {
    std::vector<Rect> covers;
    for (uint16_t hwnd : Stack) {
        if (hwnd == d.hwnd) break;
        for (const Shown &t : Tops)
            if (t.hwnd == hwnd) covers.push_back(t.rect);
    }
    return covers;
}

// The parts of r outside every one of covers: what a window under them
// shows of r (up to four pieces a cover, each rectangle of r cut once).
std::vector<Rect> Uncovered(const Rect &r, const std::vector<Rect> &covers) {
    std::vector<Rect> pieces = {r}, cut;
    for (const Rect &c : covers) {
        cut.clear();
        for (const Rect &p : pieces) {
            if (!Overlap(p, c)) {
                cut.push_back(p);
                continue;
            }
            const int top = std::max(p.top, c.top), bottom = std::min(p.bottom, c.bottom);
            if (p.top < c.top) cut.push_back({p.left, p.top, p.right, c.top});
            if (c.bottom < p.bottom) cut.push_back({p.left, c.bottom, p.right, p.bottom});
            if (p.left < c.left) cut.push_back({p.left, top, c.left, bottom});
            if (c.right < p.right) cut.push_back({c.right, top, p.right, bottom});
        }
        pieces.swap(cut);
    }
    return pieces;
}

// Converts the part of r (screen coordinates) that d shows from the surface
// into d's window surface and notes it for the update.
void CopyRect(const DesktopWindow &d, SDL_Surface *s, const uint8_t *pixels, int pitch, const uint32_t *palette,
              Rect r) {
    int left = std::max({r.left, d.rect.left, 0});
    int top = std::max({r.top, d.rect.top, 0});
    int right = std::min({r.right, d.rect.right, d.rect.left + s->w / Scale, ScreenWidth});
    int bottom = std::min({r.bottom, d.rect.bottom, d.rect.top + s->h / Scale, ScreenHeight});
    if (right <= left || bottom <= top) return;
    int dx = ToDesktop(left - d.rect.left), dy = ToDesktop(top - d.rect.top);
    Rect part{left, top, right, bottom};
    const int width = ToDesktop(part.width()), height = ToDesktop(part.height());
    uint8_t *to = static_cast<uint8_t *>(s->pixels) + long(dy) * s->pitch + dx * s->format->BytesPerPixel;
    if (s->format->format == SDL_PIXELFORMAT_RGB888) {
        ConvertIndices(pixels, pitch, palette, part, Scale, reinterpret_cast<uint32_t *>(to), s->pitch / 4);
    } else {
        Converted.resize(size_t(width) * height);
        ConvertIndices(pixels, pitch, palette, part, Scale, Converted.data(), width);
        SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_RGB888, Converted.data(), width * 4, s->format->format, to,
                          s->pitch);
    }
    Updates.push_back({dx, dy, width, height});
}

// A window surface that SDL made anew (the first, or one of a new size)
// holds whatever its memory held, and SDL shows all of it at the next
// update: its first update copies the whole window, so that no window is
// ever shown with a part of it that was not drawn. The part of a window
// under another top-level keeps what was last copied there, its own
// pixels: whole, the window shows all of its surface again (an expose).
void PresentTo(DesktopWindow &d, const uint8_t *pixels, int pitch, const uint32_t *palette, const Rect *rects,
               int count, bool whole) {
    SDL_Surface *s = SDL_GetWindowSurface(d.window);
    if (!s) return;
    if (s != d.surface || s->w != d.surfaceWidth || s->h != d.surfaceHeight) {
        d.surface = s;
        d.surfaceWidth = s->w;
        d.surfaceHeight = s->h;
        rects = &d.rect;
        count = 1;
        whole = true;
    }
    Updates.clear();
    const std::vector<Rect> covers = d.fullScreen ? std::vector<Rect>() : InFront(d);
    for (int i = 0; i < count; ++i)
        for (const Rect &piece : Uncovered(rects[i], covers)) CopyRect(d, s, pixels, pitch, palette, piece);
    if (whole) Updates.assign(1, SDL_Rect{0, 0, s->w, s->h});
    if (!Updates.empty()) SDL_UpdateWindowSurfaceRects(d.window, Updates.data(), int(Updates.size()));
}

}  // namespace

DesktopWindow *WindowOf(uint32_t sdlWindowId) {
    SDL_Window *w = SDL_GetWindowFromID(sdlWindowId);
    for (DesktopWindow &d : Windows)
        if (d.window == w) return &d;
    return nullptr;
}

DesktopWindow *FullScreenWindow() {
    for (DesktopWindow &d : Windows)
        if (d.fullScreen) return &d;
    return nullptr;
}

void ShowWindow(const TopLevel &top) {
    auto it = std::find_if(Tops.begin(), Tops.end(), [&](const Shown &t) { return t.hwnd == top.hwnd; });
    if (it == Tops.end()) it = Tops.insert(Tops.end(), Shown{top.hwnd, {}, {}, false, 0});
    it->rect = top.rect;
    it->title = top.title ? AnsiToUtf8(top.title) : "";
    it->fullScreen = top.fullScreen;
    it->owner = top.owner;
    Reconcile();
}

void HideWindow(uint16_t hwnd) {
    Tops.erase(std::remove_if(Tops.begin(), Tops.end(), [&](const Shown &t) { return t.hwnd == hwnd; }), Tops.end());
    Reconcile();
}

void StackWindows(const uint16_t *frontFirst, int count) { Stack.assign(frontFirst, frontFirst + count); }

void DestroyAllWindows() {
    Tops.clear();
    Stack.clear();
    Reconcile();
    LastPixels = nullptr;
}

void Present(const uint8_t *pixels, int pitch, const uint32_t *palette, const Rect *rects, int count) {
    if (X11DisplayLost()) return;
    LastPixels = pixels;
    LastPitch = pitch;
    LastPalette = palette;
    for (DesktopWindow &d : Windows) PresentTo(d, pixels, pitch, palette, rects, count, false);
}

void RepresentWindow(DesktopWindow &d) {
    if (LastPixels) PresentTo(d, LastPixels, LastPitch, LastPalette, &d.rect, 1, true);
}

}  // namespace plat::sdl
