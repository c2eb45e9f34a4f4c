#!/usr/bin/env bash
# The settings on a 3840 x 2160 screen whose desktop asks for 192 dpi
# (Xft.dpi, as desktops set it at 200 %): the dialog's window is twice its
# 96-dpi size, clicks land on the controls they are over, and OK writes
# them; WUBRIX_SCALE=1 gives the old size, and a bad WUBRIX_SCALE one line
# on stderr and the size from the desktop. The saver there shows its figure
# twice its WUBRIX_SCALE=1 size, counts the pointer's slack in its own
# (doubled) pixels, and ends on a larger move or a click.
. "$(dirname "$0")/../support/e2e_fixture.bash" "$1"

start_x 3840x2160
fresh_profile </dev/null
echo 'Xft.dpi: 192' | xrdb -merge || fail "xrdb could not set Xft.dpi"

settings_window() {
    alive || fail "/c ended: $(cat "$WORK/out.log")"
    DIALOG=$(app_window)
    [ -n "$DIALOG" ] || return 1
    eval "$(xdotool getwindowgeometry --shell "$DIALOG")"
}
# Opens the settings with the given environment; WIDTH x HEIGHT at X, Y is
# the dialog's client area.
open_dialog() {
    : >"$WORK/out.log"
    env "$@" "$BIN" /c >>"$WORK/out.log" 2>&1 &
    PID=$!
    BG_PIDS+=("$PID")
    wait_for settings_window 30 || fail "no settings window with $*"
    xdotool windowfocus --sync "$DIALOG"
}
close_dialog() {
    xdotool key Escape
    wait_end 10 || fail "Esc did not end the settings"
}
# Clicks the middle of a control given by its rectangle in dialog units.
click_control() {
    xdotool mousemove $((X + (2 * $1 + $3) * WIDTH / (2 * 187))) $((Y + (2 * $2 + $4) * HEIGHT / (2 * 212))) click 1
}
# The "Fast" radio button shows its dot.
fast_checked() {
    import -window root -crop 1x1+$((X + 112 * WIDTH / 187))+$((Y + 10 * HEIGHT / 212)) "$WORK/dot.png" 2>/dev/null &&
        [ "$(convert "$WORK/dot.png" -format '%[hex:p{0,0}]' info:)" = 000000 ]
}

# The size for each choice: from the desktop, forced, and bad values.
while read -r scale width height said; do
    [ "$scale" = - ] && scale=""  # unset
    open_dialog ${scale:+WUBRIX_SCALE=$scale}
    [ "$WIDTH x $HEIGHT" = "$width x $height" ] ||
        fail "WUBRIX_SCALE='$scale': the dialog is $WIDTH x $HEIGHT, not $width x $height"
    close_dialog
    lines=$(wc -l <"$WORK/out.log")
    [ "$lines" = "$said" ] || fail "WUBRIX_SCALE='$scale' said $lines lines: $(cat "$WORK/out.log")"
done <<'CASES'
- 654 690 0
1 327 345 0
3 981 1035 0
0 654 690 1
-1 654 690 1
big 654 690 1
9 654 690 1
CASES

open_dialog
click_control 108 6 77 8     # "Fast"
wait_for fast_checked 10 || fail "the click on Fast did not check it"
click_control 6 12 90 9      # "Bass", cleared
click_control 109 50 68 15   # OK
wait_end 10 || fail "OK did not end the settings"
[ "$CODE" = 1 ] || fail "exit code $CODE after OK, not 1"
printf '[ScreenSaver.Wubrix]\nSpeed=5\nPWProtected=0\nBass=0\nDrums=1\nWubrix=1\nGuitar=1\nKeyboard=1\nNames=1\n' >"$WORK/want"
cmp -s "$INI" "$WORK/want" || fail "control.ini is '$(tr '\n' ' ' <"$INI" 2>/dev/null)'"

# Run mode, with the one figure whose frames are at most 103 x 56 in the
# band's table.
fresh_profile <<<$'[ScreenSaver.Wubrix]\nBass=0\nDrums=1\nWubrix=0\nGuitar=0\nKeyboard=0\nNames=0'
# The pointer stands at 1000, 800 (the saver's 500, 400) as the saver
# starts with the given environment.
start_run() {
    : >"$WORK/out.log"
    xdotool mousemove --sync 1000 800
    env "$@" "$BIN" /s >>"$WORK/out.log" 2>&1 &
    PID=$!
    BG_PIDS+=("$PID")
    wait_for saver_up 10 || fail "no figure with $*: $(tail -1 "$WORK/out.log")"
}
# The figure on the screen is $1 x $2 pixels.
figure_is() {
    shot "$WORK/screen.png" && [ "$(drawn_box "$WORK/screen.png" | cut -d' ' -f1,2)" = "$1 $2" ]
}
start_run WUBRIX_SCALE=1
read -r w h _ _ <<<"$(drawn_box "$WORK/screen.png")"
[ "$w" -le 103 ] && [ "$h" -le 56 ] || fail "at scale 1 the figure is ${w}x$h, more than its frame"
kill -TERM "$PID"
wait_end 2 || fail "SIGTERM did not end the saver"

# At 192 dpi: a move of 3 of the saver's pixels (up to 7 of the screen's)
# keeps it running, one of 4 ends it with 0.
start_run
wait_for figure_is 10 $((2 * w)) $((2 * h)) ||
    fail "at 192 dpi the figure is $(drawn_box "$WORK/screen.png"), not twice ${w}x$h"
while read -r x y; do
    xdotool mousemove --sync "$x" "$y"
    keeps_running 0.5 || fail "a move to $x, $y (3 pixels at scale 2) ended the saver"
done <<'KEEPS'
1006 800
994 800
1000 807
1002 804
KEEPS
xdotool mousemove --sync 1004 804
wait_end 2 || fail "a move of 4 pixels at scale 2 (8 on the screen) did not end the saver"
[ "$CODE" = 0 ] || fail "exit code $CODE after a pointer move"

start_run
xdotool click 1
wait_end 2 || fail "a click did not end the saver at 192 dpi"
[ "$CODE" = 0 ] || fail "exit code $CODE after a click"
echo "PASS: HiDPI"
