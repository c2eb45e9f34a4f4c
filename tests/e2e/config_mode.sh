#!/usr/bin/env bash
# Configuration mode as a user sees it: Esc ends with 1 and writes nothing;
# clicks and keys change the speed, the password flag and two figures, and
# OK writes exactly the eight keys with those values.
. "$(dirname "$0")/../support/e2e_fixture.bash" "$1"

start_x 1024x768
fresh_profile </dev/null

# The dialog's desktop window is its client area, 187 x 212 dialog units.
open_dialog() {
    start /c
    wait_windows 1 || fail "/c did not stay open: $(tail -1 "$WORK/out.log")"
    DIALOG=$(app_window)
    eval "$(xdotool getwindowgeometry --shell "$DIALOG")"
    focus "$DIALOG"
}
# Clicks the middle of a control given by its template rectangle in dialog
# units (x, y, width, height).
click_control() {
    local px=$(((2 * $1 + $3) * WIDTH / (2 * 187)))
    local py=$(((2 * $2 + $4) * HEIGHT / (2 * 212)))
    xdotool mousemove --sync $((X + px)) $((Y + py)) click 1
}

open_dialog
xdotool key Escape
wait_end 3 || fail "Esc did not end the configuration dialog"
[ "$CODE" = 1 ] || fail "exit code $CODE after Esc, not 1"
[ ! -e "$INI" ] || fail "Esc wrote control.ini"

# The program takes its input in order: each click and key is handled
# before the next, and OK writes what they set.
open_dialog
click_control 108 6 77 8      # "Fast"
click_control 6 12 90 9       # "Bass", which then has the focus
xdotool key Tab space         # "Drums", the next stop, cleared by the keyboard
xdotool key alt+p             # "&Password Protected"
click_control 109 50 68 15    # OK
wait_end 3 || fail "OK did not end the configuration dialog ($(windows | wc -l) window(s) shown)"
[ "$CODE" = 1 ] || fail "exit code $CODE after OK, not 1"
[ -f "$INI" ] || fail "OK wrote no control.ini"
printf '[ScreenSaver.Wubrix]\nSpeed=5\nPWProtected=1\nBass=0\nDrums=0\nWubrix=1\nGuitar=1\nKeyboard=1\nNames=1\n' >"$WORK/want"
cmp -s "$INI" "$WORK/want" || fail "control.ini is '$(tr '\n' ' ' <"$INI")'"
echo "PASS: configuration mode"
