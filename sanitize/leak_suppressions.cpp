// Linked into every program of the sanitizer builds. The leak checker
// reads these suppressions for leaks in other libraries that the program
// cannot give back: D-Bus, which SDL opens at SDL_Init and never shuts down
// (SDL_Quit leaves its connection's buffers to the process's end), and
// fontconfig, whose configuration lives to the process's end (FcFini is not
// safe while other libraries hold its caches), and on Wayland SDL's driver
// and libwayland-client, whose last proxies and queues SDL_Quit leaves
// behind.
//
// Those libraries are dlopened by SDL and closed again at SDL_Quit, and a
// leak inside a library that is gone shows as an unknown module, which no
// suppression names. So in these builds nothing is unloaded: the leak
// checker then still knows whose allocation each one was.
#include <dlfcn.h>
#include <sanitizer/lsan_interface.h>

extern "C" int dlclose(void *) { return 0; }

extern "C" const char *__lsan_default_suppressions() {
    return "leak:libdbus-1.so\n"
           "leak:libfontconfig.so\n"
           "leak:libSDL2-2.0.so\n"
           "leak:libwayland-client.so\n";
}

// The table of suppressions used would follow the program's own stderr.
extern "C" const char *__lsan_default_options() { return "print_suppressions=0"; }
