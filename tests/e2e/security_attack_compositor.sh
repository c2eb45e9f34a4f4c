#!/usr/bin/env bash
# A protected saver on a server with Composite, against a client that sets
# out to show its own window over the lock (the attacker of
# tests/e2e/attacker.c): a window inside the compositing overlay raised
# every 20 ms shows in at most one of six screenshots; under picom a window
# raised every 1 ms bares the desktop in at most one of six shots and leaves the prompt whole once
# it has gone, and the cover moved away bares it in at most one. Where xsecurelock is installed each attack also runs
# against it, and its figures are printed beside the saver's.
. "$(dirname "$0")/../support/e2e_fixture.bash" "$1"
. "$(dirname "$0")/../support/attack_fixture.bash"
need picom
echo "locker       attack                                                     result"
start_x 1024x768
xsetroot -solid '#123456'
fresh_profile <<<$'[ScreenSaver.Wubrix]\nPWProtected=1'
shots_row "Composite: a window in the overlay raised every 20 ms" overlay 3 20
kill "$XVFB_PID"; wait "$XVFB_PID" 2>/dev/null

# The navy of the prompt's caption and frame, counted on the screen; the
# one figure shown (Wubrix) has a single navy pixel, which the prompt may
# hide.
prompt_navy() { shot "$WORK/prompt.png" && count_colour "$WORK/prompt.png" '#000080'; }
prompt_whole() {
    local navy
    navy=$(prompt_navy) || return 1
    [ $((navy - NAVY)) -le 1 ] && [ $((NAVY - navy)) -le 1 ] && [ "$(count_colour "$WORK/prompt.png" '#2468ac')" = 0 ]
}
# Under picom, which paints the screen through the overlay's children, a
# window raised above the lock every 1 ms: how often it shows depends on
# how fast the saver answers (bench/attacks measures it); what must hold
# is that the saver draws again what picom painted over it, so that once
# the attacker is gone the prompt is whole again.
overpaint_row() {
    local locker
    for locker in "${LOCKERS[@]}"; do
        start_locker "$locker"
        if [ "$locker" = wubrix ]; then
            xdotool key a
            wait_for dialog_up 5 || fail "picom: no prompt after a key"
            NAVY=$(prompt_navy)
        fi
        attack_shots raise 3 1
        report "$locker" "picom: a window raised every 1 ms" "attacker's window in $SHOWN of 6 shots, the desktop in $BARED ($DESKTOP pixels)"
        if [ "$locker" = wubrix ]; then
            [ "$BARED" -le 1 ] || fail "picom: the desktop showed in $BARED of 6 shots ($DESKTOP pixels)"
            wait_for prompt_whole 3 || fail "picom: the prompt is not whole again after the attack" \
                "($(prompt_navy) navy pixels, $NAVY before; $(count_colour "$WORK/prompt.png" '#2468ac') of the attacker's)"
        fi
        stop_locker
    done
}

start_x 1024x768
xsetroot -solid '#123456'
fresh_profile <<<$'[ScreenSaver.Wubrix]\nPWProtected=1\nBass=0\nDrums=0\nGuitar=0\nKeyboard=0\nNames=0\nWubrix=1'
spawn picom --backend xrender
PICOM=$LAST
picom_up() { "$ATTACKER" composited; }
wait_for picom_up 5 || fail "picom did not start"
overpaint_row
shots_row "picom: the cover moved to 5000,5000" move
kill "$PICOM"; wait "$PICOM" 2>/dev/null

echo "PASS: the lock holds on a composited server"
