#!/usr/bin/env bash
# wubrix /s as the locker of xss-lock: when the X server's screen-saver
# timeout (xset s) passes, xss-lock starts it; it covers the screen in its
# own process, keeps the X idle time running (an idle daemon must see the
# user still idle), and a pointer move ends it with 0. Without a logind
# session xss-lock aborts right after starting its locker (the locker runs
# on), so the cycle after that is the xautolock test's.
. "$(dirname "$0")/../support/e2e_fixture.bash" "$1"
need xss-lock
need import
start_x 640x480
fresh_profile </dev/null
# Something on the screen for the saver to cover.
new_host 400x300

xset s 2 0
spawn xss-lock -- sh -c "$(locker_script)"
first_started() { [ "$(lockers_started)" -ge 1 ]; }
wait_for first_started 8 || fail "xss-lock started no locker after the idle time"
LOCKER=$(nth_locker 1)
BG_PIDS+=("$LOCKER")
wait_for covers_screen 2 || fail "the saver did not cover the screen"
owns_window "$LOCKER" || fail "the saver's window is not in the process xss-lock started"

# The saver must not reset the X idle timer: with no input, the idle time
# keeps growing past SDL's 30-second reset.
# Each reading at least the one before, until past 32 s.
idle_past() {
    local now
    now=$("$BUILD/x-idle") || return 1
    [ "$now" -ge "$IDLE" ] || fail "the X idle time went back from $IDLE to $now ms: the saver reset it"
    IDLE=$now
    [ "$IDLE" -ge 32000 ]
}
IDLE=0
wait_for idle_past 40 || fail "the X idle time did not pass 32 s (it is $IDLE ms)"
alive "$LOCKER" || fail "the saver ended by itself"

nudge_pointer
wait_ended "$LOCKER" 2 || fail "a pointer move did not end the saver"
echo "PASS: wubrix /s as the locker of xss-lock"
