#!/usr/bin/env bash
# wubrix-hack in the ways XScreenSaver runs a hack: into the host's window
# named by $XSCREENSAVER_WINDOW or -window-id (decimal or hex), into the
# root, or into a window of its own; the band drawn there by the saver's
# settings, the window's new size followed, input left alone, SIGTERM
# ending it by that signal (as hosts expect of a hack) and the window's end
# ending it with 0.
. "$(dirname "$0")/../support/e2e_fixture.bash" "$1"
need import
start_x 800x600
fresh_profile </dev/null

new_host 400x300

# The window shows the band: black but for one figure of at most W x H.
band_in() {
    local window=$1 max_w=$2 max_h=$3 box
    shot "$WORK/w.png" "$window" || fail "no screenshot of window $window"
    box=$(drawn_box "$WORK/w.png")
    [ "$box" != none ] || return 1
    read -r w h _ _ <<<"$box"
    [ "$w" -le "$max_w" ] && [ "$h" -le "$max_h" ] || return 1
    [ "$(count_colour "$WORK/w.png" '#123456')" = 0 ]
}
expect_band() {
    wait_for band_in 3 "$@" || fail "window $1: no band drawn (drawn: $(drawn_box "$WORK/w.png"))"
}
# The band over the whole of a window of the size $2.
band_at_size() { band_in "$1" 110 57 && [ "$(identify -format '%wx%h' "$WORK/w.png")" = "$2" ]; }

# The host's window by $XSCREENSAVER_WINDOW, in decimal, no option.
XSCREENSAVER_WINDOW=$WID spawn "$HACK"
HACK_PID=$LAST
expect_band "$WID" 110 57

# The host does the input: keys and the pointer over the window change nothing.
xdotool mousemove 100 100 mousemove 300 200 key a click 1
keeps_running 0.5 "$HACK_PID" || fail "input over the window ended the hack"

# A new size: the band starts again over the whole window, none of the host's colour left.
echo "resize 600x450" >&4
wait_for band_at_size 5 "$WID" 600x450 || fail "no band over the whole of the grown window"
alive "$HACK_PID" || fail "the hack ended when its window was resized"

kill -TERM "$HACK_PID"
wait_end 3 "$HACK_PID" || fail "the hack did not end on SIGTERM"
ended_by_sigterm || fail "the hack ended with $CODE after SIGTERM, not by the signal"

# -window-id in hex, with the saver's settings: only the bass player shown.
bass_only_profile
echo "resize 400x300" >&4
spawn "$HACK" -window-id "$(printf '0x%x' "$WID")"
HACK_PID=$LAST
expect_band "$WID" 38 47

# The host's window going away ends the hack.
echo destroy >&4
wait_end 2 "$HACK_PID" || fail "the hack kept running after its window went away"
[ "$CODE" = 0 ] || fail "exit code $CODE after the window went away"

# A window that is not there: one line naming the program, and 1.
"$HACK" -window-id "$(printf '0x%x' "$WID")" 2>"$WORK/err"
CODE=$?
[ "$CODE" = 1 ] || fail "a window that has gone: exit code $CODE, not 1"
[ "$(cat "$WORK/err")" = "wubrix-hack: no window $(printf '0x%x' "$WID") on the display" ] ||
    fail "a window that has gone: $(cat "$WORK/err")"

# -root with a host window given: the host window is the virtual root.
new_host 300x200
XSCREENSAVER_WINDOW=$WID spawn "$HACK" -root
HACK_PID=$LAST
expect_band "$WID" 38 47
kill -TERM "$HACK_PID"
wait_end 3 "$HACK_PID" && ended_by_sigterm || fail "the hack on the virtual root did not end by SIGTERM"
echo destroy >&4

# -root without a host window: the root window itself.
spawn "$HACK" -root
HACK_PID=$LAST
expect_band root 38 47
kill -TERM "$HACK_PID"
wait_end 3 "$HACK_PID" && ended_by_sigterm || fail "the hack on the root did not end by SIGTERM"

# -window: a window of its own, even when a host window is named.
XSCREENSAVER_WINDOW=$WID spawn "$HACK" -window
HACK_PID=$LAST
own_window() { OWN=$(xdotool search --name '^wubrix-hack$' 2>/dev/null | head -1); [ -n "$OWN" ]; }
wait_for own_window 3 || fail "-window made no window"
expect_band "$OWN" 38 47
kill -TERM "$HACK_PID"
wait_end 3 "$HACK_PID" && ended_by_sigterm || fail "the hack in its own window did not end by SIGTERM"

# A bad command line is refused.
for args in "-window-id" "-window-id zero" "-bogus"; do
    # shellcheck disable=SC2086
    "$HACK" $args 2>/dev/null
    [ $? = 1 ] || fail "\"wubrix-hack $args\" did not end with 1"
done
echo "PASS: wubrix-hack in host windows"
