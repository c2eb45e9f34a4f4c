#!/usr/bin/env bash
# The saver proper (the guardian's child, which draws and asks) crashed,
# killed or stopped while locked: idle, with the prompt up, and with half
# the password typed. The screen stays covered all along (screenshots for
# 1.5 s after the signal show no desktop pixel), the keys typed meanwhile
# reach no other client (a focused window of another client counts
# them), the guardian says what happened to its child, a new child shows
# the band (or its prompt, when the keys typed came after it), and the
# password still unlocks with 0. A stopped child is
# found out by the input it leaves unanswered.
. "$(dirname "$0")/../support/e2e_fixture.bash" "$1"
. "$(dirname "$0")/../support/attack_fixture.bash"
build_probe

now_ms() { date +%s%3N; }
saver_child() { pgrep -P "$PID" -x wubrix; }
has_child() { [ -n "$(saver_child)" ]; }
# A child other than $1 runs and draws: the band, or its prompt when the
# keys typed after the signal reached it.
band_back() {
    local child
    child=$(saver_child)
    [ -n "$child" ] && [ "$child" != "$1" ] && shot "$WORK/back.png" && [ "$(drawn_box "$WORK/back.png")" != none ]
}
# Screenshots for $1 seconds: none shows the desktop.
stays_covered() {
    local end=$(($(now_ms) + ${1%.*}000 + ${1#*.}00)) shots=0 desktop
    while [ "$(now_ms)" -lt "$end" ]; do
        shot "$WORK/gap.png" || return 1
        desktop=$(count_colour "$WORK/gap.png" '#123456')
        [ "$desktop" = 0 ] || { echo "desktop shown: $desktop pixels after $shots shots"; return 1; }
        shots=$((shots + 1))
    done
    echo "$shots shots"
}

start_x 1024x768
xsetroot -solid '#123456'
echo "signal  state          result"
for signal in SEGV KILL STOP; do
    for state in idle prompt half; do
        protected_profile Secret
        start_locker wubrix
        wait_for has_child 5 || fail "$signal $state: the guardian started no saver"
        wait_for one_figure_in 5 shot "$WORK/screen.png" || fail "$signal $state: no band"
        child=$(saver_child)
        case $state in
        prompt | half)
            xdotool key a
            wait_for dialog_up 5 || fail "$signal $state: no prompt after a key"
            ;;
        esac
        [ "$state" = half ] && xdotool type --delay 40 Sec
        "$PROBE" watch 2.5 >"$WORK/watch.out" 2>"$WORK/watch.err" &
        watcher=$!
        wait_for grep 5 -q watching "$WORK/watch.err" || fail "$signal $state: the probe did not start"
        kill -"$signal" "$child"
        # Typed at once: handed to a stopped child (which does not answer),
        # or to nobody while no child runs.
        xdotool type --delay 40 xyz
        covered=$(stays_covered 1.5) || fail "$signal $state: $covered"
        wait_for band_back 5 "$child" || fail "$signal $state: no new saver showed the band: $(cat "$WORK/out.log")"
        wait "$watcher"
        read -r _ keys _ buttons _ kgrabs _ pgrabs <"$WORK/watch.out"
        [ "$keys" = 0 ] || fail "$signal $state: $keys keys reached another client"
        [ "$kgrabs" = 0 ] && [ "$pgrabs" = 0 ] || fail "$signal $state: another client took the input: $(cat "$WORK/watch.out")"
        grep -q "wubrix: the saver .*another starts" "$WORK/out.log" ||
            fail "$signal $state: the guardian did not say what happened: $(cat "$WORK/out.log")"
        [ "$signal" = STOP ] && { ended "$child" || fail "the stopped saver was not ended"; }
        # The keys typed after the signal may come to the new saver.
        if wait_for dialog_up 1; then
            xdotool key Escape
            wait_for no_dialog 5 || fail "$signal $state: Esc did not close the new saver's prompt"
        fi
        xdotool key a
        wait_for dialog_up 5 || fail "$signal $state: no prompt from the new saver"
        xdotool type --delay 40 Secret
        xdotool key Return
        wait_end 5 || fail "$signal $state: the password did not unlock"
        [ "$CODE" = 0 ] || fail "$signal $state: the unlocked guardian ended with $CODE"
        printf '%-7s %-14s %s\n' "$signal" "$state" "covered ($covered), a new saver drew, 0 keys elsewhere, unlocked with 0"
    done
done
echo "PASS: the lock outlives its saver's crash, kill and stop"
