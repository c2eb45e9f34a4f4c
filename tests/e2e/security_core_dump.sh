#!/usr/bin/env bash
# A protected saver with text typed into its prompt keeps that text out of
# core files and away from other processes of its user: its core limit is
# 0 and it is not dumpable (the kernel then gives its /proc files to root).
# Run as an unprivileged user when the test runs as root.
. "$(dirname "$0")/../support/e2e_fixture.bash" "$1"

start_x 800x600
protected_profile Qv7Kp2

as_user=()
user=$(id -u)
if [ "$user" = 0 ]; then
    need setpriv
    user=65534
    chmod 755 "$WORK"
    chown -R "$user:$user" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" "$HOME"
    as_user=(setpriv --reuid="$user" --regid="$user" --clear-groups --)
fi
# As start does, through setpriv, which becomes the program.
"${as_user[@]}" "$BIN" /s >>"$WORK/out.log" 2>&1 &
PID=$!
BG_PIDS+=("$PID")
wait_for saver_up 10 || fail "the saver did not come up: $(tail -1 "$WORK/out.log")"
xdotool key space
wait_for dialog_up 5 || fail "no prompt after a key: $(tail -1 "$WORK/out.log")"
xdotool type --delay 40 Typed9Text

read -r soft hard <<<"$(awk '/^Max core file size/ { print $5, $6 }' "/proc/$PID/limits")"
[ "$soft" = 0 ] && [ "$hard" = 0 ] || fail "the saver's core limit is $soft (hard $hard), not 0"
owner=$(stat -c %u "/proc/$PID/status")
[ "$owner" = 0 ] || fail "the saver (user $user) is dumpable: its /proc files belong to user $owner"
kill -TERM "$PID"
wait_end 3 || fail "the saver did not end on SIGTERM"
echo "PASS: the saver's memory stays out of core files"
