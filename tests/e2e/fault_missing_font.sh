#!/usr/bin/env bash
# No TrueType font on the machine (fontconfig pointed at an empty
# configuration): the configuration dialog, the change-password dialog,
# the password prompt and its notice all still come up, and the program
# says nothing on stderr. (That their texts are drawn, with the built-in
# font, font_fallback_test checks on the headless screen.)
. "$(dirname "$0")/../support/e2e_fixture.bash" "$1"

printf '<?xml version="1.0"?>\n<fontconfig></fontconfig>\n' >"$WORK/empty-fonts.conf"
export FONTCONFIG_FILE=$WORK/empty-fonts.conf

# The newest window of the program is at least this big.
window_up() {
    local what=$1 w h
    shot "$WORK/win.png" "$(app_window)" || fail "$what: cannot capture its window"
    read -r w h <<<"$(convert "$WORK/win.png" -format '%w %h' info:)"
    [ "$w" -gt 150 ] && [ "$h" -gt 80 ] || fail "$what: its window is only ${w}x$h"
}

# In run mode the dialogs are drawn on the black screen: the part that is
# not black is the dialog (with the band figure, maybe).
on_screen() { wait_for dialog_up 5 || fail "$1: not on the screen"; }

start_x 800x600
protected_profile
start /c
wait_windows 1 || fail "the configuration dialog did not open: $(tail -1 "$WORK/out.log")"
window_up "the configuration dialog"
focus "$(app_window)"
xdotool key alt+s
wait_windows 2 || fail "Alt+S opened no change-password dialog"
window_up "the change-password dialog"
focus "$(app_window)"
xdotool key Escape
wait_windows 1 || fail "Esc did not end the change-password dialog"
focus "$(app_window)"
xdotool key Escape
wait_end 2 || fail "the configuration dialog did not end"
[ "$CODE" = 1 ] || fail "exit code $CODE of the configuration dialog"

store_password Qv7Kp || fail "the encoder helper could not store the password"
start_saver
xdotool key space
on_screen "the password prompt"
xdotool type --delay 40 wrong
xdotool key Return
keeps_running 0.5 || fail "a wrong password ended the saver"
on_screen "the invalid-password notice"
xdotool key Return
wait_for no_dialog 5 || fail "the notice did not go"
kill -TERM "$PID"
wait_end 2 || fail "the saver did not end on SIGTERM"
[ -s "$WORK/out.log" ] && fail "the program said: $(cat "$WORK/out.log")"
echo "PASS: every dialog without a TrueType font"
