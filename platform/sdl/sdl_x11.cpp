// What the backend needs of Xlib beyond SDL: the bell, the pointer, the
// connection to sleep on, Xft.dpi, a release that SDL missed, and
// surviving the loss of the X connection. Xlib is reached through the copy
// that SDL loaded, so the backend needs no link to it and does nothing on
// other video drivers.
#include "sdl_private.h"  // before Xlib, whose macros (None) clash with the backend's names

#include <SDL_syswm.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "backend/display_scale.h"
#include "backend/printable.h"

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
        std::fprintf(stderr, "wubrix: the connection to the X display %s was lost\n",
                     Printable(std::getenv("DISPLAY")).c_str());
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
    auto setExit = x.get<void (*)(Display *, IOErrorExitHandler, void *)>("XSetIOErrorExitHandler");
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
    auto query = xl.get<int (*)(Display *, ::Window, ::Window *, ::Window *, int *, int *, int *, int *, unsigned *)>(
        "XQueryPointer");
    if (!d || Lost || !root || !query) return false;
    ::Window r, child;
    int wx, wy;
    unsigned mask;
    return query(d, root(d), &r, &child, x, y, &wx, &wy, &mask) != 0;
}

void X11PutBackRelease(SDL_Window *w, int button) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!w || Lost || !SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Xlib xl;
    auto root = xl.get<::Window (*)(Display *)>("XDefaultRootWindow");
    auto putBack = xl.get<int (*)(Display *, XEvent *)>("XPutBackEvent");
    if (!root || !putBack) return;
    XEvent e{};
    e.xbutton.type = ButtonRelease;
    e.xbutton.display = info.info.x11.display;
    e.xbutton.window = info.info.x11.window;
    e.xbutton.root = root(e.xbutton.display);
    e.xbutton.time = CurrentTime;
    e.xbutton.state = unsigned(Button1Mask) << (button - 1);
    e.xbutton.button = unsigned(button);
    e.xbutton.same_screen = True;
    putBack(e.xbutton.display, &e);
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
