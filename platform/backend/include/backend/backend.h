// The one small table of operations behind which a backend shows the
// screen surface and feeds input and time: x11/ for run mode on an X
// display, sdl/ on a desktop otherwise, headless/ in memory for tests.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform.h"  // HELD_KEYBOARD, HELD_POINTER

namespace plat {

struct Rect {
    int left, top, right, bottom;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool empty() const { return right <= left || bottom <= top; }
};

// The clock counts milliseconds in 32 bits and wraps every 49.7 days of
// uptime: two of its times are ordered by their signed distance (right
// while they lie less than 24.8 days apart), never by their values.
inline int32_t TimeUntil(uint32_t at, uint32_t now) { return int32_t(at - now); }
inline bool TimeBefore(uint32_t a, uint32_t b) { return TimeUntil(a, b) < 0; }

// Modifier bits of an input event.
enum : unsigned { MOD_SHIFT = 1, MOD_CTRL = 2, MOD_ALT = 4 };

struct InputEvent {
    enum Kind {
        None,
        KeyDown,     // vk, mods, repeat; text holds the character it types (UTF-8), if any
        KeyUp,       // vk, mods
        MouseMove,   // x, y
        ButtonDown,  // x, y, button (1 left, 2 middle, 3 right)
        ButtonUp,
        FocusIn,       // the desktop gave the focus to window (0: the full screen)
        FocusOut,      // the desktop took it away
        Close,         // the desktop's close button of window
        Moved,         // the desktop moved window to x, y
        Quit,          // the display went away or a signal asks the program to end
        InputRefused,  // grabInput(true) has not had the keyboard and the pointer for 3 s:
                       // another program holds held (reported once; the backend keeps trying)
    } kind = None;
    uint32_t time = 0;  // backend clock, ms
    int x = 0, y = 0;   // pointer, screen coordinates
    int button = 0;
    uint16_t vk = 0;
    unsigned mods = 0;
    bool repeat = false;
    char text[8] = {};
    uint16_t window = 0;  // the top-level HWND the event concerns, 0 when none
    unsigned held = 0;    // InputRefused: HELD_KEYBOARD, HELD_POINTER or both
};

// A top-level window as the desktop should show it.
struct TopLevel {
    uint16_t hwnd;
    Rect rect;  // screen coordinates
    const char *title;
    bool fullScreen;     // covers the whole screen: shown full-screen, the others drawn inside it
    uint16_t owner = 0;  // the top-level that owns it (a dialog's), 0 when none
};

// How many input events wait, read and not yet turned into messages, at
// most: a backend keeps no more (dropping the oldest, as the fixed-size
// system queue of Windows did), and the message queue takes no more. A
// flood faster than the program works through keeps memory flat.
constexpr int kInputBound = 1024;

struct Backend {
    const char *name;
    // Connects to the display; fills the screen size. False with a reason in err.
    bool (*open)(int *width, int *height, char *err, int errSize);
    void (*close)();
    // A top-level window was shown, moved or retitled / hidden or destroyed.
    void (*showWindow)(const TopLevel &top);
    void (*hideWindow)(uint16_t hwnd);
    // Pushes the given rectangles of the screen surface to the display. The
    // surface holds one palette index a pixel, pitch bytes a row, from the
    // top-left of the screen; palette gives the 256 colours (0x00RRGGBB).
    // The rectangles lie inside the screen and may overlap. Surface and
    // palette stay where they are until close, and the palette's colours do
    // not change: a backend may keep their addresses to show the screen
    // again (after an expose) between presents. ConvertIndices, below,
    // turns them into 32-bit pixels.
    void (*present)(const uint8_t *pixels, int pitch, const uint32_t *palette, const Rect *rects, int count);
    // Optional (null: they come to present with the others): rectangles of
    // the surface that are black, to be shown without reading the surface.
    // Called right before present; they do not overlap its rectangles.
    void (*presentBlack)(const Rect *rects, int count) = nullptr;
    // Waits for the next input event until the clock reaches *deadline
    // (null: no deadline). False when the deadline came first.
    bool (*waitEvent)(InputEvent *ev, const uint32_t *deadline);
    uint32_t (*now)();      // milliseconds, monotonic
    long (*wallSeconds)();  // seconds of the wall clock (seeds the random generator)
    // The pointer's place on the screen; false while the desktop has not
    // told where it is (a Wayland client hears of it only when the pointer
    // comes over one of its windows).
    bool (*getPointer)(int *x, int *y);
    void (*setPointer)(int x, int y);
    void (*setPointerVisible)(bool visible);
    // Holds (or lets go of) the keyboard and pointer of the whole display,
    // as far as the desktop allows: x11/ holds them whoever asks for them;
    // sdl/ only while its window has the focus on X11, and not at all on
    // Wayland. True when both are held.
    bool (*grabInput)(bool on);
    void (*beep)();
    // Optional (null when the backend has none): gives the desktop's
    // keyboard focus to the desktop window of a top-level window, as
    // activation moves among the program's windows.
    void (*activateWindow)(uint16_t hwnd) = nullptr;
    // Optional: the shown top-level windows in their order on the screen
    // surface, the front first, after each showWindow or hideWindow. Where
    // two of them overlap, the surface holds the pixels of the one in
    // front: a backend that shows each in a desktop window of its own takes
    // a window's pixels only where none in front of it lies.
    void (*stackWindows)(const uint16_t *frontFirst, int count) = nullptr;
    // Optional: the icon of the desktop windows, 32 x 32 pixels of
    // 0xAARRGGBB row by row from the top. May be called before open.
    void (*setIcon)(const uint32_t *argb32x32) = nullptr;
    // The desktop draws the frame and caption of each top-level window that
    // it shows as a window of its own (a window manager does); the platform
    // then gives those windows no frame of their own.
    bool desktopFrames = false;
};

// The conversion every display backend makes as it presents (in
// backend/convert.cpp): the rectangle r of an index surface (pitch bytes a
// row) into 32-bit pixels (0x00RRGGBB) through palette, each enlarged to
// scale x scale pixels (nearest neighbour; scale 1 converts only). The
// rectangle's top-left pixel goes to dst; the rows written, r.height() *
// scale of r.width() * scale pixels, are dstPitch pixels apart.
void ConvertIndices(const uint8_t *pixels, int pitch, const uint32_t *palette, const Rect &r, int scale, uint32_t *dst,
                    int dstPitch);
// Copies a rectangle of width x height indices between surfaces whose rows
// are the pitches (bytes) apart.
void CopyIndices(const uint8_t *from, size_t fromPitch, uint8_t *to, size_t toPitch, int width, int height);
// Sets a rectangle of width x height indices to index.
void FillIndices(uint8_t *to, size_t toPitch, int width, int height, uint8_t index);
// Whether the n indices from p are all 0, the black that starts the
// screen's palette; read a word at a time.
bool IndicesZero(const uint8_t *p, size_t n);

}  // namespace plat
