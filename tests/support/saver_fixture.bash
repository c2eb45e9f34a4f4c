# Shared by the saver's end-to-end scripts (tests/e2e/*.sh): a private X
# server, a fresh profile folder, and the program run in the background.
# Sourced with the program's path as $1.
set -u
export LC_ALL=C
BIN=${1:?usage: $0 path/to/wubrix}
WORK=$(mktemp -d "${TMPDIR:-/tmp}/wubrix-e2e.XXXXXX")
XVFB_PID=""
PIDS=()

cleanup() {
    local p
    for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null; done
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

. "$(dirname "${BASH_SOURCE[0]}")/x_fixture.bash"
start_x() { start_xvfb "$@"; }

# Starts the program with the given arguments; PID is its process.
start() {
    "$BIN" "$@" >>"$WORK/out.log" 2>&1 &
    PID=$!
    PIDS+=("$PID")
}
alive() { kill -0 "${1:-$PID}" 2>/dev/null; }
# Waits up to $1 seconds for the program to end; sets CODE.
wait_end() {
    local i
    for i in $(seq $(($1 * 20))); do alive || break; sleep 0.05; done
    alive && return 1
    wait "$PID"
    CODE=$?
}

shot() { import -window root "$1" 2>/dev/null; }
# The bounding box "W H X Y" of what is not black in a PNG, or "none".
drawn_box() {
    local g w h x y
    g=$(convert "$1" -threshold 0 -bordercolor black -border 1 -format '%@' info: 2>/dev/null)
    case "$g" in "" | 0x0* | *x0+*) echo none; return ;; esac
    IFS='x+' read -r w h x y <<<"$g"
    echo "$w $h $((x - 1)) $((y - 1))"
}
# The newest visible window of the program and its position on screen.
app_window() { xdotool search --onlyvisible --pid "$PID" 2>/dev/null | tail -1; }

# True when something larger than any band figure is on the screen: a dialog.
dialog_up() {
    shot "$WORK/screen.png"
    local w h
    read -r w h _ _ <<<"$(drawn_box "$WORK/screen.png")"
    [ "$w" != none ] && [ "$w" -gt 150 ] && [ "${h:-0}" -gt 80 ]
}

# Builds the small X client of the security and fault tests; PROBE is it.
build_probe() {
    PROBE=$WORK/probe
    cc -O1 -o "$PROBE" "$(dirname "${BASH_SOURCE[0]}")/../e2e/security_probe.c" -lX11 -lXfixes -lXtst ||
        fail "cannot build the X probe"
}
