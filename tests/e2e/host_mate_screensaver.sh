#!/usr/bin/env bash
# mate-screensaver as the hack's host, where it is installed: the installed
# screensaver entry puts "Wubrix" in its list of themes, the daemon runs the
# hack from where Debian keeps hacks (the only place it runs them from) and
# the band shows on its window, the preferences' preview runs it in the
# preview's window, and both end it. The script runs in a mount namespace
# of its own, where the folder of hacks holds the build's hack alone, so
# that nothing outside the test is changed.
if [ -z "${WUBRIX_IN_NAMESPACE:-}" ]; then
    command -v mate-screensaver >/dev/null || { echo "SKIP: mate-screensaver is not installed"; exit 77; }
    [ "$(id -u)" = 0 ] && unshare -m true 2>/dev/null || { echo "SKIP: needs root and a mount namespace"; exit 77; }
    exec unshare -m env WUBRIX_IN_NAMESPACE=1 bash "$0" "$@"
fi
. "$(dirname "$0")/../support/e2e_fixture.bash" "$1"
optional mate-screensaver-command
optional mate-screensaver-preferences
optional dbus-daemon
optional gsettings
need import

STAGE=$WORK/stage
DESTDIR=$STAGE cmake --install "$BUILD" --prefix /usr >"$WORK/install.log" 2>&1 ||
    fail "cmake --install failed: $(tail -3 "$WORK/install.log")"
mkdir "$WORK/hacks"
ln -s "$HACK" "$WORK/hacks/wubrix-hack"
mount --bind "$WORK/hacks" /usr/libexec/xscreensaver || fail "cannot put the hack where mate-screensaver looks"

start_x 800x600
fresh_profile </dev/null
export XDG_CURRENT_DESKTOP=MATE XDG_DATA_DIRS=$STAGE/usr/share:/usr/share
# A session bus of its own, for the daemon and for dconf, which keeps the
# settings in the fresh profile's folder.
spawn dbus-daemon --session --nofork --address="unix:path=$WORK/bus"
export DBUS_SESSION_BUS_ADDRESS=unix:path=$WORK/bus
wait_for test 5 -S "$WORK/bus" || fail "the session bus did not start"
THEME=screensavers-wubrix-hack
gsettings set org.mate.screensaver mode single &&
    gsettings set org.mate.screensaver themes "['$THEME']" &&
    gsettings set org.mate.screensaver lock-enabled false || fail "cannot choose the theme"

# The hack that process $1 runs, and the band in window $2 of it: black
# but for one figure.
hack_of() { HACK_PID=$(pgrep -P "$1" -x wubrix-hack | head -1); [ -n "$HACK_PID" ]; }
band_in() {
    shot "$WORK/w.png" "$1" || return 1
    local box w h
    box=$(drawn_box "$WORK/w.png")
    [ "$box" != none ] || return 1
    read -r w h _ _ <<<"$box"
    [ "$w" -le 110 ] && [ "$h" -le 57 ]
}
hack_window() { tr '\0' '\n' <"/proc/$HACK_PID/environ" | sed -n 's/^XSCREENSAVER_WINDOW=//p'; }

spawn mate-screensaver --no-daemon
DAEMON=$LAST
daemon_up() { mate-screensaver-command --query >/dev/null 2>&1; }
wait_for daemon_up 15 || fail "mate-screensaver did not come up"
mate-screensaver-command --activate || fail "mate-screensaver-command --activate failed"
wait_for hack_of 10 "$DAEMON" || fail "mate-screensaver did not run the hack"
tr '\0' ' ' <"/proc/$HACK_PID/cmdline" | grep -qx 'wubrix-hack --root ' ||
    fail "mate-screensaver ran: $(tr '\0' ' ' <"/proc/$HACK_PID/cmdline")"
wait_for band_in 5 root || fail "no band on the screen (drawn: $(drawn_box "$WORK/w.png"))"
mate-screensaver-command --deactivate
wait_ended "$HACK_PID" 5 || fail "the hack still runs after the screensaver was deactivated"

# The preferences list the theme by its name and preview it.
spawn mate-screensaver-preferences
PREFS=$LAST
wait_for hack_of 15 "$PREFS" || fail "the preferences did not preview the hack"
PREVIEW=$(hack_window)
[ -n "$PREVIEW" ] || fail "the preview's hack was given no window"
wait_for band_in 5 "$PREVIEW" || fail "no band in the preview (drawn: $(drawn_box "$WORK/w.png"))"
kill "$PREFS"
wait_ended "$HACK_PID" 5 || fail "the preview's hack outlived the preferences"
echo "PASS: mate-screensaver lists Wubrix, runs the hack and previews it"
