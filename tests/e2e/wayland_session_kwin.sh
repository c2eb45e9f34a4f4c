#!/usr/bin/env bash
# The saver in a KDE session's compositor, kwin, with its Xwayland on,
# started as kwin starts a program: both DISPLAY and WAYLAND_DISPLAY are
# set. It is a Wayland client there, and an X11 one when WUBRIX_BACKEND
# asks; either way the figure moves, a key brings up the prompt and the
# password ends it with 0 (check_session_saver). Skipped where kwin is not
# installed.
. "$(dirname "$0")/../support/e2e_fixture.bash" "$1"
. "$(dirname "$0")/../support/wayland_desktop.bash"

optional kwin_wayland
optional dbus-daemon
prepare_session
# kwin_wayland carries a file capability, which stops its exec where the
# process may not gain it (a container); a copy carries none.
cp "$(command -v kwin_wayland)" "$WORK/kwin_wayland" || fail "cannot copy kwin_wayland"
spawn "$WORK/kwin_wayland" --xwayland --x11-display "$DISPLAY" --socket wubrix-kwin --width 800 --height 600 \
    --no-lockscreen "$RECORDER" >"$WORK/kwin.log" 2>&1
enter_session
check_session_saver
echo "PASS: a kwin session"
