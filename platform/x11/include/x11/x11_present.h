// Putting rectangles of the screen surface into an X drawable, through a
// connection of the presenter's own: MIT-SHM segments, reused only once
// the server is known to be done with them (the connection itself where
// shared memory cannot be had or no segment is free). No request waits
// for a reply; the caller flushes. Shared by the run-mode backend and the
// hack's host backend.
#pragma once

#include <cstdint>

#include "backend/backend.h"  // before Xlib, whose macros (None) clash with its names

#include <X11/Xlib-xcb.h>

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
// Fills the given rectangles of the surface black in the drawable, placed
// and clipped as PresentRects places them.
void FillBlack(::Drawable to, int width, int height, const Rect *rects, int count, int originX, int originY, int scale);
// Writes what was asked since the last flush, at once.
void PresenterFlush();
// The presenter's connection (null before PresenterOpen), for a caller's
// own drawing that must come after the puts, in the same order.
xcb_connection_t *PresenterConnection();
// Watches the window the surface is drawn in (0: none): another client's
// drawing on it is put right from the last present into it, when the next
// present comes or PresenterRead is called.
void PresenterWatch(::Window window);
// The presenter's connection, to sleep on when a sleep is longer than a
// tick or while PresenterAlert (another client drew on the window lately);
// PresenterRead answers what it has (and flushes).
int PresenterFd();
bool PresenterAlert();
void PresenterRead();

}  // namespace plat::x11
