#!/usr/bin/env bash
# The saver in a GNOME session's compositor, mutter, with its Xwayland on,
# started as mutter starts a program: both DISPLAY and WAYLAND_DISPLAY
# (and XAUTHORITY) are set. It is a Wayland client there, and an X11 one
# when WUBRIX_BACKEND asks; either way the figure moves, a key brings up
# the prompt and the password ends it with 0 (check_session_saver), on
# both of its outputs. Skipped where mutter is not installed.
. "$(dirname "$0")/../support/e2e_fixture.bash" "$1"
. "$(dirname "$0")/../support/wayland_desktop.bash"

optional mutter
optional dbus-daemon
# Two outputs side by side, each with a background: an output that the
# saver left uncovered shows besides its figure.
OUTPUTS=2 OUTPUT_WIDTH=800
prepare_session 1600x600
MUTTER_DEBUG_NUM_DUMMY_MONITORS=2 MUTTER_DEBUG_DUMMY_MODE_SPECS=800x600 spawn mutter --nested --wayland \
    --wayland-display=wubrix-mutter -- "$RECORDER" >"$WORK/mutter.log" 2>&1
enter_session
wait_for every_output_drawn 30 || fail "an output shows nothing before the saver starts"
check_session_saver
echo "PASS: a mutter session"
