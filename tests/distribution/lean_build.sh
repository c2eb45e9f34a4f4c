#!/usr/bin/env bash
# A packager's build: -DBUILD_TESTING=OFF, with googletest and giflib out of
# reach, builds the programs and none of the tests or their tools; and the
# packager's flags from dpkg-buildflags, in the environment, take the place
# of the build's own hardening defaults.
. "$(dirname "$0")/fixture.bash" "$1"
need dpkg-buildflags
need readelf
lean=$WORK/lean
# All hardening but BIND_NOW, which the defaults would add: the programs
# without it show that the packager's LDFLAGS were taken instead.
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all,-bindnow dpkg-buildflags --export=sh)"
export CFLAGS CPPFLAGS CXXFLAGS LDFLAGS
cmake -S "$SRC" -B "$lean" -DCMAKE_BUILD_TYPE=None -DBUILD_TESTING=OFF \
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_GIF=ON >"$WORK/configure.log" 2>&1 ||
    fail "the lean configure failed: $(grep -A3 'Error' "$WORK/configure.log" | head -8)"
cmake --build "$lean" -j "${JOBS:-4}" >"$WORK/build.log" 2>&1 ||
    fail "the lean build failed: $(grep -B2 -A6 -m1 'error' "$WORK/build.log")"
for program in wubrix wubrix-hack; do [ -x "$lean/$program" ] || fail "the lean build made no $program"; done
extra=$(cmake --build "$lean" --target help | grep -E '_test\b|\b(shots|encode-password|host-window|x-idle|saver_globals|test_support|fuzz_[a-z_]*|bench_[a-z_]*)\b')
[ -z "$extra" ] || fail "the lean build has test or picture tools: $extra"

for program in wubrix wubrix-hack; do
    readelf -W --dyn-syms "$lean/$program" | grep -qE '__[a-z0-9_]+_chk@' ||
        fail "$program calls no checked functions: the packager's CPPFLAGS were not used"
    readelf -W --dyn-syms "$lean/$program" | grep -q '__stack_chk_fail' || fail "$program has no stack protector"
    readelf -l "$lean/$program" | grep -q 'GNU_RELRO' || fail "$program has no RELRO"
    readelf -d "$lean/$program" | grep -q 'BIND_NOW' &&
        fail "$program is bound at start though the packager's flags turned that off"
done
echo "PASS: the lean build makes the programs alone, with the packager's flags"
