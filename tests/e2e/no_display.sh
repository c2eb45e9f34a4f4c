#!/usr/bin/env bash
# Without a display (none named, one that nobody answers at, or, for the
# saver, one that takes the connection and never answers) the program says
# so on stderr and ends with the code an idle daemon can read: an
# unprotected saver with 0, as after any run; a protected one with 3, the
# screen not locked, after a second line that says so; the settings with 1.
. "$(dirname "$0")/../support/e2e_fixture.bash" "$1"

# protection | switch | exit code | lines on stderr
cases=(
    "0|/s|0|1"
    "1|/s|3|2"
    "0|/c|1|1"
    "1|/c|1|1"
)
for display in "" ":9999"; do
    for c in "${cases[@]}"; do
        IFS='|' read -r protection switch code lines <<<"$c"
        fresh_profile <<<$'[ScreenSaver.Wubrix]\nPWProtected='"$protection"
        what="DISPLAY='$display' PWProtected=$protection $switch"
        env -u WAYLAND_DISPLAY DISPLAY="$display" timeout 10 "$BIN" "$switch" 2>"$WORK/err"
        got=$?
        [ "$got" = "$code" ] || fail "$what: exit code $got, not $code: $(cat "$WORK/err")"
        [ "$(wc -l <"$WORK/err")" = "$lines" ] || fail "$what: not $lines lines on stderr: $(cat "$WORK/err")"
        grep -q "cannot \(open\|connect to\) the \(X \)\?display" "$WORK/err" || fail "$what: $(cat "$WORK/err")"
        if [ "$code" = 3 ]; then
            [ "$(tail -1 "$WORK/err")" = "wubrix: the saver could not be shown; the screen is not locked" ] ||
                fail "$what: the last line is not that the screen is not locked: $(cat "$WORK/err")"
        fi
    done
done

# A server that takes the connection and never answers (stopped, hung):
# the saver gives up on it after a few seconds and ends as without a
# display, instead of waiting for good with nothing covered.
start_x 640x480
kill -STOP "$XVFB_PID"
# protection | exit code | lines on stderr
for c in "0|0|1" "1|3|2"; do
    IFS='|' read -r protection code lines <<<"$c"
    fresh_profile <<<$'[ScreenSaver.Wubrix]\nPWProtected='"$protection"
    what="a stopped X server, PWProtected=$protection"
    env -u WAYLAND_DISPLAY timeout 30 "$BIN" /s 2>"$WORK/err"
    got=$?
    [ "$got" = "$code" ] || fail "$what: exit code $got, not $code: $(cat "$WORK/err")"
    [ "$(wc -l <"$WORK/err")" = "$lines" ] || fail "$what: not $lines lines on stderr: $(cat "$WORK/err")"
    [ "$(head -1 "$WORK/err")" = "wubrix: the X display $DISPLAY does not answer" ] || fail "$what: $(cat "$WORK/err")"
done
kill -CONT "$XVFB_PID"
echo "PASS: no display, or one that does not answer: the saver ends with 0 unprotected, 3 protected; the settings with 1"
