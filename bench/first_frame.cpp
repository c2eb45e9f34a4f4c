// Watches the root window of an X display and prints, in milliseconds,
// how long after its own start the screen was all black (covered) and then
// the first non-black pixel appeared (the first figure): the times from
// starting the saver when both are started together. Reads the screen
// every 2 ms, for at most 10 s, through a shared-memory image where the
// server has MIT-SHM: a look then takes a few milliseconds at 1920 x 1080,
// so the figures are late by about that much (through the connection a
// look takes about 15 ms).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <thread>

namespace {

// An image of the whole root window, in shared memory when it can be.
struct RootImage {
    Display *d;
    Window root;
    int w, h;
    XImage *shared = nullptr;
    XShmSegmentInfo info{};

    RootImage(Display *display) : d(display), root(DefaultRootWindow(d)) {
        int s = DefaultScreen(d);
        w = DisplayWidth(d, s);
        h = DisplayHeight(d, s);
        if (!XShmQueryExtension(d)) return;
        shared = XShmCreateImage(d, DefaultVisual(d, s), unsigned(DefaultDepth(d, s)), ZPixmap, nullptr, &info,
                                 unsigned(w), unsigned(h));
        if (!shared) return;
        info.shmid = shmget(IPC_PRIVATE, size_t(shared->bytes_per_line) * h, IPC_CREAT | 0600);
        info.shmaddr = shared->data = static_cast<char *>(shmat(info.shmid, nullptr, 0));
        info.readOnly = False;
        XShmAttach(d, &info);
        XSync(d, False);
        shmctl(info.shmid, IPC_RMID, nullptr);
    }

    // Calls look(image) with the screen as it is now; false when it could
    // not be read.
    template <class Look>
    bool Read(Look look) {
        if (shared) return XShmGetImage(d, root, shared, 0, 0, AllPlanes) && (look(shared), true);
        XImage *img = XGetImage(d, root, 0, 0, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
        if (!img) return false;
        look(img);
        XDestroyImage(img);
        return true;
    }
};

// Whether anything but black is shown.
bool AnyColour(const XImage *img) {
    for (int y = 0; y < img->height; ++y) {
        const auto *row = reinterpret_cast<const uint32_t *>(img->data + size_t(y) * img->bytes_per_line);
        for (int x = 0; x < img->width; ++x)
            if (row[x] & 0xFFFFFF) return true;
    }
    return false;
}

}  // namespace

int main() {
    Display *d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "first_frame: cannot open the display\n");
        return 1;
    }
    if (DefaultDepth(d, DefaultScreen(d)) != 24) {
        std::fprintf(stderr, "first_frame: the screen is not 24-bit\n");
        return 1;
    }
    auto start = std::chrono::steady_clock::now();
    RootImage screen(d);
    bool covered = false;
    double coveredMs = 0;
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
        bool coloured = false;
        bool read = screen.Read([&](const XImage *img) { coloured = AnyColour(img); });
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        // The desktop of a bare X server is not black; the saver's is.
        if (read && !coloured && !covered) {
            covered = true;
            coveredMs = ms;
        }
        if (read && coloured && covered) {
            std::printf("%.0f %.0f\n", coveredMs, ms);
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::fprintf(stderr, "first_frame: no frame within 10 s\n");
    return 1;
}
