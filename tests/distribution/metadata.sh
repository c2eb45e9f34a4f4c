#!/usr/bin/env bash
# The packaged desktop entry and AppStream metadata are valid, and the
# metadata names that entry, the programs and the settings' picture.
. "$(dirname "$0")/fixture.bash" "$1"
need appstreamcli
need desktop-file-validate
desktop=$ROOT/usr/share/applications/wubrix.desktop
metainfo=$(ls "$ROOT"/usr/share/metainfo/*.metainfo.xml 2>/dev/null)
[ -f "$desktop" ] || fail "no desktop entry in the package"
[ "$(wc -w <<<"$metainfo")" = 1 ] || fail "not one metainfo file in the package: $metainfo"
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the desktop entry"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects the metadata"
id=$(sed -n 's|.*<id>\(.*\)</id>.*|\1|p' "$metainfo")
[ "$(basename "$metainfo")" = "$id.metainfo.xml" ] || fail "the metadata file is not named after its id $id"
for want in '<launchable type="desktop-id">wubrix.desktop</launchable>' '<binary>wubrix</binary>' \
    '<binary>wubrix-hack</binary>' '/docs/settings.png</image>' '<project_license>MIT</project_license>'; do
    grep -qF "$want" "$metainfo" || fail "the metadata lacks $want"
done
[ -f "$SRC/docs/settings.png" ] || fail "the screenshot docs/settings.png is not in the tree"
echo "PASS: desktop entry and AppStream metadata valid"
