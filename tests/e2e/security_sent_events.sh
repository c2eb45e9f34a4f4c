#!/usr/bin/env bash
# Input that another client sends (XSendEvent: keys of the password and
# Return, clicks, pointer moves) to every window of the lock (the cover,
# the window in the compositing overlay, the saver's own window in it)
# counts for nothing: it neither wakes the saver, nor types into its
# prompt, nor ends it; the password typed for real still unlocks with 0.
# With Composite and without.
. "$(dirname "$0")/../support/e2e_fixture.bash" "$1"
build_probe

sent_to_all() {
    local sent count
    sent=$("$PROBE" send Secret) || fail "$1: the probe could not send"
    count=${sent#sent }
    [ "${count%% *}" -ge "$2" ] || fail "$1: sent to too few windows: $sent"
}
# Nothing but the band for a while, and the saver running.
stays_asleep() {
    ! wait_for dialog_up 1 || fail "$1: sent input brought up the prompt"
    alive || fail "$1: sent input ended the saver: $(cat "$WORK/out.log")"
}

for server in "Composite" "no Composite"; do
    if [ "$server" = Composite ]; then start_x 1024x768; least=3; else start_x 1024x768 -extension Composite; least=2; fi
    protected_profile Secret
    start_saver
    sent_to_all "$server, asleep" "$least"
    stays_asleep "$server, asleep"

    xdotool key a
    wait_for dialog_up 5 || fail "$server: no prompt after a real key"
    sent_to_all "$server, prompt up" "$least"
    keeps_running 1 || fail "$server: sent keys ended the saver with $(wait "$PID"; echo $?)"
    # The prompt's field is empty: the real password alone unlocks.
    xdotool type --delay 40 Secret
    xdotool key Return
    wait_end 5 || fail "$server: the password typed for real did not unlock"
    [ "$CODE" = 0 ] || fail "$server: exit code $CODE after the password"
    echo "$server: sent keys, clicks and moves to every window of the lock counted for nothing"
done
echo "PASS: only real input counts"
