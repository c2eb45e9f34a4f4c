#!/usr/bin/env bash
# The guardian hears a saver's last word however its end comes: a saver
# that says it unlocked and ends with 0, leaving records of the guardian's
# unread (as the saver does with the release of the last key), while the
# guardian is kept from running (stopped, as a loaded machine may leave
# it), so that its words, its end and the signal of it wait together,
# ends the guardian with 0, and no other saver starts. The saver here is a
# stand-in that says the guardian's words (8 bytes each: "ready", then
# "unlocked" once the test lets it) and reads nothing.
. "$(dirname "$0")/../support/e2e_fixture.bash" "$1"

GUARDIAN=$BUILD/lib/wubrix/wubrix-guardian
[ -x "$GUARDIAN" ] || fail "no guardian at $GUARDIAN"
start_x 640x480
fresh_profile </dev/null
mkfifo "$WORK/go"
cat >"$WORK/saver" <<SAVER
#!/usr/bin/env bash
echo \$\$ >>"$WORK/savers"
printf '\x04\0\0\0\0\0\0\0' >&\$WUBRIX_GUARDIAN_FD  # ready
read -r _ <"$WORK/go"
printf '\x03\0\0\0\0\0\0\0' >&\$WUBRIX_GUARDIAN_FD  # unlocked
exit 0
SAVER
chmod +x "$WORK/saver"
savers() { if [ -s "$WORK/savers" ]; then wc -l <"$WORK/savers"; else echo 0; fi; }
one_saver() { [ "$(savers)" = 1 ]; }

"$GUARDIAN" "$WORK/saver" >>"$WORK/out.log" 2>&1 &
PID=$!
BG_PIDS+=("$PID")
wait_for one_saver 5 || fail "the guardian started no saver: $(cat "$WORK/out.log")"
SAVER=$(head -1 "$WORK/savers")
kill -STOP "$PID"
echo go >"$WORK/go"
wait_ended "$SAVER" 5 || fail "the stand-in saver did not end"
kill -CONT "$PID"
wait_end 5 || fail "the guardian did not end after its saver unlocked: $(cat "$WORK/out.log")"
[ "$CODE" = 0 ] || fail "the guardian ended with $CODE, not 0: $(cat "$WORK/out.log")"
one_saver || fail "$(savers) savers started"
[ ! -s "$WORK/out.log" ] || fail "the guardian said: $(cat "$WORK/out.log")"
echo "PASS: the saver's last word"
