#!/usr/bin/env bash
# The rule of the private headers at link time: code outside a part of the
# platform (a layer, or a backend) calls only what that part declares in
# its headers for the others (include/<part>/*.h, or the programming
# interface in api/). The link checks cannot see a call below into a
# function that a private header declares, re-declared by its caller: the
# layer below is linked in, private functions and all. This looks at the
# objects: every symbol that one part's code takes from another's must be
# named in the other's shared headers.
# Usage: check_symbols.sh SOURCE_DIR STAMP {--part NAME OBJECT...}...
# A part's shared headers are platform/NAME/include/NAME/*.h; a part with
# no folder of its own in platform/ (the top, the saver, the hack) only takes.
set -u
src=${1:?usage: check_symbols.sh SOURCE_DIR STAMP --part NAME OBJECT...}
stamp=${2:?}
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

parts=()
part=""
for arg in "$@"; do
    if [ "$arg" = --part ]; then
        part=next
    elif [ "$part" = next ]; then
        part=$arg
        parts+=("$part")
        : >"$work/$part.objects"
    else
        echo "$arg" >>"$work/$part.objects"
    fi
done

# A symbol as its name alone: "plat::ResetClasses()" -> "ResetClasses",
# "plat::sdl::OriginX" -> "OriginX", "GetFocus()" -> "GetFocus".
name_of() { sed -E 's/\(.*$//; s/\[abi:[^]]*\]//g; s/.*:://'; }

for part in "${parts[@]}"; do
    xargs nm --defined-only --extern-only <"$work/$part.objects" 2>/dev/null |
        awk 'NF == 3 && $2 ~ /^[TDBR]$/ {print $3}' | sort -u >"$work/$part.defined"
    for h in "$src/platform/$part/include/$part"/*.h "$src"/platform/api/*.h; do
        [ -f "$h" ] && cat "$h"
    done >"$work/$part.headers"
done

failed=0
for user in "${parts[@]}"; do
    while IFS= read -r object; do
        nm --undefined-only "$object" 2>/dev/null | awk '{print $NF}' | sort -u >"$work/undefined"
        for part in "${parts[@]}"; do
            [ "$part" = "$user" ] || [ ! -d "$src/platform/$part" ] && continue
            comm -12 "$work/undefined" "$work/$part.defined" >"$work/taken"
            [ -s "$work/taken" ] || continue
            while IFS= read -r symbol; do
                readable=$(c++filt "$symbol")
                name=$(name_of <<<"$readable")
                grep -qw -- "$name" "$work/$part.headers" && continue
                source=${object#*.dir/}
                source=${source%.o}
                echo "$source: takes $readable from $part/, which does not declare it for the others.
    A part of the platform calls only what another declares in platform/$part/include/$part/ (or in
    api/): declare it there if $part/ means to give it, and only for a part above $part/; a private
    header's function is not to be declared again by its caller." >&2
                failed=1
            done <"$work/taken"
        done
    done <"$work/$user.objects"
done

[ "$failed" = 0 ] || exit 1
touch "$stamp"
