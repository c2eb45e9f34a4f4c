// Waits until a compositing manager owns its selection for the screen of
// $DISPLAY (bench/compare starts picom and then the program it measures);
// ends with 0 then, with 1 when none has after 10 s.
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <thread>

int main() {
    Display *d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "composited: cannot open the display\n");
        return 1;
    }
    char name[32];
    std::snprintf(name, sizeof name, "_NET_WM_CM_S%d", DefaultScreen(d));
    const Atom selection = XInternAtom(d, name, False);
    for (int i = 0; i < 1000; ++i) {
        if (XGetSelectionOwner(d, selection)) return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 1;
}
