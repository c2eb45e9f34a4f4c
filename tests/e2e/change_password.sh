#!/usr/bin/env bash
# The change-password dialog as a user sees it, opened from the settings:
# a password set (Enter chooses Cancel until one is typed; the retyping may
# differ in letter case) is stored encoded and ends a protected saver when
# typed in other case; a wrong old password and a mismatched retyping each
# show a message box, leave the stored value alone and leave the fields and
# the focus ready for the next try; the right old password with empty new
# fields clears the password, which a protected saver then accepts as an
# empty entry; the Help button and F1 open the help viewer, and ending the
# dialog by Esc or by OK closes it again; the labels' mnemonics reach their
# fields, and a 21st character is not taken.
# Digits typed on the keypad with Num Lock on and a letter typed through a
# dead key are taken, where the locale composes with it.
# Then by the mouse: "Set Password..." follows the check box, and the
# change-password dialog's buttons answer clicks.
#
# With WUBRIX_E2E_SHOTS set to a folder, the screens along the way are
# saved there for a look.
. "$(dirname "$0")/../support/e2e_fixture.bash" "$1"

[ -x "$ENCODE" ] || fail "no encoder helper at $ENCODE"
SHOTS=${WUBRIX_E2E_SHOTS:-}

snap() { [ -z "$SHOTS" ] || { mkdir -p "$SHOTS" && shot "$SHOTS/$1.png"; }; }

# Keys and text go to the program in order, and it handles each before the
# next: only a new window is waited for.
keys() { xdotool key "$@"; }
# Types UTF-8 text; the program takes what code page 1252 has.
typed() { LC_ALL=C.UTF-8 xdotool type --delay 40 "$1"; }

open_settings() {
    start /c
    wait_windows 1 || fail "no settings dialog: $(tail -1 "$WORK/out.log")"
    SETTINGS=$(app_window)
    focus "$SETTINGS"
}
# Alt+S in the settings; the change-password dialog is the new window.
open_change_password() {
    focus "$SETTINGS"
    keys alt+s
    wait_windows 2 || fail "Alt+S opened no change-password dialog"
    CHANGE=$(app_window)
    [ "$(xdotool getwindowname "$CHANGE")" = "Change Password" ] ||
        fail "the new window is '$(xdotool getwindowname "$CHANGE")', not the change-password dialog"
    focus "$CHANGE"
}
# Clicks the middle of a control of window $1, whose client area is $2 x $3
# dialog units; the control's rectangle follows (x, y, width, height).
click_control() {
    local w h
    read -r w h <<<"$(xdotool getwindowgeometry "$1" | awk '/Geometry:/ { sub("x", " ", $2); print $2 }')"
    xdotool mousemove --sync --window "$1" $(((2 * $4 + $6) * w / (2 * $2))) $(((2 * $5 + $7) * h / (2 * $3))) click 1
}
click_settings() { click_control "$SETTINGS" 187 212 "$@"; }
click_change() { click_control "$CHANGE" 174 79 "$@"; }

# Key $3 on a message box that the last command must have shown.
dismiss_box() {
    wait_windows 3 || fail "$1 showed no message box"
    local box
    box=$(app_window)
    [ "$(xdotool getwindowname "$box")" = "Change Password" ] ||
        fail "the box after $1 is captioned '$(xdotool getwindowname "$box")'"
    snap "box-$2"
    focus "$box"
    keys "$3"
    wait_windows 2 || fail "$3 did not dismiss the box after $1"
    focus "$CHANGE"
}
# The help viewer is the newest of three windows after $1.
expect_help() {
    wait_windows 3 || fail "$1 opened no help viewer"
    local name
    name=$(xdotool getwindowname "$(app_window)")
    case $name in
    Help*) ;;
    *) fail "the window after $1 is '$name', not the help viewer" ;;
    esac
}
# Esc in the settings: the dialog ends with 1 and writes no settings.
cancel_settings() {
    focus "$SETTINGS"
    keys Escape
    wait_end 3 || fail "Esc did not end the settings"
    [ "$CODE" = 1 ] || fail "exit code $CODE after the settings, not 1"
}

# The value of a key in a section of control.ini, or "absent".
ini_value() {
    awk -v section="[$2]" -v key="$3" '
        /^\[/ { inside = ($0 == section) }
        inside && index($0, key "=") == 1 { print substr($0, length(key) + 2); found = 1; exit }
        END { if (!found) print "absent" }' "$1"
}
stored() { ini_value "$INI" ScreenSaver Password; }
# What our encoder stores for a text, in a profile of its own.
encoding_of() {
    local dir="$WORK/encoded"
    rm -rf "$dir" && mkdir -p "$dir/wubrix"
    XDG_CONFIG_HOME=$dir store_password "$1" || fail "the encoder helper failed on '$1'"
    ini_value "$dir/wubrix/control.ini" ScreenSaver Password
}

# Starts the saver, opens the prompt with a key, types $1 and Enter: the
# saver must end with 0. $2 says what was typed, $3 names the screenshot.
unlock_saver() {
    start_saver
    keys a
    wait_for dialog_up 5 || fail "a key showed no password prompt"
    alive || fail "a protected saver ended without asking"
    snap "$3"
    [ -z "$1" ] || typed "$1"
    keys Return
    wait_end 3 || fail "the prompt did not accept $2"
    [ "$CODE" = 0 ] || fail "exit code $CODE after $2, not 0"
}

start_x 1024x768
fresh_profile </dev/null
# The letters outside the US keymap that the dialog is given.
bind_keysyms "ccedilla Ccedilla" "agrave Agrave" "U0140 U013F" "dead_acute dead_acute"

# Setting a password. In set mode Enter chooses Cancel until the new field
# holds text; a retyping in other letter case is accepted.
open_settings
snap settings
keys alt+p
open_change_password
snap set-mode
keys Return
wait_windows 1 || fail "Enter in an empty set-mode dialog did not choose Cancel"
[ ! -e "$INI" ] || fail "Cancel in the change-password dialog wrote control.ini"
open_change_password
typed Tiger7
snap set-mode-typed
keys Tab
typed TIGER7
keys Return
wait_windows 1 || fail "a new password and its retyping did not end the dialog"
snap settings-after-set
# The focus is on OK now.
focus "$SETTINGS"
keys Return
wait_end 3 || fail "Enter after the change-password dialog did not end the settings"
[ "$CODE" = 1 ] || fail "exit code $CODE after OK, not 1"
[ -f "$INI" ] || fail "no control.ini after a password was set"
want=$(encoding_of Tiger7)
[ "$(stored)" = "$want" ] || fail "stored password '$(stored)' is not the encoding '$want'"
grep -aqi tiger7 "$INI" && fail "the password was stored as typed"
{
    printf '[ScreenSaver.Wubrix]\nSpeed=3\nPWProtected=1\n'
    printf '%s=1\n' Bass Drums Wubrix Guitar Keyboard Names
} >"$WORK/want-settings"
awk '/^\[/ { inside = ($0 == "[ScreenSaver.Wubrix]") } inside && NF' "$INI" >"$WORK/got-settings"
cmp -s "$WORK/got-settings" "$WORK/want-settings" ||
    fail "settings written are '$(tr '\n' ' ' <"$WORK/got-settings")'"

# The password in other letter case ends the protected saver.
unlock_saver tIGER7 "the password in other letter case" prompt-set

# Change mode: a wrong old password, then a mismatched retyping, each leave
# the stored password alone. After the first the three fields are empty and
# the focus is in the old one; after the second the old field keeps its
# text and the focus is in the new one, so the next try goes through. Its
# letters outside code page 1252 are dropped as typed, and accented ones
# count without regard to case.
# Cancelling the settings afterwards keeps what the dialog wrote.
open_settings
open_change_password
snap change-mode
typed wrong
snap change-mode-typed
keys Tab
typed new1
keys Tab
typed new1
keys Return
dismiss_box "a wrong old password" wrong-old Return
[ "$(stored)" = "$want" ] || fail "a wrong old password changed the stored password"
snap change-mode-after-wrong-old
typed tiger7
keys Tab
typed abc
keys Tab
typed abd
keys Return
dismiss_box "a mismatched retyping" mismatch Escape
[ "$(stored)" = "$want" ] || fail "a mismatched retyping changed the stored password"
snap change-mode-after-mismatch
typed 'Ŀçà'
keys Tab
typed 'ÇÀ'
keys Return
wait_windows 1 || fail "the try after a mismatch did not end the dialog"
cancel_settings
want=$(encoding_of 'çà')
[ "$(stored)" = "$want" ] || fail "the stored password '$(stored)' is not the encoding of the try after a mismatch"

# Clearing: the right old password with both new fields empty.
open_settings
open_change_password
typed 'Çà'
keys Return
wait_windows 1 || fail "the right old password with empty new fields did not end the dialog"
cancel_settings
[ "$(stored)" = "" ] || fail "the stored password is '$(stored)', not cleared"
[ "$(ini_value "$INI" ScreenSaver.Wubrix PWProtected)" = 1 ] || fail "PWProtected changed"

unlock_saver "" "an empty entry with the password cleared" prompt-cleared

# Help: the Help button and F1 each open the viewer; ending the dialog by
# Esc, and by OK, closes it. The labels' mnemonics reach the fields, and the
# 21st character typed in a field is lost.
open_settings
open_change_password
keys alt+h
expect_help Alt+H
snap help
focus "$CHANGE"
keys Escape
wait_windows 1 || fail "Esc in the change-password dialog left $(windows | wc -l) windows"
open_change_password
keys F1
expect_help F1
focus "$CHANGE"
keys alt+r
typed ABCDEFGHIJKLMNOPQRSTUVWXY
keys alt+n
typed abcdefghijklmnopqrstuvwxy
keys Return
wait_windows 1 || fail "OK in the change-password dialog left $(windows | wc -l) windows"
cancel_settings
[ "$(stored)" = "$(encoding_of abcdefghijklmnopqrst)" ] ||
    fail "the stored password '$(stored)' is not the encoding of the first 20 characters typed"

# The same by the mouse: "Set Password..." follows the check box, a click on
# it while disabled does nothing, and the buttons of the change-password
# dialog answer clicks.
open_settings
click_settings 4 105 78 10    # "&Password Protected", now cleared
click_settings 110 101 66 16  # "&Set Password...", disabled
wait_for shows_windows 0.5 2 && fail "a click on the disabled Set Password button opened a window"
click_settings 4 105 78 10    # "&Password Protected", checked again
click_settings 110 101 66 16  # "&Set Password..."
wait_windows 2 || fail "a click on Set Password opened no change-password dialog"
CHANGE=$(app_window)
click_change 64 59 40 14      # "&Help"
expect_help "a click on Help"
click_change 124 59 40 14     # "Cancel"
wait_windows 1 || fail "a click on Cancel left $(windows | wc -l) windows"
click_settings 109 50 68 15   # OK
wait_end 3 || fail "a click on OK did not end the settings"
[ "$CODE" = 1 ] || fail "exit code $CODE after a click on OK, not 1"
[ "$(ini_value "$INI" ScreenSaver.Wubrix PWProtected)" = 1 ] || fail "PWProtected is not 1 after two clicks"

# The keypad and a dead key, in a locale whose compose table has it.
xdotool key Num_Lock
LC_ALL=C.UTF-8 open_settings
open_change_password
typed abcdefghijklmnopqrst
keys Tab KP_1 KP_2 dead_acute e Tab 1 2 dead_acute e Return
wait_windows 1 || fail "the keypad's digits and a dead key's letter did not end the dialog"
xdotool key Num_Lock
cancel_settings
[ "$(stored)" = "$(encoding_of '12é')" ] ||
    fail "the stored password '$(stored)' is not the encoding of the keypad's 12 and a dead key's é"

echo "PASS: change-password dialog"
