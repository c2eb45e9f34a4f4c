# Shared by the desktop end-to-end scripts (idle daemons, saver hosts,
# monitors, installation): a private X server, a fresh profile folder,
# background processes that are ended with the script, and screenshots.
# Sourced with the program's path as $1.
set -u
export LC_ALL=C
BIN=$(readlink -f "${1:?usage: $0 path/to/wubrix}")
BUILD=$(dirname "$BIN")
HACK=$BUILD/wubrix-hack
WORK=$(mktemp -d "${TMPDIR:-/tmp}/wubrix-desktop.XXXXXX")
BG_PIDS=()

# Ends the background processes newest first, so that the X server goes
# after its clients (a client whose server vanishes under it may take long
# to notice).
cleanup() {
    local i p
    for ((i = ${#BG_PIDS[@]} - 1; i >= 0; i--)); do
        p=${BG_PIDS[i]}
        kill "$p" 2>/dev/null && wait "$p" 2>/dev/null
    done
    rm -rf "$WORK"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
skip() { echo "SKIP: $*"; exit 0; }
need() { command -v "$1" >/dev/null || fail "$1 is not installed (make deps installs it)"; }

# Runs a command in the background, ended with the script; LAST is its pid.
# Its standard input is /dev/null, as for any background command.
spawn() {
    "$@" &
    LAST=$!
    BG_PIDS+=("$LAST")
}

. "$(dirname "${BASH_SOURCE[0]}")/../support/x_fixture.bash"
# The X server is ended last of the background processes: it goes first.
start_x() {
    start_xvfb "$1"
    BG_PIDS+=("$XVFB_PID")
}

alive() { kill -0 "$1" 2>/dev/null; }
# Waits up to $2 seconds for process $1 to end; sets CODE.
wait_end() {
    local i
    for i in $(seq $(($2 * 20))); do alive "$1" || break; sleep 0.05; done
    alive "$1" && return 1
    wait "$1"
    CODE=$?
}
# True when the process that wait_end saw ended by SIGTERM (bash reports a
# death by signal N as 128 + N; the programs never exit with such a code).
ended_by_sigterm() { [ "$CODE" = $((128 + 15)) ]; }

# A screenshot of the whole screen or of one window (import waits for ever
# on a window that has gone).
shot() { timeout 5 import -window "${2:-root}" "$1" 2>/dev/null; }
# The bounding box "W H X Y" of what is not black in a picture, or "none".
drawn_box() {
    local g w h x y
    g=$(convert "$1" -threshold 0 -bordercolor black -border 1 -format '%@' info: 2>/dev/null)
    case "$g" in "" | 0x0* | *x0+*) echo none; return ;; esac
    IFS='x+' read -r w h x y <<<"$g"
    echo "$w $h $((x - 1)) $((y - 1))"
}
# How many pixels of a picture have exactly the colour #RRGGBB.
count_colour() {
    convert "$1" -fill black +opaque "$2" -fill white -opaque "$2" -threshold 50% \
        -format '%[fx:int(mean*w*h+0.5)]' info: 2>/dev/null
}

# A stand-in for a host's window, blue-grey (#123456) until something draws
# in it; WID is its id, and commands ("resize WxH", "destroy") go to it
# through fd 4.
host_ready() { [ -s "$WORK/host.id" ]; }
new_host() {
    rm -f "$WORK/host.in" "$WORK/host.id"
    mkfifo "$WORK/host.in"
    exec 4<>"$WORK/host.in"
    # Not through spawn: a background command keeps only its own redirections.
    "$BUILD/host-window" "$1" <&4 >"$WORK/host.id" &
    BG_PIDS+=("$!")
    wait_for host_ready 5 || fail "the test's host window did not appear"
    WID=$(head -1 "$WORK/host.id")
}

# The locker for an idle daemon, as a shell script: it records its pid in
# $WORK/lockers (a line per start) and then becomes the saver (exec, no new
# process), so the recorded pid is the saver's.
locker_script() { echo "echo \$\$ >>$WORK/lockers; exec $BIN /s"; }
lockers_started() { if [ -s "$WORK/lockers" ]; then wc -l <"$WORK/lockers"; else echo 0; fi; }
nth_locker() { sed -n "${1}p" "$WORK/lockers"; }

# Process $1 has ended: gone, or a zombie that no parent collects.
ended() {
    local state
    state=$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null)
    [ -z "$state" ] || [ "$state" = Z ]
}
# Waits up to $2 seconds for process $1, not a child of this shell, to end.
wait_ended() {
    local i
    for i in $(seq $(($2 * 20))); do ended "$1" && return 0; sleep 0.05; done
    return 1
}

# The saver covers the screen: the blue-grey is gone and a figure shows.
covers_screen() {
    shot "$WORK/screen.png" || return 1
    [ "$(count_colour "$WORK/screen.png" '#123456')" = 0 ] && [ "$(drawn_box "$WORK/screen.png")" != none ]
}
# The process shows its own window (so the saver did not fork away).
owns_window() { [ -n "$(xdotool search --onlyvisible --pid "$1" 2>/dev/null)" ]; }
# A pointer move of more than three pixels, as a mouse makes it (relative
# device motion; a warp of the pointer is not what a user does, and SDL's
# idea of where the pointer is follows device motion).
nudge_pointer() { xdotool mousemove_relative -- 30 20; }

# An X server with two monitors side by side, as RandR reports them: the
# dummy video driver's outputs DUMMY0 (1024x768 at 0,0) and DUMMY1 (640x480
# at 1024,0). Xvfb shows only one monitor to SDL.
start_two_monitors() {
    cat >"$WORK/xorg.conf" <<'CONF'
Section "ServerFlags"
    Option "AutoAddDevices" "false"
    Option "AutoAddGPU" "false"
EndSection
Section "Device"
    Identifier "dummy"
    Driver "dummy"
    VideoRam 65536
EndSection
Section "Screen"
    Identifier "screen"
    Device "dummy"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Virtual 1664 768
    EndSubSection
EndSection
CONF
    spawn Xorg -config "$WORK/xorg.conf" -logfile "$WORK/xorg.log" -noreset -nolisten tcp \
        -displayfd 3 3>"$WORK/display" >/dev/null 2>&1
    local i
    for i in $(seq 100); do [ -s "$WORK/display" ] && break; sleep 0.05; done
    [ -s "$WORK/display" ] || fail "Xorg did not start: $(grep -m1 EE "$WORK/xorg.log")"
    export DISPLAY=":$(head -1 "$WORK/display")"
    xrandr --addmode DUMMY1 640x480 &&
        xrandr --output DUMMY0 --mode 1024x768 --pos 0x0 --output DUMMY1 --mode 640x480 --pos 1024x0 ||
        fail "could not lay out two monitors"
    # A full query makes the server poll the outputs, so that DUMMY1 counts
    # as connected for clients that read the current state only (SDL).
    xrandr --query >/dev/null
}
