#!/usr/bin/env bash
# A protected saver against a client that sets out to defeat it (the
# attacker of tests/e2e/attacker.c), on a server with Composite (the shots
# script does the same without): its windows reparented into an unmapped window of the
# attacker's, over and over, while the prompt is up and the password is
# typed: no key reaches the attacker's focused window, and the password
# still unlocks. Its connection killed (XKillClient) ends it with 2 and one
# line; the pointer alone held by another client at start makes it say
# that the pointer is held and end with 1. Where xsecurelock is installed
# the reparenting also runs against it, and its figures are printed beside
# the saver's.
. "$(dirname "$0")/../support/e2e_fixture.bash" "$1"
. "$(dirname "$0")/../support/attack_fixture.bash"

echo "locker       attack                                                     result"
start_x 1024x768
xsetroot -solid '#123456'
reparent_row "Composite"
# The connection killed by another client while locked.
protected_profile Secret
start_locker wubrix
"$ATTACKER" kill || fail "the attacker could not kill the saver's connection"
wait_end 3 || fail "the saver whose connection was killed still runs"
[ "$CODE" = 2 ] || fail "the saver whose connection was killed ended with $CODE"
[ "$(cat "$WORK/out.log")" = "wubrix: the connection to the X display $DISPLAY was lost while the screen was locked" ] ||
    fail "the killed saver said: $(cat "$WORK/out.log")"
report wubrix "its connection killed (XKillClient)" "ended with $CODE: $(cat "$WORK/out.log")"

# The pointer alone held as the saver starts.
holding() { [ -s "$WORK/hold.out" ]; }
"$ATTACKER" pointer 6 >"$WORK/hold.out" &
HOLDER=$!
wait_for holding 5 && [ "$(cat "$WORK/hold.out")" = held ] || fail "the attacker could not hold the pointer"
: >"$WORK/out.log"
start /s
wait_end 6 || fail "the saver without the pointer still runs"
[ "$CODE" = 3 ] || fail "the saver without the pointer ended with $CODE, not 3"
grep -qx "wubrix: another program holds the pointer; the screen is not locked" "$WORK/out.log" ||
    fail "the saver without the pointer said: $(cat "$WORK/out.log")"
report wubrix "the pointer alone held at start" "ended with $CODE: $(tail -1 "$WORK/out.log")"
kill "$HOLDER"; wait "$HOLDER" 2>/dev/null
echo "PASS: the lock holds against the attacker"
