#!/usr/bin/env bash
# The packaged desktop entries and AppStream metadata are valid; the
# metadata's id is in lowercase reverse-DNS form and names the settings'
# desktop entry and its icon; the metadata names that entry, the programs
# and the settings' picture. The saver hosts' entry for mate-screensaver
# runs the hack where Debian keeps hacks.
. "$(dirname "$0")/fixture.bash" "$1"
need appstreamcli
need desktop-file-validate
the_deb
id=$(appstream_id)
metainfo=$ROOT/usr/share/metainfo/$id.metainfo.xml
desktop=$ROOT/usr/share/applications/$id.desktop
[ -f "$desktop" ] || fail "no desktop entry $id.desktop in the package"
screensaver=$ROOT/usr/share/applications/screensavers/wubrix-hack.desktop
[ -f "$screensaver" ] || fail "no screensaver entry for mate-screensaver in the package"
for entry in "$desktop" "$screensaver"; do
    desktop-file-validate "$entry" || fail "desktop-file-validate rejects $entry"
done
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects the metadata"
[ "$(sed -n 's|.*<id>\(.*\)</id>.*|\1|p' "$metainfo")" = "$id" ] || fail "the metadata file is not named after its id"
grep -qE '^[a-z][a-z0-9]*(\.[a-z][a-z0-9_]*){2,}$' <<<"$id" || fail "the id $id is not lowercase reverse-DNS"
grep -qx "Icon=$id" "$desktop" || fail "the desktop entry's icon is not named $id"
[ -f "$ROOT/usr/share/icons/hicolor/48x48/apps/$id.png" ] || fail "no icon $id.png"
grep -qx 'Exec=wubrix-hack --root' "$screensaver" && grep -qx 'Categories=Screensaver;' "$screensaver" ||
    fail "the screensaver entry does not run the hack as a screensaver: $(cat "$screensaver")"
[ "$(readlink "$ROOT/usr/libexec/xscreensaver/wubrix-hack")" = ../../bin/wubrix-hack ] ||
    fail "libexec/xscreensaver/wubrix-hack is not a link to the hack"
for want in "<launchable type=\"desktop-id\">$id.desktop</launchable>" '<binary>wubrix</binary>' \
    '<binary>wubrix-hack</binary>' '/docs/settings.png</image>' '<project_license>MIT</project_license>'; do
    grep -qF "$want" "$metainfo" || fail "the metadata lacks $want"
done
[ -f "$SRC/docs/settings.png" ] || fail "the screenshot docs/settings.png is not in the tree"
echo "PASS: desktop entry and AppStream metadata valid"
