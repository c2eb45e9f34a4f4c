#!/usr/bin/env bash
# The exit codes that README's table and wubrix(1)'s EXIT STATUS give are
# the program's own (saver/shell/exit_codes.h), the same codes in each, and
# each code means the same in both.
. "$(dirname "$0")/fixture.bash" "$1"

# The program's: "#define EXIT_NAME N".
sed -n 's/^#define EXIT_[A-Z_]* \([0-9]*\)$/\1/p' "$SRC/saver/shell/exit_codes.h" | sort -n >"$WORK/program"
# README's: the rows "| N | when |" of the table under "| exit code | when |".
awk '/^\| exit code \| when \|$/ { t = 1; next } t && !/^\|/ { t = 0 } t && /^\| [0-9]+ \|/ { print }' \
    "$SRC/README.md" >"$WORK/readme-rows"
sed 's/^| \([0-9]*\) |.*/\1/' "$WORK/readme-rows" >"$WORK/readme"
# The page's: each ".TP" of EXIT STATUS followed by ".B N", and its text up
# to the next ".TP" or section, one entry a line.
awk '/^\.SH / { s = ($0 == ".SH EXIT STATUS") } s && /^\.TP$/ { tp = 1; next }
     s && tp && /^\.B [0-9]+$/ { if (code != "") print code "\t" text; code = $2; text = ""; tp = 0; next }
     s && code != "" && !/^\.SH/ { text = text " " $0 } END { if (code != "") print code "\t" text }' \
    "$SRC/docs/wubrix.1" >"$WORK/page-entries"
cut -f1 "$WORK/page-entries" >"$WORK/page"

[ -s "$WORK/program" ] || fail "no exit code found in saver/shell/exit_codes.h"
diff -u "$WORK/program" "$WORK/readme" >&2 || fail "README's table does not give the program's exit codes"
diff -u "$WORK/program" "$WORK/page" >&2 || fail "wubrix(1)'s EXIT STATUS does not give the program's exit codes"

# What each code is about, in the words of both.
meanings=("0|unlocked" "1|settings" "2|lost its display while" "3|could not lock the screen")
for m in "${meanings[@]}"; do
    IFS='|' read -r code words <<<"$m"
    grep -q "^| $code |.*$words" "$WORK/readme-rows" || fail "README's row of $code does not say \"$words\""
    grep -P "^$code\t" "$WORK/page-entries" | grep -q "$words" || fail "wubrix(1)'s entry of $code does not say \"$words\""
done
echo "PASS: README and wubrix(1) give the exit codes $(paste -sd' ' "$WORK/program")"
