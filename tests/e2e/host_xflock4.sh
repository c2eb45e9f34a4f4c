#!/usr/bin/env bash
# XFCE's lock, where it is installed, set up as README says: with
# `xfconf-query -c xfce4-session -p /general/LockCommand ... -s "wubrix /s"`
# xflock4 runs the saver, which covers the screen, and passes its exit code
# on: 0 after a key ends an unprotected saver, 3 when a protected saver
# could not lock the screen because another program holds the input.
. "$(dirname "$0")/../support/e2e_fixture.bash" "$1"
optional xflock4
optional xfconf-query
optional dbus-daemon
need import
build_probe
start_x 640x480
fresh_profile </dev/null
new_host 400x300
export PATH=$BUILD:$PATH
# A session bus of its own, for xfconfd, which keeps the setting in the
# fresh profile's folder.
spawn dbus-daemon --session --nofork --address="unix:path=$WORK/bus"
export DBUS_SESSION_BUS_ADDRESS=unix:path=$WORK/bus
wait_for test 5 -S "$WORK/bus" || fail "the session bus did not start"
xfconf-query -c xfce4-session -p /general/LockCommand -n -t string -s "wubrix /s" ||
    fail "xfconf-query could not set the lock command"

xflock4 </dev/null >>"$WORK/out.log" 2>&1 &
PID=$!
BG_PIDS+=("$PID")
wait_for covers_screen 10 || fail "xflock4 did not start the saver: $(cat "$WORK/out.log")"
xdotool key a
wait_end 5 || fail "a key did not end the saver that xflock4 started"
[ "$CODE" = 0 ] || fail "xflock4 ended with $CODE after a key: $(cat "$WORK/out.log")"

protected_profile Secret
holding() { [ -s "$WORK/hold.out" ]; }
"$PROBE" hold 8 >"$WORK/hold.out" &
HOLDER=$!
BG_PIDS+=("$HOLDER")
wait_for holding 5 && [ "$(cat "$WORK/hold.out")" = held ] || fail "the holding client could not grab"
: >"$WORK/out.log"
xflock4 </dev/null >>"$WORK/out.log" 2>&1 &
PID=$!
BG_PIDS+=("$PID")
wait_end 8 || fail "xflock4 still runs although the saver could not lock"
[ "$CODE" = 3 ] || fail "xflock4 ended with $CODE, not 3: $(cat "$WORK/out.log")"
grep -qx "'wubrix /s' exited with status 3" "$WORK/out.log" || fail "xflock4 said: $(cat "$WORK/out.log")"
echo "PASS: xflock4 runs the saver as XFCE's lock command and passes its exit code on"
