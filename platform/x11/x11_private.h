// What the files of the Xlib backend share: the connection, the primary
// monitor's place on the screen and the event pump; the window drawn in is
// x11_window.h's, the guardian that holds the screen x11_guardian.h's.
#pragma once

#include <cstdint>

#include "backend/backend.h"  // before Xlib, whose macros (None) clash with its names

namespace plat::x11 {
// Named before Xlib defines FocusIn as a number of its own.
constexpr InputEvent::Kind kFocusIn = InputEvent::FocusIn;
}  // namespace plat::x11

#include <X11/Xlib-xcb.h>

#include "x11_window.h"

namespace plat::x11 {

// The connection, through Xlib for its requests and through XCB for its
// events (XCB owns the event queue).
extern Display *Dpy;
extern xcb_connection_t *Xcb;
extern ::Window Root;
// The primary monitor's top left on the X screen: the surface's (0, 0).
extern int OriginX, OriginY;
// Surface pixels are shown as Scale x Scale device pixels.
extern int Scale;
// The surface's size in its own pixels.
extern int SurfaceWidth, SurfaceHeight;

// x11_display.cpp: the connection and its error handlers.
// Connects and draws in the guardian's window; false without a display or
// without a guardian.
bool Connect();
void Disconnect();
// Says that the display is gone and ends the program.
[[noreturn]] void ConnectionLost();
// Logs a protocol error; the program carries on.
void ReportError(const xcb_generic_error_t &e);
// Follows a change of the screen's size or of its monitors.
void ScreenChanged();
// The RandR event base, or -1 without the extension.
extern int RandrEventBase;
// The server is Xwayland: a Wayland compositor shows its windows, each as
// a surface of its own, and its grabs hold X clients alone.
extern bool Xwayland;

uint32_t NowMs();

}  // namespace plat::x11

namespace plat::x11 {

// The pointer on the X screen as the last event or warp left it; exact
// while the guardian holds the pointer, since it hands over every move.
extern int PointerX, PointerY;
// A pointer event has come. Xwayland knows where the pointer is only once
// the compositor has put it over one of its windows, and tells the
// clients by moving it there: until then its place is a guess.
extern bool PointerSeen;
// A point of the X screen on the surface, clamped to it (a pointer on
// another monitor counts at the surface's nearest edge).
void ToSurface(int x, int y, int *sx, int *sy);
// x11_backend.cpp: draws a part of the window (X screen coordinates)
// again from the last presented surface.
void Represent(int x, int y, int width, int height);

// x11_events.cpp.
bool WaitEvent(InputEvent *ev, const uint32_t *deadline);
void InstallQuitSignals();
void RemoveQuitSignals();

}  // namespace plat::x11
