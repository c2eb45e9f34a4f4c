#!/usr/bin/env bash
# A protected saver under compositing managers that stop compositing while
# a full-screen window is on top, as the lock's cover is, and then hide
# the compositing overlay: picom --unredir-if-possible and xfwm4 unmap it,
# mutter shapes it to nothing. The band shows and moves, a key brings the
# prompt, the password ends the saver with 0, and no pixel of the desktop
# shows meanwhile; with picom started after the lock, and with picom
# ended while the prompt is up, as well. xfwm4 and mutter where installed.
. "$(dirname "$0")/../support/e2e_fixture.bash" "$1"
. "$(dirname "$0")/../support/attack_fixture.bash"
need picom
build_probe
echo "compositing manager                          result"

# A screenshot that shows no desktop; BOX is what is drawn on it.
look() {
    shot "$WORK/look.png" || return 1
    local desktop
    desktop=$(count_colour "$WORK/look.png" '#123456')
    [ "$desktop" = 0 ] || fail "$ROW: $desktop pixels of the desktop showed"
    BOX=$(drawn_box "$WORK/look.png")
}
band_shows() { alive && look && [ "$BOX" != none ]; }
band_moved() { alive && look && [ "$BOX" != none ] && [ "$BOX" != "$FIRST" ]; }
prompt_shows() { alive && look && dialog_box; }
dialog_box() {
    local w h
    read -r w h _ _ <<<"$BOX"
    [ "$w" != none ] && [ "$w" -gt 150 ] && [ "${h:-0}" -gt 80 ]
}
composited() { "$ATTACKER" composited; }
overlay_hidden() { [ "$("$PROBE" overlay)" = "overlay hidden" ]; }

start_compositor() {
    spawn "$@" >>"$WORK/compositor.log" 2>&1
    COMPOSITOR=$LAST
    wait_for composited 20 || fail "$ROW: $1 did not start compositing: $(tail -2 "$WORK/compositor.log")"
}
stop_compositor() { kill "$COMPOSITOR" 2>/dev/null; wait "$COMPOSITOR" 2>/dev/null; }

# One row: the compositing manager's command, started before the lock
# (before) or after it (after), and left running or ended (ended) once
# the prompt is up.
row() {
    ROW=$1
    local when=$2 end=$3
    shift 3
    command -v "$1" >/dev/null || { printf '%-44s %s\n' "$ROW" "skipped: $1 is not installed"; return; }
    start_x 1024x768
    xsetroot -solid '#123456'
    protected_profile secret
    [ "$when" = after ] || start_compositor "$@"
    start_locker wubrix
    [ "$when" = before ] || { wait_for band_shows 10 || fail "$ROW: no band before the compositor"; start_compositor "$@"; }
    # The manager stops compositing once it has seen the cover on top.
    wait_for overlay_hidden 10 || fail "$ROW: $1 kept the overlay shown"
    wait_for band_shows 10 || fail "$ROW: the band does not show: $(tail -1 "$WORK/out.log")"
    FIRST=$BOX
    wait_for band_moved 10 || fail "$ROW: the band does not move ($FIRST)"
    xdotool key a
    wait_for prompt_shows 5 || fail "$ROW: no prompt after a key ($BOX)"
    if [ "$end" = ended ]; then
        stop_compositor
        keeps_running 0.5 || fail "$ROW: the saver ended with the compositor"
        wait_for prompt_shows 5 || fail "$ROW: the prompt went with the compositor ($BOX)"
    fi
    xdotool type --delay 50 secret
    xdotool key Return
    wait_end 5 || fail "$ROW: the password did not end the saver"
    [ "$CODE" = 0 ] || fail "$ROW: exit code $CODE after the password"
    printf '%-44s %s\n' "$ROW" "band, prompt, exit 0, no desktop"
    stop_compositor
    kill "$XVFB_PID"
    wait "$XVFB_PID" 2>/dev/null
}

row "picom --unredir-if-possible" before running picom --backend xrender --unredir-if-possible
row "picom --unredir-if-possible after the lock" after running picom --backend xrender --unredir-if-possible
row "picom --unredir-if-possible, then ended" before ended picom --backend xrender --unredir-if-possible
row "xfwm4 --compositor=on" before running xfwm4 --compositor=on
row "mutter --x11" before running mutter --x11 --replace

echo "PASS: the band and the prompt show whatever the compositor does with its overlay"
