#!/usr/bin/env bash
# The installation: cmake --install into a staging folder (DESTDIR) puts
# the programs, their modules (which the installed settings load), the help file, the desktop entry and its icons, the man
# pages and the saver hosts' files where they belong, and the installed
# xsecurelock module finds the installed hack and draws with it. The Debian
# package is checked in tests/distribution/.
. "$(dirname "$0")/../support/e2e_fixture.bash" "$1"
SRC=$(cd "$(dirname "$0")/../.." && pwd)
STAGE=$WORK/stage
PREFIX=/opt/wubrix
DESTDIR=$STAGE cmake --install "$BUILD" --prefix "$PREFIX" >"$WORK/install.log" 2>&1 ||
    fail "cmake --install failed: $(tail -3 "$WORK/install.log")"
ROOT=$STAGE$PREFIX

for f in bin/wubrix bin/wubrix-hack libexec/xsecurelock/saver_wubrix libexec/xscreensaver/wubrix-hack; do
    [ -x "$ROOT/$f" ] || fail "$f is not installed as a program"
done
[ "$(readlink "$ROOT/libexec/xscreensaver/wubrix-hack")" = ../../bin/wubrix-hack ] ||
    fail "libexec/xscreensaver/wubrix-hack is not a link to bin/wubrix-hack"
[ -f "$ROOT/share/applications/screensavers/wubrix-hack.desktop" ] || fail "no screensaver entry for mate-screensaver"
MODULES=$(dirname "$(find "$ROOT/lib" -name wubrix-sdl.so)")
for m in wubrix-sdl.so wubrix-truetype.so; do
    [ -f "$MODULES/$m" ] || fail "$m is not installed in lib/"
done
cmp -s "$SRC/saver/resources/control.hlp" "$ROOT/share/wubrix/control.hlp" ||
    fail "share/wubrix/control.hlp is not the help file"

# The desktop entry and its icon are named after the AppStream id.
id=$(basename "$(ls "$ROOT"/share/metainfo/*.metainfo.xml)" .metainfo.xml)
desktop=$ROOT/share/applications/$id.desktop
[ -f "$desktop" ] || fail "no desktop entry $id.desktop"
grep -qx 'Exec=wubrix /c' "$desktop" || fail "the desktop entry does not open the settings"
grep -qx "Icon=$id" "$desktop" || fail "the desktop entry names no icon $id"
grep -qx 'Type=Application' "$desktop" || fail "the desktop entry is not an application"
for size in 16 24 32 48 64 128 256; do
    icon=$ROOT/share/icons/hicolor/${size}x$size/apps/$id.png
    [ "$(identify -format '%m %wx%h' "$icon" 2>/dev/null)" = "PNG ${size}x$size" ] ||
        fail "the hicolor icon of size $size is not a ${size}x$size PNG"
done

# Each man page, gzipped, reads without faults and tells what its program's
# users look for.
check_man() {
    local man=$ROOT/share/man/man1/$1.1.gz text want
    shift
    [ -f "$man" ] || fail "no man page $man"
    text=$(MANWIDTH=80 man --warnings -l "$man" 2>"$WORK/man.err")
    [ ! -s "$WORK/man.err" ] || fail "$man has faults: $(head -3 "$WORK/man.err")"
    for want in "$@"; do
        grep -qF -- "$want" <<<"$text" || fail "$man does not mention $want"
    done
}
check_man wubrix "EXIT STATUS" "FILES" "control.ini" "PWProtected" "xss-lock" "xautolock" \
    "--help" "--version" "wubrix-hack(1)"
check_man wubrix-hack "EXIT STATUS" "XScreenSaver" "xsecurelock" "mate-screensaver" "XSCREENSAVER_WINDOW" \
    "/usr/share/xscreensaver/config" '"Wubrix" wubrix-hack --root' "--window-id" "--fps" "--delay" "--help" "wubrix(1)"

xml=$ROOT/share/xscreensaver/config/wubrix-hack.xml
[ -f "$xml" ] || fail "no settings description for XScreenSaver"
grep -q '<screensaver name="wubrix-hack"' "$xml" || fail "the description names another program"
grep -qF 'wubrix /c' "$xml" || fail "the description does not point to wubrix /c"
grep -q '_label="Wubrix"' "$xml" || fail "the description is not labelled Wubrix"
grep -q '<command arg="--root"/>' "$xml" || fail "the description does not run the hack with --root"
# Every option that the settings dialog may give is one the hack takes:
# all of them before --version, which the hack answers only when all before
# it were good.
mapfile -t options < <(grep -o 'arg\(-set\|-unset\)\?="[^"]*"' "$xml" | sed 's/^[^"]*"//; s/"$//; s/%/1000/')
[ "${#options[@]}" -ge 10 ] || fail "the description offers only ${#options[@]} options"
# shellcheck disable=SC2068
"$ROOT/bin/wubrix-hack" ${options[@]} --version >/dev/null 2>"$WORK/options.err" ||
    fail "the hack refuses an option of its description: $(head -1 "$WORK/options.err")"

need import
start_x 320x240
fresh_profile </dev/null
# The installed settings load the installed SDL backend.
BIN=$ROOT/bin/wubrix
start /c
wait_windows 1 || fail "the installed settings did not open: $(tail -1 "$WORK/out.log")"
grep -q " $MODULES/wubrix-sdl.so$" "/proc/$PID/maps" || fail "the installed settings did not load $MODULES/wubrix-sdl.so"
xdotool key Escape
wait_end 3 || fail "Esc did not end the installed settings"

# The installed module, run as xsecurelock runs it, draws with the
# installed hack (found beside it, not on the PATH).
new_host 200x150
env -u WUBRIX_HACK PATH=/usr/bin:/bin XSCREENSAVER_WINDOW=$WID "$ROOT/libexec/xsecurelock/saver_wubrix" &
BG_PIDS+=("$!")
MODULE_PID=$!
drawn() { shot "$WORK/w.png" "$WID" && [ "$(count_colour "$WORK/w.png" '#123456')" = 0 ]; }
wait_for drawn 5 || fail "the installed module drew nothing"
[ "$(readlink "/proc/$MODULE_PID/exe")" = "$ROOT/bin/wubrix-hack" ] ||
    fail "the installed module runs $(readlink "/proc/$MODULE_PID/exe")"
kill -TERM "$MODULE_PID"

echo "PASS: installation"
