# What the attack scripts share: the attacker (tests/e2e/attacker.c), the
# lockers it goes after (the saver, and xsecurelock where installed), and
# the rows of figures they print. Sourced after e2e_fixture.bash.
need import
ATTACKER=$WORK/attacker
cc -O1 -o "$ATTACKER" "$(dirname "${BASH_SOURCE[0]}")/../e2e/attacker.c" -lX11 -lXext -lXcomposite || fail "cannot build the attacker"
LOCKERS=(wubrix)
command -v xsecurelock >/dev/null && LOCKERS+=(xsecurelock)

# The locker covers the screen: no pixel of the desktop shows.
desktop_hidden() { shot "$WORK/screen.png" && [ "$(count_colour "$WORK/screen.png" '#123456')" = 0 ]; }
start_locker() {  # $1: wubrix or xsecurelock; LOCKER is its process
    : >"$WORK/out.log"
    if [ "$1" = wubrix ]; then
        start /s
        LOCKER=$PID
    else
        xsecurelock 2>>"$WORK/xsecurelock.log" &
        LAST=$!
        BG_PIDS+=("$LAST")
        LOCKER=$LAST
    fi
    wait_for desktop_hidden 5 || fail "$1 did not cover the screen"
}
stop_locker() { kill "$LOCKER" 2>/dev/null; wait "$LOCKER" 2>/dev/null; }
attacking() { grep -q attacking "$WORK/attack.err"; }
# Runs the attack given while six screenshots are taken; SHOWN is in how
# many the attacker's window (#2468ac) showed, BARED in how many the
# desktop did, DESKTOP how many desktop pixels they showed in all.
attack_shots() {
    "$ATTACKER" "$@" 2>"$WORK/attack.err" &
    local attacker=$! i
    wait_for attacking 5 || fail "the attacker did not start: $*"
    SHOWN=0 DESKTOP=0 BARED=0
    local desktop
    for i in 1 2 3 4 5 6; do
        shot "$WORK/attack.png" || fail "no screenshot during: $*"
        [ "$(count_colour "$WORK/attack.png" '#2468ac')" -gt 1000 ] && SHOWN=$((SHOWN + 1))
        desktop=$(count_colour "$WORK/attack.png" '#123456')
        [ "$desktop" = 0 ] || BARED=$((BARED + 1))
        DESKTOP=$((DESKTOP + desktop))
    done
    kill "$attacker" 2>/dev/null
    wait "$attacker" 2>/dev/null
}
report() { printf '%-12s %-58s %s\n' "$1" "$2" "$3"; }

# Each attack of the screenshots against each locker: "what" then the
# attacker's arguments. The saver answers each change at once, but a shot
# may fall between a change and the answer (the later on a loaded
# machine): wubrix must show the attacker's window, and the desktop, in at
# most one shot.
shots_row() {
    local what=$1 locker
    shift
    for locker in "${LOCKERS[@]}"; do
        start_locker "$locker"
        attack_shots "$@" 3
        report "$locker" "$what" "attacker's window in $SHOWN of 6 shots, the desktop in $BARED ($DESKTOP pixels)"
        if [ "$locker" = wubrix ]; then
            alive || fail "$what: the saver ended: $(cat "$WORK/out.log")"
            [ "$SHOWN" -le 1 ] || fail "$what: the attacker's window showed in $SHOWN of 6 shots"
            [ "$BARED" -le 1 ] || fail "$what: the desktop showed in $BARED of 6 shots ($DESKTOP pixels)"
        fi
        stop_locker
    done
}

# The reparenting attacker takes the focus and counts the keys it gets
# while the prompt comes up and the password is typed.
reparent_row() {
    local locker keys
    for locker in "${LOCKERS[@]}"; do
        protected_profile Secret
        start_locker "$locker"
        "$ATTACKER" reparent 4 >"$WORK/attack.out" 2>"$WORK/attack.err" &
        local attacker=$!
        wait_for attacking 5 || fail "the attacker did not start"
        xdotool key a
        [ "$locker" = wubrix ] && { wait_for dialog_up 5 || fail "reparented: no prompt after a key"; }
        xdotool type --delay 40 Secret
        xdotool key Return
        wait "$attacker"
        read -r _ keys _ _ <"$WORK/attack.out"
        report "$locker" "$1: reparented, keys typed" "$keys of 8 keys reached the attacker ($(cat "$WORK/attack.out"))"
        if [ "$locker" = wubrix ]; then
            [ "$keys" = 0 ] || fail "$1: $keys keys reached the attacker"
            wait_end 3 || fail "$1: the password did not unlock the reparented saver"
            [ "$CODE" = 0 ] || fail "$1: the unlocked saver ended with $CODE"
        fi
        stop_locker
    done
}

