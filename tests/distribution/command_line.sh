#!/usr/bin/env bash
# The Linux command-line conventions of both programs: --help on stdout
# with 0, --version from the project's version, a bad option refused on
# stderr with 1, messages that name the program; and every other command
# line of wubrix keeps its meaning (the settings, which without a display
# fail with 1).
set -u
export LC_ALL=C
WUBRIX=$1 HACK=$2 VERSION=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/wubrix-cli.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# program | arguments | exit code | how stdout begins | how stderr begins
# ("" for nothing at all)
cases=(
    "$WUBRIX|--help|0|usage: wubrix |"
    "$WUBRIX|--version|0|wubrix $VERSION|"
    "$WUBRIX|--help x|1||wubrix: cannot open the display"
    "$WUBRIX|--HELP|1||wubrix: cannot open the display"
    "$WUBRIX|-help|1||wubrix: cannot open the display"
    "$WUBRIX|/s|0||wubrix: cannot open the display"
    "$HACK|--help|0|usage: wubrix-hack |"
    "$HACK|-help|0|usage: wubrix-hack |"
    "$HACK|-h|0|usage: wubrix-hack |"
    "$HACK|--version|0|wubrix-hack $VERSION|"
    "$HACK|-root -version|0|wubrix-hack $VERSION|"
    "$HACK|-bogus|1||wubrix-hack: unknown option -bogus"
    "$HACK|--window-id|1||wubrix-hack: --window-id needs a window id"
    "$HACK|--root|1||wubrix-hack: cannot connect to the X display"
    "$HACK|-root -display :9999|1||wubrix-hack: cannot connect to the X display :9999"
    "$HACK|-delay soon|1||wubrix-hack: -delay needs the pause between frames in microseconds"
    "$HACK|-speed 4|1||wubrix-hack: -speed needs 5 (fast), 3 (kinda fast) or 1"
)
for c in "${cases[@]}"; do
    IFS='|' read -r program args code out err <<<"$c"
    name="$(basename "$program") $args"
    # shellcheck disable=SC2086
    env -u DISPLAY -u WAYLAND_DISPLAY -u XSCREENSAVER_WINDOW XDG_CONFIG_HOME="$work/config" \
        timeout 10 "$program" $args >"$work/out" 2>"$work/err"
    got=$?
    [ "$got" = "$code" ] || fail "$name: exit code $got, not $code"
    for stream in out err; do
        want=${!stream}
        if [ -z "$want" ]; then
            [ ! -s "$work/$stream" ] || fail "$name: std$stream not empty: $(head -2 "$work/$stream")"
        else
            [ "$(head -c ${#want} "$work/$stream")" = "$want" ] ||
                fail "$name: std$stream begins \"$(head -1 "$work/$stream")\", not \"$want\""
        fi
    done
done
# --version is one line; a refused option shows the usage after the reason.
[ "$("$WUBRIX" --version | wc -l)" = 1 ] || fail "wubrix --version is not one line"
"$HACK" -bogus 2>&1 >/dev/null | grep -q '^usage: wubrix-hack ' || fail "a bad option does not show the usage"
# A help text that cannot be written is a failure.
for program in "$WUBRIX" "$HACK"; do
    "$program" --help >/dev/full 2>/dev/null && fail "$(basename "$program") --help >/dev/full ended with 0"
done
echo "PASS: --help, --version and bad options of wubrix and wubrix-hack"
