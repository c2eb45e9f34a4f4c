// Putting rectangles of the screen surface into an X drawable: small ones
// through the connection, larger ones through MIT-SHM segments, reused
// only once the server has said it is done with them (through the
// connection too where shared memory cannot be had). No
// request waits for a reply, and nothing is flushed here: the caller
// flushes (xcb_flush writes without reading what has come). Shared by the
// run-mode backend and the hack's host backend, whose connections hand
// their events to XCB (XSetEventQueueOwner), so that they are read only
// when the connection has something.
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
// Learns from any event or error how far the server has got (events carry
// the last request it did); true when e was its word that a put is done.
bool PresenterEvent(const xcb_generic_event_t *e);
// Keeps (or stops keeping) each put and fill by its request, for
// PresenterDrew.
void PresenterTrackPuts(bool on);
// Whether the area (drawable pixels) lies inside what the put that was the
// given request drew: the server's report of damage that this program did
// itself. Asked in the order of the reports.
bool PresenterDrew(uint32_t request, int x, int y, int width, int height);

}  // namespace plat::x11
