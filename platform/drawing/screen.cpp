// The screen surface that all of the process's windows draw on, and the
// rectangles that changed since it was last shown.
#include <algorithm>

#include "internal.h"

namespace plat {

namespace {
Screen g_screen;
constexpr size_t kMaxDirty = 24;  // beyond this, rectangles are merged

bool Touches(const Rect &a, const Rect &b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}
}  // namespace

Screen &TheScreen() { return g_screen; }

void ResetScreen() {
    g_screen = Screen{};
}

bool InitScreen(int width, int height) {
    g_screen.width = width;
    g_screen.height = height;
    g_screen.pixels.assign((size_t)width * height, 0);
    g_screen.dirty.clear();
    return true;
}

void MarkDirty(const Rect &r) {
    Rect c = Intersect(r, Rect{0, 0, g_screen.width, g_screen.height});
    if (c.empty()) return;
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

bool PresentScreen() {
    if (g_screen.dirty.empty() || !CurrentBackend()) return false;
    CurrentBackend()->present(g_screen.pixels.data(), g_screen.width, g_screen.dirty.data(),
                  (int)g_screen.dirty.size());
    g_screen.dirty.clear();
    return true;
}

}  // namespace plat
