// The events read from the connection and not yet handled, and the key
// events among them in the platform's terms: a ring of kInputBound events,
// and the folding of a held key's repeats. Apart from the connection, so
// that recorded events are tested without an X server.
#pragma once

#include <xcb/xcb.h>

#include "backend/backend.h"
#include "x11_keysyms.h"

namespace plat::x11 {

// Keeps an event. Input beyond what the program can work through (a flood
// faster than it handles keys) is dropped, oldest first, but for input
// that would push out other events: memory stays flat, and the rest is
// still read as fast as it arrives.
void KeepEvent(const xcb_generic_event_t &e);
extern int WaitingCount;  // events kept and not yet taken
const xcb_generic_event_t &Oldest();
void DropOldest();
// Forgets the kept events and a repeat under way.
void ForgetEvents();

// The symbols of a key event, by the connection's keymap (SymbolsOf), or
// a test's.
extern KeySymbols (*LookUpKey)(const xcb_key_press_event_t &k);
KeySymbols SymbolsOf(const xcb_key_press_event_t &k);
// A key event as the platform's; false for the release of a repeat and for
// a key that has no code and types nothing. X sends a held key's repeats
// as a release and a press with the same time: the release is dropped and
// the press counts as a repeat.
bool TranslateKeyEvent(const xcb_key_press_event_t &k, InputEvent *ev);

}  // namespace plat::x11
