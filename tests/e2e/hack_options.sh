#!/usr/bin/env bash
# wubrix-hack with the options every hack takes and with settings of its
# own: in a window of its own, -geometry places and sizes it, the window
# names its process (_NET_WM_PID, with WM_CLIENT_MACHINE) and q or Escape
# ends it with 0; -display names the display; the speed and the figures
# given take the place of the profile's for the run and leave the profile
# as it was; -fps draws the frame rate and the load in the bottom left
# corner.
. "$(dirname "$0")/../support/e2e_fixture.bash" "$1"
need import
need xprop
start_x 800x600
bass_only_profile
cp "$INI" "$WORK/profile.before"

own_window() { OWN=$(xdotool search --name '^wubrix-hack$' 2>/dev/null | head -1); [ -n "$OWN" ]; }
# The window's picture is black but for what is drawn within the box
# "W H X Y" at most: BOX is what is drawn.
drawn_within() {
    local max_w=$1 max_h=$2 min_x=${3:-0} min_y=${4:-0} w h x y
    shot "$WORK/w.png" "$OWN" || return 1
    BOX=$(drawn_box "$WORK/w.png")
    [ "$BOX" != none ] || return 1
    read -r w h x y <<<"$BOX"
    [ "$w" -le "$max_w" ] && [ "$h" -le "$max_h" ] && [ "$x" -ge "$min_x" ] && [ "$y" -ge "$min_y" ]
}

# -geometry, _NET_WM_PID, q; the display by -display alone; the names
# figure (49 x 49) alone, given over the profile's bass player.
for key in q Escape; do
    env -u DISPLAY "$HACK" -window -display "$DISPLAY" -geometry 300x200+40+30 -no-bass --names >>"$WORK/out.log" 2>&1 &
    PID=$!
    BG_PIDS+=("$PID")
    wait_for own_window 5 || fail "-window made no window: $(cat "$WORK/out.log")"
    eval "$(xdotool getwindowgeometry --shell "$OWN")"
    [ "$WIDTH x $HEIGHT at $X,$Y" = "300 x 200 at 40,30" ] ||
        fail "-geometry 300x200+40+30 gave $WIDTH x $HEIGHT at $X,$Y"
    [ "$(xprop -id "$OWN" _NET_WM_PID)" = "_NET_WM_PID(CARDINAL) = $PID" ] ||
        fail "the window does not name its process: $(xprop -id "$OWN" _NET_WM_PID)"
    xprop -id "$OWN" WM_CLIENT_MACHINE | grep -q '= "' || fail "the window names no host"
    wait_for drawn_within 3 49 49 || fail "not the names figure alone: $BOX"
    # A host reads the keys of its window; the hack reads those of its own.
    focus "$OWN" || fail "cannot give the hack's window the focus"
    xdotool key "$key"
    wait_end 3 || fail "$key did not end the hack in its own window"
    [ "$CODE" = 0 ] || fail "exit code $CODE after $key"
done
cmp -s "$INI" "$WORK/profile.before" || fail "the hack's options changed the profile"

# Other keys do not end it; without options the profile's bass player.
spawn "$HACK" -window
PID=$LAST
wait_for own_window 5 || fail "-window made no window"
wait_for drawn_within 3 38 47 || fail "not the bass player alone: $BOX"
focus "$OWN" || fail "cannot give the hack's window the focus"
xdotool key a Return space
keeps_running 0.5 || fail "a key other than q or Escape ended the hack"
kill -TERM "$PID"
wait_end 3 && ended_by_sigterm || fail "the hack did not end by SIGTERM"

# -fps: two lines in white in the bottom left corner, 10 pixels in, once
# the first second is measured; looked for while no figure passes there.
spawn "$HACK" -window -geometry 400x300 -fps -speed 5
PID=$LAST
wait_for own_window 5 || fail "-window made no window"
two_lines() {
    shot "$WORK/w.png" "$OWN" || return 1
    convert "$WORK/w.png" -crop 200x80+0+220 +repage "$WORK/corner.png" || return 1
    BOX=$(drawn_box "$WORK/corner.png")
    local w h x
    read -r w h x _ <<<"$BOX"
    [ "$w" != none ] && [ "$x" -ge 10 ] && [ "$x" -le 12 ] && [ "$w" -ge 60 ] && [ "$w" -le 130 ] && [ "$h" -ge 20 ] && [ "$h" -le 40 ] &&
        [ "$(count_colour "$WORK/corner.png" '#ffffff')" -gt 50 ]
}
wait_for two_lines 10 || fail "-fps drew no frame rate in the bottom left corner: $BOX"
kill -TERM "$PID"
wait_end 3 && ended_by_sigterm || fail "the hack with -fps did not end by SIGTERM"
echo "PASS: wubrix-hack's options"
