// Rectangles of the screen surface into an X drawable. A tick changes one
// or two small rectangles: each goes through the connection with one
// request, flushed by the caller without waiting, and the server owes no
// answer for it, so an idle saver hears nothing from the server between
// ticks. A larger band (the first frame, a dialog, an exposed screen) goes
// into a shared-memory segment of a small pool instead. A segment is
// written again only once the server has done the put that used it: every
// few such puts ask for the server's completion event, and since the
// server does a client's requests in order, that event (or any later word
// from the server) hands back every segment put before it. A band of rows
// that is all black is a filled rectangle instead (the first clear, a
// closed prompt). Without shared memory every band goes through the
// connection.
#include "x11/x11_present.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <vector>

namespace plat::x11 {

namespace {

constexpr int kSegments = 8;
constexpr size_t kSegmentBytes = 128 * 1024;
// Bands up to this size are written into the connection: copying them
// costs less than the server's completion event would cost in wakes.
constexpr uint32_t kConnectionBytes = 64 * 1024;
// One put in this many asks for the completion event: the server's answer
// is then read once in so many ticks, and the pool still has a free
// segment for each of the puts in between.
constexpr int kAskEvery = 4;

struct Segment {
    xcb_shm_seg_t id = 0;
    int shmid = -1;
    uint8_t *addr = nullptr;
    bool busy = false;
    uint32_t request = 0;  // the put that used it
};

Display *D = nullptr;
xcb_connection_t *C = nullptr;
xcb_gcontext_t Gc = 0;
xcb_drawable_t GcFor = 0;
bool UseShm = false;
uint8_t CompletionType = 0;
Segment Segments[kSegments];
int Unasked = 0;                 // puts since the last that asked for completion
uint32_t Done = 0;               // the last request the server is known to have done
std::vector<uint32_t> Fallback;  // the band buffer of puts through the connection

// The puts and fills whose damage the server may still report, by
// request, while they are tracked: the cover tells what this program drew
// from what another client drew over it. Bounded, should nobody ask.
struct Put {
    uint32_t request;
    int x, y, width, height;
};
bool Tracking = false;
std::deque<Put> Puts;
constexpr size_t kPutsKept = 4096;

void Note(uint32_t request, int x, int y, int width, int height) {
    if (!Tracking) return;
    if (Puts.size() == kPutsKept) Puts.pop_front();
    Puts.push_back(Put{request, x, y, width, height});
}

// Whether request a came no later than b (sequence numbers wrap).
bool NoLater(uint32_t a, uint32_t b) { return int32_t(a - b) <= 0; }

void Release(Segment &s) {
    if (s.addr) shmdt(s.addr);
    s = Segment{};
}

// A segment of ours, mapped, for the server to attach.
bool MakeSegment(Segment &s, const char **why) {
    s.shmid = shmget(IPC_PRIVATE, kSegmentBytes, IPC_CREAT | 0600);
    if (s.shmid < 0) {
        *why = "no segment could be made";
        return false;
    }
    void *at = shmat(s.shmid, nullptr, 0);
    if (at == reinterpret_cast<void *>(-1)) {
        shmctl(s.shmid, IPC_RMID, nullptr);
        s.shmid = -1;
        *why = "the segment could not be mapped";
        return false;
    }
    s.addr = static_cast<uint8_t *>(at);
    return true;
}

// The pool, attached on both sides with one round trip for all of it, and
// each segment marked for removal at once so that it goes with the process
// however it ends. Without MIT-SHM, or when any segment fails, none is used.
void StartShm() {
    const char *why = "the X server has no MIT-SHM";
    const xcb_query_extension_reply_t *ext = xcb_get_extension_data(C, &xcb_shm_id);
    UseShm = ext && ext->present;
    for (Segment &s : Segments)
        if (UseShm && !MakeSegment(s, &why)) UseShm = false;
    bool attached[kSegments] = {};
    if (UseShm) {
        xcb_void_cookie_t asked[kSegments];
        for (int i = 0; i < kSegments; ++i) {
            Segments[i].id = xcb_generate_id(C);
            asked[i] = xcb_shm_attach_checked(C, Segments[i].id, uint32_t(Segments[i].shmid), 1);
        }
        // The first check waits for the server; the others' answers came with it.
        for (int i = 0; i < kSegments; ++i) {
            xcb_generic_error_t *refused = xcb_request_check(C, asked[i]);
            attached[i] = !refused;
            if (refused) why = "the X server refused the segment", UseShm = false;
            std::free(refused);
        }
    }
    for (Segment &s : Segments)
        if (s.addr) shmctl(s.shmid, IPC_RMID, nullptr);
    if (!UseShm)
        for (int i = 0; i < kSegments; ++i) {
            if (attached[i]) xcb_shm_detach(C, Segments[i].id);
            Release(Segments[i]);
        }
    if (UseShm) {
        CompletionType = uint8_t(ext->first_event + XCB_SHM_COMPLETION);
        return;
    }
    std::fprintf(stderr, "wubrix: %s; images go through the X connection instead\n", why);
}

// A free segment. When all are in use (a large present, several bands at
// once) one round trip frees them all.
Segment &FreeSegment() {
    for (Segment &s : Segments)
        if (!s.busy || NoLater(s.request, Done)) {
            s.busy = false;
            return s;
        }
    std::free(xcb_get_input_focus_reply(C, xcb_get_input_focus(C), nullptr));
    for (Segment &s : Segments) s.busy = false;
    return Segments[0];
}

// Index 0 is the palette's black; other indices of black are rare enough
// to be put as they are.
bool AllBlack(const uint8_t *row, int pitch, const uint32_t *palette, int width, int rows) {
    if (palette[0]) return false;
    for (int y = 0; y < rows; ++y, row += pitch)
        if (!IndicesZero(row, size_t(width))) return false;
    return true;
}

// The GC that fills black on the drawable, made when the drawable changes.
void UseGcFor(xcb_drawable_t to) {
    if (Gc && GcFor == to) return;
    if (Gc) xcb_free_gc(C, Gc);
    Gc = xcb_generate_id(C);
    const uint32_t values[] = {0 /* black */, 0 /* no exposures */};
    xcb_create_gc(C, Gc, to, XCB_GC_FOREGROUND | XCB_GC_GRAPHICS_EXPOSURES, values);
    GcFor = to;
}

// A rectangle of the surface clipped to width x height, in the drawable.
bool ToDrawable(const Rect &r, int width, int height, int originX, int originY, int scale, xcb_rectangle_t *box) {
    const int left = std::max(r.left, 0), top = std::max(r.top, 0);
    const int right = std::min(r.right, width), bottom = std::min(r.bottom, height);
    if (right <= left || bottom <= top) return false;
    *box = xcb_rectangle_t{int16_t(originX + left * scale), int16_t(originY + top * scale),
                           uint16_t((right - left) * scale), uint16_t((bottom - top) * scale)};
    return true;
}

// The rows r of the surface, enlarged, at (dx, dy).
void PutBand(xcb_drawable_t to, const uint8_t *pixels, int pitch, const uint32_t *palette, const Rect &r, int dx,
             int dy, int scale) {
    const int w = r.width() * scale, h = r.height() * scale;
    const uint8_t *from = pixels + size_t(r.top) * pitch + r.left;
    if (AllBlack(from, pitch, palette, r.width(), r.height())) {
        xcb_rectangle_t box{int16_t(dx), int16_t(dy), uint16_t(w), uint16_t(h)};
        Note(xcb_poly_fill_rectangle(C, to, Gc, 1, &box).sequence, dx, dy, w, h);
        return;
    }
    const uint32_t bytes = uint32_t(w) * uint32_t(h) * 4;
    if (!UseShm || bytes <= kConnectionBytes) {
        Fallback.resize(size_t(w) * h);
        ConvertIndices(pixels, pitch, palette, r, scale, Fallback.data(), w);
        Note(xcb_put_image(C, XCB_IMAGE_FORMAT_Z_PIXMAP, to, Gc, uint16_t(w), uint16_t(h), int16_t(dx), int16_t(dy), 0,
                           24, bytes, reinterpret_cast<const uint8_t *>(Fallback.data()))
                 .sequence,
             dx, dy, w, h);
        return;
    }
    Segment &seg = FreeSegment();
    ConvertIndices(pixels, pitch, palette, r, scale, reinterpret_cast<uint32_t *>(seg.addr), w);
    const bool ask = ++Unasked >= kAskEvery;
    if (ask) Unasked = 0;
    seg.request = xcb_shm_put_image(C, to, Gc, uint16_t(w), uint16_t(h), 0, 0, uint16_t(w), uint16_t(h), int16_t(dx),
                                    int16_t(dy), 24, XCB_IMAGE_FORMAT_Z_PIXMAP, ask, seg.id, 0)
                      .sequence;
    Note(seg.request, dx, dy, w, h);
    seg.busy = true;
}

}  // namespace

bool PresenterOpen(Display *d, Visual *visual, int depth, char *err, int errSize) {
    int formats = 0, bpp = 0;
    if (XPixmapFormatValues *f = XListPixmapFormats(d, &formats)) {
        for (int i = 0; i < formats; ++i)
            if (f[i].depth == depth) bpp = f[i].bits_per_pixel;
        XFree(f);
    }
    // The converted pixels (0x00RRGGBB) are the drawable's as they are.
    if (depth != 24 || bpp != 32 || visual->c_class != TrueColor || visual->red_mask != 0xFF0000 ||
        visual->green_mask != 0xFF00 || visual->blue_mask != 0xFF) {
        std::snprintf(err, size_t(errSize), "the X screen is not 24-bit true colour");
        return false;
    }
    if (D == d) return true;
    PresenterClose();
    D = d;
    C = XGetXCBConnection(d);
    StartShm();
    return true;
}

void PresenterClose() {
    if (!D) return;
    for (Segment &s : Segments)
        if (s.addr) {
            xcb_shm_detach(C, s.id);
            Release(s);
        }
    if (Gc) xcb_free_gc(C, Gc);
    Gc = 0;
    GcFor = 0;
    UseShm = false;
    Unasked = 0;
    Done = 0;
    Fallback = {};
    Puts.clear();
    Tracking = false;
    D = nullptr;
    C = nullptr;
}

bool PresenterEvent(const xcb_generic_event_t *e) {
    if (!D) return false;
    if (NoLater(Done, e->full_sequence)) Done = e->full_sequence;
    return UseShm && (e->response_type & 0x7F) == CompletionType;
}

void PresenterTrackPuts(bool on) {
    Tracking = on;
    Puts.clear();
}

// The server reports in the order of the requests: the puts before this
// one have had all their reports. A put reported whole has had its report,
// so that another client's drawing reported later with the same request
// (nothing was asked since) is not taken for it; one cut into pieces (a
// window above) keeps matching its pieces.
bool PresenterDrew(uint32_t request, int x, int y, int width, int height) {
    while (!Puts.empty() && int32_t(Puts.front().request - request) < 0) Puts.pop_front();
    for (auto p = Puts.begin(); p != Puts.end() && p->request == request; ++p) {
        if (x < p->x || y < p->y || x + width > p->x + p->width || y + height > p->y + p->height) continue;
        if (x == p->x && y == p->y && width == p->width && height == p->height) Puts.erase(p);
        return true;
    }
    return false;
}

void PresentRects(::Drawable to, const uint8_t *pixels, int pitch, const uint32_t *palette, int width, int height,
                  const Rect *rects, int count, int originX, int originY, int scale) {
    if (!D) return;
    UseGcFor(xcb_drawable_t(to));
    const size_t rowBytes = size_t(4) * scale * scale;
    for (int i = 0; i < count; ++i) {
        const Rect &r = rects[i];
        int left = std::max(r.left, 0), top = std::max(r.top, 0);
        int right = std::min(r.right, width), bottom = std::min(r.bottom, height);
        if (right <= left || bottom <= top) continue;
        const int w = right - left;
        const int band = std::max(1, int(kSegmentBytes / (rowBytes * w)));
        for (int y = top; y < bottom; y += band) {
            const Rect rows{left, y, right, std::min(y + band, bottom)};
            PutBand(xcb_drawable_t(to), pixels, pitch, palette, rows, originX + left * scale, originY + y * scale,
                    scale);
        }
    }
}

void FillBlack(::Drawable to, int width, int height, const Rect *rects, int count, int originX, int originY,
               int scale) {
    if (!D) return;
    UseGcFor(xcb_drawable_t(to));
    constexpr int kAtOnce = 16;
    xcb_rectangle_t boxes[kAtOnce];
    int n = 0;
    for (int i = 0; i < count; ++i) {
        if (ToDrawable(rects[i], width, height, originX, originY, scale, &boxes[n])) ++n;
        if (n == kAtOnce || (n && i == count - 1)) {
            const uint32_t request = xcb_poly_fill_rectangle(C, xcb_drawable_t(to), Gc, uint32_t(n), boxes).sequence;
            for (int b = 0; b < n; ++b) Note(request, boxes[b].x, boxes[b].y, boxes[b].width, boxes[b].height);
            n = 0;
        }
    }
}

}  // namespace plat::x11
