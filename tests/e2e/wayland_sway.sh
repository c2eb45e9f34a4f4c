#!/usr/bin/env bash
# The settings on sway, a tiling compositor: they and the change-password
# dialog float as dialogs at their own size (sway tiles a toplevel with
# neither a fixed size nor a parent), the settings show nothing but their
# own drawing after the dialog closes, the keyboard focus comes back to
# them (Return ends them through OK), and the saver covers the output and
# ends on a key. sway runs as nobody (start_sway).
. "$(dirname "$0")/../support/e2e_fixture.bash" "$1"

need sway
need swaymsg
need jq
need setpriv
XVFB_USER=nobody start_x 1024x768
fresh_profile </dev/null
start_sway

# The program's windows as sway holds them, one line each:
# "type width height name" (the size of the window's own content).
sway_windows() {
    swaymsg -t get_tree | jq -r --argjson pid "$PID" \
        '.. | objects | select(.pid? == $pid) | "\(.type) \(.window_rect.width) \(.window_rect.height) \(.name)"'
}
shows() { alive || fail "the settings ended: $(cat "$WORK/out.log")"; [ "$(sway_windows)" = "$1" ]; }
SETTINGS="floating_con 327 345 WUBRIX"

start_wayland /c
wait_for shows 30 "$SETTINGS" || fail "the settings are not a floating 327 x 345 window: $(sway_windows)"
xdotool key alt+p alt+s
with_dialog() { sway_windows | grep -q '^floating_con [0-9]* [0-9]* Change Password$' && [ "$(sway_windows | wc -l)" = 2 ]; }
wait_for with_dialog 10 || fail "the change-password dialog is not a floating window: $(sway_windows)"
xdotool type abc
xdotool key Tab
xdotool type abc
xdotool key Return
wait_for shows 10 "$SETTINGS" || fail "after the dialog the program shows: $(sway_windows)"
# Where sway shows the settings' content: "x y" on the output.
content_place() {
    swaymsg -t get_tree | jq -r --argjson pid "$PID" \
        '.. | objects | select(.pid? == $pid) | "\(.rect.x + .window_rect.x) \(.rect.y + .window_rect.y)"'
}
# The settings' content is their own drawing: the few colours of the
# dialog (memory that was never drawn holds many).
settings_drawn() {
    local x y
    read -r x y <<<"$(content_place)"
    shot "$WORK/screen.png" || return 1
    COLOURS=$(convert "$WORK/screen.png" -crop "327x345+$x+$y" +repage -format '%k' info:)
    [ "$COLOURS" -le 16 ]
}
wait_for settings_drawn 10 || fail "the settings show $COLOURS colours, not their own drawing alone"
xdotool key Return
wait_end 10 || fail "Return after the dialog did not end the settings: the focus did not come back"
[ "$CODE" = 1 ] || fail "exit code $CODE after OK, not 1"
grep -q '^PWProtected=1$' "$INI" && grep -q '^Password=.' "$INI" || fail "control.ini is '$(tr '\n' ' ' <"$INI")'"

# The saver covers the output and ends on a key.
covered() {
    alive || fail "the saver ended by itself: $(cat "$WORK/out.log")"
    shot "$WORK/screen.png" && [ "$(count_colour "$WORK/screen.png" '#404040')" = 0 ]
}
rm -f "$INI"
start_wayland /s
wait_for covered 30 || fail "the saver does not cover the output"
xdotool key a
wait_end 10 || fail "a key did not end the saver"
[ "$CODE" = 0 ] || fail "exit code $CODE after a key"
echo "PASS: sway"
