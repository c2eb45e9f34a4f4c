// Which desktop the program shows on, X11 or Wayland. A Wayland session
// runs Xwayland, so everything it starts has DISPLAY set beside
// WAYLAND_DISPLAY: there the program is a Wayland client, since the
// compositor shows the windows of its X clients but gives them neither
// its panels' place nor its keyboard as it gives its own clients.
#pragma once

#include <string>

namespace plat {

enum class Desktop { None, X11, Wayland };

// The choice, as SDL chooses its video driver: the desktop that
// WUBRIX_BACKEND names ("x11", "wayland"), else Wayland where a compositor
// answers at WAYLAND_DISPLAY, else X11 where DISPLAY is set, else None.
// Made once a process, at the first call; a WUBRIX_BACKEND that names no
// desktop is said once on stderr and ignored.
Desktop ChosenDesktop();

// The choice from what is known of the session: the name asked for (null
// or empty: none), whether DISPLAY is set, and whether a Wayland
// compositor answers, asked only when no name decides. complaint is set to
// the line for stderr, or emptied.
Desktop ChooseDesktop(const char *asked, bool haveX11, bool (*waylandAnswers)(), std::string *complaint);

// A compositor accepts a connection at the socket that waylandDisplay
// names, as libwayland finds it: the path itself when absolute, else that
// name in runtimeDir ($XDG_RUNTIME_DIR). False when either is missing.
bool WaylandAnswers(const char *waylandDisplay, const char *runtimeDir);

}  // namespace plat
