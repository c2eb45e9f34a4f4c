// Two lines of white over the band, "FPS:" and "Load:" (the share of one
// CPU that the hack used), measured over each second and drawn after every
// frame with a core X font, so that the band never covers them. They are
// drawn through the presenter's connection, behind its puts: drawn
// through another connection, they could reach the server before the
// puts and be painted over. The font is the first of a few monospace bold
// ones that the server has; a font is a resource of the server, which
// every connection may draw with.
#include "frame_rate.h"

#include "x11/x11_present.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace hack {

namespace {

constexpr int kMargin = 10;  // pixels from the window's left and bottom edges
const char *const kFonts[] = {"-*-courier-bold-r-normal-*-18-*-*-*-m-*-iso8859-1",
                              "-misc-fixed-bold-r-normal--18-*-*-*-c-*-iso8859-1", "fixed"};

Display *Dpy = nullptr;
Window Win = 0;
XFontStruct *Font = nullptr;
xcb_connection_t *Drawing = nullptr;  // the presenter's connection, with Gc
xcb_gcontext_t Gc = 0;
char Lines[2][32];
plat::Rect Box{};  // where the text is; empty when nothing is drawn
int Frames = 0;
double WallSince = 0, CpuSince = 0;

double Seconds(clockid_t clock) {
    timespec t;
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// True when a second has passed and the lines say what it measured.
bool Measure() {
    const double wall = Seconds(CLOCK_MONOTONIC), elapsed = wall - WallSince;
    if (elapsed < 1) return false;
    const double cpu = Seconds(CLOCK_PROCESS_CPUTIME_ID);
    std::snprintf(Lines[0], sizeof Lines[0], "FPS:  %5.1f", Frames / elapsed);
    std::snprintf(Lines[1], sizeof Lines[1], "Load: %.1f%%", 100 * (cpu - CpuSince) / elapsed);
    Frames = 0;
    WallSince = wall;
    CpuSince = cpu;
    return true;
}

// One line at (x, baseline y), as the one item of a PolyText8.
void DrawLine(int x, int y, const char *line) {
    uint8_t item[2 + sizeof Lines[0]];
    const size_t length = std::strlen(line);
    item[0] = uint8_t(length);
    item[1] = 0;  // no move before the text
    std::memcpy(item + 2, line, length);
    xcb_poly_text_8(Drawing, Win, Gc, int16_t(x), int16_t(y), uint32_t(2 + length), item);
}

}  // namespace

void FrameRateOpen(Display *display, Window window) {
    Dpy = display;
    Win = window;
    // Listed first: with XCB owning the events, Xlib takes an error in
    // answer to a font that is not there for a lost connection.
    for (const char *pattern : kFonts) {
        int count = 0;
        if (char **names = XListFonts(Dpy, pattern, 1, &count)) {
            Font = XLoadQueryFont(Dpy, names[0]);
            XFreeFontNames(names);
        }
        if (Font) break;
    }
    std::snprintf(Lines[0], sizeof Lines[0], "FPS: ...");
    Lines[1][0] = 0;
    Frames = 0;
    WallSince = Seconds(CLOCK_MONOTONIC);
    CpuSince = Seconds(CLOCK_PROCESS_CPUTIME_ID);
}

void FrameRateRestart() {
    Box = {};
    xcb_connection_t *c = plat::x11::PresenterConnection();
    if (!Font || !c || c == Drawing) return;
    // A GC of a connection that has gone went with it.
    Drawing = c;
    Gc = xcb_generate_id(c);
    const uint32_t values[] = {uint32_t(WhitePixel(Dpy, DefaultScreen(Dpy))), uint32_t(Font->fid)};
    xcb_create_gc(c, Gc, Win, XCB_GC_FOREGROUND | XCB_GC_FONT, values);
}

void FrameRateClose() {
    if (!Font) return;
    if (Drawing && plat::x11::PresenterConnection() == Drawing) xcb_free_gc(Drawing, Gc);
    XFreeFont(Dpy, Font);
    Font = nullptr;
    Drawing = nullptr;
}

void FrameRateDrawn(int height, bool counted, void (*restore)(const plat::Rect &area)) {
    if (!Font || !Drawing) return;
    Frames += counted;
    if (Measure() && !Box.empty()) restore(Box);
    const int lineHeight = Font->ascent + Font->descent;
    int width = 0;
    for (const char *line : Lines) width = std::max(width, XTextWidth(Font, line, int(std::strlen(line))));
    const int top = height - kMargin - 2 * lineHeight;
    Box = {kMargin, top, kMargin + width, top + 2 * lineHeight};
    for (int i = 0; i < 2; i++) DrawLine(kMargin, top + i * lineHeight + Font->ascent, Lines[i]);
}

}  // namespace hack
