#!/usr/bin/env bash
# xss-lock's sleep lock (--transfer-sleep-lock): the saver closes the
# descriptor named by XSS_SLEEP_LOCK_FD once its cover is up and it holds
# the keyboard and the pointer, and not while another program holds them,
# so that a suspend waits for the lock and no longer. The descriptor is
# the write end of a FIFO whose reader stands for logind: it sees the end
# of the file only when every copy of it is closed, the saver's children's
# too.
. "$(dirname "$0")/../support/e2e_fixture.bash" "$1"
need import
build_probe
start_x 640x480
new_host 400x300

released() { [ -e "$WORK/released" ]; }
# Starts the saver with the sleep lock as its descriptor 5 and the reader
# on the other end; PID is the saver.
start_with_sleep_lock() {
    rm -f "$WORK/sleep" "$WORK/released"
    mkfifo "$WORK/sleep"
    spawn sh -c "cat '$WORK/sleep' >/dev/null; : >'$WORK/released'"
    XSS_SLEEP_LOCK_FD=5 "$BIN" /s 5>"$WORK/sleep" >>"$WORK/out.log" 2>&1 &
    PID=$!
    BG_PIDS+=("$PID")
}
# The cover is up: the host window's blue-grey shows nowhere (the band's
# first figure may not be drawn yet).
covered() { shot "$WORK/screen.png" && [ "$(count_colour "$WORK/screen.png" '#123456')" = 0 ]; }
# The saver holds the keyboard and the pointer: another client gets neither.
input_held() { [ "$("$PROBE" hold 0 2>/dev/null)" = refused ]; }

# A protected saver: released once the screen is covered and the input held.
protected_profile Secret
start_with_sleep_lock
wait_for released 5 || fail "the sleep lock was not released: $(cat "$WORK/out.log")"
alive || fail "the saver ended: $(cat "$WORK/out.log")"
covered || fail "the sleep lock was released with the screen not covered"
input_held || fail "the sleep lock was released with the input not held"
kill -TERM "$PID"
wait_end 3 || fail "SIGTERM did not end the saver"

# Another program holds the input as the saver starts: the lock is kept
# while the saver covers the screen without the input, and released once
# it has taken the input back. Unprotected, so that the saver waits for the
# input however long it takes instead of giving up after 3 s.
fresh_profile </dev/null
"$PROBE" hold 6 >"$WORK/hold.out" &
HOLDER=$!
BG_PIDS+=("$HOLDER")
holding() { [ -s "$WORK/hold.out" ]; }
wait_for holding 5 && [ "$(cat "$WORK/hold.out")" = held ] || fail "the holding client could not grab"
start_with_sleep_lock
wait_for covered 5 || fail "the saver did not cover the screen"
! wait_for released 1.5 || fail "the sleep lock was released while another program held the input"
ended "$HOLDER" && fail "the holding client ended before the watch did: nothing was shown"
wait "$HOLDER"
wait_for released 5 || fail "the sleep lock was not released once the input was free: $(cat "$WORK/out.log")"
input_held || fail "the saver does not hold the input"
alive || fail "the saver ended: $(cat "$WORK/out.log")"
echo "PASS: the sleep lock is released once the screen is locked, and not before"
