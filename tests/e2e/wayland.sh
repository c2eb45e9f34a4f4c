#!/usr/bin/env bash
# The program on a Wayland compositor, with no X display of its own: weston
# runs with its X11 backend inside the test's Xvfb (so it has a seat, and
# xdotool and import reach its output window), and the program talks to it
# only through WAYLAND_DISPLAY. The saver is black but for one figure, the
# first pointer event records the place and a move of 4 pixels ends it, a
# key ends it, SIGTERM ends it with 0, and it says once that the prompt is
# no lock here, where the prompt still takes the password; /c shows the
# settings as a desktop window, whose controls take clicks, and OK writes
# them.
. "$(dirname "$0")/../support/e2e_fixture.bash" "$1"

need weston
start_x 1024x768
fresh_profile </dev/null  # XDG_RUNTIME_DIR too, private to the test
take_references
start_weston 800x600

# The saver covers the output: black but for one figure. FIGURE is the
# figure's box.
one_figure() { one_figure_in output_shot "$WORK/saver.png"; }
# The figure has moved on since the last look (the saver is still at it).
figure_moved() {
    local was=$FIGURE
    one_figure && [ "$FIGURE" != "$was" ]
}
start_wayland_saver() {
    xdotool mousemove 1000 750 mousemove --window "$OUTPUT" 400 300
    start_wayland /s
    wait_for one_figure 30 || fail "no single figure on a black output: $FIGURE"
}

start_wayland_saver
# The first pointer event (the enter over the new window) recorded 400,300.
# The saver reads where the pointer is as it handles that event: it has
# done so once its figure has moved on twice (it looks at its input each
# tick), before the pointer moves on.
wait_for figure_moved 10 && wait_for figure_moved 10 || fail "the saver stopped drawing"
xdotool mousemove --window "$OUTPUT" 402 301
wait_for figure_moved 10 && wait_for figure_moved 10 || fail "the saver stopped drawing"
alive || fail "a pointer move of 3 pixels ended the saver: $(cat "$WORK/out.log")"
xdotool mousemove --window "$OUTPUT" 402 302
wait_end 10 || fail "a pointer move of 4 pixels did not end the saver"
[ "$CODE" = 0 ] || fail "exit code $CODE after a pointer move"
said=$(cat "$WORK/out.log")
[ "$said" = "wubrix: on Wayland the password prompt does not lock the session; use the desktop's own lock for that" ] ||
    fail "stderr was '$said', not the one line about the lock"

ends_on_key_and_sigterm start_wayland_saver

# Protected: the prompt comes up inside the saver's window and takes the
# password, although nothing holds the keyboard.
store_password Secret || fail "could not store a password"
printf '[ScreenSaver.Wubrix]\nPWProtected=1\n' >>"$INI"
prompt_up() {
    alive || fail "the protected saver ended: $(cat "$WORK/out.log")"
    output_shot "$WORK/prompt.png" || return 1
    local w h
    read -r w h _ _ <<<"$(drawn_box "$WORK/prompt.png")"
    [ "$w" != none ] && [ "$w" -gt 150 ] && [ "${h:-0}" -gt 80 ]
}
start_wayland_saver
xdotool key b
wait_for prompt_up 20 || fail "a key did not bring up the password prompt"
xdotool type Secret
xdotool key Return
wait_end 10 || fail "the right password did not end the saver"
[ "$CODE" = 0 ] || fail "exit code $CODE after the password"
rm -f "$INI"

# The settings dialog is a window of its own, placed by weston, found by
# what it draws; DX, DY, DW, DH is its client area.
dialog_shown() {
    output_shot "$WORK/dialog.png" && find_window "$WORK/dialog.png" settings &&
        DX=$WIN_X DY=$WIN_Y DW=$WIN_W DH=$WIN_H
}
# Clicks the middle of a control given by its rectangle in dialog units
# (x, y, width, height) of the 187 x 212 unit client area. The pointer comes
# in from outside weston's window: weston takes up the pointer's place
# again when it enters.
click_control() {
    xdotool mousemove 1000 750 mousemove --window "$OUTPUT" $((DX + (2 * $1 + $3) * DW / (2 * 187))) \
        $((DY + (2 * $2 + $4) * DH / (2 * 212))) click 1
}
# The pixel of the dialog's client area at $1, $2 is black (a mark).
marked() {
    output_shot "$WORK/dialog.png" &&
        [ "$(convert "$WORK/dialog.png" -crop 1x1+$((DX + $1))+$((DY + $2)) -format '%[hex:p{0,0}]' info:)" = 000000 ]
}
fast_checked() { marked 195 16; }

xdotool mousemove --window "$OUTPUT" 400 5  # the pointer, which weston draws, on its panel
start_wayland /c
wait_for dialog_shown 30 || fail "no settings dialog on the output"
click_control 108 6 77 8     # "Fast"
wait_for fast_checked 10 || fail "the click on Fast did not check it"
click_control 109 50 68 15   # OK
wait_end 10 || fail "OK did not end the settings"
[ "$CODE" = 1 ] || fail "exit code $CODE after OK, not 1"
printf '[ScreenSaver.Wubrix]\nSpeed=5\nPWProtected=0\nBass=1\nDrums=1\nWubrix=1\nGuitar=1\nKeyboard=1\nNames=1\n' >"$WORK/want"
cmp -s "$INI" "$WORK/want" || fail "control.ini is '$(tr '\n' ' ' <"$INI" 2>/dev/null)'"
grep -q "Assertion\|abort" "$WORK/out.log" && fail "the settings said: $(cat "$WORK/out.log")"
echo "PASS: Wayland"
