#!/usr/bin/env bash
# The whole idle cycle with xautolock (its shortest idle time is a minute):
# after the idle time it starts wubrix /s, which covers the screen in its
# own process; a pointer move ends it; after the next idle time xautolock
# starts it again, and SIGTERM, as a daemon ends its locker, ends it at once.
. "$(dirname "$0")/../support/e2e_fixture.bash" "$1"
need xautolock
need import
start_x 640x480
fresh_profile </dev/null
# Something on the screen for the saver to cover.
new_host 400x300

spawn xautolock -time 1 -locker "sh -c '$(locker_script)'"
# xautolock looks at the idle time in its own steps and now and then starts
# its locker well after the minute on a loaded machine (once, after 85 s):
# the waits allow it two and a half minutes.
started() { [ "$(lockers_started)" -ge "$1" ]; }
first() { started 1; }
second() { started 2; }
wait_for first 150 || fail "xautolock started no locker after its idle time"
LOCKER=$(nth_locker 1)
wait_for covers_screen 2 || fail "the first saver did not cover the screen"
owns_window "$LOCKER" || fail "the saver's window is not in the process xautolock started"

nudge_pointer
wait_ended "$LOCKER" 2 || fail "a pointer move did not end the saver"
ended_at=$SECONDS

# Not at once: only after the next idle time.
wait_for second 150 || fail "xautolock did not start the saver again"
waited=$((SECONDS - ended_at))
[ "$waited" -ge 50 ] || fail "the saver came back after ${waited} s, before the idle time"
LOCKER=$(nth_locker 2)
wait_for covers_screen 2 || fail "the second saver did not cover the screen"
owns_window "$LOCKER" || fail "the second saver's window is not in the process xautolock started"

kill -TERM "$LOCKER"
wait_ended "$LOCKER" 1 || fail "the saver did not end within a second of SIGTERM"
echo "PASS: wubrix /s as the locker of xautolock, two idle cycles"
