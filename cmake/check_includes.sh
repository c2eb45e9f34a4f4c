#!/usr/bin/env bash
# The include rules of the source tree, checked at every build (the
# compiler cannot hold them: a quoted include is looked for beside the file
# first, so a relative path reaches any header):
# - an include names its header from an include root, never by a path that
#   climbs out of the file's folder ("../") or starts at the root of the
#   file system;
# - a source file includes its own header, where it has one: foo.cpp the
#   foo.h beside it, or in its folder's include/<folder>/.
# Usage: check_includes.sh SOURCE_DIR STAMP; the stamp is written when all hold.
set -u
src=${1:?usage: check_includes.sh SOURCE_DIR STAMP}
stamp=${2:?usage: check_includes.sh SOURCE_DIR STAMP}
cd "$src" || exit 1
failed=0
say() {
    echo "$1" >&2
    failed=1
}

while IFS= read -r -d '' file; do
    while IFS=: read -r line text; do
        say "$file:$line: $text climbs out of its folder by its path.
    Name the header from its include root instead: the programming interface by name (\"windows.h\"),
    a layer's header for the layers above by its folder (\"window/window_shared.h\"), a private header
    beside the file by its name. Another layer's private header is not for this file to include:
    what it needs should be in that layer's include/<layer>/, if that layer lies below this one."
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<](/|[^">]*\.\./)' "$file")
done < <(find platform saver hack tests fuzz bench tools sanitize -type f \
    \( -name '*.cpp' -o -name '*.c' -o -name '*.h' \) -print0 2>/dev/null)

while IFS= read -r -d '' file; do
    dir=${file%/*} stem=${file##*/}
    stem=${stem%.cpp}
    for header in "$dir/$stem.h" "$dir/include/${dir##*/}/$stem.h"; do
        [ -f "$header" ] || continue
        grep -qE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]*/)?$stem\.h\"" "$file" ||
            say "$file: does not include its own header $header.
    Include it, so that what the file defines is checked
    against what its header declares."
    done
done < <(find platform saver hack -type f -name '*.cpp' -print0)

[ "$failed" = 0 ] || exit 1
touch "$stamp"
