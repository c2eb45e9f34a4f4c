#!/usr/bin/env bash
# The program on KDE's compositor, kwin, nested in the test's Xvfb with two
# outputs side by side (a window each): the saver covers both outputs,
# over a window on each, and ends as it should, and the settings live
# through the change-password dialog, both as dialogs of their own size,
# and get the keyboard back after it. Skipped where kwin is not installed:
# it is no package of the test list (it brings most of KDE's libraries).
. "$(dirname "$0")/../support/e2e_fixture.bash" "$1"
. "$(dirname "$0")/../support/wayland_desktop.bash"

optional kwin_wayland
optional dbus-daemon
optional weston-flower
OUTPUTS=2 OUTPUT_WIDTH=800
start_x 1600x600
fresh_profile </dev/null
take_references
SOCKET=wubrix-kwin
# kwin_wayland carries a file capability, which stops its exec where the
# process may not gain it (a container); a copy carries none.
cp "$(command -v kwin_wayland)" "$WORK/kwin_wayland" || fail "cannot copy kwin_wayland"
start_session_bus
# Without its own lock screen, which comes up on idle too (and, with no
# logind here, can never be unlocked).
spawn "$WORK/kwin_wayland" --x11-display "$DISPLAY" --socket "$SOCKET" --output-count 2 \
    --width 800 --height 600 --no-lockscreen >"$WORK/kwin.log" 2>&1
# Its outputs are the two windows on the X server, both at the top left:
# the second goes beside the first.
kwin_up() {
    [ -S "$XDG_RUNTIME_DIR/$SOCKET" ] && mapfile -t OUTPUT < <(xwininfo -root -children | awk '/^ +0x/ {print $1}') &&
        [ "${#OUTPUT[@]}" = 2 ]
}
wait_for kwin_up 30 || fail "kwin did not start with two outputs: $(tail -3 "$WORK/kwin.log")"
xdotool windowmove --sync "${OUTPUT[1]}" 800 0 || fail "cannot place kwin's second output"
xdotool windowfocus --sync "${OUTPUT[0]}" || fail "cannot give the focus to kwin's window"

# A window on each output, placed there by kwin as the pointer is over it
# (a device's move tells it; a warp alone does not): the desktop has no
# wallpaper, and a black output would pass for covered. weston's flower
# draws once and lasts (weston-simple-shm, with two buffers, aborts when
# kwin holds both).
FLOWERS=()
for i in 0 1; do
    xdotool mousemove $((i * OUTPUT_WIDTH + 400)) 300 mousemove_relative 1 1
    WAYLAND_DISPLAY=$SOCKET spawn env -u DISPLAY weston-flower
    FLOWERS+=("$LAST")
    wait_for output_drawn 10 "$i" || fail "kwin did not place a window on output $i"
done
check_saver
for i in 0 1; do alive "${FLOWERS[i]}" || fail "the window on output $i ended during the saver's checks"; done
check_settings
echo "PASS: kwin"
