// The Xlib backend of run mode: one override-redirect cover over the whole
// X screen that holds the keyboard and the pointer, with the screen surface
// drawn on the primary monitor.
#pragma once

#include "backend/backend.h"

namespace plat {

// Connects to $DISPLAY and shows the black cover at once, before the
// program loads anything, so the desktop is hidden from the first moment;
// null when there is no X display to cover (another backend then serves).
const Backend *X11CoverBackend();

}  // namespace plat
