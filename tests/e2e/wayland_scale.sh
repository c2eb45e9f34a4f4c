#!/usr/bin/env bash
# On a weston output of scale 2 the program's windows take the output's
# scale: the settings' client area shows as they draw it at scale 1, each
# pixel a square of 2 x 2 output pixels, and the saver's figure is drawn
# pixel by pixel, in no more colours than the art has (a stretched buffer
# would blend them).
. "$(dirname "$0")/../support/e2e_fixture.bash" "$1"

need weston
start_x 1700x1300
fresh_profile </dev/null
take_references
start_weston 800x600 --scale=2
xdotool mousemove --window "$OUTPUT" 800 10  # the pointer, which weston draws, on its panel

settings_doubled() { output_shot "$WORK/out.png" && find_window "$WORK/out.png" settings 2; }
start_wayland /c
wait_for settings_doubled 30 || fail "the settings do not show at twice their size, pixel by pixel"
kill "$PID"

crisp_figure() {
    alive || fail "the saver ended by itself: $(cat "$WORK/out.log")"
    output_shot "$WORK/saver.png" || return 1
    FIGURE=$(drawn_box "$WORK/saver.png")
    [ "$FIGURE" != none ] || return 1
    local w h x y
    read -r w h x y <<<"$FIGURE"
    COLOURS=$(convert "$WORK/saver.png" -crop "${w}x${h}+$x+$y" +repage -format '%k' info:)
    [ "$w" -le 220 ] && [ "$h" -le 114 ] && [ "$COLOURS" -le 16 ]
}
start_wayland /s
wait_for crisp_figure 30 || fail "no crisp figure at twice the size: box $FIGURE, $COLOURS colours"
kill -TERM "$PID"
wait_end 10 || fail "SIGTERM did not end the saver"
[ "$CODE" = 0 ] || fail "exit code $CODE after SIGTERM"
echo "PASS: Wayland at scale 2"
