#!/usr/bin/env bash
# A protected saver on a server without Composite, against a client that
# sets out to show the desktop or its own window (the attacker of
# tests/e2e/attacker.c): the cover moved to 5000,5000, resized to 1x1 or
# shaped to one pixel shows the desktop in at most one of six screenshots; a
# window raised above it every 5 ms shows in at most one of six. Its
# windows reparented while the password is typed leak no key. Where
# xsecurelock is installed each attack also runs against it, and its
# figures are printed beside the saver's.
. "$(dirname "$0")/../support/e2e_fixture.bash" "$1"
. "$(dirname "$0")/../support/attack_fixture.bash"

echo "locker       attack                                                     result"
start_x 1024x768 -extension Composite
xsetroot -solid '#123456'
reparent_row "no Composite"
fresh_profile <<<$'[ScreenSaver.Wubrix]\nPWProtected=1'
shots_row "no Composite: the cover moved to 5000,5000" move
shots_row "no Composite: the cover resized to 1x1" resize
shots_row "no Composite: the cover shaped to 1x1" shape
shots_row "no Composite: a window raised every 5 ms" raise 3 5

echo "PASS: the cover holds on a server without Composite"
