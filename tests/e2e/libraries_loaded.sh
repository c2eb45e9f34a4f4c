#!/usr/bin/env bash
# What each run loads: the saver on an X display maps neither the SDL
# backend's module nor SDL, SDL_ttf, fontconfig or FreeType, nor libXcursor;
# a protected saver's prompt loads the TrueType rasteriser and its
# libraries (SDL_ttf brings the SDL library with it) when it first draws
# text, and still not the SDL backend; the settings load the SDL backend;
# the hack loads none of them.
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
SDL=(/wubrix-sdl.so /libSDL2-2 /libSDL2_ttf /libfontconfig /libfreetype /libXcursor /wubrix-truetype.so)

start_x 800x600
protected_profile Secret
start_saver
maps_none "$PID" "the saver on X" "${SDL[@]}"
xdotool key a
wait_for dialog_up 5 || fail "no prompt after a key"
maps_all "$PID" "the saver's prompt" /wubrix-truetype.so /libfontconfig /libfreetype
maps_none "$PID" "the saver's prompt" /wubrix-sdl.so
xdotool type --delay 40 Secret
xdotool key Return
wait_end 3 || fail "the right password did not end the saver"
[ "$CODE" = 0 ] || fail "exit code $CODE after the right password"

start /c
wait_windows 1 || fail "the settings dialog did not open: $(tail -1 "$WORK/out.log")"
maps_all "$PID" "the settings" /wubrix-sdl.so /libSDL2-2 /wubrix-truetype.so
xdotool key Escape
wait_end 3 || fail "Esc did not end the settings"

new_host 200x150
spawn "$HACK" --window-id "$WID"
hack=$LAST
drawn() { shot "$WORK/w.png" "$WID" && [ "$(count_colour "$WORK/w.png" '#123456')" = 0 ]; }
wait_for drawn 5 || fail "the hack drew nothing"
maps_none "$hack" "the hack" "${SDL[@]}"
[ -s "$WORK/out.log" ] && fail "the program said: $(cat "$WORK/out.log")"
echo "PASS: the saver on X loads no SDL, its prompt the rasteriser alone, the settings SDL"
