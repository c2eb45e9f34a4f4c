// The screen surface's memory. The surface is an anonymous mapping: a page
// never written reads as zeros, palette index 0, black, and costs nothing,
// so the surface keeps in memory only the pages that show something, not
// the screen's size. Which pages may show something is known: those drawn
// on lately, and those a look found not all black (nothing has drawn on
// them since). About twice a second a look goes over the pages drawn on
// in the stretch before and not since, the ones a moving figure has left,
// and gives those that are all black back to the kernel (madvise
// MADV_DONTNEED): they read as zeros again. The pages a figure is still
// drawn on stay, so that they are not given back and faulted in again
// tick after tick. The stretch is one of time, not of presents: at the
// timer's pace it is eight ticks, and a program that presents faster (a
// run of ticks back to back, as on the headless display) keeps what it
// drew on in that time instead of paying a page fault for every page a
// figure comes onto. A black fill gives back the whole pages it covers
// rather than writing them, and leaves alone the pages known to be black,
// so the first clear of the screen writes nothing at all.
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "drawing/drawing_shared.h"
#include "testing.h"

namespace plat {

namespace {

// A bit a page, and the range of pages whose bits may be set.
struct PageSet {
    std::vector<uint64_t> bits;
    size_t first = SIZE_MAX, last = 0;

    bool Has(size_t page) const { return bits[page >> 6] >> (page & 63) & 1; }
    void Add(size_t page) { bits[page >> 6] |= uint64_t(1) << (page & 63); }
    void AddRange(size_t from, size_t to) {  // pages [from, to]
        for (size_t w = from >> 6; w <= to >> 6; ++w) bits[w] |= Mask(w, from, to);
        first = std::min(first, from);
        last = std::max(last, to);
    }
    void Remove(size_t page) { bits[page >> 6] &= ~(uint64_t(1) << (page & 63)); }

    // The bits of word w that stand for pages [from, to].
    static uint64_t Mask(size_t w, size_t from, size_t to) {
        const size_t lo = std::max(from, w << 6) & 63, hi = std::min(to, (w << 6) + 63) & 63;
        return (~uint64_t(0) >> (63 - hi)) & (~uint64_t(0) << lo);
    }
};

struct Pages {
    uint8_t *base = nullptr;
    size_t pitch = 0;   // bytes a row
    size_t bytes = 0;   // the surface's
    size_t mapped = 0;  // whole pages
    size_t size = 4096;
    int shift = 12;         // size = 1 << shift
    PageSet drawn;          // drawn on since the last look
    PageSet before;         // drawn on in the stretch before it
    PageSet held;           // a look found them not all black, and nothing has drawn on them since
    uint64_t lookedMs = 0;  // when the last look was
};
Pages g_pages;
unsigned g_lookEveryMs = 440;  // eight ticks of the timer

// The coarse clock is read without a system call.
uint64_t NowMs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
    return uint64_t(t.tv_sec) * 1000 + uint64_t(t.tv_nsec) / 1000000;
}

size_t PageOf(size_t offset) { return offset >> g_pages.shift; }
bool MayShowSomething(size_t page) {
    return g_pages.drawn.Has(page) || g_pages.before.Has(page) || g_pages.held.Has(page);
}
// Whether every page of [from, to] may show something, a word of pages at a time.
bool AllMayShowSomething(size_t from, size_t to) {
    const Pages &p = g_pages;
    for (size_t w = from >> 6; w <= to >> 6; ++w) {
        const uint64_t mask = PageSet::Mask(w, from, to);
        if (((p.drawn.bits[w] | p.before.bits[w] | p.held.bits[w]) & mask) != mask) return false;
    }
    return true;
}

// The pages of the bytes [from, to) are drawn on.
void NoteBytes(size_t from, size_t to) {
    if (from < to) g_pages.drawn.AddRange(PageOf(from), PageOf(to - 1));
}

// The whole pages [first, last) go back to the kernel: black, and nothing.
void GiveBack(size_t first, size_t last) {
    if (first >= last) return;
    madvise(g_pages.base + (first << g_pages.shift), (last - first) << g_pages.shift, MADV_DONTNEED);
    for (size_t p = first; p < last; ++p) {
        g_pages.drawn.Remove(p);
        g_pages.before.Remove(p);
        g_pages.held.Remove(p);
    }
}

// Sets the bytes [from, to) to black, leaving out the pages that are
// black already.
void BlackBytes(size_t from, size_t to) {
    while (from < to) {
        const size_t page = PageOf(from);
        const size_t end = std::min(to, (page + 1) << g_pages.shift);
        if (MayShowSomething(page)) {
            FillIndices(g_pages.base + from, 0, int(end - from), 1, 0);
            NoteBytes(from, end);
        }
        from = end;
    }
}

// Whether all pages of a row's bytes [from, to) may show something: then
// the row is filled as it stands.
bool RowMayShowSomething(size_t from, size_t to) { return AllMayShowSomething(PageOf(from), PageOf(to - 1)); }

void LookAtDrawnPages() {
    PageSet &drawn = g_pages.drawn, &before = g_pages.before, &held = g_pages.held;
    // The black ones go back in spans, which may run on over pages already
    // black: fewer calls, and nothing but black in them.
    size_t spanFirst = SIZE_MAX, spanEnd = 0;
    for (size_t p = before.first; p <= before.last; ++p) {
        const bool left = before.Has(p), lately = drawn.Has(p);
        before.Remove(p);
        if (left && !lately) {
            if (IndicesZero(g_pages.base + (p << g_pages.shift), g_pages.size)) {
                held.Remove(p);
                if (spanFirst == SIZE_MAX) spanFirst = p;
                spanEnd = p + 1;
                continue;
            }
            held.Add(p);
        } else if (!lately && !held.Has(p)) {
            continue;
        }
        GiveBack(spanFirst, spanEnd);
        spanFirst = SIZE_MAX;
    }
    GiveBack(spanFirst, spanEnd);
    // What was drawn on lately is looked at next time, if nothing draws on
    // it until then.
    before.bits.swap(drawn.bits);
    before.first = drawn.first;
    before.last = drawn.last;
    drawn.first = SIZE_MAX;
    drawn.last = 0;
}

}  // namespace

uint8_t *MapSurface(size_t pitch, size_t rows) {
    UnmapSurface();
    const long size = sysconf(_SC_PAGESIZE);
    Pages p;
    if (size > 0 && (size & (size - 1)) == 0) p.size = size_t(size);
    p.shift = __builtin_ctzl(p.size);
    p.pitch = pitch;
    p.bytes = pitch * rows;
    p.mapped = std::max<size_t>(1, (p.bytes + p.size - 1) >> p.shift) << p.shift;
    void *at = mmap(nullptr, p.mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (at == MAP_FAILED) return nullptr;
    // A huge page would make one drawn pixel cost two megabytes.
    madvise(at, p.mapped, MADV_NOHUGEPAGE);
    p.base = static_cast<uint8_t *>(at);
    p.lookedMs = NowMs();
    const size_t words = ((p.mapped >> p.shift) + 63) / 64;
    for (PageSet *set : {&p.drawn, &p.before, &p.held}) set->bits.assign(words, 0);
    g_pages = std::move(p);
    return g_pages.base;
}

void UnmapSurface() {
    if (g_pages.base) munmap(g_pages.base, g_pages.mapped);
    g_pages = Pages{};
}

void NoteDrawn(const Rect &r) {
    if (!g_pages.base || r.empty()) return;
    const size_t pitch = g_pages.pitch;
    // Rows a page or less apart leave no page between them untouched.
    if (pitch <= g_pages.size) {
        NoteBytes(r.top * pitch + r.left, (r.bottom - 1) * pitch + r.right);
        return;
    }
    for (int y = r.top; y < r.bottom; ++y) NoteBytes(y * pitch + r.left, y * pitch + r.right);
}

void BlackenPages(const Rect &r) {
    if (!g_pages.base || r.empty()) return;
    const size_t pitch = g_pages.pitch, size = g_pages.size;
    if (size_t(r.left) == 0 && size_t(r.right) == pitch) {
        // Whole rows are one span: its whole pages are given back (the last
        // page's bytes beyond the surface are black too), its ends written.
        const size_t from = r.top * pitch;
        const size_t to = size_t(r.bottom) * pitch == g_pages.bytes ? g_pages.mapped : r.bottom * pitch;
        const size_t first = PageOf(from + size - 1), last = PageOf(to);
        if (first >= last) return BlackBytes(from, std::min(to, g_pages.bytes));
        BlackBytes(from, first << g_pages.shift);
        GiveBack(first, last);
        BlackBytes(last << g_pages.shift, std::min(to, g_pages.bytes));
        return;
    }
    // Most often all of it is on pages drawn on lately (the eraser's fill
    // over the last frame): it is filled as it stands.
    if (pitch <= size && RowMayShowSomething(r.top * pitch + r.left, (r.bottom - 1) * pitch + r.right)) {
        FillIndices(g_pages.base + r.top * pitch + r.left, pitch, r.width(), r.height(), 0);
        NoteDrawn(r);
        return;
    }
    for (int y = r.top; y < r.bottom;) {
        // A run of rows on pages that may all show something is filled at once.
        int end = y;
        while (end < r.bottom && RowMayShowSomething(end * pitch + r.left, end * pitch + r.right)) ++end;
        if (end > y) {
            FillIndices(g_pages.base + y * pitch + r.left, pitch, r.width(), end - y, 0);
            NoteDrawn(Rect{r.left, y, r.right, end});
            y = end;
            continue;
        }
        BlackBytes(y * pitch + r.left, y * pitch + r.right);
        ++y;
    }
}

bool SurfaceBlack() {
    if (!g_pages.base) return true;
    const size_t pages = g_pages.mapped >> g_pages.shift;
    for (size_t p = 0; p < pages; ++p)
        if (MayShowSomething(p) && !IndicesZero(g_pages.base + (p << g_pages.shift), g_pages.size)) return false;
    return true;
}

void PagesPresented() {
    if (!g_pages.base) return;
    const uint64_t now = NowMs();
    if (now - g_pages.lookedMs < g_lookEveryMs) return;
    g_pages.lookedMs = now;
    LookAtDrawnPages();
}

namespace test {
unsigned LookAtScreenPagesEvery(unsigned ms) {
    const unsigned was = g_lookEveryMs;
    g_lookEveryMs = ms;
    return was;
}

// As the kernel counts the mapping's resident set: the shared page of zeros
// that a read of a page never written maps is not the surface's.
int ScreenPagesInMemory() {
    if (!g_pages.base) return 0;
    char start[32];
    std::snprintf(start, sizeof start, "%lx-", (unsigned long)(uintptr_t)g_pages.base);
    FILE *f = std::fopen("/proc/self/smaps", "r");
    if (!f) return -1;
    char line[256];
    bool inside = false;
    long kb = -1;
    while (kb < 0 && std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, start, std::strlen(start)) == 0)
            inside = true;
        else if (inside && std::sscanf(line, "Rss: %ld kB", &kb) == 1)
            break;
    }
    std::fclose(f);
    return kb < 0 ? -1 : int(kb * 1024 / long(g_pages.size));
}
}  // namespace test

}  // namespace plat
