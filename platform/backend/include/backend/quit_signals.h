// SIGTERM, SIGINT and SIGHUP, which ask the program to end. The handler
// only notes the signal and writes a byte to a pipe, so that a backend's
// wait can poll the pipe beside its display connection and wake at once.
#pragma once

namespace plat {

// Catches the three signals (the handlers they had are kept for
// RemoveQuitSignals). Installing again while installed does nothing.
void InstallQuitSignals();
// Puts the previous handlers back and closes the pipe.
void RemoveQuitSignals();
// The pipe's end to poll for POLLIN; -1 when it could not be made (a wait
// then looks at TakeQuitSignal between slices).
int QuitSignalFd();
// True once for each stretch of signals since the last call; empties the
// pipe, so that a poll on it sleeps again.
bool TakeQuitSignal();
// The last of the signals that came, 0 before any.
int LastQuitSignal();

}  // namespace plat
