#!/usr/bin/env bash
# An X server without MIT-SHM (as a remote display is): the saver says so
# once on stderr, draws through the connection instead (the figure shows
# on black), and still ends on a key.
. "$(dirname "$0")/../support/e2e_fixture.bash" "$1"

start_x 800x600 -extension MIT-SHM
xsetroot -solid '#123456'
fresh_profile </dev/null
figure_shown() {
    shot "$WORK/screen.png" && [ "$(count_colour "$WORK/screen.png" '#123456')" = 0 ] &&
        [ "$(drawn_box "$WORK/screen.png")" != none ]
}
start /s
wait_for figure_shown 3 || fail "no figure on the black screen without MIT-SHM"
lines=$(grep -c "images go through the X connection instead" "$WORK/out.log")
[ "$lines" = 1 ] || fail "the fallback was said $lines times: $(cat "$WORK/out.log")"
xdotool key a
wait_end 3 || fail "a key did not end the saver"
[ "$CODE" = 0 ] || fail "exit code $CODE"
echo "PASS: without MIT-SHM: $(head -1 "$WORK/out.log")"
