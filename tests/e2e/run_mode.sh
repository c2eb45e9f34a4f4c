#!/usr/bin/env bash
# Run mode as a user sees it: one figure shown at a time, a pointer
# move of 3 pixels tolerated and one of 4 ending the saver with 0, a key
# ending it; a second copy ending at once with 0 while the first runs, and
# an open settings dialog not counting as one.
. "$(dirname "$0")/../support/e2e_fixture.bash" "$1"

start_x 1024x768
fresh_profile </dev/null

xdotool mousemove --sync 500 400
start /s
wait_for saver_up 10 || fail "no figure: $(tail -1 "$WORK/out.log")"
read -r w h _ _ <<<"$(drawn_box "$WORK/screen.png")"
[ "$w" -le 110 ] && [ "$h" -le 57 ] || fail "drawn area ${w}x$h is more than one figure"

# The saver recorded the pointer before its first figure; 3 pixels away it
# keeps running, 4 pixels away it ends.
xdotool mousemove --sync 502 401
keeps_running 0.5 || fail "a pointer move of 3 pixels ended the saver"
xdotool mousemove --sync 502 402
wait_end 2 || fail "a pointer move of 4 pixels did not end the saver"
[ "$CODE" = 0 ] || fail "exit code $CODE after a pointer move"

start_saver
xdotool key a
wait_end 2 || fail "a key did not end the saver"
[ "$CODE" = 0 ] || fail "exit code $CODE after a key"

start_saver
first=$PID
start /s
wait_end 2 || fail "a second copy kept running"
[ "$CODE" = 0 ] || fail "the second copy ended with $CODE"
PID=$first
alive || fail "the first copy ended when the second started"
xdotool key Escape
wait_end 2 || fail "the first copy did not end on a key after the second had gone"
[ "$CODE" = 0 ] || fail "exit code $CODE of the first copy"

# The settings dialog open: the saver starts all the same, and holds.
start /c
wait_windows 1 || fail "no settings dialog"
settings=$PID
start_saver
keeps_running 0.5 || fail "the saver ended at once beside the settings dialog"
[ -z "$(find "$XDG_RUNTIME_DIR/wubrix" -maxdepth 0 -perm -g+w -o -maxdepth 0 -perm -o+w)" ] ||
    fail "the folder of the instance lock is open to others"
[ -e "$XDG_RUNTIME_DIR/wubrix/instance.lock" ] || fail "no instance lock in \$XDG_RUNTIME_DIR/wubrix"
xdotool key a
wait_end 2 || fail "a key did not end the saver beside the settings dialog"
[ "$CODE" = 0 ] || fail "exit code $CODE of the saver beside the settings dialog"
alive "$settings" || fail "the settings dialog ended with the saver"
echo "PASS: run mode"
