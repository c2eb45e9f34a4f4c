// Watches the root window of an X display and prints, in milliseconds,
// how long after its own start the screen was all black (covered) and then
// the first non-black pixel appeared (the first figure): the times from
// starting the saver when both are started together. Polls with XGetImage
// every 2 ms, for at most 10 s.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <thread>

int main() {
    Display *d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "first_frame: cannot open the display\n");
        return 1;
    }
    auto start = std::chrono::steady_clock::now();
    Window root = DefaultRootWindow(d);
    int w = DisplayWidth(d, DefaultScreen(d)), h = DisplayHeight(d, DefaultScreen(d));
    bool covered = false;
    double coveredMs = 0;
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
        XImage *img = XGetImage(d, root, 0, 0, w, h, AllPlanes, ZPixmap);
        bool drawn = false, black = img != nullptr;
        for (int y = 0; img && y < h && !drawn; y += 1)
            for (int x = 0; x < w; ++x) {
                unsigned long p = XGetPixel(img, x, y) & 0xFFFFFF;
                if (p != 0) {
                    black = false;
                    // The desktop of a bare X server is not black; the saver's is.
                    if (covered) drawn = true;
                    break;
                }
            }
        if (img) XDestroyImage(img);
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (black && !covered) coveredMs = ms;
        if (black) covered = true;
        if (drawn) {
            std::printf("%.0f %.0f\n", coveredMs, ms);
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::fprintf(stderr, "first_frame: no frame within 10 s\n");
    return 1;
}
