// xss-lock's sleep lock: with --transfer-sleep-lock, xss-lock hands its
// locker the descriptor of logind's delay lock on suspend in
// XSS_SLEEP_LOCK_FD, and the suspend waits until the locker closes it.
#pragma once

namespace guardian {

// Closes that descriptor, once a process, and takes it out of the
// environment: called when the screen is covered and the input first
// held, so that the machine sleeps locked. Nothing without the variable, or
// when it names no open descriptor above the standard three.
void ReleaseSleepLock();

}  // namespace guardian
