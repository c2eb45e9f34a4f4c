#!/usr/bin/env bash
# The pointer over a protected saver while its prompt is up, as the X
# server shows it (XFixes cursor image): hidden over the saver, the arrow
# over the prompt, hidden again once it leaves the prompt for the saver.
. "$(dirname "$0")/../support/saver_fixture.bash" "$1"

build_probe
pointer() { "$PROBE" cursor | cut -d' ' -f3; }
pointer_is() { [ "$(pointer)" = "$1" ]; }
# Waits up to $1 seconds for the rest of the line, a command, to succeed.
until_true() {
    local tries=$(($1 * 20))
    shift
    while ! "$@"; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.05
    done
}
saver_shown() { [ -n "$(app_window)" ]; }

start_x 1024x768
fresh_profile <<'INI'
[ScreenSaver.Wubrix]
PWProtected=1
INI

start /s
until_true 5 saver_shown || fail "the saver did not start: $(tail -1 "$WORK/out.log")"
xdotool windowfocus "$(app_window)" 2>/dev/null
xdotool mousemove 5 5
until_true 3 pointer_is hidden || fail "the pointer is $(pointer) over the saver"

xdotool key a
until_true 3 dialog_up || fail "no prompt after a key"
# The prompt is centred on the screen.
xdotool mousemove 512 384
until_true 3 pointer_is visible || fail "the pointer is $(pointer) over the prompt"
xdotool mousemove 5 5
until_true 3 pointer_is hidden || fail "the pointer is $(pointer) over the saver behind the prompt"
alive || fail "the saver ended while the pointer moved behind the prompt"

xdotool key Return
wait_end 3 || fail "the empty entry did not end a saver with no stored password"
[ "$CODE" = 0 ] || fail "exit code $CODE after the empty entry"
echo "PASS: pointer hidden behind the prompt"
