# What every end-to-end fixture needs: an X server of its own, a fresh
# profile folder and a wait on a condition. Sourced by the fixtures, which
# set WORK and fail first.

# An Xvfb of its own with the given screen size; sets XVFB_PID and DISPLAY.
# The server picks a free display number and reports it, so parallel runs
# never race for one. -noreset: an X server resets when its last client
# leaves, which puts the pointer back in the middle of the screen and drops
# xset's settings, so what a test set up before starting the program would
# not stay as it left it.
start_xvfb() {
    Xvfb -displayfd 3 -noreset -screen 0 "${1}x24" -nolisten tcp 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
    XVFB_PID=$!
    local i
    for i in $(seq 100); do [ -s "$WORK/display" ] && break; sleep 0.05; done
    [ -s "$WORK/display" ] || fail "Xvfb did not start: $(tail -1 "$WORK/xvfb.log")"
    export DISPLAY=":$(head -1 "$WORK/display")"
}

# The profile lives in a folder of its own; control.ini from stdin when
# some text is given.
fresh_profile() {
    export XDG_CONFIG_HOME="$WORK/config" HOME="$WORK/home"
    INI="$XDG_CONFIG_HOME/wubrix/control.ini"
    rm -rf "$XDG_CONFIG_HOME"
    mkdir -p "$XDG_CONFIG_HOME/wubrix" "$HOME"
    local text
    text=$(cat)
    [ -z "$text" ] || printf '%s\n' "$text" >"$INI"
}

# Waits up to $2 seconds for command $1 (a function) to succeed.
wait_for() {
    local i
    for i in $(seq $(($2 * 10))); do "$1" && return 0; sleep 0.1; done
    return 1
}
