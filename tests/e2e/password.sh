#!/usr/bin/env bash
# A protected saver as a user sees it: with no stored password the prompt
# accepts the empty entry and the saver ends with 0; with a password stored
# by our own encoder, a wrong one shows the notice and the saver keeps
# running, and the right one, typed in other letter case, ends it with 0.
# A password of digits typed on the keypad with Num Lock on ends it, and
# one with an accented letter typed through a dead key, where the keymap
# has the dead key and the locale composes with it.
. "$(dirname "$0")/../support/e2e_fixture.bash" "$1"

[ -x "$ENCODE" ] || fail "no encoder helper at $ENCODE"

start_x 1024x768
protected_profile

start_saver
xdotool key a
wait_for dialog_up 5 || fail "no prompt after a key"
alive || fail "a protected saver ended without asking"
xdotool key Return
wait_end 3 || fail "the empty entry did not end a saver with no stored password"
[ "$CODE" = 0 ] || fail "exit code $CODE after the empty entry"

store_password Secret || fail "the encoder helper could not store the password"
grep -q '^Password=' "$INI" || fail "no Password key in $INI"
grep -q 'Secret' "$INI" && fail "the password was stored as typed"

start_saver
xdotool key a
wait_for dialog_up 5 || fail "no prompt after a key"
xdotool type --delay 50 wrong
xdotool key Return
keeps_running 0.5 || fail "a wrong password ended the saver"
dialog_up || fail "no notice after a wrong password"
xdotool key Return
wait_for no_dialog 5 || fail "a dialog is still up after the notice was dismissed"
alive || fail "dismissing the notice ended the saver"
xdotool key b
wait_for dialog_up 5 || fail "no new prompt at the next attempt"
alive || fail "the next attempt ended the saver without a prompt"
xdotool type --delay 50 sEcReT
xdotool key Return
wait_end 3 || fail "the right password did not end the saver"
[ "$CODE" = 0 ] || fail "exit code $CODE after the right password"

store_password 12 || fail "the encoder helper could not store the password"
xdotool key Num_Lock
start_saver
xdotool key a
wait_for dialog_up 5 || fail "no prompt after a key"
xdotool key KP_1 KP_2 KP_Enter
wait_end 3 || fail "12 typed on the keypad with Num Lock on did not end the saver"
[ "$CODE" = 0 ] || fail "exit code $CODE after the keypad's digits"
xdotool key Num_Lock

bind_keysyms "dead_acute dead_acute"
printf 'été' | "$ENCODE" || fail "the encoder helper could not store the password"
LC_ALL=C.UTF-8 start_saver
xdotool key a
wait_for dialog_up 5 || fail "no prompt after a key"
xdotool key dead_acute e t dead_acute e Return
wait_end 3 || fail "'été' typed through a dead key did not end the saver"
[ "$CODE" = 0 ] || fail "exit code $CODE after the dead key's password"
echo "PASS: password prompt"
