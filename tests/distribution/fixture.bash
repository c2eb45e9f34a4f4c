# Shared by the distribution checks: the build and source folders, the
# Debian package that deb.sh makes, and skipping (exit 77, which CTest shows
# as skipped) where a tool is not installed. Sourced with the build folder
# as $1.
set -u
export LC_ALL=C
BUILD=$(readlink -f "${1:?usage: $0 path/to/build}")
SRC=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# deb.sh's output: the package, and its files unpacked under ROOT.
OUT=$BUILD/distribution
ROOT=$OUT/root
WORK=$(mktemp -d "${TMPDIR:-/tmp}/wubrix-dist.XXXXXX")
trap 'rm -rf "$WORK"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
# The packages of the Makefile's test list hold every tool; skip only
# where one could not be installed.
need() {
    command -v "$1" >/dev/null || { echo "SKIP: $1 is not installed (make test-deps installs it)"; exit 77; }
}
# The AppStream id, from the name of the package's one metadata file: the
# settings' desktop entry and icon are named after it.
appstream_id() {
    local metainfo
    metainfo=$(ls "$ROOT"/usr/share/metainfo/*.metainfo.xml 2>/dev/null)
    [ "$(wc -w <<<"$metainfo")" = 1 ] || fail "not one metainfo file in the package: $metainfo"
    basename "$metainfo" .metainfo.xml
}
the_deb() {
    DEB=$(ls "$OUT"/pkg/*.deb 2>/dev/null | head -1)
    [ -n "$DEB" ] || fail "no package in $OUT/pkg (deb.sh makes it)"
}
