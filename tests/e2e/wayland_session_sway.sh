#!/usr/bin/env bash
# The saver in a sway session with Xwayland on, started with what the
# README's line gives it (exec swayidle -w timeout N '...' in sway's
# config): both DISPLAY and WAYLAND_DISPLAY are set. It is a Wayland client
# there, and an X11 one when WUBRIX_BACKEND asks; either way the figure
# moves, a key brings up the prompt and the password ends it with 0
# (check_session_saver). sway runs as nobody (start_sway), whose
# Xwayland lets the program (root) in.
. "$(dirname "$0")/../support/e2e_fixture.bash" "$1"

need sway
need swayidle
need Xwayland
need setpriv
need xhost
XVFB_USER=nobody start_x 1024x768
fresh_profile </dev/null
# The runtime folder is sway's (made by start_sway), where nobody writes.
session_recorder "$WORK/sway/session.env" 'xhost +si:localuser:root >/dev/null'
start_sway "exec swayidle -w timeout 1 '$RECORDER'"
read_session "$RUN"
check_session_saver
echo "PASS: a sway session"
