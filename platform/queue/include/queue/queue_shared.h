// What the message queue gives the layers above: its start and reset, the
// screen presented, timers and hooks.
#pragma once

#include <cstdint>

#include "window/window_shared.h"

namespace plat {

// ---- Message queue ------------------------------------------------------
void QueueSyntheticMouseMove();  // a window appeared under the pointer
void RemoveWindowMessages(HWND hwnd);
void ResetMessageState();
// Hooks the queue into the window manager (QueueHooks).
void InitQueue();

// ---- Timers ------------------------------------------------------------
// The earliest due time of any timer; false when there is none.
bool NextTimerDue(uint32_t *due);
// Takes a due timer's message; false when none is due at now.
bool TakeDueTimer(uint32_t now, MSG *msg, HWND filter);
void KillWindowTimers(HWND hwnd);
TIMERPROC TimerProcFor(HWND hwnd, UINT id);
void ResetTimers();

// ---- Hooks and procedure instances --------------------------------------
void ResetHooks();

}  // namespace plat
