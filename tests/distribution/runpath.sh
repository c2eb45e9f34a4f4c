#!/usr/bin/env bash
# The programs' and the modules' RUNPATH, in the build folder and in the
# package: no empty entry, which the dynamic linker takes for the working
# folder and searches first for every library (a library planted where the
# program is started would be loaded). The build folder's programs name
# its module folder alone; the modules need none.
. "$(dirname "$0")/fixture.bash" "$1"
need readelf
the_deb

runpath() { readelf -d "$1" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p'; }
# Fails when RUNPATH $2 of file $1 (empty: none) has an empty entry.
no_empty_entry() {
    [ -z "$2" ] || case ":$2:" in *::*) fail "the RUNPATH of $1 has an empty entry: '$2'" ;; esac
}

[ "$(runpath "$BUILD/wubrix")" = "$BUILD/lib/wubrix" ] ||
    fail "build/wubrix looks for its libraries in '$(runpath "$BUILD/wubrix")'"
[ "$(runpath "$BUILD/wubrix-hack")" = "$BUILD/lib/wubrix" ] ||
    fail "build/wubrix-hack looks for its libraries in '$(runpath "$BUILD/wubrix-hack")'"
checked=0
for f in "$BUILD"/wubrix "$BUILD"/wubrix-hack "$BUILD"/lib/wubrix/*.so \
    $(find "$ROOT/usr/bin" "$ROOT/usr/lib" -type f \( -perm -u+x -o -name '*.so' \)); do
    readelf -h "$f" >/dev/null 2>&1 || continue
    no_empty_entry "$f" "$(runpath "$f")"
    checked=$((checked + 1))
done
[ "$checked" -ge 8 ] || fail "only $checked programs and modules were found to check"
for m in "$BUILD"/lib/wubrix/*.so; do
    [ -z "$(runpath "$m")" ] || fail "$m has a RUNPATH: '$(runpath "$m")'"
done
echo "PASS: $checked RUNPATHs without an empty entry"
