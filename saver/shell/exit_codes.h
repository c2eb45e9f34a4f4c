// The exit codes of the program, as idle daemons, xflock4 and scripts read
// them.
#pragma once

// The saver ended: unlocked or unprotected, another copy was running, an
// unprotected saver lost its display, a quit signal ended it.
#define EXIT_SAVER_ENDED 0
// The settings were shown (SaverMain's TRUE after the configuration dialog).
#define EXIT_SETTINGS_SHOWN 1
// A protected saver lost its display while the screen was locked.
#define EXIT_DISPLAY_LOST 2
// A protected saver could not lock the screen: no display, none that
// answers, or the keyboard or the pointer held by another program.
#define EXIT_NOT_LOCKED 3
