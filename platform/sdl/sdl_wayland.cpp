// What the backend needs of the Wayland objects behind SDL's windows: a
// window's end that takes its decoration frame with it. libwayland-client
// and libdecor are reached through the copies that SDL loaded, so the
// backend needs no link to them and does nothing on other video drivers.
#include "sdl_private.h"  // before the system headers, whose macros clash with SDL's names

#include <SDL_syswm.h>
#include <dlfcn.h>

namespace plat::sdl {

namespace {

// A library as SDL loaded it, or none when SDL did not load it.
struct Loaded {
    void *lib;
    explicit Loaded(const char *name) : lib(dlopen(name, RTLD_LAZY | RTLD_NOLOAD)) {}
    ~Loaded() {
        if (lib) dlclose(lib);
    }
    Loaded(const Loaded &) = delete;
    Loaded &operator=(const Loaded &) = delete;
    template <typename F>
    F get(const char *name) const {
        return lib ? reinterpret_cast<F>(dlsym(lib, name)) : nullptr;
    }
};

// The xdg_toplevel of a window, null when it has none (not mapped, another
// video driver).
void *ToplevelOf(SDL_Window *w) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_WAYLAND) return nullptr;
    return info.info.wl.xdg_toplevel;
}

// The libdecor frame that owns toplevel, or null when SDL made the toplevel
// itself: libdecor listens on the toplevels of its frames with the frame as
// the listener's data.
void *FrameOf(void *toplevel) {
    if (!toplevel) return nullptr;
    Loaded wayland("libwayland-client.so.0"), libdecor("libdecor-0.so.0");
    auto listenerOf = wayland.get<const void *(*)(void *)>("wl_proxy_get_listener");
    auto dataOf = wayland.get<void *(*)(void *)>("wl_proxy_get_user_data");
    void *unref = libdecor.get<void *>("libdecor_frame_unref");
    const void *listener = listenerOf ? listenerOf(toplevel) : nullptr;
    Dl_info decor, owner;
    if (!dataOf || !listener || !unref || !dladdr(unref, &decor) || !dladdr(listener, &owner) ||
        owner.dli_fbase != decor.dli_fbase)
        return nullptr;
    return dataOf(toplevel);
}

}  // namespace

// SDL 2.26's Wayland driver never gives back a window's libdecor frame: on
// hiding it only hides the decorations, and destroying the window frees the
// window's data and its surface while the frame, its xdg_toplevel and its
// listener still point at them. The compositor's next configure of that
// toplevel (the activation moving to the owner as a dialog closes) then
// runs SDL's handler on the freed window. So the window is hidden first
// (SDL detaches its buffer and hides the decorations), the frame that SDL
// still holds is released while its surface exists, and only then is the
// window destroyed, which no longer hides it and so leaves the frame
// alone. An SDL that releases the frame itself on hiding holds no toplevel
// afterwards, and nothing is released twice.
void DestroyDesktopWindow(SDL_Window *w) {
    if (OnWayland && FrameOf(ToplevelOf(w))) {
        SDL_HideWindow(w);
        if (void *frame = FrameOf(ToplevelOf(w))) {
            Loaded libdecor("libdecor-0.so.0");
            if (auto unref = libdecor.get<void (*)(void *)>("libdecor_frame_unref")) unref(frame);
        }
    }
    SDL_DestroyWindow(w);
}

}  // namespace plat::sdl
