#!/usr/bin/env bash
# The saver in a Wayland session on weston with its Xwayland on, started
# as the session starts a program (weston's autolaunch): both DISPLAY and
# WAYLAND_DISPLAY are set. It is a Wayland client there, and an X11 one
# when WUBRIX_BACKEND asks; either way the figure moves, a key brings up
# the prompt and the password ends it with 0 (check_session_saver).
. "$(dirname "$0")/../support/e2e_fixture.bash" "$1"

need weston
need Xwayland
start_x 1024x768
fresh_profile </dev/null
session_recorder "$WORK/session.env"
printf '[autolaunch]\npath=%s\n' "$RECORDER" >"$WORK/weston.ini"
start_weston 800x600 --xwayland --config="$WORK/weston.ini"
read_session
check_session_saver
echo "PASS: a weston session"
