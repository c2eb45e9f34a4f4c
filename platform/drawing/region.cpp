// Rectangles and regions made of disjoint rectangles: the clipping of every
// drawing operation and the screen's dirty areas.
#include <algorithm>

#include "drawing/drawing_shared.h"

namespace plat {

Rect Union(const Rect &a, const Rect &b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

bool Contains(const Rect &r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

Rect ToRect(const RECT &r) { return Rect{r.left, r.top, r.right, r.bottom}; }

RECT ToRECT(const Rect &r) { return RECT{(short)r.left, (short)r.top, (short)r.right, (short)r.bottom}; }

void Subtract(Region &region, const Rect &cut) {
    if (cut.empty() ||
        std::none_of(region.begin(), region.end(), [&](const Rect &r) { return !Intersect(r, cut).empty(); }))
        return;
    Region out;
    out.reserve(region.size() + 4);
    for (const Rect &r : region) {
        Rect i = Intersect(r, cut);
        if (i.empty()) {
            out.push_back(r);
            continue;
        }
        if (r.top < i.top) out.push_back(Rect{r.left, r.top, r.right, i.top});
        if (i.bottom < r.bottom) out.push_back(Rect{r.left, i.bottom, r.right, r.bottom});
        if (r.left < i.left) out.push_back(Rect{r.left, i.top, i.left, i.bottom});
        if (i.right < r.right) out.push_back(Rect{i.right, i.top, r.right, i.bottom});
    }
    region.swap(out);
}

void ClipRegion(Region &region, const Rect &to) {
    size_t kept = 0;
    for (const Rect &r : region) {
        Rect i = Intersect(r, to);
        if (!i.empty()) region[kept++] = i;
    }
    region.resize(kept);
}

}  // namespace plat
