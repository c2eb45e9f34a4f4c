// Hooks for tests: faults the platform can be told to make, counts of live
// objects, and message recording.
#pragma once

#include "windows.h"

namespace plat::test {

// The next count calls of SetTimer / MakeProcInstance fail.
void FailSetTimer(int count);
void FailMakeProcInstance(int count);
int LiveTimers();
int LiveProcInstances();
int LiveHooks();       // message-filter hooks set and not yet removed
int LiveGdiObjects();  // device contexts, bitmaps, brushes, pens, fonts, icons (stock ones excluded)
int LiveWindows();
int FontsMade();            // faces fitted so far in this process (fonts are cached for its life)
int ScreenPagesInMemory();  // pages of the screen surface that the kernel holds for it
bool ScreenBlack();         // every pixel of the screen surface black (or no surface)
// How long the drawn pages are kept before a present looks for the black
// ones to give back (0: at every present); gives the time it replaces.
unsigned LookAtScreenPagesEvery(unsigned ms);

}  // namespace plat::test
