#!/usr/bin/env bash
# The xsecurelock saver module: run as xsecurelock runs a saver_* module,
# with $XSCREENSAVER_WINDOW naming the window, it draws the band there and
# ends on SIGTERM; and under the real xsecurelock it draws the band over
# the locked screen and ends with the lock.
. "$(dirname "$0")/../support/e2e_fixture.bash" "$1"
MODULE=$(cd "$(dirname "$0")/../../hack" && pwd)/saver_wubrix
export WUBRIX_HACK=$HACK
need import
need xsecurelock
start_x 640x480
fresh_profile </dev/null

# The way xsecurelock calls a module: no arguments, the window in the
# environment.
new_host 320x240
XSCREENSAVER_WINDOW=$WID spawn "$MODULE"
MODULE_PID=$LAST
band_in_window() {
    shot "$WORK/w.png" "$WID" || return 1
    local box
    box=$(drawn_box "$WORK/w.png")
    [ "$box" != none ] && [ "$(count_colour "$WORK/w.png" '#123456')" = 0 ]
}
wait_for band_in_window 5 || fail "the module drew no band in \$XSCREENSAVER_WINDOW"
kill -TERM "$MODULE_PID"
wait_end 3 "$MODULE_PID" || fail "the module did not end on SIGTERM"
ended_by_sigterm || fail "the module ended with $CODE after SIGTERM, not by the signal"
echo destroy >&4

# The real xsecurelock with the module as its saver.
XSECURELOCK_SAVER=$MODULE spawn xsecurelock
LOCK_PID=$LAST
# The wubrix-hack processes under the lock, found down its process tree.
lock_hacks() {
    local todo=("$LOCK_PID") p
    while [ ${#todo[@]} -gt 0 ]; do
        p=${todo[0]}
        todo=("${todo[@]:1}")
        # shellcheck disable=SC2207
        todo+=($(pgrep -P "$p"))
        [ "$(cat "/proc/$p/comm" 2>/dev/null)" = wubrix-hack ] && echo "$p"
    done
    true
}
band_on_screen() {
    shot "$WORK/s.png" || return 1
    local box w h
    box=$(drawn_box "$WORK/s.png")
    [ "$box" != none ] || return 1
    read -r w h _ _ <<<"$box"
    [ "$w" -le 110 ] && [ "$h" -le 57 ]
}
wait_for band_on_screen 3 || fail "no band on the screen locked by xsecurelock (drawn: $(drawn_box "$WORK/s.png"))"
hacks=$(lock_hacks)
[ -n "$hacks" ] || fail "xsecurelock runs no wubrix-hack"
kill -TERM "$LOCK_PID"
wait_end 2 "$LOCK_PID" || fail "xsecurelock did not end"
gone() {
    local p
    for p in $hacks; do ended "$p" || return 1; done
}
wait_for gone 2 || fail "wubrix-hack kept running after xsecurelock ended"
echo "PASS: the xsecurelock saver module"
