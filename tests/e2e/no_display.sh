#!/usr/bin/env bash
# Without a display the program says so in one line on stderr and ends with
# the exit code of a window that could not be made: 0 in run mode, 1 after
# the settings dialog could not be shown.
. "$(dirname "$0")/../support/e2e_fixture.bash" "$1"

fresh_profile </dev/null
for display in "" ":9999"; do
    for pair in "/s 0" "/c 1"; do
        set -- $pair
        DISPLAY=$display timeout 10 "$BIN" "$1" 2>"$WORK/err"
        code=$?
        [ "$code" = "$2" ] || fail "DISPLAY='$display' $1: exit code $code, not $2"
        lines=$(wc -l <"$WORK/err")
        [ "$lines" = 1 ] || fail "DISPLAY='$display' $1: $lines lines on stderr: $(cat "$WORK/err")"
        grep -q "cannot open the display" "$WORK/err" || fail "DISPLAY='$display' $1: $(cat "$WORK/err")"
    done
done
echo "PASS: no display: one line on stderr, exit codes 0 and 1"
