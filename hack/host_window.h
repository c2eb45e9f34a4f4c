// The window of the saver host that the band is drawn into, and the
// backend that shows the platform's screen surface in it.
#pragma once

#include <string>

#include "backend/backend.h"

namespace hack {

struct HostWindow {
    enum Kind {
        Own,    // a window of the program's own (-window, or no host)
        Given,  // the host's window: -window-id, or $XSCREENSAVER_WINDOW
        Root,   // the root window of the display (-root without a host window)
    } kind = Own;
    unsigned long id = 0;  // the X window id, for Given
};

// What the command line asks for besides a window.
enum class Request { Run, Help, Version };

// Chooses the window from the arguments and the host's environment value
// (null when unset); --help and --version ask for no window. False with a
// reason in *error for a bad command line.
bool ChooseHostWindow(int argc, char **argv, const char *hostEnv, HostWindow *out, Request *request,
                      std::string *error);

// The backend over that window: the screen is the window's area, input is
// the host's (none reaches the platform), SIGTERM/SIGINT/SIGHUP end the
// process by that signal.
const plat::Backend *HostBackend(const HostWindow &window);
// True when the last run ended because the window changed size: the band
// starts again at the new size on the same window.
bool HostResized();
// Lets go of the display after the last run.
void CloseHost();

}  // namespace hack
