// The platform's extensions for the programs that start it, where no
// Windows 3.1 function does the job: starting and ending, the backend, the
// program's icon, its memory kept private, its answers to a lock the
// platform cannot keep, and fonts made ahead of a dialog. The saver's shell
// (its entry and its lock policy), the hack's entry, the tools and the
// tests include this; the rest of the saver sees windows.h alone. What the
// layers give each other is in their own headers, not here.
#pragma once

#include <cstddef>
#include <cstdint>

#include "windows.h"

namespace plat {

struct Backend;  // backend/backend.h: the table of operations a backend fills

// ---- The platform's top (platform.cpp, backends.cpp) ------------------------
// Starts the platform on a backend for a module whose resources are the
// given .res image. Returns the module's instance handle; *previous is the
// instance of another running copy of the program for this user, or 0.
// With previous null the process neither asks nor counts as a running copy.
// The display is opened on first need; when it cannot be, the reason goes
// to stderr once and window creation fails.
HINSTANCE Start(const Backend *backend, const uint8_t *res, size_t resSize, HINSTANCE *previous);
// Destroys what is left, closes the display and lets go of the instance lock.
void End();
// For a process that runs the program many times on one Start (the fuzz
// targets, an input at a time): back to the state Start left, for what a
// run that closed all it opened (no window, timer, hook or procedure
// instance left) still holds: the queue's messages and input, the keys
// held, the last click, the registered messages, the cursor, the desktop's
// focus and grab. The display stays open and its surface mapped: no window
// being left, it is all black, and shown so.
void Rewind();

// What the program shows: a cover over the whole screen from the first
// moment (run mode), or windows on the desktop (the settings).
enum class Showing { Cover, Windows };
// The backend for it, chosen from the platform's list (backends.cpp): null
// when none can run, which the one that failed has said on stderr; Start
// then runs as without a display.
const Backend *ChooseBackend(Showing showing);
// Run mode on an X display is held by the guardian (wubrix-guardian, in
// the program's library folder): the process becomes it, and it starts
// the program again, with these arguments, to draw and ask. Returns when
// the process is that child, when there is no X display, or when the
// guardian cannot be started (said on stderr). A second copy of run mode
// ends here, with 0.
void GuardRunMode(char **argv);
// The desktop shows the icon (32 x 32) for each of the program's windows.
void SetProgramIcon(HICON icon);

// ---- The system layer (system/system.cpp) -----------------------------------
// Keeps what the process holds (a typed password) out of core files and
// away from debuggers of the same user: no core file, not dumpable.
void KeepMemoryPrivate();

// ---- The start's pages (backend/start_pages.cpp) ----------------------------
// Gives back the pages of the program's code and read-only data, and of its
// libraries', that the process holds: those that the loading and the start
// read once and not again. What is read again comes back then, from the
// page cache. For a program that runs long after a start that ran much.
void GiveBackStartPages();

// ---- The lock policy, kept beneath the layers (backend/lock_policy.cpp) -----
// What another program holds of the input, as a refused hold reports it.
enum : unsigned { HELD_KEYBOARD = 1, HELD_POINTER = 2 };
// What the program does when the platform cannot keep up what a lock
// needs; the platform only reports. Either may be null: the program then
// runs on, or ends with 0.
struct LockPolicy {
    // The backend has not held the keyboard and the pointer for a
    // full-screen window for 3 s; held says what another program holds
    // (HELD_KEYBOARD, HELD_POINTER or both). Called from the message queue,
    // once; the program may end its loops (PostQuitMessage).
    void (*inputRefused)(unsigned held);
    // The display went away under the program (its server ended, or
    // another client cut the connection), named by display: says so and
    // gives the exit code. The process then ends at once, from wherever it
    // was.
    int (*displayLost)(const char *display);
};
void SetLockPolicy(const LockPolicy &policy);

// ---- The timers (queue/timer.cpp) -------------------------------------------
// The pace at which timers tick, 55 ms as the system clock of Windows 3.1
// unless a saver host asks for another pause between frames; at least 1.
// For the life of the process.
void SetClockTick(uint32_t ms);

// ---- The dialog manager (dialog/dialog.cpp) ---------------------------------
// Makes the fonts that a dialog template of the module draws with, its own
// and its caption's, in a child process that starts now, so that the
// dialog comes at once when it is first shown, without this process
// loading the TrueType rasteriser then or mapping its libraries ever. For
// a run that may show the dialog later; called at its start, before the
// display is open. Once a process.
void PrefetchDialogFonts(LPCSTR templateName);

}  // namespace plat
