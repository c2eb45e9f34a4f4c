// The cover and the hold on the input: the part of the backend that keeps
// the screen locked. The rest of the backend makes it, hands it every
// event that comes, asks it to restore the cover and to hold or let go of
// the input, and learns from it only which window to draw in. Nothing
// else changes the cover's windows or the grabs, so this part could run in
// a small process of its own.
#pragma once

#include <cstdint>

#include "backend/backend.h"  // before Xlib, whose macros (None) clash with its names

#include <X11/Xlib-xcb.h>

namespace plat::x11 {

// The window over the whole X screen that holds the focus and the grabs,
// and the one that shows the surface: the same window, or one in the
// compositing overlay where the server has it. Read-only outside the unit.
extern ::Window Cover, Drawn;

// Makes and shows the cover on the connection's root, with the surface's
// window in overlay when it is not 0; the pointer over it is cursor when
// hidden is asked.
void MakeCover(::Window overlay, ::Cursor hiddenCursor);
// The connection is closing: the server takes the windows with it.
void ForgetCover();
// Answers an event that concerns the cover or the hold: another client's
// change to the cover's windows, a window that came above them, a lost
// focus. True when the event was the cover's (nobody else needs it).
bool WatchCover(const xcb_generic_event_t &e);
// Puts the cover back over everything: mapped, raised, sized and shaped
// to the screen (after the screen changed, or when a window is shown).
void RestoreCover();
void HideCoverPointer(bool hidden);

// Asks for (or lets go of) the keyboard and the pointer; true when both
// are held now.
bool HoldInput(bool on);
// Takes the input again where it may be lost or is due (tried every
// 100 ms while another client holds it, looked at once a second while
// held); the wait's longest sleep in ms is cut to the next try. Once, when
// the hold's first 3 s pass without it: what another program holds
// (HELD_*), else 0.
unsigned KeepHold(uint32_t now, int *sleepMs);
// Asks where the focus is when the once-a-second look is due; the request
// goes with the next flush.
void AskFocusIfDue(uint32_t now);

}  // namespace plat::x11
