// Black windows over the other monitors, and their input handed to the
// full-screen window. They are drawn once, and again only when exposed.
#include "sdl_monitors.h"
#include "sdl_private.h"

#include <algorithm>
#include <vector>

namespace plat::sdl {

namespace {

std::vector<SDL_Window *> Covers;

void PaintBlack(SDL_Window *w) {
    SDL_Surface *s = SDL_GetWindowSurface(w);
    if (!s) return;
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
    SDL_UpdateWindowSurface(w);
}

SDL_Window *CoverOf(Uint32 windowId) {
    SDL_Window *w = windowId ? SDL_GetWindowFromID(windowId) : nullptr;
    return w && std::find(Covers.begin(), Covers.end(), w) != Covers.end() ? w : nullptr;
}

Uint32 WindowIdOf(const SDL_Event &e) {
    switch (e.type) {
    case SDL_WINDOWEVENT: return e.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP: return e.key.windowID;
    case SDL_TEXTINPUT: return e.text.windowID;
    case SDL_TEXTEDITING: return e.edit.windowID;
    case SDL_MOUSEMOTION: return e.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return e.button.windowID;
    case SDL_MOUSEWHEEL: return e.wheel.windowID;
    default: return 0;
    }
}

// A point of the cover, at the same place in proportion on the target.
void MapPoint(SDL_Window *cover, SDL_Window *target, Sint32 *x, Sint32 *y) {
    int cw, ch, tw, th;
    SDL_GetWindowSize(cover, &cw, &ch);
    SDL_GetWindowSize(target, &tw, &th);
    *x = std::clamp(cw > 0 ? int(long(*x) * tw / cw) : 0, 0, std::max(0, tw - 1));
    *y = std::clamp(ch > 0 ? int(long(*y) * th / ch) : 0, 0, std::max(0, th - 1));
}

}  // namespace

void CoverOtherDisplays(bool on) {
    if (!on) {
        for (SDL_Window *w : Covers) DestroyDesktopWindow(w);
        Covers.clear();
        return;
    }
    if (!Covers.empty()) return;
    const Uint32 flags =
        SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR;
    for (int i = 1; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect b;
        if (SDL_GetDisplayBounds(i, &b) != 0) continue;
        // Created at the display's full size: without a window manager the
        // window keeps the size it was made with.
        if (SDL_Window *w = SDL_CreateWindow("", b.x, b.y, b.w, b.h, flags)) {
            PaintBlack(w);
            Covers.push_back(w);
        }
    }
}

bool ForwardFromCover(SDL_Event *e, SDL_Window *target) {
    if (e->type == SDL_DISPLAYEVENT && !Covers.empty()) {
        CoverOtherDisplays(false);
        CoverOtherDisplays(true);
        return true;
    }
    SDL_Window *cover = CoverOf(WindowIdOf(*e));
    if (!cover || !target) return true;
    Uint32 to = SDL_GetWindowID(target);
    switch (e->type) {
    case SDL_WINDOWEVENT:
        if (e->window.event == SDL_WINDOWEVENT_EXPOSED || e->window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            PaintBlack(cover);
        return false;
    case SDL_KEYDOWN:
    case SDL_KEYUP: e->key.windowID = to; return true;
    case SDL_TEXTINPUT: e->text.windowID = to; return true;
    case SDL_MOUSEMOTION:
        MapPoint(cover, target, &e->motion.x, &e->motion.y);
        e->motion.windowID = to;
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        MapPoint(cover, target, &e->button.x, &e->button.y);
        e->button.windowID = to;
        return true;
    default: return false;
    }
}

}  // namespace plat::sdl
