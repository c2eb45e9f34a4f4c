// The cover and the hold on the input, on the guardian's connection: an
// override-redirect window over the whole X screen, black from the
// server's own background, that holds the focus; where the Composite
// extension shows its overlay, a second one in the overlay, above every
// other window, in which the saver draws (else it draws in the cover).
// The grabs are the root window's, so nothing done to the cover's windows
// loosens them; while another client holds them they are tried for every
// 100 ms. Whatever another client does to the windows is answered as soon
// as its event is read (judge.h says what it means), but for a window
// raised on the root while the overlay is above it (raise_pace.h).
#pragma once

#include <xcb/xcb.h>

#include <cstdint>

#include "judge.h"

namespace guardian {

extern xcb_connection_t *X;
extern Windows Lock;

// Connects and shows the cover; false (with a line on stderr) without a
// display.
bool OpenCover();
// Answers a judgement of the cover's (not Input, Error or Focused); true
// when the saver is to be told of its window again.
bool Answer(const Judgement &j, const xcb_generic_event_t &e);
// The saver's window is gone: the cover's windows black again, whatever
// another client painted on them.
void Blacken();
// The pointer over the cover hidden or shown.
void HidePointer(bool hidden);

// Takes the focus and both grabs where they are not held or are due to be
// taken again; the sleep (ms, -1 none) is cut to the next try. Once, when
// 3 s pass without ever holding them: what another program holds (bits
// 1 keyboard, 2 pointer), else 0.
unsigned KeepHold(uint32_t now, int *sleepMs);
// A raise of the cover that was due (raise_pace.h) done; the sleep (ms, -1
// none) is cut to the next.
void KeepAbove(uint32_t now, int *sleepMs);
// The grabs are to be taken again at the next KeepHold.
void Suspect();
bool Held();
void LetGo();

uint32_t NowMs();

}  // namespace guardian
