#!/usr/bin/env bash
# The cover holds against what other clients and the desktop do to it: a
# window mapped above it (override-redirect, or managed) is covered again;
# the cover unmapped or destroyed by another client comes back, the X
# errors that follow do not end the saver, and the keys still reach it; a
# screen that grows is covered at its new size; a protected saver that
# cannot take the keyboard within 3 s removes its cover and ends with 3; a
# flood of keys is worked through with memory flat; the pointer nudge of a
# click reaches the server before the program ends.
. "$(dirname "$0")/../support/e2e_fixture.bash" "$1"
build_probe

# The desktop's colour shows nowhere on the screen.
covered() {
    shot "$WORK/screen.png" && [ "$(count_colour "$WORK/screen.png" '#123456')" = 0 ] &&
        [ "$(count_colour "$WORK/screen.png" '#ff00ff')" = 0 ]
}
uncovered() { shot "$WORK/screen.png" && [ "$(count_colour "$WORK/screen.png" '#123456')" != 0 ]; }
cover() { xdotool search --onlyvisible --pid "$PID" 2>/dev/null | tail -1; }
has_cover() { [ -n "$(cover)" ]; }
# A key ends the unprotected saver with 0.
key_ends() {
    xdotool key a
    wait_end 3 || fail "$1: a key did not end the saver"
    [ "$CODE" = 0 ] || fail "$1: exit code $CODE"
}
new_saver() {
    start /s
    wait_for covered 3 || fail "$1: the saver did not cover the screen"
}

# What another client does to the cover, and what must hold after it: on
# a server without Composite (the cover raises itself) and with it (the
# surface is in the compositing overlay).
other_clients() {
    local kind action
    for kind in override managed; do
        new_saver "$1, window above ($kind)"
        "$PROBE" window "$kind" 30 >"$WORK/window.id" &
        HOLDER=$!
        wait_for covered 3 || fail "$1: a $kind window mapped above the saver stayed visible:" \
            "$(count_colour "$WORK/screen.png" '#ff00ff') magenta pixels; $(xwininfo -root -children | tail -3)"
        alive || fail "$1: the saver ended when a $kind window was mapped"
        key_ends "$1, window above ($kind)"
        kill "$HOLDER"; wait "$HOLDER" 2>/dev/null
    done
    for action in windowunmap windowclose; do
        new_saver "$1, $action"
        wait_for has_cover 3 || fail "$1, $action: the saver's window is not found"
        xdotool "$action" "$(cover)"
        wait_for has_cover 3 || fail "$1, $action: the cover did not come back"
        wait_for covered 3 || fail "$1, $action: the desktop stayed visible"
        alive || fail "$1, $action: the saver ended: $(tail -1 "$WORK/out.log")"
        key_ends "$1, $action"
    done
    grep -q "X error ignored" "$WORK/out.log" || fail "$1: the destroyed cover caused no X error to survive"
}
fresh_profile </dev/null
start_x 1024x768 -extension Composite
xsetroot -solid '#123456'
other_clients "without Composite"
kill "$XVFB_PID"; wait "$XVFB_PID" 2>/dev/null

# The server's largest size is the one it starts with: it starts at the
# size the screen grows to, and shrinks to 1024x768 at once.
start_x 1920x1080
screen_is() { xdpyinfo 2>/dev/null | grep -q "dimensions: *$1 pixels"; }
small_mode() {
    xrandr --newmode small 0 1024 0 0 0 768 0 0 0 2>/dev/null
    xrandr --addmode screen small 2>/dev/null
    xrandr 2>/dev/null | grep -q '^ *small '
}
shrunk() { xrandr --output screen --mode small 2>/dev/null; screen_is 1024x768; }
wait_for small_mode 3
wait_for shrunk 3 || fail "xrandr could not set the screen to 1024x768: $(xrandr 2>&1 | head -3)"
xsetroot -solid '#123456'
: >"$WORK/out.log"
other_clients "with Composite"

# The screen grows while the saver runs.
new_saver "screen growth"
grown() { xrandr --output screen --mode 1920x1080 2>/dev/null; screen_is 1920x1080; }
wait_for grown 3 || fail "xrandr could not grow the screen"
wait_for covered 3 || fail "the grown screen is not covered"
key_ends "screen growth"

# The pointer nudge of a click reaches the server as the saver ends.
xdotool mousemove 500 400
new_saver "pointer nudge"
xdotool click 1
wait_end 3 || fail "a click did not end the saver"
eval "$(xdotool getmouselocation --shell)"
[ "$X $Y" = "501 399" ] || fail "after a click at (500,400) the pointer is at ($X,$Y)"

# A protected saver whose keyboard another client holds is no lock.
fresh_profile <<'INI'
[ScreenSaver.Wubrix]
PWProtected=1
INI
"$PROBE" hold 8 >"$WORK/hold.out" &
HOLDER=$!
wait_for_held() { [ "$(cat "$WORK/hold.out")" = held ]; }
wait_for wait_for_held 3 || fail "the holding client could not grab"
: >"$WORK/out.log"
start /s
wait_end 6 || fail "the protected saver without the keyboard still runs"
[ "$CODE" = 3 ] || fail "the protected saver without the keyboard ended with $CODE, not 3"
grep -q "another program holds the keyboard and the pointer; the screen is not locked" "$WORK/out.log" ||
    fail "the saver did not say why: $(cat "$WORK/out.log")"
uncovered || fail "the cover stayed after the saver gave up"
kill "$HOLDER"; wait "$HOLDER" 2>/dev/null

# Floods of keys with Returns among them (wrong passwords, the notice, the
# prompt again) are worked through in seconds, with memory flat: a flood
# three times as long leaves the peak about where the first one left it
# (input held for every event would add some 15 MB).
store_password Secret || fail "cannot store the password"
new_saver "key flood"
xdotool key a
wait_for dialog_up 3 || fail "the prompt did not come up"
rss_peak() { awk '/VmHWM/ {print $2}' "/proc/$PID/status"; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$PID/stat"; }
# Worked through: the saver's CPU time stops growing.
settled() {
    sleep 0.5
    local now
    now=$(cpu_ticks)
    [ $((now - LAST)) -le 10 ] && return 0
    LAST=$now
    return 1
}
flood() {
    "$PROBE" flood "$1" || fail "the flood could not be sent"
    LAST=$(cpu_ticks)
    wait_for settled 20 || fail "the saver was still busy with $1 keys after 20 s"
    alive || fail "the protected saver ended in the flood"
}
flood 10000
first=$(rss_peak)
flood 30000
second=$(rss_peak)
[ $((second - first)) -lt 4096 ] || fail "the peak RSS grew from $first to $second kB in the longer flood"
kill -TERM "$PID"
wait_end 2 || fail "the saver did not end on SIGTERM"
echo "PASS: the cover holds (peak RSS $first kB after 10,000 keys, $second kB after 30,000 more)"
