#!/usr/bin/env bash
# The password prompt of a protected saver holds its ground against the
# system commands it claims: Alt+F4 (close), Alt+Tab and Alt+Shift+Tab
# (next and previous window), Alt+Esc, Ctrl+Esc (the task list), and a
# desktop's request to close any of the program's windows. After each the
# saver runs, the prompt is still up and keeps the keyboard: the right
# password typed last still ends the saver.
. "$(dirname "$0")/../support/e2e_fixture.bash" "$1"

build_probe

start_x 800x600
protected_profile Qv7Kp2

start_saver
xdotool key space
wait_for dialog_up 5 || fail "no prompt"
xdotool type --delay 40 Qv7

for keys in alt+F4 alt+Tab alt+shift+Tab alt+Escape ctrl+Escape; do
    xdotool key "$keys"
    keeps_running 0.4 || fail "$keys ended the saver"
    dialog_up || fail "$keys took the prompt away"
    echo "$keys: the prompt stays"
done
for win in $(xdotool search --pid "$PID" 2>/dev/null); do
    "$PROBE" close "$win"
    keeps_running 0.4 || fail "a desktop close request to window $win ended the saver"
    dialog_up || fail "a desktop close request to window $win took the prompt away"
    echo "close request to window $win: the prompt stays"
done

# What was typed before is still in the field: the rest of the password ends it.
xdotool type --delay 40 Kp2
xdotool key Return
wait_end 3 || fail "the prompt no longer takes the keyboard: the right password did not end the saver"
[ "$CODE" = 0 ] || fail "exit code $CODE"
echo "PASS: the prompt cannot be closed or switched away from"
