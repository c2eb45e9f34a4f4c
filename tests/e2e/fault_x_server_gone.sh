#!/usr/bin/env bash
# The X server going away under a running saver, protected and not, and
# under a saver whose password prompt is up: the program ends within a
# second of the server's end, with one line on stderr, and does not hang:
# with 0 when it was not protected, with 2 when the screen was locked; so
# too when the saver's end and the server's reach the guardian together.
. "$(dirname "$0")/../support/e2e_fixture.bash" "$1"

# Milliseconds since the epoch.
now_ms() { date +%s%3N; }

# Kills the X server with the given signal and measures how long the
# program takes to end; checks what it said on stderr.
kill_server_under_saver() {
    local signal=$1 what=$2 want=$3
    : >"$WORK/out.log"
    start_saver
    if [ -n "${4:-}" ]; then
        xdotool key a
        wait_for dialog_up 5 || fail "$what: no prompt after a key"
    fi
    alive || fail "$what: the saver ended before the server did"
    local t0=$(now_ms)
    kill -"$signal" "$XVFB_PID"
    wait "$XVFB_PID" 2>/dev/null
    XVFB_PID=""
    local ended=""
    for _ in $(seq 60); do
        alive || { ended=$(now_ms); break; }
        sleep 0.025
    done
    [ -n "$ended" ] || { kill -9 "$PID"; fail "$what: still running 1.5 s after the server went away"; }
    wait "$PID"
    local code=$? took=$((ended - t0))
    [ "$took" -le 1000 ] || fail "$what: took $took ms to end"
    local lines
    lines=$(wc -l <"$WORK/out.log")
    [ "$lines" = 1 ] || fail "$what: $lines lines on stderr: $(cat "$WORK/out.log")"
    [ "$code" = "$want" ] || fail "$what: ended with $code"
    echo "$what: ended after $took ms with code $code: $(cat "$WORK/out.log")"
}

start_x 800x600
fresh_profile </dev/null
kill_server_under_saver TERM "unprotected saver, server terminated" 0

start_x 800x600
kill_server_under_saver KILL "unprotected saver, server killed" 0

start_x 800x600
protected_profile Secret
kill_server_under_saver KILL "protected saver, server killed" 2

start_x 800x600
kill_server_under_saver KILL "protected saver with its prompt up, server killed" 2 prompt
# The saver's end and the server's reach the guardian together (it is
# stopped meanwhile, as a loaded machine may leave it): the saver's line
# alone, and 2.
start_x 800x600
: >"$WORK/out.log"
start_saver
saver_child() { pgrep -P "$PID" -x wubrix; }
child=$(saver_child)
[ -n "$child" ] || fail "the guardian runs no saver"
kill -STOP "$PID"
kill -KILL "$XVFB_PID"
wait "$XVFB_PID" 2>/dev/null
XVFB_PID=""
wait_ended "$child" 5 || fail "the saver did not end with the server"
kill -CONT "$PID"
wait_end 5 || fail "the guardian did not end with its saver and the server"
[ "$CODE" = 2 ] || fail "the guardian whose saver ended with the server ended with $CODE"
[ "$(wc -l <"$WORK/out.log")" = 1 ] || fail "the saver and the server ending together: $(cat "$WORK/out.log")"
echo "PASS: the X server going away"
