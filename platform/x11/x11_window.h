// The window the saver draws in: a child of the window that the guardian
// gives (its cover, or the cover's window in the compositing overlay),
// over the whole X screen. The guardian holds the screen and the input;
// this window only shows the surface, and is made anew whenever the
// guardian gives a window again (its own was replaced, or another client
// took this one away).
#pragma once

#include "backend/backend.h"  // before Xlib, whose macros (None) clash with its names

#include <X11/Xlib-xcb.h>

namespace plat::x11 {

// The window, 0 while there is none; the one before it, whose requests
// sent before it went fail (errors that are no news).
extern ::Window Drawn, Lost;

// Draws in a new window in parent, in place of the one before; the
// presenter watches it for other clients' drawing.
void DrawIn(::Window parent);
// Answers an event about the window: exposed, destroyed. True when the
// event was the window's.
bool WatchWindow(const xcb_generic_event_t &e);
// The screen's size changed.
void FitWindow();
// The connection is closing: the server takes the window with it.
void ForgetWindow();

}  // namespace plat::x11
