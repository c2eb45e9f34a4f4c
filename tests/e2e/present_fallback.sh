#!/usr/bin/env bash
# X servers the saver cannot share memory with: one without MIT-SHM (as a
# remote display is), and one run by another user, which may not attach
# the saver's segments. Either way the saver says why once on stderr,
# draws through the connection instead (the figure shows on black), and
# still ends on a key.
. "$(dirname "$0")/../support/e2e_fixture.bash" "$1"

figure_shown() {
    shot "$WORK/screen.png" && [ "$(count_colour "$WORK/screen.png" '#123456')" = 0 ] &&
        [ "$(drawn_box "$WORK/screen.png")" != none ]
}

fallback_case() {  # $1: the case, $2: the reason said; the rest: how the server starts
    local what=$1 why=$2
    shift 2
    "$@"
    : >"$WORK/out.log"
    xsetroot -solid '#123456'
    fresh_profile </dev/null
    start /s
    wait_for figure_shown 3 || fail "$what: no figure on the black screen"
    lines=$(grep -cxF "wubrix: $why; images go through the X connection instead" "$WORK/out.log")
    [ "$lines" = 1 ] || fail "$what: the fallback was said $lines times: $(cat "$WORK/out.log")"
    xdotool key a
    wait_end 3 || fail "$what: a key did not end the saver"
    [ "$CODE" = 0 ] || fail "$what: exit code $CODE"
    echo "PASS: $what: $(head -1 "$WORK/out.log")"
}

fallback_case "without MIT-SHM" "the X server has no MIT-SHM" start_x 800x600 -extension MIT-SHM
if [ "$(id -u)" = 0 ]; then
    XVFB_USER=nobody fallback_case "a server of another user" "the X server refused the segment" start_x 800x600
else
    echo "SKIP: a server of another user (needs root)"
fi
