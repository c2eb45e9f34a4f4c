#!/usr/bin/env bash
# The installation: cmake --install into a staging folder (DESTDIR) puts
# the programs, the help file, the desktop entry and its icon, the man page
# and the saver hosts' files where they belong; the installed xsecurelock
# module finds the installed hack and draws with it; and CPack's Debian
# package holds the same files under /usr with the runtime dependencies.
. "$(dirname "$0")/../support/e2e_fixture.bash" "$1"
SRC=$(cd "$(dirname "$0")/../.." && pwd)
STAGE=$WORK/stage
PREFIX=/opt/wubrix
DESTDIR=$STAGE cmake --install "$BUILD" --prefix "$PREFIX" >"$WORK/install.log" 2>&1 ||
    fail "cmake --install failed: $(tail -3 "$WORK/install.log")"
ROOT=$STAGE$PREFIX

for f in bin/wubrix bin/wubrix-hack libexec/xsecurelock/saver_wubrix; do
    [ -x "$ROOT/$f" ] || fail "$f is not installed as a program"
done
cmp -s "$SRC/saver/resources/control.hlp" "$ROOT/share/wubrix/control.hlp" ||
    fail "share/wubrix/control.hlp is not the help file"

desktop=$ROOT/share/applications/wubrix.desktop
[ -f "$desktop" ] || fail "no desktop entry"
grep -qx 'Exec=wubrix /c' "$desktop" || fail "the desktop entry does not open the settings"
grep -qx 'Icon=wubrix' "$desktop" || fail "the desktop entry names no icon"
grep -qx 'Type=Application' "$desktop" || fail "the desktop entry is not an application"
icon=$ROOT/share/icons/hicolor/32x32/apps/wubrix.png
[ "$(identify -format '%m %wx%h' "$icon" 2>/dev/null)" = "PNG 32x32" ] || fail "the icon is not a 32x32 PNG"

man=$ROOT/share/man/man1/wubrix.1
[ -f "$man" ] || fail "no man page"
text=$(MANWIDTH=80 man --warnings -l "$man" 2>"$WORK/man.err")
[ ! -s "$WORK/man.err" ] || fail "the man page has faults: $(head -3 "$WORK/man.err")"
for want in "EXIT STATUS" "FILES" "control.ini" "PWProtected" "xss-lock" "xautolock" \
    "XScreenSaver" "xsecurelock" "XSCREENSAVER_WINDOW" "wubrix-hack"; do
    grep -qF -- "$want" <<<"$text" || fail "the man page does not mention $want"
done

xml=$ROOT/share/xscreensaver/config/wubrix-hack.xml
[ -f "$xml" ] || fail "no settings description for XScreenSaver"
grep -q '<screensaver name="wubrix-hack"' "$xml" || fail "the description names another program"
grep -qF 'wubrix /c' "$xml" || fail "the description does not point to wubrix /c"

# The installed module, run as xsecurelock runs it, draws with the
# installed hack (found beside it, not on the PATH).
need import
start_x 320x240
fresh_profile </dev/null
new_host 200x150
env -u WUBRIX_HACK PATH=/usr/bin:/bin XSCREENSAVER_WINDOW=$WID "$ROOT/libexec/xsecurelock/saver_wubrix" &
BG_PIDS+=("$!")
MODULE_PID=$!
drawn() { shot "$WORK/w.png" "$WID" && [ "$(count_colour "$WORK/w.png" '#123456')" = 0 ]; }
wait_for drawn 5 || fail "the installed module drew nothing"
[ "$(readlink "/proc/$MODULE_PID/exe")" = "$ROOT/bin/wubrix-hack" ] ||
    fail "the installed module runs $(readlink "/proc/$MODULE_PID/exe")"
kill -TERM "$MODULE_PID"

# The Debian package.
need dpkg-deb
(cd "$WORK" && cpack -G DEB --config "$BUILD/CPackConfig.cmake" -B "$WORK/pkg") >"$WORK/cpack.log" 2>&1 ||
    fail "cpack failed: $(tail -3 "$WORK/cpack.log")"
deb=$(ls "$WORK"/pkg/*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || fail "cpack made no .deb"
depends=$(dpkg-deb -f "$deb" Depends)
for dep in libsdl2-2.0-0 libsdl2-ttf-2.0-0 fonts-liberation2; do
    grep -q "$dep" <<<"$depends" || fail "the package does not depend on $dep: $depends"
done
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./||' >"$WORK/contents"
for f in usr/bin/wubrix usr/bin/wubrix-hack usr/libexec/xsecurelock/saver_wubrix usr/share/wubrix/control.hlp \
    usr/share/applications/wubrix.desktop usr/share/icons/hicolor/32x32/apps/wubrix.png \
    usr/share/man/man1/wubrix.1 usr/share/xscreensaver/config/wubrix-hack.xml; do
    grep -qx "$f" "$WORK/contents" || fail "the package lacks /$f"
done
echo "PASS: installation and package"
