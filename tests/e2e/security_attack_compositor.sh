#!/usr/bin/env bash
# A protected saver on a server with Composite, against a client that sets
# out to show its own window over the lock (the attacker of
# tests/e2e/attacker.c): a window inside the compositing overlay raised
# every 20 ms, and under picom a window raised every 1 ms, show in at most
# one of six screenshots; under picom the cover moved away shows no pixel
# of the desktop. Where xsecurelock is installed each attack also runs
# against it, and its figures are printed beside the saver's.
. "$(dirname "$0")/../support/e2e_fixture.bash" "$1"
. "$(dirname "$0")/../support/attack_fixture.bash"
need picom
echo "locker       attack                                                     result"
start_x 1024x768
xsetroot -solid '#123456'
fresh_profile <<<$'[ScreenSaver.Wubrix]\nPWProtected=1'
shots_row "Composite: a window in the overlay raised every 20 ms" overlay 3 20
kill "$XVFB_PID"; wait "$XVFB_PID" 2>/dev/null

start_x 1024x768
xsetroot -solid '#123456'
spawn picom --backend xrender
PICOM=$LAST
picom_up() { "$ATTACKER" composited; }
wait_for picom_up 5 || fail "picom did not start"
shots_row "picom: a window raised every 1 ms" raise 3 1
shots_row "picom: the cover moved to 5000,5000" move
kill "$PICOM"; wait "$PICOM" 2>/dev/null

echo "PASS: the lock holds on a composited server"
