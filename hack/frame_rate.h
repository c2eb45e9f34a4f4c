// -fps: the frame rate and the load drawn over the band in the bottom left
// corner of the hack's window, as hacks show them.
#pragma once

#include "backend/backend.h"  // before Xlib, whose macros (None) clash with its names

#include <X11/Xlib.h>

namespace hack {

// Counts the frames put into window from now on; loads the font through
// display, whose connection stays the caller's.
void FrameRateOpen(Display *display, Window window);
// At the start of each run, once the presenter is open: the text is drawn
// anew, through the presenter's connection.
void FrameRateRestart();
void FrameRateClose();
// After a frame (counted) or an exposure (not counted) was put into the
// window of the given height, before the flush: the text is drawn again
// over it. Where the text has changed, what the surface shows there is
// put back first, by restore.
void FrameRateDrawn(int height, bool counted, void (*restore)(const plat::Rect &area));

}  // namespace hack
