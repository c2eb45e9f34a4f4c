# What every end-to-end script shares: a private X server, a fresh profile
# folder, the program and other background processes (ended with the
# script, newest first), waits on conditions, screenshots and what they
# show, and the tests' own small X clients. Sourced with the program's path
# as $1.
#
# Nothing here sleeps for a fixed time: a script waits for what it expects
# (a window, a figure, a dialog, the end of a process) with wait_for, and
# where it expects nothing to happen it watches for a while that nothing
# does (keeps_running).
set -u
export LC_ALL=C
# The desktop is the test's own X server, even when the tests run inside a
# Wayland session: a compositor that answers would be chosen over it.
unset WAYLAND_DISPLAY WUBRIX_BACKEND
BIN=$(readlink -f "${1:?usage: $0 path/to/wubrix}")
BUILD=$(dirname "$BIN")
HACK=$BUILD/wubrix-hack
ENCODE=$BUILD/tools/encode-password/encode-password
WORK=$(mktemp -d "${TMPDIR:-/tmp}/wubrix-e2e.XXXXXX")
BG_PIDS=()
PID=""
XVFB_PID=""

# The X server goes after its clients: a client whose server vanishes under
# it may take long to notice.
cleanup() {
    local i p
    for ((i = ${#BG_PIDS[@]} - 1; i >= 0; i--)); do
        p=${BG_PIDS[i]}
        kill "$p" 2>/dev/null && wait "$p" 2>/dev/null
    done
    rm -rf "$WORK"
}
trap cleanup EXIT

# With WUBRIX_E2E_KEEP set to a folder, a failed script leaves its work
# folder there (screenshots, the program's and the compositor's logs).
fail() {
    echo "FAIL: $*" >&2
    if [ -n "${WUBRIX_E2E_KEEP:-}" ]; then
        mkdir -p "$WUBRIX_E2E_KEEP" && cp -a "$WORK" "$WUBRIX_E2E_KEEP/" && echo "kept: $WUBRIX_E2E_KEEP/${WORK##*/}" >&2
    fi
    exit 1
}
# A skipped script exits with 77, which CTest reports as skipped.
skip() { echo "SKIP: $*"; exit 77; }
need() { command -v "$1" >/dev/null || fail "$1 is not installed (make deps installs it)"; }
# For what no package of the test list brings: the script is skipped without it.
optional() { command -v "$1" >/dev/null || skip "$1 is not installed"; }

# ---- Waiting -------------------------------------------------------------

# Waits up to $2 seconds (a fraction too) for command $1, with the
# arguments after $2, to succeed; it is tried every 50 ms.
wait_for() {
    local what=$1 tries i
    tries=$(awk -v s="$2" 'BEGIN { print int(s * 20 + 0.5) }')
    shift 2
    for ((i = 0; i < tries; i++)); do
        "$what" "$@" && return 0
        sleep 0.05
    done
    "$what" "$@"
}

alive() { kill -0 "${1:-$PID}" 2>/dev/null; }
not_alive() { ! alive "$@"; }
# Waits up to $1 seconds for process $2 (the program by default), a child
# of this shell, to end; sets CODE.
wait_end() {
    local pid=${2:-$PID}
    wait_for not_alive "$1" "$pid" || return 1
    wait "$pid"
    CODE=$?
}
# The saver that "$1" starts (and sets PID for) ends with 0 on a key, and
# started again, on SIGTERM.
ends_on_key_and_sigterm() {
    "$1"
    xdotool key a
    wait_end 10 || fail "a key did not end the saver"
    [ "$CODE" = 0 ] || fail "exit code $CODE after a key"

    "$1"
    kill -TERM "$PID"
    wait_end 10 || fail "SIGTERM did not end the saver"
    [ "$CODE" = 0 ] || fail "exit code $CODE after SIGTERM: $(cat "$WORK/out.log")"
}
# True when the process that wait_end saw ended by SIGTERM (bash reports a
# death by signal N as 128 + N; the programs never exit with such a code).
ended_by_sigterm() { [ "$CODE" = $((128 + 15)) ]; }
# Watches process $2 (the program by default) for $1 seconds: true when it
# is still running at the end, false as soon as it ends. For what must not
# end a process, which no condition can announce.
keeps_running() { ! wait_for not_alive "$1" "${2:-$PID}"; }

# Process $1 has ended: gone, or a zombie that no parent collects.
ended() {
    local state
    state=$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null)
    [ -z "$state" ] || [ "$state" = Z ]
}
# Waits up to $2 seconds for process $1, not a child of this shell, to end.
wait_ended() { wait_for ended "$2" "$1"; }

# ---- Processes -----------------------------------------------------------

# Runs a command in the background, ended with the script; LAST is its pid.
# Its standard input is /dev/null, as for any background command.
spawn() {
    "$@" &
    LAST=$!
    BG_PIDS+=("$LAST")
}
# Starts the program with the given arguments, its output added to
# $WORK/out.log; PID is its process.
start() {
    "$BIN" "$@" >>"$WORK/out.log" 2>&1 &
    PID=$!
    BG_PIDS+=("$PID")
}

# ---- The X server and the profile ----------------------------------------

# An Xvfb of its own with the given screen size (and further Xvfb options);
# sets XVFB_PID and DISPLAY.
# The server picks a free display number and reports it, so parallel runs
# never race for one. -noreset: an X server resets when its last client
# leaves, which puts the pointer back in the middle of the screen and drops
# xset's settings, so what a test set up before starting the program would
# not stay as it left it.
start_x() {
    rm -f "$WORK/display"
    local as=()  # $XVFB_USER, when given, runs the server as that user (the tests run as root)
    [ -z "${XVFB_USER:-}" ] || as=(setpriv --reuid="$XVFB_USER" --regid=nogroup --clear-groups)
    "${as[@]}" Xvfb -displayfd 3 -noreset -screen 0 "${1}x24" -nolisten tcp "${@:2}" 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
    XVFB_PID=$!
    BG_PIDS+=("$XVFB_PID")
    wait_for test 5 -s "$WORK/display" || fail "Xvfb did not start: $(tail -1 "$WORK/xvfb.log")"
    export DISPLAY=":$(head -1 "$WORK/display")"
    no_autorepeat
}
# A key that xdotool presses and releases types once: on a loaded machine
# (a load of 30 on 15 cores is seen here) the release may come, or be read
# by the server, after the 660 ms that start the server's autorepeat, and
# a password gets a letter twice.
no_autorepeat() { xset r off || fail "cannot turn the X server's autorepeat off"; }

# Binds each keysym pair given ("lower upper") to a keycode that the
# keymap leaves empty, before the program starts, so that xdotool types
# those characters through keys of the keymap. For a character that the
# keymap lacks, xdotool binds a spare keycode to it for the moment and
# binds it back right after the key; a program that gets to the key after
# that (a loaded machine) reads it through the binding of then, as any X
# client would, and the character is lost.
bind_keysyms() {
    local free pair i=0
    # The lowest first: they stand for keys of Japanese and Korean
    # keyboards, to which SDL gives names of its own (93 is its Mode key),
    # and the characters must come through them as through any other.
    mapfile -t free < <(xmodmap -pke | awk 'NF == 3 && $2 > 8 { print $2 }' | sort -n)
    for pair in "$@"; do
        [ -n "${free[i]:-}" ] || fail "no free keycode for $pair"
        xmodmap -e "keycode ${free[i]} = $pair" || fail "cannot bind $pair to keycode ${free[i]}"
        i=$((i + 1))
    done
}

# The profile lives in a folder of its own, and so does the instance lock;
# control.ini from stdin when some text is given.
fresh_profile() {
    export XDG_CONFIG_HOME="$WORK/config" HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/run"
    INI="$XDG_CONFIG_HOME/wubrix/control.ini"
    rm -rf "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
    mkdir -p "$XDG_CONFIG_HOME/wubrix" "$HOME"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    local text
    text=$(cat)
    [ -z "$text" ] || printf '%s\n' "$text" >"$INI"
}
# A fresh profile that shows the bass player (38 x 47 pixels) alone.
bass_only_profile() {
    fresh_profile <<'INI'
[ScreenSaver.Wubrix]
Bass=1
Drums=0
Wubrix=0
Guitar=0
Keyboard=0
Names=0
INI
}
# A fresh profile that turns protection on, with the password $1 stored
# when one is given.
protected_profile() {
    fresh_profile <<<$'[ScreenSaver.Wubrix]\nPWProtected=1'
    [ -z "${1:-}" ] || store_password "$1" || fail "the encoder helper could not store the password"
}
# Stores $1 as the password, encoded as the program stores it, in the
# profile of $XDG_CONFIG_HOME. The text goes on standard input: a command
# line is there for every user to read.
store_password() { printf '%s' "$1" | "$ENCODE"; }

# ---- What the screen shows -------------------------------------------------

# A screenshot of the whole screen or of one window (import waits for ever
# on a window that has gone).
shot() { timeout 5 import -window "${2:-root}" "$1" 2>/dev/null; }
# The bounding box "W H X Y" of what is not black in a picture, or "none".
drawn_box() {
    local g w h x y
    g=$(convert "$1" -threshold 0 -bordercolor black -border 1 -format '%@' info: 2>/dev/null)
    case "$g" in "" | 0x0* | *x0+*) echo none; return ;; esac
    IFS='x+' read -r w h x y <<<"$g"
    echo "$w $h $((x - 1)) $((y - 1))"
}
# The saver is running and the picture taken by "$1" into "$2" is black but
# for one figure: FIGURE is the figure's box.
one_figure_in() {
    alive || fail "the saver ended by itself: $(cat "$WORK/out.log")"
    "$1" "$2" || return 1
    FIGURE=$(drawn_box "$2")
    [ "$FIGURE" != none ] || return 1
    local w h
    read -r w h _ _ <<<"$FIGURE"
    [ "$w" -le 110 ] && [ "$h" -le 57 ]
}
# How many pixels of a picture have exactly the colour #RRGGBB.
count_colour() {
    convert "$1" -fill black +opaque "$2" -fill white -opaque "$2" -threshold 50% \
        -format '%[fx:int(mean*w*h+0.5)]' info: 2>/dev/null
}

# The visible windows of process $1 (the program by default), oldest first:
# in configuration mode each dialog, message box and the help viewer is a
# desktop window of its own.
windows() { xdotool search --onlyvisible --pid "${1:-$PID}" 2>/dev/null; }
app_window() { windows "$@" | tail -1; }
# The program shows exactly $1 windows.
shows_windows() { [ "$(windows | wc -l)" = "$1" ]; }
# Waits up to 5 s until the program shows $1 windows.
wait_windows() { wait_for shows_windows 5 "$1"; }
# No window manager runs on Xvfb: the keyboard focus is given directly,
# and the X server has it on the window when this returns.
focus() { xdotool windowfocus --sync "$1" 2>/dev/null; }

# The saver is up: its window is shown and the first figure drawn, which
# comes after it recorded where the pointer is.
saver_up() {
    [ -n "$(app_window)" ] || return 1
    shot "$WORK/screen.png" && [ "$(drawn_box "$WORK/screen.png")" != none ]
}
# Starts the saver and waits until it is up.
start_saver() {
    start /s
    wait_for saver_up 10 || fail "the saver did not come up: $(tail -1 "$WORK/out.log")"
}
# Something larger than any band figure is on the screen: a dialog.
dialog_up() {
    shot "$WORK/screen.png" || return 1
    local w h
    read -r w h _ _ <<<"$(drawn_box "$WORK/screen.png")"
    [ "$w" != none ] && [ "$w" -gt 150 ] && [ "${h:-0}" -gt 80 ]
}
no_dialog() { ! dialog_up; }
# The saver covers the screen: the host window's blue-grey is gone and a
# figure shows.
covers_screen() {
    shot "$WORK/screen.png" || return 1
    [ "$(count_colour "$WORK/screen.png" '#123456')" = 0 ] && [ "$(drawn_box "$WORK/screen.png")" != none ]
}
# The process shows its own window (so the saver did not fork away).
owns_window() { [ -n "$(windows "$1")" ]; }
# A pointer move of more than three pixels, as a mouse makes it (relative
# device motion; a warp of the pointer is not what a user does, and SDL's
# idea of where the pointer is follows device motion).
nudge_pointer() { xdotool mousemove_relative -- 30 20; }

# ---- The tests' own X clients ----------------------------------------------

# Builds the small X client of the security and fault tests; PROBE is it.
build_probe() {
    PROBE=$WORK/probe
    cc -O1 -o "$PROBE" "$(dirname "${BASH_SOURCE[0]}")/../e2e/security_probe.c" -lX11 -lXext -lXcomposite -lXfixes -lXtst ||
        fail "cannot build the X probe"
}

# A stand-in for a host's window, blue-grey (#123456) until something draws
# in it; WID is its id, and commands ("resize WxH", "destroy") go to it
# through fd 4.
host_ready() { [ -s "$WORK/host.id" ]; }
new_host() {
    rm -f "$WORK/host.in" "$WORK/host.id"
    mkfifo "$WORK/host.in"
    exec 4<>"$WORK/host.in"
    # Not through spawn: a background command keeps only its own redirections.
    "$BUILD/host-window" "$1" <&4 >"$WORK/host.id" &
    BG_PIDS+=("$!")
    wait_for host_ready 5 || fail "the test's host window did not appear"
    WID=$(head -1 "$WORK/host.id")
}

# The locker for an idle daemon, as a shell script: it records its pid in
# $WORK/lockers (a line per start) and then becomes the saver (exec, no new
# process), so the recorded pid is the saver's.
locker_script() { echo "echo \$\$ >>$WORK/lockers; exec $BIN /s"; }
lockers_started() { if [ -s "$WORK/lockers" ]; then wc -l <"$WORK/lockers"; else echo 0; fi; }
nth_locker() { sed -n "${1}p" "$WORK/lockers"; }

# An X server with two monitors side by side, as RandR reports them: the
# dummy video driver's outputs DUMMY0 (1024x768 at 0,0) and DUMMY1 (640x480
# at 1024,0). Xvfb shows only one monitor to SDL.
start_two_monitors() {
    cat >"$WORK/xorg.conf" <<'CONF'
Section "ServerFlags"
    Option "AutoAddDevices" "false"
    Option "AutoAddGPU" "false"
EndSection
Section "Device"
    Identifier "dummy"
    Driver "dummy"
    VideoRam 65536
EndSection
Section "Screen"
    Identifier "screen"
    Device "dummy"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Virtual 1664 768
    EndSubSection
EndSection
CONF
    spawn Xorg -config "$WORK/xorg.conf" -logfile "$WORK/xorg.log" -noreset -nolisten tcp \
        -displayfd 3 3>"$WORK/display" >/dev/null 2>&1
    wait_for test 5 -s "$WORK/display" || fail "Xorg did not start: $(grep -m1 EE "$WORK/xorg.log")"
    export DISPLAY=":$(head -1 "$WORK/display")"
    no_autorepeat
    xrandr --addmode DUMMY1 640x480 &&
        xrandr --output DUMMY0 --mode 1024x768 --pos 0x0 --output DUMMY1 --mode 640x480 --pos 1024x0 ||
        fail "could not lay out two monitors"
    # A full query makes the server poll the outputs, so that DUMMY1 counts
    # as connected for clients that read the current state only (SDL).
    xrandr --query >/dev/null
}

# ---- Wayland compositors -------------------------------------------------

# weston with its X11 backend inside the test's Xvfb (so it has a seat, and
# xdotool and import reach its output window), at SOCKET in the profile's
# XDG_RUNTIME_DIR; OUTPUT is its output window. Options after the size go
# to weston (--scale=2).
start_weston() {
    SOCKET=wubrix-test
    # A kept run logs the protocol too, as weston sees it.
    WAYLAND_DEBUG=${WUBRIX_E2E_KEEP:+server} weston --backend=x11-backend.so --socket="$SOCKET" --idle-time=0 \
        --width="${1%x*}" --height="${1#*x}" "${@:2}" >"$WORK/weston.log" 2>&1 &
    BG_PIDS+=("$!")
    wait_for weston_up 30 || fail "weston did not start: $(tail -3 "$WORK/weston.log")"
    xdotool windowfocus --sync "$OUTPUT"
}
weston_up() {
    [ -S "$XDG_RUNTIME_DIR/$SOCKET" ] && OUTPUT=$(xdotool search --onlyvisible --classname weston 2>/dev/null | head -1) &&
        [ -n "$OUTPUT" ]
}
# A screenshot of X window $1 into $2 (PPM) that is the same as the last
# one taken there: the window has done drawing.
stable_shot() {
    import -depth 8 -window "$1" "ppm:$2.new" 2>/dev/null || return 1
    cmp -s "$2.new" "$2" && mv "$2.new" "$2" || { mv "$2.new" "$2" && return 1; }
}
# The client areas of the program's windows as it draws them, taken on the
# test's bare X server before a compositor starts on it (no window manager
# there: each window is an X window of its client area's size): the
# settings ($WORK/settings.ppm), the change-password dialog over them
# ($WORK/password.ppm) and its help ($WORK/help.ppm). A test finds the
# windows on a desktop's screen by these pixels, which the desktop's frames
# never share. Needs a fresh profile, and leaves it so.
take_references() {
    local name shown=0
    : >"$WORK/out.log"
    WAYLAND_DISPLAY= start /c
    for name in settings password help; do
        shown=$((shown + 1))
        wait_for shows_windows 10 "$shown" || fail "no $name window on the bare X server: $(cat "$WORK/out.log")"
        focus "$(app_window)"
        rm -f "$WORK/$name.ppm"
        wait_for stable_shot 10 "$(app_window)" "$WORK/$name.ppm" || fail "the $name window did not settle"
        case $name in
        settings) xdotool key alt+p alt+s ;;
        password) xdotool key alt+h ;;
        esac
    done
    kill "$PID"
    wait_end 10 || fail "the settings on the bare X server did not end on SIGTERM"
    rm -f "$INI"
}
# Where the client area of window $2 (settings, password or help) shows on
# screenshot $1: WIN_X, WIN_Y, WIN_W, WIN_H, found by a part of it that
# holds no control that the focus or a caret changes, pixel for pixel; each
# pixel $3 times as large on a scaled output (1 by default).
find_window() {
    local crop scale=${3:-1} x y crop_x crop_y
    case $2 in
    settings) crop=327x130+0+205 ;;  # the texts below the password options
    password) crop=140x85+0+0 ;;     # the labels of the three fields
    help) crop=420x60+0+0 ;;         # the topic's title and the first lines
    esac
    convert "$WORK/$2.ppm" -crop "$crop" +repage -scale "$((scale * 100))%" "$WORK/part.ppm" &&
        convert "$1" -depth 8 "$WORK/find.ppm" || return 1
    read -r x y < <("$BUILD/find-picture" "$WORK/find.ppm" "$WORK/part.ppm") || return 1
    IFS='x+' read -r WIN_W WIN_H _ _ <<<"$(identify -format '%wx%h+0+0' "$WORK/$2.ppm")"
    IFS='x+' read -r _ _ crop_x crop_y <<<"$crop"
    WIN_X=$((x - crop_x * scale)) WIN_Y=$((y - crop_y * scale)) WIN_W=$((WIN_W * scale)) WIN_H=$((WIN_H * scale))
}

# sway, which refuses to run as root, as the user nobody with an X server
# of that user (XVFB_USER=nobody start_x) and a runtime folder of its own,
# RUN; the lines of its config are a grey background and "$@". SOCKET is
# its socket's path, through which the program (root) reaches it; OUTPUT
# is its output window, SWAYSOCK its IPC socket.
start_sway() {
    chmod 711 "$WORK"  # nobody passes through to its own folder
    RUN=$WORK/sway
    mkdir -m 700 "$RUN"
    printf '%s\n' 'output * bg #404040 solid_color' "$@" >"$RUN/config"
    chown -R nobody:nogroup "$RUN"
    setpriv --reuid=nobody --regid=nogroup --clear-groups env -u WAYLAND_DISPLAY HOME="$RUN" XDG_RUNTIME_DIR="$RUN" \
        WLR_BACKENDS=x11 WLR_X11_OUTPUTS=1 sway -c "$RUN/config" >"$WORK/sway.log" 2>&1 &
    BG_PIDS+=("$!")
    wait_for sway_up 30 || fail "sway did not start: $(tail -3 "$WORK/sway.log")"
    export SWAYSOCK
    SWAYSOCK=$(compgen -G "$RUN/sway-ipc.*" | head -1)
    SOCKET=$RUN/wayland-1
    xdotool mousemove 1010 750 && xdotool windowfocus --sync "$OUTPUT" || fail "cannot give the focus to the output window"
}
# Its output is the one window on the X server.
sway_up() {
    [ -S "$RUN/wayland-1" ] && compgen -G "$RUN/sway-ipc.*" >/dev/null &&
        OUTPUT=$(xwininfo -root -children | awk '/^ +0x/ {print $1; exit}') && [ -n "$OUTPUT" ]
}
# The program as a client of the compositor at SOCKET only (no DISPLAY).
start_wayland() {
    : >"$WORK/out.log"
    env -u DISPLAY WAYLAND_DISPLAY="$SOCKET" "$BIN" "$@" >>"$WORK/out.log" 2>&1 &
    PID=$!
    BG_PIDS+=("$PID")
}
output_shot() { import -window "$OUTPUT" "$1" 2>/dev/null; }

# ---- A Wayland session, with Xwayland on ----------------------------------

# In a Wayland session everything the session starts (an idle daemon, an
# autostart entry, a keyboard shortcut) has the compositor's WAYLAND_DISPLAY
# and its Xwayland's DISPLAY (and XAUTHORITY where it has one). A command
# for the compositor to start records what it was given in the file $1,
# after running $2 (a shell line) when given, and stays until the test
# ends, as a session's program would (mutter ends with the program it
# started); RECORDER is its path.
session_recorder() {
    RECORDER=$WORK/record-session
    SESSION_ENV=$1
    printf '#!/bin/sh\n%s\nenv >"%s.new" && mv "%s.new" "%s"\nexec tail --pid=%s -f /dev/null\n' \
        "${2:-}" "$1" "$1" "$1" "$$" >"$RECORDER"
    chmod 755 "$RECORDER"
}
session_recorded() { [ -s "$SESSION_ENV" ]; }
# Waits for the record; SESSION is the environment the program is started
# with: DISPLAY, WAYLAND_DISPLAY and XAUTHORITY as the session gave them
# ($1, when given, is the folder a relative WAYLAND_DISPLAY lies in: the
# program's runtime folder is the test's own).
read_session() {
    wait_for session_recorded 30 || fail "the compositor did not start the session's programs"
    local display wayland auth
    display=$(sed -n 's/^DISPLAY=//p' "$SESSION_ENV")
    wayland=$(sed -n 's/^WAYLAND_DISPLAY=//p' "$SESSION_ENV")
    auth=$(sed -n 's/^XAUTHORITY=//p' "$SESSION_ENV")
    [ -n "$display" ] && [ -n "$wayland" ] ||
        fail "the session gave DISPLAY='$display' WAYLAND_DISPLAY='$wayland': Xwayland is not on"
    case "$wayland" in /*) ;; *) wayland=${1:+$1/}$wayland ;; esac
    SESSION=(DISPLAY="$display" WAYLAND_DISPLAY="$wayland")
    [ -z "$auth" ] || SESSION+=(XAUTHORITY="$auth")
    # A compositor may start its programs before it takes clients (mutter).
    wait_for session_up 30 "${XDG_RUNTIME_DIR%/}/" || fail "the session's compositor or its Xwayland does not answer"
}
session_up() {
    local wayland=${SESSION[1]#WAYLAND_DISPLAY=}
    [[ "$wayland" == /* ]] || wayland=$1$wayland
    [ -S "$wayland" ] && env -u XAUTHORITY "${SESSION[@]}" xwininfo -root >/dev/null 2>&1
}
# The program started with the session's environment and the given
# variables before its arguments (WUBRIX_BACKEND=x11 /s).
start_in_session() {
    : >"$WORK/out.log"
    local vars=()
    while [[ "$1" == *=* ]]; do vars+=("$1") && shift; done
    env -u XAUTHORITY "${SESSION[@]}" "${vars[@]}" "$BIN" "$@" >>"$WORK/out.log" 2>&1 &
    PID=$!
    BG_PIDS+=("$PID")
}

# The protected saver in the session, on the backend chosen by itself and
# on X11 (Xwayland) by WUBRIX_BACKEND: the figure moves, a key brings up
# the prompt, the password ends it with 0, and it said which it was and
# that it is no lock there. The screenshots are the test's X screen, which
# the compositor's outputs fill.
check_session_saver() {
    store_password Secret || fail "could not store a password"
    printf '[ScreenSaver.Wubrix]\nPWProtected=1\n' >>"$INI"
    local backend where
    for backend in "" x11; do
        where=Wayland
        [ -z "$backend" ] || where=Xwayland
        start_in_session ${backend:+WUBRIX_BACKEND=$backend} /s
        session_saver_runs "$where"
        xdotool key b
        wait_for dialog_up 20 || fail "on $where a key did not bring up the password prompt"
        xdotool type Secret
        xdotool key Return
        wait_end 10 || fail "on $where the right password did not end the saver"
        [ "$CODE" = 0 ] || fail "exit code $CODE on $where after the password"
        [ "$(grep -cx "wubrix: on $where the password prompt does not lock the session; use the desktop's own lock for that" "$WORK/out.log")" = 1 ] ||
            fail "on $where the saver did not say once that it is no lock: $(cat "$WORK/out.log")"
    done
}
session_figure() { one_figure_in shot "$WORK/saver.png"; }
session_figure_moved() {
    local was=$FIGURE
    session_figure && [ "$FIGURE" != "$was" ]
}
session_saver_runs() {
    wait_for session_figure 30 || fail "on $1 no single figure on a black screen: $FIGURE"
    wait_for session_figure_moved 10 && wait_for session_figure_moved 10 || fail "on $1 the figure does not move"
}
