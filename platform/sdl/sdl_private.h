// What the files of the SDL backend share: the desktop windows that show
// the platform's top-level windows, and the screen's place on the desktop.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "backend/backend.h"

namespace plat::sdl {

// One SDL window: the full-screen window, or a top-level of its own.
struct DesktopWindow {
    SDL_Window *window = nullptr;
    uint16_t hwnd = 0;
    bool fullScreen = false;
    Rect rect{};  // the part of the screen surface it shows
    // The window surface last presented to, and its size: a new one is
    // presented whole first.
    SDL_Surface *surface = nullptr;
    int surfaceWidth = 0, surfaceHeight = 0;
};

extern std::vector<DesktopWindow> Windows;
// Display 0's top left on the desktop: the screen surface's (0, 0).
extern int OriginX, OriginY;
// The screen surface's size, in its own pixels.
extern int ScreenWidth, ScreenHeight;
// Each pixel of the screen surface is Scale x Scale pixels of the desktop.
extern int Scale;
// The video driver is Wayland's (else X11's).
extern bool OnWayland;

// A length or place on the desktop, counted from the origin, in pixels of
// the screen surface (rounded down), and the other way round.
inline int ToScreen(int desktop) { return desktop >= 0 ? desktop / Scale : -((Scale - 1 - desktop) / Scale); }
inline int ToDesktop(int screen) { return screen * Scale; }

DesktopWindow *WindowOf(uint32_t sdlWindowId);
DesktopWindow *FullScreenWindow();
// Shows the whole window again (after an expose or a new window surface),
// copied anew from the last presented surface where no top-level lies in
// front of it.
void RepresentWindow(DesktopWindow &d);
// The window icon, or null when none was given.
SDL_Surface *Icon();
// Removes the SDL windows and forgets the top-levels.
void DestroyAllWindows();
// SDL_DestroyWindow, and on Wayland the decoration frame that SDL leaves
// behind (sdl_wayland.cpp).
void DestroyDesktopWindow(SDL_Window *w);

void ShowWindow(const TopLevel &top);
void HideWindow(uint16_t hwnd);
void StackWindows(const uint16_t *frontFirst, int count);
void Present(const uint8_t *pixels, int pitch, const uint32_t *palette, const Rect *rects, int count);

bool WaitEvent(InputEvent *ev, const uint32_t *deadline);
// Reports, at the next wait, that top-level hwnd was moved to x, y.
void ReportMoved(uint16_t hwnd, int x, int y);
// Where a pointer event put the pointer (screen coordinates): the place
// the backend gives on Wayland.
void NotePointer(int x, int y);
// Drops what the input translation holds for later, as the backend closes.
void ForgetInput();

// True while WaitEvent looks at or waits on the display's events, where a
// lost connection is reported as Quit rather than ending the program.
extern bool InEventWait;

// Xlib through SDL: marks the display lost instead of letting Xlib end the
// process when the X connection breaks; the bell.
void WatchX11Display(SDL_Window *w);
bool X11DisplayLost();
// After the backend closed: the next display is a new one.
void ForgetX11Display();
void X11Bell(SDL_Window *w);
// The pointer's desktop position, asked of the X server itself: SDL's
// global mouse state is a cache that misses movements outside its windows.
bool X11QueryPointer(SDL_Window *w, int *x, int *y);
// Puts a release of button (1 left, 2 middle, 3 right) on window w at the
// head of the X events that SDL reads next.
void X11PutBackRelease(SDL_Window *w, int button);
// The X connection's file descriptor, -1 when there is none.
int X11ConnectionFd(SDL_Window *w);
// Xft.dpi of the X display's resources (RESOURCE_MANAGER), 0 when unset.
int X11XftDpi();

// The Windows virtual-key code of an SDL key; 0 for a key without one.
uint16_t VirtualKey(SDL_Keycode key);
// True for the virtual keys that change or lock other keys and type nothing
// themselves (Shift, Ctrl, Alt, the locks).
bool IsModifierKey(uint16_t vk);

}  // namespace plat::sdl
