#!/usr/bin/env bash
# The settings and the change-password dialog as Wayland windows on weston,
# whose frames libdecor draws: the password set in the dialog (Alt+P,
# Alt+S, abc Tab abc Return), then the settings carry on, their caption
# active again. Once with Return alone, which reaches the settings only if
# the keyboard focus came back to them, once with clicks on Fast and OK:
# the program lives through the dialog's end (a frame left behind by a
# window once crashed it at the next event), ends with 1 and has written
# all eight keys and the password. While the help is open over the dialog
# (F1), with libdecor's frames and without any, the dialog shows its own
# pixels, as once the help has closed: each window on Wayland shows its
# part of the one screen surface, and once showed the help's heading where
# the help lay over the dialog there; a click on the dialog is the
# dialog's, not the help's that lies there on the surface. weston has two
# outputs side by side, and places a new window on the one under the
# pointer: the help opens on the second, apart from the dialog on the
# first, while on the screen surface, of the first output's size, it lies
# over the dialog.
. "$(dirname "$0")/../support/e2e_fixture.bash" "$1"

need weston
start_x 1600x700
fresh_profile </dev/null
take_references
start_weston 800x600 --output-count=2
second_output() { SECOND=$(xwininfo -root -children | awk '/"Weston Compositor - screen1"/ {print $1}') && [ -n "$SECOND" ]; }
wait_for second_output 10 && xdotool windowmove --sync "$SECOND" 800 0 || fail "cannot place weston's second output"
xdotool windowfocus --sync "$OUTPUT"
CORNER="400 5"  # on the panel, out of the windows' way

# The expected password: abc as the program stores it.
mkdir -p "$WORK/expected/wubrix"
printf abc | XDG_CONFIG_HOME="$WORK/expected" "$ENCODE" || fail "the encoder helper failed"
EXPECTED=$(sed -n 's/^Password=//p' "$WORK/expected/wubrix/control.ini")
[ -n "$EXPECTED" ] || fail "the encoder helper stored no password"

# Window $1 (see find_window) shows on the output; DX, DY is the settings'
# client area's top left.
shows() {
    alive || fail "the settings ended: $(cat "$WORK/out.log")"
    shot "$WORK/out.png" && find_window "$WORK/out.png" "$1"
}
settings_alone() {
    shows settings && DX=$WIN_X DY=$WIN_Y && ! find_window "$WORK/out.png" password &&
        ! find_window "$WORK/out.png" help
}
# Clicks the middle of a control of the settings, given by its rectangle in
# dialog units (x, y, width, height) of the 187 x 212 unit client area of
# 327 x 345 pixels. The pointer comes in from outside weston's windows:
# weston takes up the pointer's place again when it enters.
click_control() {
    xdotool mousemove 1500 650 mousemove --window "$OUTPUT" $((DX + (2 * $1 + $3) * 327 / (2 * 187))) \
        $((DY + (2 * $2 + $4) * 345 / (2 * 212))) click 1
}

# The settings' caption, which libdecor draws above their client area,
# shows them active: its near black, not the grey of an inactive one.
caption_active() {
    shot "$WORK/out.png" &&
        CAPTION=$(convert "$WORK/out.png" -crop 1x1+$((DX + 5))+$((DY - 12)) -format '%[hex:p{0,0}]' info:) &&
        [ "$CAPTION" = 080706 ]
}

# Opens the settings and their change-password dialog; $1 is said after a
# failure.
open_dialog() {
    rm -f "$INI"
    xdotool mousemove --window "$OUTPUT" $CORNER
    start_wayland /c
    wait_for settings_alone 30 || fail "the settings do not show alone on the output$1"
    xdotool key alt+p alt+s
    wait_for shows 10 password || fail "Alt+S opened no change-password dialog$1"
}
# Sets the password abc in the change-password dialog and waits until the
# dialog has gone.
set_password_in_dialog() {
    open_dialog ""
    xdotool type abc
    xdotool key Tab
    xdotool type abc
    xdotool key Return
    wait_for settings_alone 10 || fail "the change-password dialog did not close"
    wait_for caption_active 10 || fail "the settings' caption shows them inactive after the dialog (colour $CAPTION)"
}
written() {
    wait_end 10 || fail "$1 did not end the settings"
    [ "$CODE" = 1 ] || fail "exit code $CODE after $1, not 1: $(cat "$WORK/out.log")"
    printf '[ScreenSaver]\nPassword=%s\n[ScreenSaver.Wubrix]\nSpeed=%s\nPWProtected=1\nBass=1\nDrums=1\nWubrix=1\nGuitar=1\nKeyboard=1\nNames=1\n' \
        "$EXPECTED" "$2" >"$WORK/want"
    cmp -s "$INI" "$WORK/want" || fail "after $1 control.ini is '$(tr '\n' ' ' <"$INI" 2>/dev/null)'"
    ! grep -q "Assertion\|abort\|ERROR" "$WORK/out.log" || fail "the settings said: $(cat "$WORK/out.log")"
}

set_password_in_dialog
xdotool key Return  # the OK button has the focus again
written "Return after the dialog" 3

set_password_in_dialog
click_control 108 6 77 8    # "Fast"
click_control 109 50 68 15  # OK
written "clicks on Fast and OK after the dialog" 5

# ---- The help over the change-password dialog ------------------------------

# The dialog's client area, but for its edit fields (where the caret blinks
# while it has the focus), as screenshot $1 shows it at DIALOG: the labels
# and the row of OK, Help and Cancel, in $2.
dialog_pixels() {
    local x y
    read -r x y <<<"$DIALOG"
    convert "$1" \( +clone -crop 140x85+$x+$y +repage \) \( -clone 0 -crop 305x43+$x+$((y + 85)) +repage \) \
        -delete 0 -append "$2"
}
help_gone() { shows password && ! find_window "$WORK/out.png" help; }
dialog_as_with_help() {
    shows password && dialog_pixels "$WORK/out.png" "$WORK/closed.png" &&
        [ "$(compare -metric AE "$WORK/open.png" "$WORK/closed.png" null: 2>&1)" = 0 ]
}
help_over_dialog() {
    open_dialog " ($1)"
    DIALOG="$WIN_X $WIN_Y"
    [ "$WIN_X" -lt 800 ] || fail "the dialog is not on the first output ($1)"
    xdotool mousemove --window "$SECOND" 400 5
    xdotool key F1
    wait_for shows 10 help || fail "F1 in the dialog opened no help ($1)"
    [ "$WIN_X" -ge 800 ] || fail "the help is not on the second output ($1)"
    dialog_pixels "$WORK/out.png" "$WORK/open.png" || fail "cannot cut the dialog out of the screenshot"
    cp "$WORK/out.png" "$WORK/with-help.png"
    xdotool key Escape
    wait_for help_gone 10 || fail "Escape did not close the help ($1)"
    wait_for dialog_as_with_help 10 ||
        fail "the dialog shows $(compare -metric AE "$WORK/open.png" "$WORK/closed.png" null: 2>&1) pixels otherwise with the help open ($1)"
    # A click on the dialog's Cancel, under the help on the surface, is the
    # dialog's: it closes, and closes its help.
    xdotool mousemove --window "$SECOND" 400 5
    xdotool key F1
    wait_for shows 10 help || fail "F1 in the dialog opened no help again ($1)"
    local x y
    read -r x y <<<"$DIALOG"
    xdotool mousemove 1500 650 mousemove $((x + 253)) $((y + 105)) click 1
    wait_for settings_alone 10 || fail "a click on Cancel did not close the dialog under the help ($1)"
    kill "$PID"
    wait_end 10 || fail "SIGTERM did not end the settings ($1)"
}
help_over_dialog "libdecor's frames"
SDL_VIDEO_WAYLAND_ALLOW_LIBDECOR=0 help_over_dialog "no frames"
echo "PASS: Wayland dialogs"
