// Putting rectangles of the screen surface into an X drawable: through
// MIT-SHM segments, reused only once the server has said it is done with
// them, or with XPutImage where shared memory cannot be had. No request
// waits for a reply; the caller flushes. Shared by the run-mode backend
// and the hack's host backend.
#pragma once

#include <cstdint>

#include "backend.h"  // before Xlib, whose macros (None) clash with its names

#include <X11/Xlib.h>

namespace plat::x11 {

// Prepares for drawables of the given visual and depth; false with a reason
// when the visual cannot show the surface's colours.
bool PresenterOpen(Display *d, Visual *visual, int depth, char *err, int errSize);
void PresenterClose();
// Puts the given rectangles of the index surface (clipped to width x
// height) at origin + scale * their place in the drawable, each pixel
// scale x scale, in the palette's colours.
void PresentRects(::Drawable to, const uint8_t *pixels, int pitch, const uint32_t *palette, int width, int height,
                  const Rect *rects, int count, int originX, int originY, int scale);
// True when e was the server's word that it is done with a segment.
bool PresenterEvent(const XEvent &e);

}  // namespace plat::x11
