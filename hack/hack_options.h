// The command line of wubrix-hack: which window to draw into, how, and
// the settings given for the run in place of the profile's.
#pragma once

#include <string>

#include "settings/settings.h"

namespace hack {

struct HostWindow {
    enum Kind {
        Own,    // a window of the program's own (-window, or no host)
        Given,  // the host's window: -window-id, or $XSCREENSAVER_WINDOW
        Root,   // the root window of the display (-root without a host window)
    } kind = Own;
    unsigned long id = 0;  // the X window id, for Given
};

// Where and how large its own window is (-geometry, as XParseGeometry
// reads it): the XValue, YValue, WidthValue, HeightValue, XNegative and
// YNegative bits that were given, in mask.
struct Geometry {
    int mask = 0;
    int x = 0, y = 0;
    unsigned width = 640, height = 480;
};

// What the command line asks for besides a window.
enum class Request { Run, Help, Version };

struct HackOptions {
    HostWindow window;
    Request request = Request::Run;
    std::string display;  // -display; empty: $DISPLAY
    Geometry geometry;
    bool fps = false;          // -fps: the frame rate drawn over the band
    unsigned delayMs = 0;      // -delay: the pause between frames; 0: the saver's own
    GIVENSETTINGS settings{};  // -speed, -bass / -no-bass ...
};

// Reads the arguments and the host's environment value (null when unset).
// -help, -h and -version are answered as soon as they come and ask for no
// window. False with a reason in *error for a bad command line.
bool ParseHackOptions(int argc, char **argv, const char *hostEnv, HackOptions *out, std::string *error);

}  // namespace hack
