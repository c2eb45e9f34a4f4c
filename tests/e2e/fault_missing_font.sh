#!/usr/bin/env bash
# No TrueType font on the machine (fontconfig pointed at an empty
# configuration): the configuration dialog, the change-password dialog,
# the password prompt and its notice all still come up, and the program
# says nothing on stderr. (That their texts are drawn, with the built-in
# font, font_fallback_test checks on the headless screen.)
. "$(dirname "$0")/../support/saver_fixture.bash" "$1"

ENCODE=$(dirname "$BIN")/tools/encode-password/encode-password
printf '<?xml version="1.0"?>\n<fontconfig></fontconfig>\n' >"$WORK/empty-fonts.conf"
export FONTCONFIG_FILE=$WORK/empty-fonts.conf

# A window of the program at least this big.
window_up() {
    local what=$2 w h
    import -window "$1" "$WORK/win.png" 2>/dev/null || fail "$what: cannot capture its window"
    read -r w h <<<"$(convert "$WORK/win.png" -format '%w %h' info:)"
    [ "$w" -gt 150 ] && [ "$h" -gt 80 ] || fail "$what: its window is only ${w}x$h"
}

# In run mode the dialogs are drawn on the black screen: the part that is
# not black is the dialog (with the band figure, maybe).
on_screen() { dialog_up || fail "$1: not on the screen"; }

start_x 800x600
fresh_profile <<'INI'
[ScreenSaver.Wubrix]
PWProtected=1
INI
start /c
sleep 1.5
alive || fail "the configuration dialog did not open: $(tail -1 "$WORK/out.log")"
window_up "$(app_window)" "the configuration dialog"
xdotool windowfocus "$(app_window)"
sleep 0.2
xdotool key alt+s
sleep 0.8
window_up "$(app_window)" "the change-password dialog"
xdotool windowfocus "$(app_window)"
xdotool key Escape
sleep 0.5
xdotool windowfocus "$(app_window)"
xdotool key Escape
wait_end 2 || fail "the configuration dialog did not end"
[ "$CODE" = 1 ] || fail "exit code $CODE of the configuration dialog"

"$ENCODE" Qv7Kp || fail "the encoder helper could not store the password"
start /s
sleep 1
xdotool key space
sleep 0.8
on_screen "the password prompt"
xdotool type --delay 40 wrong
xdotool key Return
sleep 0.8
on_screen "the invalid-password notice"
xdotool key Return
sleep 0.5
kill -TERM "$PID"
wait_end 2 || fail "the saver did not end on SIGTERM"
[ -s "$WORK/out.log" ] && fail "the program said: $(cat "$WORK/out.log")"
echo "PASS: every dialog without a TrueType font"
