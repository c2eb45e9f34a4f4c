#!/usr/bin/env bash
# The program on GNOME's compositor, mutter, nested in the test's Xvfb with
# two outputs side by side, where the program's frames are libdecor's: the
# saver covers both outputs and ends as it should, and the settings live
# through the change-password dialog, both as dialogs of their own size,
# and get the keyboard back after it. Skipped where mutter is not
# installed: it is no package of the test list (it brings most of GNOME's
# libraries).
. "$(dirname "$0")/../support/e2e_fixture.bash" "$1"
. "$(dirname "$0")/../support/wayland_desktop.bash"

optional mutter
optional dbus-daemon
OUTPUTS=2 OUTPUT_WIDTH=800
start_x 1600x600
fresh_profile </dev/null
take_references
SOCKET=wubrix-mutter
start_session_bus
# Without Xwayland: the program talks Wayland alone. Each output gets a
# background of another colour.
MUTTER_DEBUG_NUM_DUMMY_MONITORS=2 MUTTER_DEBUG_DUMMY_MODE_SPECS=800x600 \
    spawn mutter --nested --wayland --no-x11 --wayland-display="$SOCKET" >"$WORK/mutter.log" 2>&1
# Its outputs are the one window on the X server.
mutter_up() {
    [ -S "$XDG_RUNTIME_DIR/$SOCKET" ] && OUTPUT=$(xwininfo -root -children | awk '/^ +0x/ {print $1; exit}') &&
        [ -n "$OUTPUT" ]
}
wait_for mutter_up 30 || fail "mutter did not start: $(tail -3 "$WORK/mutter.log")"
xdotool windowfocus --sync "$OUTPUT" || fail "cannot give the focus to mutter's window"

check_saver
check_settings
echo "PASS: mutter"
