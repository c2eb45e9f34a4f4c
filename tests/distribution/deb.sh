#!/usr/bin/env bash
# Makes the Debian package with CPack from the build folder and unpacks it,
# for the other distribution checks; checks its runtime dependencies.
. "$(dirname "$0")/fixture.bash" "$1"
need dpkg-deb
rm -rf "$OUT"
mkdir -p "$OUT"
(cd "$WORK" && cpack -G DEB --config "$BUILD/CPackConfig.cmake" -B "$OUT/pkg") >"$WORK/cpack.log" 2>&1 ||
    fail "cpack failed: $(tail -3 "$WORK/cpack.log")"
the_deb
dpkg-deb -x "$DEB" "$ROOT" || fail "the package does not unpack"
depends=$(dpkg-deb -f "$DEB" Depends)
for dep in libsdl2-2.0-0 libfreetype6 libfontconfig1 libx11-6 fonts-liberation2; do
    grep -q "$dep" <<<"$depends" || fail "the package does not depend on $dep: $depends"
done
echo "PASS: $(basename "$DEB") made, depends on $depends"
