#!/usr/bin/env bash
# SIGTERM ends a running saver cleanly, also a protected one with its
# prompt up: exit code 0 and nothing on stderr, the pointer shown again,
# the keyboard and pointer free for other clients, and the instance lock
# released, so that a second copy starts right after.
. "$(dirname "$0")/../support/e2e_fixture.bash" "$1"

build_probe

# The saver with a fresh log, so that what it says is its own.
start_fresh_saver() {
    : >"$WORK/out.log"
    start_saver
}

terminate_and_check() {
    local what=$1 pointer=$2
    [ "$("$PROBE" cursor | cut -d' ' -f3)" = "$pointer" ] || fail "$what: the pointer is not $pointer while it runs"
    kill -TERM "$PID"
    wait_end 2 || fail "$what: still running 2 s after SIGTERM"
    [ "$CODE" = 0 ] || fail "$what: exit code $CODE after SIGTERM"
    [ -s "$WORK/out.log" ] && fail "$what: said on stderr: $(cat "$WORK/out.log")"
    [ "$("$PROBE" cursor | cut -d' ' -f3)" = visible ] || fail "$what: the pointer stays hidden"
    read -r _ _ _ _ _ kgrabs _ pgrabs <<<"$("$PROBE" watch 0.3 2>/dev/null)"
    [ "$kgrabs" -gt 0 ] && [ "$pgrabs" -gt 0 ] || fail "$what: keyboard or pointer still held ($kgrabs, $pgrabs grabs)"
    start_fresh_saver
    keeps_running 0.5 || fail "$what: a second copy right after did not run (the lock was kept)"
    kill -TERM "$PID"
    wait_end 2 || fail "$what: the second copy did not end on SIGTERM"
    echo "$what: ended with 0, pointer shown, input free, lock released"
}

start_x 800x600
fresh_profile </dev/null
start_fresh_saver
terminate_and_check "running saver" hidden

protected_profile Secret
start_fresh_saver
xdotool key a
wait_for dialog_up 5 || fail "no prompt after a key"
alive || fail "the protected saver ended without asking"
# Over the prompt the pointer is the dialog's arrow.
terminate_and_check "protected saver with its prompt up" visible
echo "PASS: SIGTERM"
