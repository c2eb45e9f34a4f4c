#!/usr/bin/env bash
# lintian finds no error and no warning in the package, and none of the
# hardening tags (they are informational) that the build's flags prevent.
. "$(dirname "$0")/fixture.bash" "$1"
need lintian
the_deb
lintian --tag-display-limit 0 --display-info "$DEB" >"$WORK/lintian" 2>"$WORK/lintian.err"
status=$?
cat "$WORK/lintian"
bad=$(grep -E '^[EW]: |hardening-' "$WORK/lintian")
[ -z "$bad" ] || fail "lintian: $bad"
[ "$status" = 0 ] || fail "lintian ended with $status: $(grep -v 'root privileges' "$WORK/lintian.err")"
echo "PASS: lintian: no error, no warning, no hardening tag"
