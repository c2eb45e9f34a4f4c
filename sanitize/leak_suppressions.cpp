// Linked into every program of the sanitizer builds. The leak checker
// reads these suppressions for leaks in other libraries that the program
// cannot give back: D-Bus, which SDL opens at SDL_Init and never shuts down
// (SDL_Quit leaves its connection's buffers to the process's end), and
// fontconfig, whose configuration lives to the process's end (FcFini is not
// safe while other libraries hold its caches).
extern "C" const char *__lsan_default_suppressions() {
    return "leak:libdbus-1.so\n"
           "leak:libfontconfig.so\n";
}
