#!/usr/bin/env bash
# The saver on Xvfb at 1920 x 1080: the time from start to the first drawn
# frame, the CPU time the saver and the X server spend per minute of
# running, and the saver's peak memory. Usage: bench/xvfb.sh BUILD_DIR [SECONDS]
set -eu
build=${1:-build}
seconds=${2:-60}
work=$(mktemp -d)
trap 'kill $saver $xvfb 2>/dev/null; rm -rf "$work"' EXIT
Xvfb -displayfd 3 -noreset -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -1 "$work/display")" XDG_CONFIG_HOME="$work/config"
# Time on the CPU in nanoseconds, as the scheduler counts it: of the
# process and its children (on X the guardian and the saver it started).
cpu() {
    local p total=0
    for p in "$1" $(pgrep -P "$1"); do total=$((total + $(awk '{print $1}' "/proc/$p/schedstat"))); done
    echo "$total"
}

"$build/bench/first_frame" >"$work/first" &
watcher=$!
"$build/wubrix" /s &
saver=$!
wait $watcher || true
read -r covered first <"$work/first" || covered=? first=?
echo "screen covered: $covered ms, first frame: $first ms after start"

sleep 2
s0=$(cpu $saver); x0=$(cpu $xvfb)
sleep "$seconds"
s1=$(cpu $saver); x1=$(cpu $xvfb)
peak=$(awk '/VmHWM/ {print $2, $3}' "/proc/$saver/status")
child=$(pgrep -P "$saver" | head -1)
[ -z "$child" ] || peak="$peak (its child, the saver proper: $(awk '/VmHWM/ {print $2, $3}' "/proc/$child/status"))"
per_minute() { awk -v a="$1" -v b="$2" -v s="$seconds" 'BEGIN {printf "%.3f s per minute (%.3f %% of a core)", (b - a) / 1e9 * 60 / s, (b - a) / 1e9 / s * 100}'; }
echo "saver CPU (with its children): $(per_minute "$s0" "$s1")"
echo "X server CPU: $(per_minute "$x0" "$x1")"
echo "saver peak memory: $peak"
