#!/usr/bin/env bash
# A protected saver against a client that draws on the saver's own windows
# (the attacker of tests/e2e/attacker.c), on a server without Composite and
# under picom, with the password prompt up: a #2468ac square filled every
# 20 ms with the attacker's own GC, or the window's background made that
# colour and the square cleared to it, shows in at most one of six
# screenshots; one square drawn once is gone again without a tick of the
# attack; and once the attacker has stopped, none of its colour is left and
# the prompt is whole.
. "$(dirname "$0")/../support/e2e_fixture.bash" "$1"
. "$(dirname "$0")/../support/attack_fixture.bash"
need picom
LOCKERS=(wubrix)  # xsecurelock's windows are drawn by children of its own

# The navy of the prompt's caption and frame, counted on the screen; the
# one figure shown (Wubrix) has a single navy pixel, which the prompt may
# hide.
prompt_navy() { shot "$WORK/prompt.png" && count_colour "$WORK/prompt.png" '#000080'; }
clean_prompt() {
    local navy
    navy=$(prompt_navy) || return 1
    [ "$(count_colour "$WORK/prompt.png" '#2468ac')" = 0 ] && [ $((navy - NAVY)) -le 1 ] && [ $((NAVY - navy)) -le 1 ]
}
attacker_gone() { [ "$(count_colour "$WORK/prompt.png" '#2468ac')" = 0 ]; }

drawing_rows() {  # $1: the server's name
    local how
    for how in paint background; do
        start_locker wubrix
        xdotool key a
        wait_for dialog_up 5 || fail "$1: no prompt after a key"
        NAVY=$(prompt_navy)
        # One square: put right as soon as it is reported.
        "$ATTACKER" "$how" 0.001 1 2>"$WORK/attack.err"
        wait_for clean_prompt 3 || fail "$1, $how once: the attacker's drawing stayed" \
            "($(count_colour "$WORK/prompt.png" '#2468ac') pixels of it)"
        attack_shots "$how" 3 20
        report wubrix "$1: $how every 20 ms" \
            "attacker's colour in $SHOWN of 6 shots, the desktop in $BARED"
        alive || fail "$1, $how: the saver ended: $(cat "$WORK/out.log")"
        [ "$SHOWN" -le 1 ] || fail "$1, $how: the attacker's colour showed in $SHOWN of 6 shots"
        [ "$BARED" = 0 ] || fail "$1, $how: the desktop showed in $BARED of 6 shots"
        wait_for clean_prompt 3 || fail "$1, $how: the prompt is not whole after the attack" \
            "($(count_colour "$WORK/prompt.png" '#2468ac') pixels of the attacker's colour)"
        stop_locker
    done
}

echo "locker       attack                                                     result"
fresh_profile <<<$'[ScreenSaver.Wubrix]\nPWProtected=1\nBass=0\nDrums=0\nGuitar=0\nKeyboard=0\nNames=0\nWubrix=1'
start_x 1024x768 -extension Composite
xsetroot -solid '#123456'
drawing_rows "no Composite"
kill "$XVFB_PID"; wait "$XVFB_PID" 2>/dev/null

start_x 1024x768
xsetroot -solid '#123456'
spawn picom --backend xrender
PICOM=$LAST
picom_up() { "$ATTACKER" composited; }
wait_for picom_up 5 || fail "picom did not start"
drawing_rows picom
kill "$PICOM"; wait "$PICOM" 2>/dev/null

echo "PASS: the saver puts right what another client draws on its windows"
