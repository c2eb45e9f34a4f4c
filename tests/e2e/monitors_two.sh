#!/usr/bin/env bash
# Two monitors: the saver blacks out both, the figures bounce on the primary
# monitor only (whose size is the screen's), input counts wherever the
# pointer is, and the other monitor is uncovered when the saver ends.
# The primary is the right-hand monitor, so "primary" is not "first".
. "$(dirname "$0")/../support/e2e_fixture.bash" "$1"
need Xorg
# Xorg runs a configuration file of the test's own only for root.
[ "$(id -u)" = 0 ] || skip "the two-monitor X server (Xorg, dummy driver) needs root"
need xrandr
need import
[ -e /usr/lib/xorg/modules/drivers/dummy_drv.so ] || fail "the dummy video driver is not installed"
start_two_monitors
xrandr --output DUMMY1 --primary
fresh_profile </dev/null
# Something to cover, on both monitors.
xsetroot -solid '#123456'

PRIMARY=640x480+1024+0
OTHER=1024x768+0+0
region() { convert "$WORK/screen.png" -crop "$1" +repage "$2"; }

start /s
SAVER=$PID
covered() {
    shot "$WORK/screen.png" || return 1
    region "$OTHER" "$WORK/other.png"
    region "$PRIMARY" "$WORK/primary.png"
    [ "$(count_colour "$WORK/other.png" '#123456')" = 0 ] &&
        [ "$(count_colour "$WORK/primary.png" '#123456')" = 0 ]
}
wait_for covered 3 || fail "the saver did not black out both monitors"
# The figure, at five places in turn, only ever on the primary monitor.
figure_moved() {
    shot "$WORK/screen.png" || return 1
    region "$OTHER" "$WORK/other.png"
    region "$PRIMARY" "$WORK/primary.png"
    [ "$(drawn_box "$WORK/other.png")" = none ] || fail "a figure showed on the other monitor"
    local box
    box=$(drawn_box "$WORK/primary.png")
    [ "$box" != none ] && [ "$box" != "$1" ] && FIGURE=$box
}
FIGURE=none
for i in 1 2 3 4 5; do
    wait_for figure_moved 3 "$FIGURE" || fail "no figure moving on the primary monitor"
done

# A key typed with the pointer over the other monitor ends the saver.
xdotool mousemove 500 400 key a
wait_end 2 "$SAVER" || fail "a key with the pointer on the other monitor did not end the saver"
[ "$CODE" = 0 ] || fail "the saver ended with $CODE"
shot "$WORK/screen.png"
region "$OTHER" "$WORK/other.png"
[ "$(count_colour "$WORK/other.png" '#123456')" != 0 ] || fail "the other monitor stayed black after the saver ended"

# A pointer move towards the other monitor ends it too.
start /s
SAVER=$PID
wait_for covered 3 || fail "the second saver did not black out both monitors"
xdotool mousemove_relative -- -40 10
wait_end 2 "$SAVER" || fail "a pointer move towards the other monitor did not end the saver"
echo "PASS: two monitors"
