#!/usr/bin/env bash
# Where no session bus is set, the program starts none: libdbus would
# otherwise autolaunch one through dbus-launch for SDL, a daemon that
# outlives the program and a window of its own on the X display. The
# settings on X and the saver on Wayland each leave no dbus-launch or
# dbus-daemon of theirs while they run or after they end, and the X server
# holds no window but the program's.
. "$(dirname "$0")/../support/e2e_fixture.bash" "$1"

need weston
start_x 1024x768
fresh_profile </dev/null  # and a runtime folder with no bus in it
unset DBUS_SESSION_BUS_ADDRESS

# Every process started from here on carries the mark, and so would a bus
# that the program's libdbus started: it inherits the environment.
MARK=wubrix-e2e-$$
# The dbus-launch and dbus-daemon processes that carry the mark, a line each.
marked_buses() {
    local p
    for p in /proc/[0-9]*; do
        case "$(cat "$p/comm" 2>/dev/null)" in dbus-launch | dbus-daemon) ;; *) continue ;; esac
        { tr '\0' '\n' <"$p/environ"; } 2>/dev/null | grep -qx "WUBRIX_BUS_MARK=$MARK" && echo "${p#/proc/} $(cat "$p/comm")"
    done
}
no_bus() {
    local found
    found=$(marked_buses)
    [ -z "$found" ] || fail "$1: a session bus was started: $found"
}
# The X server's top-level windows that are not the program's (a window
# of dbus-launch has no pid).
foreign_windows() {
    local w
    for w in $(xwininfo -root -children | awk '/^ +0x/ {print $1}'); do
        xprop -id "$w" _NET_WM_PID 2>/dev/null | grep -q "= $PID\$" || echo "$w"
    done
}

# The settings on X.
WUBRIX_BUS_MARK=$MARK start /c
wait_windows 1 || fail "/c did not show its dialog: $(tail -1 "$WORK/out.log")"
no_bus "with the settings up"
[ -z "$(foreign_windows)" ] || fail "windows not the program's on the X server: $(xwininfo -root -children | tail -n +6)"
focus "$(app_window)"
xdotool key Escape
wait_end 5 || fail "Esc did not end the settings"
[ "$CODE" = 1 ] || fail "exit code $CODE after Esc, not 1"
no_bus "after the settings ended"

# The saver on Wayland.
start_weston 800x600
xdotool mousemove --window "$OUTPUT" 400 300
WUBRIX_BUS_MARK=$MARK start_wayland /s
wait_for one_figure_in 30 output_shot "$WORK/saver.png" || fail "the saver did not come up on weston"
no_bus "with the saver up on Wayland"
kill -TERM "$PID"
wait_end 10 || fail "SIGTERM did not end the saver"
[ "$CODE" = 0 ] || fail "exit code $CODE after SIGTERM"
no_bus "after the saver on Wayland ended"
exit 0
