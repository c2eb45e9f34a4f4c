#!/usr/bin/env bash
# Every C and C++ file of the tree is as .clang-format lays it out: the
# files git tracks, or in a tree without git the sources under its folders.
# A file that differs is named with its first differences; clang-format -i
# on it mends it.
set -u
cd "${1:?usage: clang_format.sh SOURCE_DIR}" || exit 1
command -v clang-format >/dev/null || { echo "clang-format is not installed (make test-deps installs it)"; exit 1; }
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -d '' files < <(git ls-files -z -- '*.c' '*.cpp' '*.h')
else
    mapfile -d '' files < <(find platform saver hack tests fuzz bench tools sanitize -type f \
        \( -name '*.c' -o -name '*.cpp' -o -name '*.h' \) -print0)
fi
[ "${#files[@]}" -gt 0 ] || { echo "no C or C++ files found"; exit 1; }
clang-format --dry-run -Werror "${files[@]}" 2>&1 | head -60
status=${PIPESTATUS[0]}
[ "$status" = 0 ] || echo "FAIL: these files differ from .clang-format; run clang-format -i on them"
exit "$status"
