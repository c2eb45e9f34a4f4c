#!/usr/bin/env bash
# The settings on sway, a tiling compositor: they and the change-password
# dialog float as dialogs at their own size (sway tiles a toplevel with
# neither a fixed size nor a parent), the settings show nothing but their
# own drawing after the dialog closes, the keyboard focus comes back to
# them (Return ends them through OK), and the saver covers the output and
# ends on a key. sway refuses to run as root: it runs as nobody, with an
# X server and a runtime folder of that user, and the program (root)
# reaches it through the socket's path.
. "$(dirname "$0")/../support/e2e_fixture.bash" "$1"

need sway
need swaymsg
need jq
need setpriv
XVFB_USER=nobody start_x 1024x768
fresh_profile </dev/null
chmod 711 "$WORK"  # nobody passes through to its own folder
RUN=$WORK/sway
mkdir -m 700 "$RUN"
printf 'output * bg #404040 solid_color\n' >"$RUN/config"
chown -R nobody:nogroup "$RUN"
setpriv --reuid=nobody --regid=nogroup --clear-groups env -u WAYLAND_DISPLAY HOME="$RUN" XDG_RUNTIME_DIR="$RUN" \
    WLR_BACKENDS=x11 WLR_X11_OUTPUTS=1 sway -c "$RUN/config" >"$WORK/sway.log" 2>&1 &
BG_PIDS+=("$!")
# Its output is the one window on the X server.
sway_up() {
    [ -S "$RUN/wayland-1" ] && compgen -G "$RUN/sway-ipc.*" >/dev/null &&
        OUTPUT=$(xwininfo -root -children | awk '/^ +0x/ {print $1; exit}') && [ -n "$OUTPUT" ]
}
wait_for sway_up 30 || fail "sway did not start: $(tail -3 "$WORK/sway.log")"
export SWAYSOCK
SWAYSOCK=$(compgen -G "$RUN/sway-ipc.*" | head -1)
SOCKET=$RUN/wayland-1
xdotool mousemove 1010 750 && xdotool windowfocus --sync "$OUTPUT" || fail "cannot give the focus to the output window"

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
