#!/usr/bin/env bash
# The typed password goes nowhere but into its encoded form in control.ini:
# not to stdout or stderr, not into any other file the program can reach
# (its configuration folder, home and temporary folder), not onto its
# command line or environment; and once the prompt or the change-password
# dialog has taken it, the program's memory holds no copy of the typed
# text, nor of its upper-cased form, nor (for a password never stored) of
# its encoded form. That finds copies kept anywhere; whether a freed buffer
# was wiped it cannot tell, since the allocator overwrites the start of a
# freed block: reliability_password_wipe_test looks at each block as it is
# freed.
. "$(dirname "$0")/../support/e2e_fixture.bash" "$1"

build_probe
export TMPDIR=$WORK/tmp
mkdir -p "$TMPDIR"

# Texts that occur nowhere in the program itself.
OLD=Qv7OldKp9
WRONG=Wr0ngPassXY
NEW=N3wPhraseQZ

# The encoded form of a text, as the program would store it.
encoded() {
    local dir
    dir=$(mktemp -d "$WORK/enc.XXXXXX")
    XDG_CONFIG_HOME=$dir store_password "$1" >/dev/null || fail "the encoder helper failed"
    sed -n 's/^Password=//p' "$dir/wubrix/control.ini"
    rm -rf "$dir"
}

# None of the forms of a typed text in the memory of process $1: as typed,
# upper-cased, and (unless it is the stored value, which the program reads
# and writes as the file's content) encoded.
no_copies_in_memory() {
    local pid=$1 text=$2 what=$3 stored=${4:-} form n forms
    forms=("$text" "$(tr a-z A-Z <<<"$text")")
    [ -n "$stored" ] || forms+=("$(encoded "$text")")
    for form in "${forms[@]}"; do
        if ! n=$("$PROBE" scan "$pid" "$form"); then
            # A saver keeps its memory from other processes of its user;
            # only root reads it all the same.
            [ "$(id -u)" != 0 ] && [ "$(stat -c %u "/proc/$pid/mem")" = 0 ] && return 0
            fail "cannot read the memory of the program"
        fi
        [ "$n" = 0 ] || fail "$what: $n copies of \"$form\" in the program's memory"
    done
}

# Nothing the program wrote holds the text, but control.ini its encoded form.
no_copies_in_files() {
    local text=$1 found
    found=$(grep -rlaF -e "$text" -e "$(tr a-z A-Z <<<"$text")" "$WORK" --exclude=probe 2>/dev/null)
    [ -z "$found" ] || fail "\"$text\" written to: $found"
    grep -q "^Password=" "$INI" || fail "no stored password in $INI"
}

no_copies_on_command_line() {
    local pid=$1 text=$2
    tr '\0' '\n' <"/proc/$pid/cmdline" | grep -qF "$text" && fail "\"$text\" on the command line"
    tr '\0' '\n' <"/proc/$pid/environ" | grep -qF "$text" && fail "\"$text\" in the environment"
    return 0
}

start_x 800x600
protected_profile "$OLD"

# A wrong password typed into the prompt: the notice, then the saver runs on.
start_saver
xdotool key space
wait_for dialog_up 5 || fail "no prompt after a key"
xdotool type --delay 40 "$WRONG"
xdotool key Return
xdotool key Return
wait_for no_dialog 5 || fail "the notice after a wrong password did not go"
alive || fail "a wrong password ended the saver"
no_copies_in_memory "$PID" "$WRONG" "after a wrong password"
no_copies_on_command_line "$PID" "$WRONG"
kill -TERM "$PID"
wait_end 2 || fail "the saver did not end on SIGTERM"
no_copies_in_files "$WRONG"
grep -qF "$WRONG" "$WORK/out.log" && fail "the wrong password was written to stdout or stderr"

# A new password set through the change-password dialog, with the
# configuration dialog still open afterwards.
start /c
wait_windows 1 || fail "the configuration dialog did not open: $(tail -1 "$WORK/out.log")"
focus "$(app_window)"
xdotool key alt+s
wait_windows 2 || fail "Alt+S opened no change-password dialog"
focus "$(app_window)"
xdotool type --delay 40 "$OLD"
xdotool key Tab
xdotool type --delay 40 "$NEW"
xdotool key Tab
xdotool type --delay 40 "$NEW"
xdotool key Return
wait_windows 1 || fail "the change-password dialog did not end"
alive || fail "the configuration dialog ended with the change-password dialog"
[ "$(sed -n 's/^Password=//p' "$INI")" = "$(encoded "$NEW")" ] || fail "the new password was not stored encoded"
no_copies_in_memory "$PID" "$NEW" "after the change-password dialog" stored
no_copies_in_memory "$PID" "$OLD" "after the change-password dialog (the old password)" stored
no_copies_on_command_line "$PID" "$NEW"
focus "$(app_window)"
xdotool key Escape
wait_end 2 || fail "the configuration dialog did not end on Esc"
no_copies_in_files "$NEW"
grep -qF "$NEW" "$WORK/out.log" && fail "the new password was written to stdout or stderr"
echo "PASS: the typed password is kept nowhere"
