#!/usr/bin/env bash
# What the package holds: the programs, their modules (where the programs'
# RUNPATH finds them) and the hosts' files under /usr, the
# licence as Debian's machine-readable copyright file, the changelog and
# man pages gzipped, and the icon at every size of the hicolor theme, the
# larger ones the pixel art enlarged by whole factors.
. "$(dirname "$0")/fixture.bash" "$1"
need dpkg-parsechangelog
need man
need convert
need dpkg-architecture
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
the_deb
version=$(dpkg-deb -f "$DEB" Version)
sizes="16 24 32 48 64 128 256"

files="usr/bin/wubrix usr/bin/wubrix-hack usr/lib/$multiarch/wubrix/wubrix-sdl.so
usr/lib/$multiarch/wubrix/wubrix-truetype.so
usr/libexec/xsecurelock/saver_wubrix
usr/share/wubrix/control.hlp usr/share/applications/$(appstream_id).desktop
usr/share/applications/screensavers/wubrix-hack.desktop
usr/share/xscreensaver/config/wubrix-hack.xml usr/share/man/man1/wubrix.1.gz
usr/share/man/man1/wubrix-hack.1.gz usr/share/doc/wubrix/copyright usr/share/doc/wubrix/changelog.gz"
for size in $sizes; do files+=" usr/share/icons/hicolor/${size}x$size/apps/$(appstream_id).png"; done
for f in $files; do [ -f "$ROOT/$f" ] || fail "the package lacks /$f"; done
for program in wubrix wubrix-hack; do
    runpath=$(readelf -d "$ROOT/usr/bin/$program" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')
    [ "$runpath" = "\$ORIGIN/../lib/$multiarch/wubrix" ] || fail "$program looks for its modules in '$runpath'"
done

# The copyright file: Debian's format, the licence's holder and its terms
# word for word.
copyright=$ROOT/usr/share/doc/wubrix/copyright
[ "$(head -1 "$copyright")" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
    fail "the copyright file is not in Debian's format: $(head -1 "$copyright")"
grep -qx 'Copyright: 2026 The Wubrix developers' "$copyright" || fail "the copyright file names no holder"
grep -qx 'License: Expat' "$copyright" || fail "the copyright file does not name the MIT (Expat) licence"
sed -n '/^License: /,$p' "$copyright" | tail -n +2 | sed 's/^ //; s/^\.$//' >"$WORK/terms"
sed '1,/^Copyright (c)/d' "$SRC/LICENSE" | sed '/./,$!d' >"$WORK/license-terms"
diff -u "$WORK/license-terms" "$WORK/terms" >&2 || fail "the copyright file's terms are not LICENSE's"

# The changelog's top entry is the package's version.
zcat "$ROOT/usr/share/doc/wubrix/changelog.gz" >"$WORK/changelog" || fail "changelog.gz is no gzip file"
[ "$(dpkg-parsechangelog -l "$WORK/changelog" -S Version)" = "$version" ] ||
    fail "the changelog's top entry is not version $version"

# The man pages carry the version and agree with the README on the
# xautolock line.
for page in wubrix wubrix-hack; do
    man=$ROOT/usr/share/man/man1/$page.1.gz
    zcat "$man" | grep -q "^\.TH .* \"wubrix $version\"" || fail "$page(1) does not carry version $version"
    MANWIDTH=200 man -l "$man" >"$WORK/$page.txt" 2>/dev/null
done
lines=$( (grep -ho 'xautolock -time [0-9]* -locker "wubrix /s"' "$SRC/README.md" "$WORK/wubrix.txt") | sort | uniq -c)
[ "$(wc -l <<<"$lines")" = 1 ] && [ "$(awk '{print $1}' <<<"$lines")" -ge 2 ] ||
    fail "the README and wubrix(1) differ on xautolock: $lines"

# Icons: each of its size with an alpha channel; 48 is the 24 doubled, 64,
# 128 and 256 the 32 enlarged, pixel for pixel.
icon() { echo "$ROOT/usr/share/icons/hicolor/$1x$1/apps/$(appstream_id).png"; }
for size in $sizes; do
    [ "$(identify -format '%m %wx%h %A' "$(icon "$size")")" = "PNG ${size}x$size True" ] ||
        fail "the $size icon: $(identify -format '%m %wx%h alpha %A' "$(icon "$size")")"
done
for pair in "48 24" "64 32" "128 32" "256 32"; do
    read -r big small <<<"$pair"
    # Raw RGBA bytes, so that transparency counts as much as colour.
    convert "$(icon "$small")" -sample "$((100 * big / small))%" -depth 8 rgba:"$WORK/sampled"
    convert "$(icon "$big")" -depth 8 rgba:"$WORK/big"
    cmp -s "$WORK/sampled" "$WORK/big" || fail "the $big icon is not the $small one enlarged"
done
echo "PASS: package contents, copyright, changelog, man pages and icons"
