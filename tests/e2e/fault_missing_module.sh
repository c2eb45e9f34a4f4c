#!/usr/bin/env bash
# An installation that lacks a module, or has a damaged one: the settings
# without the SDL backend say so in one line on stderr and end with 1, as
# without a display; the saver on X needs no module until its prompt, which
# without the TrueType rasteriser comes up all the same, in the built-in
# font, after one line on stderr, and lets the right password in. Without
# its guardian the saver poses as no lock: it shows nothing and ends with 3.
. "$(dirname "$0")/../support/e2e_fixture.bash" "$1"
need import
STAGE=$WORK/stage
DESTDIR=$STAGE cmake --install "$BUILD" --prefix /opt/wubrix >"$WORK/install.log" 2>&1 ||
    fail "cmake --install failed: $(tail -3 "$WORK/install.log")"
BIN=$STAGE/opt/wubrix/bin/wubrix
MODULES=$(dirname "$(find "$STAGE/opt/wubrix/lib" -name wubrix-sdl.so)")
for m in wubrix-sdl.so wubrix-truetype.so; do [ -f "$MODULES/$m" ] || fail "$m is not installed"; done

start_x 800x600
protected_profile Secret

# The settings without the SDL backend, then with a damaged one.
settings_refused() {
    local why=$1 says=$2
    : >"$WORK/out.log"
    start /c
    wait_end 5 || fail "$why: the settings did not end"
    [ "$CODE" = 1 ] || fail "$why: exit code $CODE, not 1"
    [ "$(wc -l <"$WORK/out.log")" = 1 ] || fail "$why: not one line on stderr: $(cat "$WORK/out.log")"
    grep -q "$says" "$WORK/out.log" || fail "$why: $(cat "$WORK/out.log")"
}
mv "$MODULES/wubrix-sdl.so" "$WORK/sdl.so"
settings_refused "no SDL module" "wubrix-sdl.so is missing"
echo damaged >"$MODULES/wubrix-sdl.so"
settings_refused "a damaged SDL module" "cannot load .*wubrix-sdl.so"
rm "$MODULES/wubrix-sdl.so"

# The saver on X without either module.
mv "$MODULES/wubrix-truetype.so" "$WORK/truetype.so"
: >"$WORK/out.log"
start_saver
[ -s "$WORK/out.log" ] && fail "the saver without modules said: $(cat "$WORK/out.log")"
xdotool key a
wait_for dialog_up 5 || fail "no prompt without the TrueType rasteriser"
[ "$(wc -l <"$WORK/out.log")" = 1 ] && grep -q "wubrix-truetype.so is missing" "$WORK/out.log" ||
    fail "the prompt without the rasteriser: $(cat "$WORK/out.log")"
xdotool type --delay 40 Secret
xdotool key Return
wait_end 3 || fail "the right password did not end the saver without the rasteriser"
[ "$CODE" = 0 ] || fail "exit code $CODE after the right password"
[ "$(wc -l <"$WORK/out.log")" = 1 ] || fail "more said: $(cat "$WORK/out.log")"

# The saver on X without its guardian: nothing holds the screen, so a
# protected saver shows nothing and says the screen is not locked (3).
[ -f "$MODULES/wubrix-guardian" ] || fail "wubrix-guardian is not installed"
mv "$MODULES/wubrix-guardian" "$WORK/guardian"
: >"$WORK/out.log"
start /s
wait_end 5 || fail "the saver without its guardian did not end"
[ "$CODE" = 3 ] || fail "the saver without its guardian: exit code $CODE, not 3: $(cat "$WORK/out.log")"
[ "$(wc -l <"$WORK/out.log")" = 2 ] && grep -q "wubrix-guardian is missing" "$WORK/out.log" &&
    grep -q "the screen is not locked" "$WORK/out.log" || fail "the saver without its guardian said: $(cat "$WORK/out.log")"
[ -z "$(xdotool search --onlyvisible --name . 2>/dev/null)" ] || fail "the saver without its guardian left a window shown"
echo "PASS: a missing or damaged module: one line, the documented exit, the saver unharmed; without its guardian, no lock posed"
