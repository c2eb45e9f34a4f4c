#!/usr/bin/env bash
# A protected saver holds the keyboard and the pointer for its whole life:
# a second X client that takes the focus again and again, and tries to grab
# both, gets neither grab and receives no key and no button while keys are
# typed and buttons clicked, neither before the prompt nor while it is up;
# a client that held both grabs when the saver started loses them to the
# saver as soon as it lets go; once the right password ends the saver, both
# are free again.
. "$(dirname "$0")/../support/e2e_fixture.bash" "$1"

build_probe

# Keys and clicks from the user while the probe watches; all must reach the
# saver (whose password field takes the letters), none the probe. The probe
# says "watching" once it has its window and tries its grabs.
probe_watching() { grep -q watching "$WORK/watch.err"; }
watch_while_typing() {
    local what=$1 result
    "$PROBE" watch 2 >"$WORK/watch.out" 2>"$WORK/watch.err" &
    local watcher=$!
    wait_for probe_watching 5 || fail "$what: the probe did not start watching"
    xdotool type --delay 40 xyz
    xdotool click 1
    xdotool key BackSpace BackSpace BackSpace
    wait "$watcher"
    result=$(cat "$WORK/watch.out")
    [ "$result" = "keys 0 buttons 0 keyboard-grabs 0 pointer-grabs 0" ] || fail "$what: the other client got: $result"
    echo "$what: the other client got $result"
}

start_x 800x600
protected_profile Secret

# Nobody gives the saver the focus here: it takes it itself.
start_saver
watch_while_typing "before the prompt"
alive || fail "the saver ended without its password"
wait_for dialog_up 5 || fail "the keys typed did not bring up the prompt"
watch_while_typing "with the prompt up"
alive || fail "the saver ended without its password"

# The right password still ends it, and then the input is free.
xdotool type --delay 40 Secret
xdotool key Return
wait_end 3 || fail "the right password did not end the saver"
[ "$CODE" = 0 ] || fail "exit code $CODE"
read -r _ _ _ _ _ kgrabs _ pgrabs <<<"$("$PROBE" watch 0.3 2>/dev/null)"
[ "$kgrabs" -gt 0 ] && [ "$pgrabs" -gt 0 ] || fail "the input is still held after the saver ended"

# Another client holds both grabs as the saver starts: the saver takes them
# once that client lets go.
holding() { [ -s "$WORK/hold.out" ]; }
"$PROBE" hold 2 >"$WORK/hold.out" &
HOLDER=$!
wait_for holding 5 && [ "$(cat "$WORK/hold.out")" = held ] || fail "the holding client could not grab"
start /s
wait "$HOLDER"
said_held_again() { grep -q "the keyboard and the pointer are held again" "$WORK/out.log"; }
wait_for said_held_again 5 ||
    fail "the saver did not say that it took the input back: $(cat "$WORK/out.log")"
alive || fail "the saver did not run alongside the holding client"
grep -q "another program holds the keyboard and the pointer; trying again" "$WORK/out.log" ||
    fail "the saver did not say that it could not take the input: $(cat "$WORK/out.log")"
watch_while_typing "after the other client let go"
kill -TERM "$PID"
wait_end 2 || fail "the saver did not end on SIGTERM"
echo "PASS: a protected saver holds the keyboard and the pointer"
