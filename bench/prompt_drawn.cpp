// Presses a key on an X display where a protected saver runs and prints,
// in milliseconds, how long after the press the password prompt was drawn
// (bench/prompt). It waits for the middle of the screen to be black (the
// saver's cover; with the argument "covered" it ends there) and then for a
// second and a random part of a tick more (the saver reads input at its
// ticks, so the press comes at any point of one), presses and releases Shift
// through XTEST, and then reads the middle of the screen every
// millisecond, through the connection (about 1 ms a look), until the
// prompt is there: its blue caption bar and its white face, all drawn at
// once, as the saver shows a dialog only when it has painted all of it.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// What the middle of the screen shows: how many pixels are black, of the
// caption's blue and of the dialog's white.
struct Look {
    long black = 0, caption = 0, face = 0, all = 0;
};

// The prompt (some 300 x 180 pixels) is centred on the screen; this box
// around the centre holds it whole.
constexpr int kBoxWidth = 400, kBoxHeight = 240;

bool Read(Display *d, Look *look) {
    const int s = DefaultScreen(d);
    const int x = (DisplayWidth(d, s) - kBoxWidth) / 2, y = (DisplayHeight(d, s) - kBoxHeight) / 2;
    XImage *img = XGetImage(d, DefaultRootWindow(d), x, y, kBoxWidth, kBoxHeight, AllPlanes, ZPixmap);
    if (!img) return false;
    *look = Look{};
    for (int row = 0; row < img->height; row++)
        for (int col = 0; col < img->width; col++) {
            const uint32_t rgb =
                reinterpret_cast<const uint32_t *>(img->data + row * img->bytes_per_line)[col] & 0xFFFFFF;
            look->black += rgb == 0;
            look->caption += rgb == 0x000080;
            look->face += rgb == 0xFFFFFF;
            look->all++;
        }
    XDestroyImage(img);
    return true;
}

bool PromptDrawn(const Look &l) { return l.caption > 2000 && l.face > 20000; }

double Since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

}  // namespace

int main(int argc, char **argv) {
    Display *d = XOpenDisplay(nullptr);
    int event, error, major, minor;
    if (!d || !XTestQueryExtension(d, &event, &error, &major, &minor)) {
        std::fprintf(stderr, "prompt_drawn: no display with XTEST\n");
        return 1;
    }
    if (DefaultDepth(d, DefaultScreen(d)) != 24) {
        std::fprintf(stderr, "prompt_drawn: the screen is not 24-bit\n");
        return 1;
    }
    const auto start = Clock::now();
    Look look;
    while (!Read(d, &look) || look.black != look.all) {
        if (Since(start) > 10000) {
            std::fprintf(stderr, "prompt_drawn: the screen was not covered within 10 s\n");
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (argc > 1 && std::string(argv[1]) == "covered") return 0;
    std::random_device random;
    std::this_thread::sleep_for(std::chrono::milliseconds(1000 + random() % 110));

    const KeyCode shift = XKeysymToKeycode(d, XK_Shift_L);
    XTestFakeKeyEvent(d, shift, True, CurrentTime);
    XSync(d, False);
    const auto pressed = Clock::now();
    XTestFakeKeyEvent(d, shift, False, CurrentTime);
    XFlush(d);
    while (Since(pressed) < 5000) {
        if (Read(d, &look) && PromptDrawn(look)) {
            std::printf("%.1f\n", Since(pressed));
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::fprintf(stderr, "prompt_drawn: no prompt within 5 s of the key\n");
    return 1;
}
