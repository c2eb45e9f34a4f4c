#!/usr/bin/env bash
# The pointer over a protected saver while its prompt is up, as the X
# server shows it (XFixes cursor image): hidden over the saver, the arrow
# over the prompt, hidden again once it leaves the prompt for the saver.
. "$(dirname "$0")/../support/e2e_fixture.bash" "$1"

build_probe
pointer() { "$PROBE" cursor | cut -d' ' -f3; }
pointer_is() { [ "$(pointer)" = "$1" ]; }

start_x 1024x768
protected_profile
xdotool mousemove 5 5
start_saver
focus "$(app_window)"
wait_for pointer_is 3 hidden || fail "the pointer is $(pointer) over the saver"

xdotool key a
wait_for dialog_up 3 || fail "no prompt after a key"
# The prompt is centred on the screen.
xdotool mousemove 512 384
wait_for pointer_is 3 visible || fail "the pointer is $(pointer) over the prompt"
xdotool mousemove 5 5
wait_for pointer_is 3 hidden || fail "the pointer is $(pointer) over the saver behind the prompt"
alive || fail "the saver ended while the pointer moved behind the prompt"

xdotool key Return
wait_end 3 || fail "the empty entry did not end a saver with no stored password"
[ "$CODE" = 0 ] || fail "exit code $CODE after the empty entry"
echo "PASS: pointer hidden behind the prompt"
