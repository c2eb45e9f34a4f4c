# What the tests on a full desktop's compositor share (GNOME's mutter,
# KDE's kwin), each nested in the test's Xvfb with its outputs side by side
# filling the X screen, so that a screenshot of the root window shows every
# output: the saver covers all of them, ends on a pointer move, a key and
# SIGTERM with 0, and the settings go through the change-password dialog
# and take a Return or clicks after it. Sourced after the fixture, once the
# compositor listens at SOCKET (and take_references has run on the bare X
# server before it started); OUTPUTS is how many outputs it has, each
# OUTPUT_WIDTH wide.

# A session bus of the test's own, which the desktop's compositor wants,
# as a child of the script (so that it ends with it, as the compositor
# does: no wrapper that would leave them behind).
start_session_bus() {
    spawn dbus-daemon --session --nofork --address="unix:path=$WORK/bus" >"$WORK/bus.log" 2>&1
    export DBUS_SESSION_BUS_ADDRESS=unix:path=$WORK/bus
    wait_for test 10 -S "$WORK/bus" || fail "the session bus did not start: $(tail -1 "$WORK/bus.log")"
}

# The X screen, which the outputs fill; a .ppm is written at once (a
# desktop's background with noise takes seconds as a PNG).
desktop_shot() { shot "$1"; }

# Output $1 (0, 1, ...) shows something.
output_drawn() {
    desktop_shot "$WORK/desktop.ppm" &&
        convert "$WORK/desktop.ppm" -crop "${OUTPUT_WIDTH}x10000+$(($1 * OUTPUT_WIDTH))+0" +repage "$WORK/one.ppm" &&
        [ "$(drawn_box "$WORK/one.ppm")" != none ]
}
# Each output shows something before the saver starts (else a black
# output would pass for a covered one).
every_output_drawn() {
    local i
    for ((i = 0; i < OUTPUTS; i++)); do output_drawn "$i" || return 1; done
}

# Every output is black but for one figure of the saver.
covered() { one_figure_in desktop_shot "$WORK/saver.ppm"; }
start_covering_saver() {
    xdotool mousemove 400 300
    start_wayland /s
    wait_for covered 30 || fail "the saver does not cover every output: $FIGURE drawn besides black"
}

check_saver() {
    wait_for every_output_drawn 30 || fail "an output shows nothing before the saver starts"
    # The first pointer event only records the place: 400,300 as the
    # window comes up under the pointer, or 402,301 if the compositor
    # tells it only at the move; a move of 3 pixels or none keeps it. The
    # moves are a device's (mutter passes on no warp of the X pointer).
    start_covering_saver
    xdotool mousemove_relative 2 1
    keeps_running 1 || fail "a pointer move of 3 pixels ended the saver"
    xdotool mousemove_relative 28 19
    wait_end 10 || fail "a pointer move did not end the saver"
    [ "$CODE" = 0 ] || fail "exit code $CODE after a pointer move"

    ends_on_key_and_sigterm start_covering_saver
}

# ---- The settings and the change-password dialog ------------------------

# The program's toplevels as its Wayland protocol log (WAYLAND_DEBUG=client,
# in out.log) shows them, one line each: "title state fixed" where state is
# "open" or "gone" and fixed is "yes" when every size the compositor asked
# of it was none (its own choice) or the fixed size the program gave it: a
# window the compositor does not tile.
toplevels() {
    awk '
    function id(s) { sub(/^.*xdg_toplevel@/, "", s); sub(/\..*$/, "", s); return s }
    function args(s) { sub(/^[^(]*\(/, "", s); sub(/\).*$/, "", s); gsub(/ /, "", s); return s }
    / -> xdg_surface@[0-9]+\.get_toplevel\(/ { t = $0; sub(/^.*new id xdg_toplevel@/, "", t); sub(/\).*$/, "", t)
        n++; of[t] = n; title[n] = "?"; state[n] = "open"; fixed[n] = "yes"; size[n] = ""; next }
    / -> xdg_toplevel@[0-9]+\.set_title\(/ { t = $0; sub(/^[^"]*"/, "", t); sub(/"[^"]*$/, "", t); gsub(/ /, "_", t)
        title[of[id($0)]] = t; next }
    / -> xdg_toplevel@[0-9]+\.set_max_size\(/ { size[of[id($0)]] = args($0); next }
    / -> xdg_toplevel@[0-9]+\.destroy\(/ { state[of[id($0)]] = "gone"; delete of[id($0)]; next }
    /xdg_toplevel@[0-9]+\.configure\(/ && !/ -> / { k = of[id($0)]; a = args($0); split(a, p, ",")
        if (k && p[1] "," p[2] != "0,0" && p[1] "," p[2] != size[k]) fixed[k] = "no"; next }
    END { for (k = 1; k <= n; k++) print title[k], state[k], fixed[k] }' "$WORK/out.log"
}

# The settings show, found by what they draw (a frame of the desktop may be
# as white as their client area), and no other window of the program is
# open; DX, DY, DW, DH is their client area.
settings_alone() {
    alive || fail "the settings ended: $(cat "$WORK/out.log" | grep -v '^\[' | tail -3)"
    desktop_shot "$WORK/out.ppm" && find_window "$WORK/out.ppm" settings &&
        DX=$WIN_X DY=$WIN_Y DW=$WIN_W DH=$WIN_H && [ "$(toplevels | grep -c ' open ')" = 1 ]
}
dialog_open() {
    alive || fail "the settings ended: $(cat "$WORK/out.log" | grep -v '^\[' | tail -3)"
    toplevels | grep -q '^Change_Password open '
}
# Clicks the middle of a control of the settings, given by its rectangle in
# dialog units (x, y, width, height) of the 187 x 212 unit client area.
click_control() {
    xdotool mousemove $((DX + (2 * $1 + $3) * DW / (2 * 187))) $((DY + (2 * $2 + $4) * DH / (2 * 212))) click 1
}

# Opens the settings, sets the password abc in the change-password dialog
# and waits until the dialog has gone.
set_password_in_dialog() {
    rm -f "$INI"
    xdotool mousemove 1590 590  # the cursor, which the compositor draws, out of the windows' way
    WAYLAND_DEBUG=client start_wayland /c
    wait_for settings_alone 30 || fail "the settings do not show alone on the screen: $(toplevels | tr '\n' ';')"
    xdotool key alt+p alt+s
    wait_for dialog_open 10 || fail "Alt+S opened no change-password dialog: $(toplevels | tr '\n' ';')"
    xdotool type abc
    xdotool key Tab
    xdotool type abc
    xdotool key Return
    wait_for settings_alone 10 || fail "the change-password dialog did not close: $(toplevels | tr '\n' ';')"
    # Neither window was tiled or sized by the compositor.
    [ "$(toplevels)" = $'WUBRIX open yes\nChange_Password gone yes' ] ||
        fail "the windows were not dialogs of their own size: $(toplevels | tr '\n' ';')"
}
written() {
    wait_end 10 || fail "$1 did not end the settings"
    [ "$CODE" = 1 ] || fail "exit code $CODE after $1, not 1"
    printf '[ScreenSaver]\nPassword=%s\n[ScreenSaver.Wubrix]\nSpeed=%s\nPWProtected=1\nBass=1\nDrums=1\nWubrix=1\nGuitar=1\nKeyboard=1\nNames=1\n' \
        "$EXPECTED" "$2" >"$WORK/want"
    cmp -s "$INI" "$WORK/want" || fail "after $1 control.ini is '$(tr '\n' ' ' <"$INI" 2>/dev/null)'"
    ! grep -v '^\[' "$WORK/out.log" | grep -q "Assertion\|abort\|ERROR" || fail "the settings said: $(grep -v '^\[' "$WORK/out.log")"
}

check_settings() {
    mkdir -p "$WORK/expected/wubrix"
    printf abc | XDG_CONFIG_HOME="$WORK/expected" "$ENCODE" || fail "the encoder helper failed"
    EXPECTED=$(sed -n 's/^Password=//p' "$WORK/expected/wubrix/control.ini")
    [ -n "$EXPECTED" ] || fail "the encoder helper stored no password"

    set_password_in_dialog
    xdotool key Return  # reaches OK only if the keyboard focus came back to the settings
    written "Return after the dialog" 3

    set_password_in_dialog
    click_control 108 6 77 8    # "Fast"
    click_control 109 50 68 15  # OK
    written "clicks on Fast and OK after the dialog" 5
}

# ---- A session of the desktop, with Xwayland on --------------------------

# The test's X server of size $1 (1024x768 by default) and profile, the
# session bus, and the recorder of the session's environment, for the
# compositor to start (RECORDER).
prepare_session() {
    need Xwayland
    start_x "${1:-1024x768}"
    fresh_profile </dev/null
    start_session_bus
    session_recorder "$WORK/session.env"
}
# Waits for the session, and gives the compositor's window (its output)
# the keyboard.
enter_session() {
    read_session
    xdotool windowfocus --sync "$(xwininfo -root -children | awk '/^ +0x/ {print $1; exit}')" ||
        fail "cannot give the focus to the compositor's window"
}
