// The saver's end of the socket pair that the guardian (wubrix-guardian)
// started it with: the guardian holds the screen and the input and hands
// the input over as records; the saver answers what it took, says where it
// draws, how the pointer should look, and that it unlocked. The X11
// backend runs only under a guardian.
#pragma once

#include <cstdint>

#include "guardian/wire.h"

namespace plat::x11 {

// Finds the socket the guardian named and waits (2 s at most) for the
// window to draw in; false without a guardian.
bool GuardianOpen();
int GuardianFd();
// Takes what the guardian sent: input kept as the connection's events are
// (and answered), the window to draw in, a refusal of the input. A
// guardian that has gone ends the process.
void ReadGuardian();
void TellGuardian(guardian::Said kind, uint8_t flag = 0, uint32_t value = 0);
// What another program held when the guardian could not take the input
// (HELD_* bits), once; else 0.
unsigned TakeRefusal();
void GuardianClose();

}  // namespace plat::x11
