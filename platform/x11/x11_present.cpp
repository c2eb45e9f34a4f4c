// Rectangles of the screen surface into an X drawable. A tick changes two
// small rectangles: each goes into a shared-memory segment of a small pool
// and is put with one request, flushed with the others without waiting;
// the server's completion event (or any later word from the server, which
// does requests in order) hands the segment back. A band of rows
// that is all black is a filled rectangle instead (the first clear, a
// closed prompt). Without shared memory the same bands go through the
// connection with XPutImage.
#include "x11_present.h"

#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace plat::x11 {

namespace {

constexpr int kSegments = 4;
constexpr size_t kSegmentBytes = 128 * 1024;

struct Segment {
    XShmSegmentInfo info{};
    bool busy = false;
    unsigned long serial = 0;  // the request that put it
};

Display *D = nullptr;
Visual *Vis = nullptr;
int Depth = 0;
GC Gc = nullptr;
::Drawable GcFor = 0;
bool UseShm = false;
int CompletionType = -1;
Segment Segments[kSegments];
std::vector<uint32_t> Fallback;  // the band buffer without shared memory
bool AttachFailed = false;

int OnAttachError(Display *, XErrorEvent *) {
    AttachFailed = true;
    return 0;
}

void Release(Segment &s) {
    if (s.info.shmaddr && s.info.shmaddr != reinterpret_cast<char *>(-1)) shmdt(s.info.shmaddr);
    s = Segment{};
}

// A segment of ours, mapped, for the server to attach.
bool MakeSegment(Segment &s, const char **why) {
    s.info.shmid = shmget(IPC_PRIVATE, kSegmentBytes, IPC_CREAT | 0600);
    if (s.info.shmid < 0) {
        *why = "no segment could be made";
        return false;
    }
    s.info.shmaddr = static_cast<char *>(shmat(s.info.shmid, nullptr, 0));
    s.info.readOnly = True;
    if (s.info.shmaddr == reinterpret_cast<char *>(-1)) {
        s.info.shmaddr = nullptr;
        shmctl(s.info.shmid, IPC_RMID, nullptr);
        *why = "the segment could not be mapped";
        return false;
    }
    return true;
}

// The pool, attached on both sides with one round trip for all of it (a
// refusal shows as an error before the sync's reply), and each segment
// marked for removal at once so that it goes with the process however it
// ends. Without MIT-SHM, or when any segment fails, none is used.
void StartShm() {
    const char *why = "the X server has no MIT-SHM";
    UseShm = XShmQueryExtension(D);
    for (Segment &s : Segments)
        if (UseShm && !MakeSegment(s, &why)) UseShm = false;
    XErrorHandler previous = XSetErrorHandler(OnAttachError);
    AttachFailed = false;
    if (UseShm) {
        for (Segment &s : Segments) XShmAttach(D, &s.info);
        XSync(D, False);
        if (AttachFailed) why = "the X server refused the segment", UseShm = false;
    }
    for (Segment &s : Segments)
        if (s.info.shmaddr) shmctl(s.info.shmid, IPC_RMID, nullptr);
    if (!UseShm) {
        // Those the server did attach are detached; the others' refusals
        // are the error already reported.
        bool attached = AttachFailed;
        for (Segment &s : Segments)
            if (s.info.shmaddr) {
                if (attached) XShmDetach(D, &s.info);
                Release(s);
            }
        if (attached) XSync(D, False);
    }
    XSetErrorHandler(previous);
    if (UseShm) {
        CompletionType = XShmGetEventBase(D) + ShmCompletion;
        return;
    }
    std::fprintf(stderr, "wubrix: %s; images go through the X connection instead\n", why);
}

// A free segment. One is free once the server's completion event for it
// came, or once the server has dealt with a later request (requests are
// done in order; a put that failed, to a window another client destroyed,
// never completes). When all are in use (a large present, several bands
// at once) one round trip frees them all.
Segment &FreeSegment() {
    for (Segment &s : Segments)
        if (!s.busy || LastKnownRequestProcessed(D) >= s.serial) {
            s.busy = false;
            return s;
        }
    XSync(D, False);
    for (Segment &s : Segments) s.busy = false;
    return Segments[0];
}

XImage ImageOver(char *data, int width, int height) {
    XImage image{};
    image.width = width;
    image.height = height;
    image.format = ZPixmap;
    image.data = data;
    image.byte_order = LSBFirst;
    image.bitmap_unit = 32;
    image.bitmap_bit_order = LSBFirst;
    image.bitmap_pad = 32;
    image.depth = Depth;
    image.bytes_per_line = width * 4;
    image.bits_per_pixel = 32;
    image.red_mask = Vis->red_mask;
    image.green_mask = Vis->green_mask;
    image.blue_mask = Vis->blue_mask;
    XInitImage(&image);
    return image;
}

bool AllBlack(const uint8_t *row, int pitch, const uint32_t *palette, int width, int rows) {
    for (int y = 0; y < rows; ++y, row += pitch)
        for (int x = 0; x < width; ++x)
            if (palette[row[x]]) return false;
    return true;
}

// The rows r of the surface, enlarged, at (dx, dy).
void PutBand(::Drawable to, const uint8_t *pixels, int pitch, const uint32_t *palette, const Rect &r, int dx, int dy,
             int scale) {
    const int w = r.width() * scale, h = r.height() * scale;
    const uint8_t *from = pixels + size_t(r.top) * pitch + r.left;
    if (AllBlack(from, pitch, palette, r.width(), r.height())) {
        XFillRectangle(D, to, Gc, dx, dy, unsigned(w), unsigned(h));
        return;
    }
    Segment *seg = UseShm ? &FreeSegment() : nullptr;
    if (!seg) Fallback.resize(size_t(w) * h);
    uint32_t *out = seg ? reinterpret_cast<uint32_t *>(seg->info.shmaddr) : Fallback.data();
    ConvertIndices(pixels, pitch, palette, r, scale, out, w);
    XImage image = ImageOver(reinterpret_cast<char *>(out), w, h);
    if (seg) {
        image.obdata = reinterpret_cast<char *>(&seg->info);
        seg->serial = NextRequest(D);
        XShmPutImage(D, to, Gc, &image, 0, 0, dx, dy, unsigned(w), unsigned(h), True);
        seg->busy = true;
    } else {
        XPutImage(D, to, Gc, &image, 0, 0, dx, dy, unsigned(w), unsigned(h));
    }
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
    Vis = visual;
    Depth = depth;
    StartShm();
    return true;
}

void PresenterClose() {
    if (!D) return;
    for (Segment &s : Segments)
        if (s.info.shmaddr) {
            XShmDetach(D, &s.info);
            Release(s);
        }
    if (Gc) XFreeGC(D, Gc);
    Gc = nullptr;
    GcFor = 0;
    UseShm = false;
    Fallback = {};
    D = nullptr;
}

bool PresenterEvent(const XEvent &e) {
    if (!UseShm || e.type != CompletionType) return false;
    const auto &done = reinterpret_cast<const XShmCompletionEvent &>(e);
    for (Segment &s : Segments)
        if (s.info.shmseg == done.shmseg) s.busy = false;
    return true;
}

void PresentRects(::Drawable to, const uint8_t *pixels, int pitch, const uint32_t *palette, int width, int height,
                  const Rect *rects, int count, int originX, int originY, int scale) {
    if (!D) return;
    if (!Gc || GcFor != to) {
        if (Gc) XFreeGC(D, Gc);
        XGCValues v{};
        v.foreground = 0;  // black
        v.graphics_exposures = False;
        Gc = XCreateGC(D, to, GCForeground | GCGraphicsExposures, &v);
        GcFor = to;
    }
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
            PutBand(to, pixels, pitch, palette, rows, originX + left * scale, originY + y * scale, scale);
        }
    }
}

}  // namespace plat::x11
