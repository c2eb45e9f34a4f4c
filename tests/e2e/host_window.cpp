// A stand-in for a saver host's window, for the hack's end-to-end tests:
// makes a top-level window of the given size with a blue-grey background (#123456),
// prints its id, and then follows commands on stdin, one a line:
// "resize WxH", "destroy". Ends at the end of stdin.
#include <X11/Xlib.h>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char **argv) {
    unsigned width = 320, height = 240;
    if (argc > 1 && std::sscanf(argv[1], "%ux%u", &width, &height) != 2) {
        std::fprintf(stderr, "usage: host-window [WxH]\n");
        return 1;
    }
    Display *dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "host-window: no display\n");
        return 1;
    }
    // A colour that the band's 16-colour art never has.
    const unsigned long colour = 0x123456;
    Window w = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, width, height, 0, colour, colour);
    XStoreName(dpy, w, "host-window");
    XMapWindow(dpy, w);
    XSync(dpy, False);
    std::printf("%lu\n", (unsigned long)w);
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
        if (std::sscanf(line.c_str(), "resize %ux%u", &width, &height) == 2)
            XResizeWindow(dpy, w, width, height);
        else if (line == "destroy")
            XDestroyWindow(dpy, w);
        XSync(dpy, False);
    }
    XCloseDisplay(dpy);
    return 0;
}
