// The floor of the saver's costs: a bare X client that does nothing but
// put one 110 x 57 image with MIT-SHM 18 times a second (every 55 ms), as
// a figure moves, into a black override-redirect window over the screen.
// It asks for no completion and reads nothing from the server; SIGTERM
// ends it by its default action. Usage: bare_client (on $DISPLAY)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>

#include <cstdint>
#include <cstdio>

namespace {

constexpr int kWidth = 110, kHeight = 57, kStep = 5;
constexpr long kTickNs = 55 * 1000000L;

// A square of white inside a black border wider than a step: each put
// covers what the last one drew.
void DrawFigure(XImage *img) {
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const bool inside = x >= 10 && x < kWidth - 10 && y >= 10 && y < kHeight - 10;
            XPutPixel(img, x, y, inside ? 0xFFFFFF : 0);
        }
}

void Bounce(int *at, int *step, int limit) {
    *at += *step;
    if (*at <= 0 || *at >= limit) {
        *step = -*step;
        *at = *at <= 0 ? 0 : limit;
    }
}

}  // namespace

int main() {
    Display *d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "bare_client: cannot open the display\n");
        return 1;
    }
    const int s = DefaultScreen(d);
    const int width = DisplayWidth(d, s), height = DisplayHeight(d, s);
    if (!XShmQueryExtension(d)) {
        std::fprintf(stderr, "bare_client: the X server has no MIT-SHM\n");
        return 1;
    }
    XSetWindowAttributes a{};
    a.override_redirect = True;
    a.background_pixel = BlackPixel(d, s);
    Window w = XCreateWindow(d, RootWindow(d, s), 0, 0, unsigned(width), unsigned(height), 0, CopyFromParent,
                             InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
    XMapRaised(d, w);
    XShmSegmentInfo info{};
    XImage *img =
        XShmCreateImage(d, DefaultVisual(d, s), unsigned(DefaultDepth(d, s)), ZPixmap, nullptr, &info, kWidth, kHeight);
    info.shmid = shmget(IPC_PRIVATE, size_t(img->bytes_per_line) * kHeight, IPC_CREAT | 0600);
    info.shmaddr = img->data = static_cast<char *>(shmat(info.shmid, nullptr, 0));
    info.readOnly = True;
    XShmAttach(d, &info);
    XSync(d, False);
    shmctl(info.shmid, IPC_RMID, nullptr);
    DrawFigure(img);
    GC gc = XCreateGC(d, w, 0, nullptr);
    int x = width / 2, y = height / 2, dx = -kStep, dy = -kStep;
    timespec next;
    clock_gettime(CLOCK_MONOTONIC, &next);
    // The first put a tick after the window is shown, black, as a saver's.
    for (;;) {
        next.tv_nsec += kTickNs;
        if (next.tv_nsec >= 1000000000L) {
            next.tv_nsec -= 1000000000L;
            ++next.tv_sec;
        }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
        XShmPutImage(d, w, gc, img, 0, 0, x, y, kWidth, kHeight, False);
        XFlush(d);
        Bounce(&x, &dx, width - kWidth);
        Bounce(&y, &dy, height - kHeight);
    }
}
