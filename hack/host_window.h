// The backend that shows the platform's screen surface in the window of a
// saver host (or the root, or a window of its own).
#pragma once

#include "backend/backend.h"
#include "hack_options.h"

namespace hack {

// The backend over the window that the options choose: the screen is the
// window's area, input is the host's (none reaches the platform; in a
// window of its own, q and Escape end the run), SIGTERM/SIGINT/SIGHUP end
// the process by that signal.
const plat::Backend *HostBackend(const HackOptions &options);
// True when the last run ended because the window changed size: the band
// starts again at the new size on the same window.
bool HostResized();
// Lets go of the display after the last run.
void CloseHost();

}  // namespace hack
