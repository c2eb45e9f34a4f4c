// Rectangles of the screen surface into an X drawable, through a
// connection of the presenter's own (x11_present_link.h): each band's
// pixels go into a shared-memory segment of a small pool and the server
// is told to put them, with a request of 40 bytes that is written at once,
// without a poll before the write. A segment is written again only once
// the server is known to be done with the put that used it: every event
// carries the last request the server did (the damage of each put on the
// watched window does), and a put asks for the server's completion event
// only when half the pool waits on puts that no event has passed yet, so
// that one comes when nothing else does. Those events are read when the
// next present comes, not when they come, so they wake nobody. When no
// segment is known to be free, the band goes through the connection
// instead, without waiting. A band of rows that is all black is a filled
// rectangle (the first clear, a closed prompt).
// Without shared memory every band goes through the connection.
//
// The window the surface is drawn in is watched for damage: every drawing
// on it is reported, each with the request the server was at. A report of
// one of the presenter's own puts or fills (the same request, inside its
// area) is left alone; any other is another client drawing on the window,
// and that part is put again from the last present. The reports are read
// with the next present, so the presenter's own reports wake nobody;
// once another client has drawn, the wait hears of them at once for a
// while (PresenterAlert).
#include "x11/x11_present.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcbext.h>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

#include "x11_present_link.h"

namespace plat::x11 {

namespace {

constexpr int kSegments = 8;
constexpr size_t kSegmentBytes = 128 * 1024;
// A rectangle that fits a segment is one put (a tick's figure); larger
// ones go in tiles of this many device pixels square.
constexpr int kTile = 64;
// A put asks for the completion event when this many segments wait on
// puts no event has passed.
constexpr int kAskWhenWaiting = kSegments / 2;

// Opcodes of the core protocol and of the extensions' requests used here.
constexpr uint8_t kPutImage = 72, kPolyFillRectangle = 70, kNoOperation = 127;
constexpr uint8_t kShmPutImage = 3, kDamageQueryVersion = 0, kDamageCreate = 1;
constexpr uint8_t kDamageRawRectangles = 0;
constexpr uint8_t kDamageNotify = 0;  // the extension's first event

struct Segment {
    xcb_shm_seg_t id = 0;
    int shmid = -1;
    uint8_t *addr = nullptr;
    bool busy = false;
    uint32_t request = 0;  // the put that used it
};

xcb_extension_t DamageExtension = {"DAMAGE", 0};

Display *D = nullptr;
xcb_connection_t *C = nullptr;  // the presenter's connection
xcb_gcontext_t Gc = 0;          // fills black; made on the root, good for any window of its depth
bool UseShm = false;
uint8_t ShmOpcode = 0, CompletionType = 0;
int DamageOpcode = -1;  // -1 without the extension
uint8_t DamageType = 0;
Segment Segments[kSegments];
uint32_t Done = 0;       // the last request the server is known to have done
bool Read = false;       // the connection was read since the last flush
bool Reading = false;    // what was read is being answered
uint32_t FlushedAt = 0;  // the last request flushed

// The window watched for damage, and the last present into it, from
// which another client's drawing is put right.
xcb_window_t Watched = 0;
struct Shown {
    xcb_drawable_t to = 0;
    const uint8_t *pixels = nullptr;
    const uint32_t *palette = nullptr;
    int pitch = 0, width = 0, height = 0, originX = 0, originY = 0, scale = 1;
} Last;

// The puts and fills whose damage may still be reported, by request.
struct Put {
    uint32_t request;
    int x, y, width, height;
};
std::deque<Put> Puts;
constexpr size_t kPutsKept = 4096;  // should the server never report them
std::vector<Rect> Foreign;          // damage of other clients, read and not yet put right
// Once another client has drawn on the window, the wait hears of the
// presenter's connection at once for a while: the drawing of an attack is
// put right as it comes, at the cost of a wake for each of the presenter's
// own reports meanwhile.
constexpr uint32_t kAlertMs = 2000;
bool Alert = false;
timespec AlertSince{};

uint32_t MsSince(const timespec &t) {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return uint32_t((now.tv_sec - t.tv_sec) * 1000 + (now.tv_nsec - t.tv_nsec) / 1000000);
}

// Whether request a came no later than b (sequence numbers wrap).
bool NoLater(uint32_t a, uint32_t b) { return int32_t(a - b) <= 0; }

void Note(uint32_t request, int x, int y, int width, int height) {
    if (!Watched) return;
    if (Puts.size() == kPutsKept) Puts.pop_front();
    Puts.push_back(Put{request, x, y, width, height});
}

void Put16(uint8_t *at, int v) {
    const uint16_t u = uint16_t(v);
    std::memcpy(at, &u, sizeof u);
}
void Put32(uint8_t *at, uint32_t v) { std::memcpy(at, &v, sizeof v); }

// A report names the request the server was at, and the server reports
// in the order of the requests: the puts before it have had all their
// reports.
bool OwnDrawing(uint32_t request, int x, int y, int width, int height) {
    while (!Puts.empty() && int32_t(Puts.front().request - request) < 0) Puts.pop_front();
    for (const Put &p : Puts) {
        if (p.request != request) break;
        if (x >= p.x && y >= p.y && x + width <= p.x + p.width && y + height <= p.y + p.height) return true;
    }
    return false;
}

void Heard(const uint8_t *e, uint32_t sequence) {
    if (NoLater(Done, sequence)) Done = sequence;
    if (DamageOpcode < 0 || (e[0] & 0x7F) != DamageType) return;
    // The drawable at byte 4, the area at 16 (x, y, width, height).
    uint32_t drawable;
    int16_t x, y;
    uint16_t width, height;
    std::memcpy(&drawable, e + 4, sizeof drawable);
    std::memcpy(&x, e + 16, sizeof x);
    std::memcpy(&y, e + 18, sizeof y);
    std::memcpy(&width, e + 20, sizeof width);
    std::memcpy(&height, e + 22, sizeof height);
    if (drawable == Watched && !OwnDrawing(sequence, x, y, width, height))
        Foreign.push_back(Rect{x, y, x + width, y + height});
}

// Reads what the server sent and puts right what another client drew.
void CatchUp() {
    if (Reading) return;
    Reading = true;
    Read = true;
    link::Read(Heard);
    if (!Foreign.empty()) {
        Alert = true;
        clock_gettime(CLOCK_MONOTONIC_COARSE, &AlertSince);
    }
    if (!Foreign.empty() && Last.to == Watched && Last.pixels) {
        std::vector<Rect> drawn;
        drawn.swap(Foreign);
        for (const Rect &d : drawn) {
            const int s = Last.scale;
            const Rect r{(d.left - Last.originX) / s, (d.top - Last.originY) / s, (d.right - Last.originX + s - 1) / s,
                         (d.bottom - Last.originY + s - 1) / s};
            PresentRects(Last.to, Last.pixels, Last.pitch, Last.palette, Last.width, Last.height, &r, 1, Last.originX,
                         Last.originY, Last.scale);
        }
    }
    Foreign.clear();
    Reading = false;
}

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
void StartShm(xcb_connection_t *c) {
    const char *why = "the X server has no MIT-SHM";
    const xcb_query_extension_reply_t *ext = xcb_get_extension_data(c, &xcb_shm_id);
    UseShm = ext && ext->present;
    for (Segment &s : Segments)
        if (UseShm && !MakeSegment(s, &why)) UseShm = false;
    bool attached[kSegments] = {};
    if (UseShm) {
        xcb_void_cookie_t asked[kSegments];
        for (int i = 0; i < kSegments; ++i) {
            Segments[i].id = xcb_generate_id(c);
            asked[i] = xcb_shm_attach_checked(c, Segments[i].id, uint32_t(Segments[i].shmid), 1);
        }
        // The first check waits for the server; the others' answers came with it.
        for (int i = 0; i < kSegments; ++i) {
            xcb_generic_error_t *refused = xcb_request_check(c, asked[i]);
            attached[i] = !refused;
            if (refused) why = "the X server refused the segment", UseShm = false;
            std::free(refused);
        }
    }
    for (Segment &s : Segments)
        if (s.addr) shmctl(s.shmid, IPC_RMID, nullptr);
    if (!UseShm)
        for (int i = 0; i < kSegments; ++i) {
            if (attached[i]) xcb_shm_detach(c, Segments[i].id);
            Release(Segments[i]);
        }
    if (UseShm) {
        ShmOpcode = ext->major_opcode;
        CompletionType = uint8_t(ext->first_event + XCB_SHM_COMPLETION);
        return;
    }
    std::fprintf(stderr, "wubrix: %s; images go through the X connection instead\n", why);
}

// The damage extension, which answers its other requests only after its
// version was asked.
void StartDamage(xcb_connection_t *c) {
    DamageOpcode = -1;
    const xcb_query_extension_reply_t *ext = xcb_get_extension_data(c, &DamageExtension);
    if (!ext || !ext->present) return;
    struct {
        uint8_t major, minor;
        uint16_t length;
        uint32_t clientMajor, clientMinor;
    } ask{ext->major_opcode, kDamageQueryVersion, 3, 1, 1};
    iovec parts[2] = {{&ask, sizeof ask}, {nullptr, 0}};
    const xcb_protocol_request_t request = {1, &DamageExtension, kDamageQueryVersion, 0};
    const unsigned sequence = xcb_send_request(c, XCB_REQUEST_CHECKED | XCB_REQUEST_RAW, parts + 0, &request);
    xcb_generic_error_t *e = nullptr;
    void *reply = xcb_wait_for_reply(c, sequence, &e);
    if (reply) {
        DamageOpcode = ext->major_opcode;
        DamageType = uint8_t(ext->first_event + kDamageNotify);
    }
    std::free(reply);
    std::free(e);
}

// A free segment, or nullptr when none is known to be.
Segment *FreeSegment() {
    for (int tries = 0; tries < 2; ++tries) {
        for (Segment &s : Segments)
            if (!s.busy || NoLater(s.request, Done)) {
                s.busy = false;
                return &s;
            }
        if (Reading) break;
        link::Read(Heard);  // the server may have said so since the present began
    }
    return nullptr;
}

// The segments whose puts the server has not been heard to pass.
int Waiting() {
    int n = 0;
    for (const Segment &s : Segments) n += s.busy && !NoLater(s.request, Done);
    return n;
}

// Index 0 is the palette's black; other indices of black are rare enough
// to be put as they are.
bool AllBlack(const uint8_t *row, int pitch, const uint32_t *palette, int width, int rows) {
    if (palette[0]) return false;
    for (int y = 0; y < rows; ++y, row += pitch)
        if (!IndicesZero(row, size_t(width))) return false;
    return true;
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

void FillBoxes(xcb_drawable_t to, const xcb_rectangle_t *boxes, int n) {
    uint32_t request;
    uint8_t *r = link::Request(kPolyFillRectangle, 0, 12 + 8 * size_t(n), &request);
    Put32(r + 4, to);
    Put32(r + 8, Gc);
    std::memcpy(r + 12, boxes, 8 * size_t(n));
    // The server may report the fill as the box around all its rectangles.
    int left = boxes[0].x, top = boxes[0].y, right = left + boxes[0].width, bottom = top + boxes[0].height;
    for (int b = 1; b < n; ++b) {
        left = std::min(left, int(boxes[b].x));
        top = std::min(top, int(boxes[b].y));
        right = std::max(right, boxes[b].x + boxes[b].width);
        bottom = std::max(bottom, boxes[b].y + boxes[b].height);
    }
    Note(request, left, top, right - left, bottom - top);
}

// The rows r of the surface, enlarged, at (dx, dy).
void PutBand(xcb_drawable_t to, const uint8_t *pixels, int pitch, const uint32_t *palette, const Rect &r, int dx,
             int dy, int scale) {
    const int w = r.width() * scale, h = r.height() * scale;
    uint32_t request;
    if (Segment *seg = UseShm ? FreeSegment() : nullptr) {
        ConvertIndices(pixels, pitch, palette, r, scale, reinterpret_cast<uint32_t *>(seg->addr), w);
        const bool ask = Waiting() >= kAskWhenWaiting;
        uint8_t *q = link::Request(ShmOpcode, kShmPutImage, 40, &request);
        Put32(q + 4, to);
        Put32(q + 8, Gc);
        Put16(q + 12, w);  // the image's size, then the part of it put: all
        Put16(q + 14, h);
        Put16(q + 16, 0);
        Put16(q + 18, 0);
        Put16(q + 20, w);
        Put16(q + 22, h);
        Put16(q + 24, dx);
        Put16(q + 26, dy);
        q[28] = 24;  // depth
        q[29] = XCB_IMAGE_FORMAT_Z_PIXMAP;
        q[30] = ask;
        q[31] = 0;
        Put32(q + 32, seg->id);
        Put32(q + 36, 0);  // offset
        seg->request = request;
        seg->busy = true;
    } else {
        const size_t bytes = size_t(w) * size_t(h) * 4;
        uint8_t *q = link::Request(kPutImage, XCB_IMAGE_FORMAT_Z_PIXMAP, 24 + bytes, &request);
        Put32(q + 4, to);
        Put32(q + 8, Gc);
        Put16(q + 12, w);
        Put16(q + 14, h);
        Put16(q + 16, dx);
        Put16(q + 18, dy);
        q[20] = 0;   // left pad
        q[21] = 24;  // depth
        Put16(q + 22, 0);
        // Written in place: the request's data is 4-byte aligned in the buffer.
        ConvertIndices(pixels, pitch, palette, r, scale, reinterpret_cast<uint32_t *>(q + 24), w);
    }
    Note(request, dx, dy, w, h);
}

// The surface's columns [from, to) of the rows [top, bottom), black.
void FillRun(::Drawable to, int from, int till, int top, int bottom, int originX, int originY, int scale) {
    if (from >= till) return;
    const xcb_rectangle_t box{int16_t(originX + from * scale), int16_t(originY + top * scale),
                              uint16_t((till - from) * scale), uint16_t((bottom - top) * scale)};
    FillBoxes(xcb_drawable_t(to), &box, 1);
}

// The first request of a present reads what the server sent since the last.
void Begin(::Drawable to, const uint8_t *pixels, int pitch, const uint32_t *palette, int width, int height, int originX,
           int originY, int scale) {
    if (!Read) CatchUp();
    if (pixels) Last = Shown{xcb_drawable_t(to), pixels, palette, pitch, width, height, originX, originY, scale};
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
    xcb_connection_t *c = C = link::Open(DisplayString(d));
    if (!c) {
        std::snprintf(err, size_t(errSize), "cannot open a second connection to the X display");
        return false;
    }
    D = d;
    xcb_prefetch_extension_data(c, &xcb_shm_id);
    xcb_prefetch_extension_data(c, &DamageExtension);
    StartShm(c);
    StartDamage(c);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < DefaultScreen(d) && screens.rem; ++i) xcb_screen_next(&screens);
    Gc = xcb_generate_id(c);
    const uint32_t values[] = {0 /* black */, 0 /* no exposures */};
    xcb_create_gc(c, Gc, screens.data->root, XCB_GC_FOREGROUND | XCB_GC_GRAPHICS_EXPOSURES, values);
    link::Started();
    return true;
}

xcb_connection_t *PresenterConnection() { return C; }

void PresenterClose() {
    if (!D) return;
    // The segments and the GC go with the connection.
    link::Close();
    for (Segment &s : Segments) Release(s);
    Gc = 0;
    UseShm = false;
    DamageOpcode = -1;
    Done = 0;
    Read = Reading = false;
    FlushedAt = 0;
    Alert = false;
    Watched = 0;
    Last = Shown{};
    Puts.clear();
    Foreign.clear();
    D = nullptr;
    C = nullptr;
}

void PresenterWatch(::Window window) {
    if (!D || DamageOpcode < 0 || xcb_window_t(window) == Watched) return;
    Watched = xcb_window_t(window);
    Puts.clear();
    if (!Watched) return;
    // The damage object goes with the window.
    const uint32_t damage = xcb_generate_id(C);
    uint32_t request;
    uint8_t *r = link::Request(uint8_t(DamageOpcode), kDamageCreate, 16, &request);
    Put32(r + 4, damage);
    Put32(r + 8, Watched);
    r[12] = kDamageRawRectangles;
    r[13] = r[14] = r[15] = 0;
    link::Flush();
}

void PresentRects(::Drawable to, const uint8_t *pixels, int pitch, const uint32_t *palette, int width, int height,
                  const Rect *rects, int count, int originX, int originY, int scale) {
    if (!D) return;
    Begin(to, pixels, pitch, palette, width, height, originX, originY, scale);
    const size_t pixelBytes = size_t(4) * scale * scale;
    const int side = std::max(1, kTile / scale);
    for (int i = 0; i < count; ++i) {
        const Rect &r = rects[i];
        int left = std::max(r.left, 0), top = std::max(r.top, 0);
        int right = std::min(r.right, width), bottom = std::min(r.bottom, height);
        if (right <= left || bottom <= top) continue;
        // A large rectangle (a screen drawn again) goes in tiles, so that
        // what is black in it is filled and only what shows is put, and a
        // put writes little of a segment.
        const bool whole = size_t(right - left) * size_t(bottom - top) * pixelBytes <= kSegmentBytes;
        const int tile = whole ? right - left : std::min(right - left, side);
        const int band = whole ? bottom - top : side;
        for (int y = top; y < bottom; y += band) {
            const int end = std::min(y + band, bottom);
            int black = left;  // the tiles from here to x are black: one fill
            for (int x = left; x < right; x += tile) {
                const Rect part{x, y, std::min(x + tile, right), end};
                if (AllBlack(pixels + size_t(y) * pitch + x, pitch, palette, part.width(), part.height())) continue;
                FillRun(to, black, x, y, end, originX, originY, scale);
                PutBand(xcb_drawable_t(to), pixels, pitch, palette, part, originX + x * scale, originY + y * scale,
                        scale);
                black = part.right;
            }
            FillRun(to, black, right, y, end, originX, originY, scale);
        }
    }
}

void FillBlack(::Drawable to, int width, int height, const Rect *rects, int count, int originX, int originY,
               int scale) {
    if (!D) return;
    Begin(to, nullptr, 0, nullptr, width, height, originX, originY, scale);
    constexpr int kAtOnce = 16;
    xcb_rectangle_t boxes[kAtOnce];
    int n = 0;
    for (int i = 0; i < count; ++i) {
        if (ToDrawable(rects[i], width, height, originX, originY, scale, &boxes[n])) ++n;
        if (n == kAtOnce || (n && i == count - 1)) {
            FillBoxes(xcb_drawable_t(to), boxes, n);
            n = 0;
        }
    }
}

void PresenterFlush() {
    if (!D) return;
    // A request of nothing ends the present, so that another client's
    // drawing after it is reported with a request that is no put's.
    Read = false;
    if (link::LastRequest() == FlushedAt) return;
    uint32_t request;
    if (Watched) link::Request(kNoOperation, 0, 4, &request);
    link::Flush();
    FlushedAt = link::LastRequest();
}

int PresenterFd() { return D ? link::Fd() : -1; }

bool PresenterAlert() {
    if (Alert && MsSince(AlertSince) > kAlertMs) Alert = false;
    return Alert;
}

void PresenterRead() {
    if (!D) return;
    CatchUp();
    PresenterFlush();
}

}  // namespace plat::x11
