// The SDL2 backend's table: the display, the clocks, the pointer, the input
// grab and the bell. Windows and presenting are in sdl_windows.cpp, input
// in sdl_events.cpp, the pieces of Xlib in sdl_x11.cpp.
#include "sdl/sdl_backend.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "backend/desktop.h"
#include "backend/display_scale.h"
#include "backend/module.h"
#include "backend/printable.h"
#include "build_id.h"
#include "backend/quit_signals.h"

#include "sdl_private.h"

namespace plat::sdl {

int OriginX = 0, OriginY = 0;
int ScreenWidth = 0, ScreenHeight = 0;
int Scale = 1;
bool OnWayland = false;

namespace {

bool PointerKnown = false;
int PointerX = 0, PointerY = 0;

uint32_t IconPixels[32 * 32];
bool HaveIcon = false;
SDL_Surface *IconSurface = nullptr;

// The scale of the screen surface on this desktop (see display_scale.h):
// the DPI is Xft.dpi on X11, where toolkits take it from; none on Wayland.
int DesktopScale(int width, int height) {
    // Wayland outputs scale for their density themselves (the windows are
    // high-DPI ones), and may report no size to take a DPI from.
    const float dpi = OnWayland ? 0 : float(X11XftDpi());
    std::string complaint;
    int scale = ChooseScale(std::getenv("WUBRIX_SCALE"), dpi, width, height, &complaint);
    if (!complaint.empty()) std::fprintf(stderr, "wubrix: %s\n", complaint.c_str());
    return scale;
}

// SDL reaches the session bus for an input method (IBus, Fcitx) and for
// holding the screensaver off, which the backend does not ask. Where no bus
// is set, libdbus's default address is "autolaunch:", on which it starts a
// bus of its own through dbus-launch: a daemon that outlives the program and
// a window of its own on the X display, offering none of those services.
// The address a user session's bus has (the runtime folder's "bus") is named
// instead, as dbus-launch(1) advises: with no bus there, SDL goes without.
void KeepDBusFromAutolaunching() {
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS")) return;
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string folder =
        runtime && *runtime ? std::string(runtime) : "/run/user/" + std::to_string(unsigned(getuid()));
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + folder + "/bus").c_str(), 0);
}

bool Open(int *width, int *height, char *err, int errSize) {
    KeepDBusFromAutolaunching();
    // The desktop's idle timer must keep running: an idle daemon that sees
    // it reset would never start, or would kill, a screen locker.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_GRAB_KEYBOARD, "1");
    SDL_SetHint(SDL_HINT_ALLOW_ALT_TAB_WHILE_GRABBED, "0");
    // The full-screen window stays when another window takes the focus.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // A click that activates a window reaches it, as on Windows. SDL would
    // drop every click it handles within 10 ms of a focus change, which is
    // any click that arrives with the focus while the program is busy.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Closing a window is the platform's business, not the end of the program.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // The backend handles the quit signals itself (SIGHUP too).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    const char *x11 = std::getenv("DISPLAY"), *wayland = std::getenv("WAYLAND_DISPLAY");
    const char *asked = std::getenv("SDL_VIDEODRIVER");
    const bool haveX11 = x11 && *x11, haveWayland = wayland && *wayland;
    if (!haveX11 && !haveWayland) {
        std::snprintf(err, size_t(errSize), "cannot open the display: neither DISPLAY nor WAYLAND_DISPLAY is set");
        return false;
    }
    // The platform's desktop (backend/desktop.h), unless SDL's own variable
    // names a driver: Wayland where a compositor answers, although its
    // Xwayland's DISPLAY is set, for which SDL would take X11.
    const Desktop desktop = ChosenDesktop();
    if (!asked && desktop != Desktop::None)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, desktop == Desktop::Wayland ? "wayland" : "x11");
    // On X11 the window surface stays X11's own (shared-memory images),
    // which puts only the given rectangles on the screen; an accelerated
    // one would redraw whole windows and recreate each window for OpenGL.
    // Wayland's driver has no surface of its own: it needs the accelerated
    // one.
    const bool wantWayland = asked ? std::strncmp(asked, "wayland", 7) == 0 : desktop != Desktop::X11;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, wantWayland ? "1" : "0");
    // The accelerated surface is drawn by SDL's renderer, which enlarges it
    // onto a scaled output: pixel by pixel, as the X11 backend does.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_Rect bounds;
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || SDL_GetDisplayBounds(0, &bounds) != 0) {
        std::snprintf(err, size_t(errSize), "cannot open the display: %s (DISPLAY=%s)", SDL_GetError(),
                      Printable(x11).c_str());
        SDL_Quit();
        return false;
    }
    // Without a desktop SDL falls back on drivers that show nothing (the
    // console's framebuffer, an off-screen one): a saver there would blank
    // nothing and could never be seen to end.
    const char *driver = SDL_GetCurrentVideoDriver();
    if (!driver || (std::strcmp(driver, "x11") != 0 && std::strcmp(driver, "wayland") != 0)) {
        std::snprintf(err, size_t(errSize), "cannot open the display: no X11 or Wayland desktop at DISPLAY=%s",
                      Printable(x11).c_str());
        SDL_Quit();
        return false;
    }
    OnWayland = std::strcmp(driver, "wayland") == 0;
    OriginX = bounds.x;
    OriginY = bounds.y;
    Scale = DesktopScale(bounds.w, bounds.h);
    *width = ScreenWidth = bounds.w / Scale;
    *height = ScreenHeight = bounds.h / Scale;
    SDL_StartTextInput();
    InstallQuitSignals();
    return true;
}

void Close() {
    DestroyAllWindows();
    if (IconSurface) SDL_FreeSurface(IconSurface);
    IconSurface = nullptr;
    RemoveQuitSignals();
    ForgetInput();
    PointerKnown = false;
    if (!X11DisplayLost()) SDL_Quit();  // its goodbyes to a dead server would never return
    ForgetX11Display();
}

uint32_t Now() { return SDL_GetTicks(); }

long WallSeconds() { return long(time(nullptr)); }

// Wayland has no place of the pointer on the desktop: it is where the last
// event over one of the program's windows said it was.
bool GetPointer(int *x, int *y) {
    if (OnWayland) {
        *x = PointerX;
        *y = PointerY;
        return PointerKnown;
    }
    if (Windows.empty() || !X11QueryPointer(Windows.front().window, x, y)) SDL_GetGlobalMouseState(x, y);
    *x = ToScreen(*x - OriginX);
    *y = ToScreen(*y - OriginY);
    return true;
}

// Wayland lets no client move the pointer.
void SetPointer(int x, int y) {
    if (OnWayland) return;
    x = std::clamp(x, 0, std::max(0, ScreenWidth - 1));
    y = std::clamp(y, 0, std::max(0, ScreenHeight - 1));
    SDL_WarpMouseGlobal(OriginX + ToDesktop(x), OriginY + ToDesktop(y));
}

void SetPointerVisible(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

// The grab goes to the full-screen window, else to the one that has the
// keyboard focus, for as long as SDL keeps it (while that window has the
// focus); letting go frees every window. Run mode on X11, which must hold
// the input whoever takes it, has a backend of its own.
bool GrabInput(bool on) {
    // A Wayland client cannot hold the keyboard or the pointer against the
    // compositor; the saver covers the screen without holding either.
    if (OnWayland) {
        static bool told;
        if (on && !told && FullScreenWindow()) {
            std::fprintf(stderr,
                         "wubrix: on Wayland the password prompt does not lock the session; "
                         "use the desktop's own lock for that\n");
            told = true;
        }
        return false;
    }
    if (!on) {
        for (const DesktopWindow &d : Windows) {
            SDL_SetWindowKeyboardGrab(d.window, SDL_FALSE);
            SDL_SetWindowGrab(d.window, SDL_FALSE);
        }
        return true;
    }
    SDL_Window *target = nullptr;
    if (const DesktopWindow *full = FullScreenWindow()) {
        target = full->window;
    } else {
        SDL_Window *focus = SDL_GetKeyboardFocus();
        for (const DesktopWindow &d : Windows)
            if (d.window == focus) target = focus;
    }
    if (!target) return false;
    SDL_SetWindowGrab(target, SDL_TRUE);
    SDL_SetWindowKeyboardGrab(target, SDL_TRUE);
    return SDL_GetWindowKeyboardGrab(target) && SDL_GetWindowMouseGrab(target);
}

void Beep() {
    if (!Windows.empty()) X11Bell(Windows.front().window);
}

// A dialog that the program activates, or the window that activation goes
// back to when a dialog ends, takes the desktop's keyboard focus too (a
// window manager would give it to the newest window, or to none).
void ActivateWindow(uint16_t hwnd) {
    for (DesktopWindow &d : Windows)
        if (d.hwnd == hwnd && !d.fullScreen) {
            SDL_RaiseWindow(d.window);
            SDL_SetWindowInputFocus(d.window);
        }
}

// The icon's pixels are copied; the windows shown later get it too.
void SetIcon(const uint32_t *argb32x32) {
    std::memcpy(IconPixels, argb32x32, sizeof IconPixels);
    HaveIcon = true;
    for (const DesktopWindow &d : Windows) SDL_SetWindowIcon(d.window, Icon());
}

const Backend kBackend = {
    .name = "sdl",
    .open = Open,
    .close = Close,
    .showWindow = ShowWindow,
    .hideWindow = HideWindow,
    .present = Present,
    .waitEvent = WaitEvent,
    .now = Now,
    .wallSeconds = WallSeconds,
    .getPointer = GetPointer,
    .setPointer = SetPointer,
    .setPointerVisible = SetPointerVisible,
    .grabInput = GrabInput,
    .beep = Beep,
    .activateWindow = ActivateWindow,
    .stackWindows = StackWindows,
    .setIcon = SetIcon,
    .desktopFrames = true,  // a window manager frames the desktop windows
};

}  // namespace

void NotePointer(int x, int y) {
    PointerX = x;
    PointerY = y;
    PointerKnown = true;
}

SDL_Surface *Icon() {
    if (!HaveIcon) return nullptr;
    if (!IconSurface)
        IconSurface = SDL_CreateRGBSurfaceWithFormatFrom(IconPixels, 32, 32, 32, 32 * 4, SDL_PIXELFORMAT_ARGB8888);
    return IconSurface;
}

}  // namespace plat::sdl

WUBRIX_MODULE_EXPORT const char WubrixModuleBuild[] = WUBRIX_BUILD_ID;
WUBRIX_MODULE_EXPORT const plat::Backend *WubrixSdlBackend() { return &plat::sdl::kBackend; }
