#!/usr/bin/env bash
# What each run loads: the saver on an X display (the guardian's child,
# which draws and asks) maps neither the SDL backend's module nor SDL,
# fontconfig or FreeType, nor libXcursor, nor the TrueType rasteriser, not
# even with its prompt up: a child process made the prompt's fonts at the
# start, and it has gone, leaving the saver no child. The guardian maps
# none of them, nor Xlib. The settings load the SDL backend and the rasteriser (fontconfig
# and FreeType); no run loads HarfBuzz, as no text is shaped. The hack
# loads none of them.
. "$(dirname "$0")/../support/e2e_fixture.bash" "$1"
need import

# The shared objects that process $1 has mapped, one a line.
mapped() { grep -o '/[^ ]*\.so[.0-9]*$' "/proc/$1/maps" | sort -u; }
maps_none() {
    local pid=$1 what=$2 found
    shift 2
    found=$(mapped "$pid" | grep -E "$(IFS='|'; echo "$*")")
    [ -z "$found" ] || fail "$what maps $(echo $found)"
}
maps_all() {
    local pid=$1 what=$2 lib
    shift 2
    for lib in "$@"; do mapped "$pid" | grep -q "$lib" || fail "$what does not map $lib"; done
}
SDL=(/wubrix-sdl.so /libSDL2-2 /libfontconfig /libfreetype /libXcursor /wubrix-truetype.so)
NEVER=(/libSDL2_ttf /libharfbuzz)

start_x 800x600
protected_profile Secret
start_saver
saver=$(pgrep -P "$PID")
[ "$(wc -w <<<"$saver")" = 1 ] || fail "the guardian does not have one child: $saver"
maps_none "$PID" "the guardian" "${SDL[@]}" "${NEVER[@]}" /libX11.so
maps_none "$saver" "the saver on X" "${SDL[@]}" "${NEVER[@]}"
xdotool key a
wait_for dialog_up 5 || fail "no prompt after a key"
maps_none "$saver" "the saver's prompt" "${SDL[@]}" "${NEVER[@]}"
children=$(pgrep -P "$saver")
[ -z "$children" ] || fail "the saver has child processes: $(ps -o pid,stat,args -p "$children")"
xdotool type --delay 40 Secret
xdotool key Return
wait_end 3 || fail "the right password did not end the saver"
[ "$CODE" = 0 ] || fail "exit code $CODE after the right password"

start /c
wait_windows 1 || fail "the settings dialog did not open: $(tail -1 "$WORK/out.log")"
maps_all "$PID" "the settings" /wubrix-sdl.so /libSDL2-2 /wubrix-truetype.so /libfontconfig /libfreetype
maps_none "$PID" "the settings" "${NEVER[@]}"
xdotool key Escape
wait_end 3 || fail "Esc did not end the settings"

new_host 200x150
spawn "$HACK" --window-id "$WID"
hack=$LAST
drawn() { shot "$WORK/w.png" "$WID" && [ "$(count_colour "$WORK/w.png" '#123456')" = 0 ]; }
wait_for drawn 5 || fail "the hack drew nothing"
maps_none "$hack" "the hack" "${SDL[@]}"
[ -s "$WORK/out.log" ] && fail "the program said: $(cat "$WORK/out.log")"
echo "PASS: the saver on X loads no SDL and no rasteriser, not even for its prompt; the settings SDL and the rasteriser"
