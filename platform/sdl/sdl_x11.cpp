// What the backend needs of Xlib beyond SDL: the bell, and surviving the
// loss of the X connection. Xlib is reached through the copy that SDL
// loaded, so the backend needs no link to it and does nothing on other
// video drivers.
#include "sdl_internal.h"  // before Xlib, whose macros (None) clash with the backend's names

#include <SDL_syswm.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "display_scale.h"

namespace plat::sdl {

namespace {

typedef int (*IOErrorHandler)(Display *);
typedef void (*IOErrorExitHandler)(Display *, void *);

bool Lost = false;
Display *Watched = nullptr;

Display *X11DisplayOf(SDL_Window *w) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!w || !SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    return info.info.x11.display;
}

// Xlib as SDL loaded it. SDL unloads it when it quits, so each use opens it
// anew rather than keeping a handle.
struct Xlib {
    void *lib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    ~Xlib() {
        if (lib) dlclose(lib);
    }
    template <typename F>
    F get(const char *name) const {
        return lib ? reinterpret_cast<F>(dlsym(lib, name)) : nullptr;
    }
};

// Xlib's own handlers end the process; these mark the display lost, so
// that waitEvent reports Quit and the program ends its own way. Later Xlib
// calls on the display return at once, except those that wait for an
// event, which the backend stops making (no window changes, no SDL_Quit).
// One line on stderr says why the program ends.
int OnIOError(Display *) { return 0; }
void OnIOErrorExit(Display *, void *) {
    if (!Lost) {
        const char *name = std::getenv("DISPLAY");
        std::fprintf(stderr, "wubrix: the connection to the X display %s was lost\n", name ? name : "");
    }
    Lost = true;
    // Outside the backend's own wait the loss can come in the middle of any
    // Xlib call, some of which wait for an event from the dead server and
    // would spin for ever once this returns. Nothing is left to show or
    // restore without the display: the program ends here.
    if (!InEventWait) _exit(0);
}

}  // namespace

void WatchX11Display(SDL_Window *w) {
    Display *d = X11DisplayOf(w);
    if (!d || d == Watched) return;
    Xlib x;
    auto setHandler = x.get<IOErrorHandler (*)(IOErrorHandler)>("XSetIOErrorHandler");
    auto setExit =
        x.get<void (*)(Display *, IOErrorExitHandler, void *)>("XSetIOErrorExitHandler");
    if (!setHandler || !setExit) return;  // an Xlib older than 1.7
    setHandler(OnIOError);
    setExit(d, OnIOErrorExit, nullptr);
    Watched = d;
}

bool X11DisplayLost() { return Lost; }

void ForgetX11Display() {
    Watched = nullptr;
    Lost = false;
}

int X11ConnectionFd(SDL_Window *w) {
    Display *d = X11DisplayOf(w);
    Xlib xl;
    auto number = xl.get<int (*)(Display *)>("XConnectionNumber");
    return d && !Lost && number ? number(d) : -1;
}

bool X11QueryPointer(SDL_Window *w, int *x, int *y) {
    Display *d = X11DisplayOf(w);
    Xlib xl;
    auto root = xl.get<::Window (*)(Display *)>("XDefaultRootWindow");
    auto query = xl.get<int (*)(Display *, ::Window, ::Window *, ::Window *, int *, int *, int *, int *,
                                unsigned *)>("XQueryPointer");
    if (!d || Lost || !root || !query) return false;
    ::Window r, child;
    int wx, wy;
    unsigned mask;
    return query(d, root(d), &r, &child, x, y, &wx, &wy, &mask) != 0;
}

// SDL grabs only while its window has the input focus, and lets go of the
// keyboard and the pointer the moment another client takes the focus. A
// locked screen must not: once SDL counts the window as focused, the window
// stops hearing of focus changes (so SDL never lets go), takes the focus
// back from whoever took it, and grabs again (a grab the client holds is
// renewed; one that another client holds fails, and is tried again at the
// next call).
bool X11HoldInput(SDL_Window *w) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (Lost || !w || !SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Display *d = info.info.x11.display;
    ::Window win = info.info.x11.window;
    Xlib x;
    auto attributes = x.get<int (*)(Display *, ::Window, XWindowAttributes *)>("XGetWindowAttributes");
    auto selectInput = x.get<int (*)(Display *, ::Window, long)>("XSelectInput");
    auto getFocus = x.get<int (*)(Display *, ::Window *, int *)>("XGetInputFocus");
    auto setFocus = x.get<int (*)(Display *, ::Window, int, Time)>("XSetInputFocus");
    auto grabKeyboard = x.get<int (*)(Display *, ::Window, Bool, int, int, Time)>("XGrabKeyboard");
    auto grabPointer = x.get<int (*)(Display *, ::Window, Bool, unsigned, int, int, ::Window, ::Cursor, Time)>(
        "XGrabPointer");
    if (!attributes || !selectInput || !getFocus || !setFocus || !grabKeyboard || !grabPointer) return false;
    static ::Window deafened;  // the window that no longer hears of focus changes
    if (deafened != win && (SDL_GetWindowFlags(w) & SDL_WINDOW_INPUT_FOCUS)) {
        XWindowAttributes a;
        if (attributes(d, win, &a)) selectInput(d, win, a.your_event_mask & ~FocusChangeMask);
        deafened = win;
    }
    ::Window focus = 0;
    int revert = 0;
    getFocus(d, &focus, &revert);
    if (focus != win) setFocus(d, win, RevertToParent, CurrentTime);
    bool keyboard = grabKeyboard(d, win, True, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
    bool pointer = grabPointer(d, win, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                               GrabModeAsync, GrabModeAsync, 0, 0, CurrentTime) == GrabSuccess;
    return keyboard && pointer;
}

int X11XftDpi() {
    Xlib x;
    auto open = x.get<Display *(*)(const char *)>("XOpenDisplay");
    auto resources = x.get<char *(*)(Display *)>("XResourceManagerString");
    auto close = x.get<int (*)(Display *)>("XCloseDisplay");
    if (!open || !resources || !close) return 0;
    // A connection of its own: SDL's is reached only through a window.
    Display *d = open(nullptr);
    if (!d) return 0;
    int dpi = XftDpi(resources(d));
    close(d);
    return dpi;
}

void X11Bell(SDL_Window *w) {
    Display *d = X11DisplayOf(w);
    Xlib x;
    auto bell = x.get<int (*)(Display *, int)>("XBell");
    auto flush = x.get<int (*)(Display *)>("XFlush");
    if (!d || Lost || !bell || !flush) return;
    bell(d, 0);
    flush(d);
}

}  // namespace plat::sdl
