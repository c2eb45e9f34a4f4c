// What the files of the Xlib backend share: the connection, the cover and
// the primary monitor's place on it, the input hold and the event pump.
#pragma once

#include <cstdint>

#include "backend/backend.h"  // before Xlib, whose macros (None) clash with its names

namespace plat::x11 {
// Named before Xlib defines FocusIn as a number of its own.
constexpr InputEvent::Kind kFocusIn = InputEvent::FocusIn;
}  // namespace plat::x11

#include <X11/Xlib-xcb.h>

namespace plat::x11 {

// The connection, through Xlib for its requests and through XCB for its
// events (XCB owns the event queue).
extern Display *Dpy;
extern xcb_connection_t *Xcb;
extern ::Window Root;
// The window over the whole X screen that holds the focus and the grabs,
// and the one that shows the surface: the same window, or one in the
// compositing overlay where the extension is present.
extern ::Window Cover, Drawn;
// The primary monitor's top left on the X screen: the surface's (0, 0).
extern int OriginX, OriginY;
// Surface pixels are shown as Scale x Scale device pixels.
extern int Scale;
// The surface's size in its own pixels.
extern int SurfaceWidth, SurfaceHeight;

// x11_display.cpp: the connection, its error handlers and the cover.
// Connects and shows the cover; false without a display.
bool Connect();
void Disconnect();
// Says that the display is gone and ends the program.
[[noreturn]] void ConnectionLost();
// Logs a protocol error; the program carries on.
void ReportError(const xcb_generic_error_t &e);
// Puts the cover back over everything: made again if it was destroyed,
// mapped, raised, sized to the screen.
void RestoreCover();
void RaiseCover();
// Another client destroyed window w of the cover: it is made again.
void CoverGone(::Window w);
void SetPointerHidden(bool hidden);
// Follows a change of the screen's size or of its monitors.
void ScreenChanged();
// The RandR event base, or -1 without the extension.
extern int RandrEventBase;

// x11_grab.cpp: the keyboard and the pointer held for the cover.
// Asks for (or lets go of) the hold; true when both grabs are held now.
bool Hold(bool on);
// The server said the hold may be lost: it is taken again at the next step.
void HoldSuspect();
// Renews the hold where it is suspect or due (at most once a second when
// nothing happened); the wait's longest sleep in ms is cut to the next try.
// True when the hold's first 3 s passed without it (reported once).
bool KeepHold(uint32_t now, int *sleepMs);
// Asks where the focus is when the once-a-second look is due; the request
// goes with the present's flush, and the answer is read with what the
// connection brings next.
void AskFocusIfDue(uint32_t now);


uint32_t NowMs();

}  // namespace plat::x11

namespace plat::x11 {

// The pointer on the X screen as the last event or warp left it; exact
// while the pointer is grabbed, since every move then comes to the cover.
extern int PointerX, PointerY;
// A point of the X screen on the surface, clamped to it (a pointer on
// another monitor counts at the surface's nearest edge).
void ToSurface(int x, int y, int *sx, int *sy);
// x11_backend.cpp: draws a part of the cover (X screen coordinates) again
// from the last presented surface.
void Represent(int x, int y, int width, int height);

// x11_events.cpp.
bool WaitEvent(InputEvent *ev, const uint32_t *deadline);
void InstallQuitSignals();
void RemoveQuitSignals();

}  // namespace plat::x11
