#!/usr/bin/env bash
# The saver across the wrap of its 32-bit millisecond clock (every 49.7
# days of uptime): CLOCK_MONOTONIC is shifted for the program alone so that
# the wrap comes 3 s after it starts. The band goes on moving after the
# wrap, and a key still ends the saver.
. "$(dirname "$0")/../support/e2e_fixture.bash" "$1"

SHIFT=$WORK/clock_shift.so
cc -shared -fPIC -O1 -o "$SHIFT" "$(dirname "$0")/clock_shift.c" -ldl || fail "cannot build the clock shift"

start_x 1024x768
fresh_profile </dev/null
xdotool mousemove --sync 500 400

export WRAP_MARK=$WORK/wrapped
LD_PRELOAD=$SHIFT WRAP_IN_MS=3000 start /s
wait_for saver_up 10 || fail "the saver did not come up: $(tail -1 "$WORK/out.log")"
wrapped() { [ -e "$WRAP_MARK" ]; }
wait_for wrapped 10 || fail "the program's clock did not wrap"

# The figure moves at every tick: the drawn area shifts from one look to
# the next.
box=$(drawn_box "$WORK/screen.png")
moved() {
    shot "$WORK/screen.png" || return 1
    local now
    now=$(drawn_box "$WORK/screen.png")
    [ "$now" != none ] && [ "$now" != "$box" ]
}
for look in 1 2 3; do
    wait_for moved 2 || fail "the band stood still after the clock's wrap (look $look)"
    box=$(drawn_box "$WORK/screen.png")
done

xdotool key a
wait_end 2 || fail "a key did not end the saver after the clock's wrap"
[ "$CODE" = 0 ] || fail "exit code $CODE after a key"
echo "PASS: the saver across the clock's wrap"
