#!/usr/bin/env bash
# The settings and the change-password dialog as Wayland windows on weston,
# whose frames libdecor draws: the password set in the dialog (Alt+P,
# Alt+S, abc Tab abc Return), then the settings carry on, their caption
# active again. Once with Return alone, which reaches the settings only if
# the keyboard focus came back to them, once with clicks on Fast and OK:
# the program lives through the dialog's end (a frame left behind by a
# window once crashed it at the next event), ends with 1 and has written
# all eight keys and the password.
. "$(dirname "$0")/../support/e2e_fixture.bash" "$1"

need weston
start_x 1024x768
fresh_profile </dev/null
start_weston 800x600

# The expected password: abc as the program stores it.
mkdir -p "$WORK/expected/wubrix"
printf abc | XDG_CONFIG_HOME="$WORK/expected" "$ENCODE" || fail "the encoder helper failed"
EXPECTED=$(sed -n 's/^Password=//p' "$WORK/expected/wubrix/control.ini")
[ -n "$EXPECTED" ] || fail "the encoder helper stored no password"

# The pure white below the panel and away from the pointer's corner: the
# client areas of the program's windows (the settings alone: 327 x 345).
PANEL=32
white_area() {
    output_shot "$WORK/out.png" || return 1
    WHITE=$(convert "$WORK/out.png" -crop 700x500+0+$PANEL +repage -fill black +opaque '#FFFFFF' \
        -fill white -opaque '#FFFFFF' -format '%@' info: 2>/dev/null)
    IFS='x+' read -r DW DH DX DY <<<"$WHITE"
}
settings_alone() { alive || fail "the settings ended: $(cat "$WORK/out.log")"; white_area && [ "$DW $DH" = "327 345" ]; }
dialog_over_them() { alive || fail "the settings ended: $(cat "$WORK/out.log")"; white_area && [ "$DW $DH" != "327 345" ]; }
# Clicks the middle of a control of the settings, given by its rectangle in
# dialog units (x, y, width, height) of the 187 x 212 unit client area. The
# pointer comes in from outside weston's window: weston takes up the
# pointer's place again when it enters.
click_control() {
    xdotool mousemove 1000 750 mousemove --window "$OUTPUT" $((DX + (2 * $1 + $3) * DW / (2 * 187))) \
        $((PANEL + DY + (2 * $2 + $4) * DH / (2 * 212))) click 1
}

# The settings' caption, which libdecor draws above their client area,
# shows them active: its near black, not the grey of an inactive one.
caption_active() {
    output_shot "$WORK/out.png" &&
        CAPTION=$(convert "$WORK/out.png" -crop 1x1+$((DX + 5))+$((PANEL + DY - 12)) -format '%[hex:p{0,0}]' info:) &&
        [ "$CAPTION" = 080706 ]
}

# Opens the settings, sets the password abc in the change-password dialog
# and waits until the dialog has gone; $1 names the speed OK writes.
set_password_in_dialog() {
    rm -f "$INI"
    xdotool mousemove --window "$OUTPUT" 795 595
    start_wayland /c
    wait_for settings_alone 30 || fail "no settings of 327 x 345 on the output (white area $WHITE)"
    xdotool key alt+p alt+s
    wait_for dialog_over_them 10 || fail "Alt+S opened no change-password dialog"
    xdotool type abc
    xdotool key Tab
    xdotool type abc
    xdotool key Return
    wait_for settings_alone 10 || fail "the change-password dialog did not close (white area $WHITE)"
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
echo "PASS: Wayland dialogs"
