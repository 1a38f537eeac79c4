# End-to-end harness: a private X session for the real binary.
#
# Source this file, then call e2e_begin. It gives the test its own Xvfb
# (display chosen by the server through -displayfd), the openbox window
# manager, and a scratch HOME, XDG_CONFIG_HOME and XDG_RUNTIME_DIR, so the real
# user's files are never touched. Every process started through e2e_spawn is
# stopped when the test exits, however it exits. A missing tool fails the test.

set -euo pipefail

E2E_PIDS=()
E2E_TMP=""
E2E_TIMEOUT=${E2E_TIMEOUT:-10}

e2e_fail() {
    echo "FAIL: $*" >&2
    exit 1
}

e2e_require() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || e2e_fail "required tool '$tool' is not installed"
    done
}

# Runs a command in the background and remembers it for the teardown.
# The PID lands in E2E_LAST_PID (a subshell would lose it).
e2e_spawn() {
    "$@" &
    E2E_LAST_PID=$!
    E2E_PIDS+=("$E2E_LAST_PID")
}

# Stops a process started through e2e_spawn and waits until it has ended.
e2e_stop() {
    kill -TERM "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

e2e_teardown() {
    local status=$?
    local i pid
    for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do
        pid=${E2E_PIDS[i]}
        kill -TERM "$pid" 2>/dev/null || true
    done
    for pid in "${E2E_PIDS[@]}"; do
        for _ in $(seq 20); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    [ -n "$E2E_TMP" ] && rm -rf "$E2E_TMP"
    if [ "$status" -eq 0 ]; then echo "PASS: ${E2E_NAME:-e2e}"; fi
    exit "$status"
}

# Polls a command until it succeeds or E2E_TIMEOUT seconds pass; fails,
# without ending the test, when it does not.
e2e_wait_for_quietly() {
    local deadline=$((SECONDS + E2E_TIMEOUT))
    until "$@" >/dev/null 2>&1; do
        ((SECONDS < deadline)) || return 1
        sleep 0.1
    done
}

# Polls a command until it succeeds or E2E_TIMEOUT seconds pass.
e2e_wait_for() {
    local what=$1
    shift
    e2e_wait_for_quietly "$@" || e2e_fail "timed out waiting for $what"
}

# Two servers starting at once can pick the same free display; the loser
# exits ("server already running"), so a server that dies early is retried.
e2e_start_xvfb() {
    local displayfile=$E2E_TMP/display attempt deadline
    for attempt in 1 2 3 4 5; do
        : >"$displayfile"
        # -noreset: by default the server starts over whenever its last client
        # leaves (the probe below, or a window manager being replaced), and a
        # client that connects meanwhile is refused: "cannot open display".
        e2e_spawn Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset \
            3>"$displayfile" 2>"$E2E_TMP/xvfb.log"
        deadline=$((SECONDS + E2E_TIMEOUT))
        until grep -q . "$displayfile"; do
            kill -0 "$E2E_LAST_PID" 2>/dev/null || break
            ((SECONDS < deadline)) || e2e_fail "timed out waiting for Xvfb to choose a display"
            sleep 0.05
        done
        # The display is announced before the server may still lose the race:
        # wait until the display answers, then see that ours is the one alive.
        until ! grep -q . "$displayfile" || xdpyinfo -display ":$(head -n1 "$displayfile")" >/dev/null 2>&1; do
            kill -0 "$E2E_LAST_PID" 2>/dev/null || break
            ((SECONDS < deadline)) || e2e_fail "timed out waiting for Xvfb to answer"
            sleep 0.05
        done
        if kill -0 "$E2E_LAST_PID" 2>/dev/null && grep -q . "$displayfile"; then
            E2E_XVFB_PID=$E2E_LAST_PID
            export DISPLAY=":$(head -n1 "$displayfile")"
            return 0
        fi
        echo "Xvfb attempt $attempt failed: $(tail -n1 "$E2E_TMP/xvfb.log")" >&2
    done
    e2e_fail "Xvfb did not start"
}

e2e_begin() {
    E2E_NAME=${1:-$(basename "$0")}
    e2e_require Xvfb openbox xdotool xclip xprop xwininfo
    E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/quillnest-e2e.XXXXXX")
    trap e2e_teardown EXIT
    trap 'exit 130' INT TERM

    export HOME=$E2E_TMP/home XDG_CONFIG_HOME=$E2E_TMP/config XDG_RUNTIME_DIR=$E2E_TMP/runtime
    mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    unset SESSION_MANAGER WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
    export QT_QPA_PLATFORM=xcb QT_QPA_PLATFORMTHEME=

    # Openbox's own configuration, but for its animation of a minimize and
    # of the way back: the window's frame moves for a moment after the
    # window is mapped and focused, and a click aimed by its geometry misses.
    sed 's|<animateIconify>yes</animateIconify>|<animateIconify>no</animateIconify>|' \
        /etc/xdg/openbox/rc.xml >"$E2E_TMP/openbox-rc.xml"
    grep -q '<animateIconify>no</animateIconify>' "$E2E_TMP/openbox-rc.xml" ||
        e2e_fail "openbox's configuration has no animateIconify to turn off"
    e2e_start_display
}

# Starts an X server and openbox on it; e2e_begin does, and a test whose
# server has ended can start another. A window manager that dies at once,
# as one refused by a server starting over once did, is started again with
# a new server.
e2e_start_display() {
    local attempt
    for attempt in 1 2 3; do
        e2e_start_xvfb
        e2e_spawn openbox --sm-disable --config-file "$E2E_TMP/openbox-rc.xml"
        E2E_WM_PID=$E2E_LAST_PID
        if e2e_wait_for_wm; then
            return 0
        fi
        echo "window manager attempt $attempt failed" >&2
        kill -TERM "$E2E_WM_PID" "$E2E_XVFB_PID" 2>/dev/null || true
        wait "$E2E_WM_PID" "$E2E_XVFB_PID" 2>/dev/null || true
    done
    e2e_fail "the window manager did not start"
}

# Prints the name the running window manager gives itself.
e2e_wm_name() {
    local check
    check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | awk '/window id/{print $NF}')
    [ -n "$check" ] && xprop -id "$check" _NET_WM_NAME 2>/dev/null | awk -F'"' '{print $2}'
}

# Waits for openbox to take the display; fails early when it has died.
e2e_wait_for_wm() {
    local deadline=$((SECONDS + E2E_TIMEOUT))
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
        kill -0 "$E2E_WM_PID" 2>/dev/null || return 1
        ((SECONDS < deadline)) || return 1
        sleep 0.1
    done
}

# Starts the program under test; its PID lands in E2E_APP_PID.
e2e_start_app() {
    e2e_spawn "$QUILLNEST" "$@"
    E2E_APP_PID=$E2E_LAST_PID
}

# Starts the program under test through a shell that keeps its exit status
# (128 + N for a signal N) and its standard error: e2e_app_status waits for
# the one, E2E_APP_STDERR names the other. Its PID lands in E2E_APP_PID. A
# test can then wait for the end with a deadline and fail if it never comes.
e2e_start_app_watched() {
    local run=$E2E_TMP/app.$((++E2E_APP_RUNS))
    E2E_APP_STDERR=$run.stderr
    E2E_APP_STATUS=$run.status
    e2e_spawn sh -c 'run=$1; shift; "$@" 2>"$run.stderr" & echo $! >"$run.pid"; wait $!; echo $? >"$run.status"' \
        sh "$run" "$QUILLNEST" "$@"
    e2e_wait_for "the program to start" test -s "$run.pid"
    E2E_APP_PID=$(cat "$run.pid")
    E2E_PIDS+=("$E2E_APP_PID")
}
E2E_APP_RUNS=0

# Waits until the program started by e2e_start_app_watched has ended, for
# WHAT; prints its exit status.
e2e_app_status() {
    e2e_wait_for "the program to end ($1)" test -s "$E2E_APP_STATUS"
    cat "$E2E_APP_STATUS"
}

# Prints the id of the one visible window whose name matches the pattern.
e2e_window() {
    local pattern=$1 deadline=$((SECONDS + E2E_TIMEOUT)) ids
    while :; do
        ids=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null || true)
        if [ -n "$ids" ]; then
            head -n1 <<<"$ids"
            return 0
        fi
        ((SECONDS < deadline)) || e2e_fail "no visible window named '$pattern'"
        sleep 0.1
    done
}

e2e_clipboard() { xclip -o -selection clipboard 2>/dev/null || true; }

# Prints X Y WIDTH HEIGHT of the work area the window manager publishes:
# the screen less the panels' edges.
e2e_work_area() {
    xprop -root _NET_WORKAREA | awk -F'= ' '{print $2}' | tr -d ',' | awk '{print $1, $2, $3, $4}'
}

# The window's frame on the screen, the window manager's decorations
# included, as X Y WIDTH HEIGHT.
e2e_frame_geometry() {
    local x y w h left right top bottom
    read -r x y w h <<<"$(e2e_client_geometry "$1")"
    read -r left right top bottom <<<"$(xprop -id "$1" _NET_FRAME_EXTENTS |
        awk -F'= ' 'NF > 1 {gsub(",", ""); print $2}')"
    echo "$((x - ${left:-0})) $((y - ${top:-0})) $((w + ${left:-0} + ${right:-0})) $((h + ${top:-0} + ${bottom:-0}))"
}

# Fails unless the window's frame stands in the middle of the work area,
# give or take a pixel of rounding.
e2e_expect_centred() {
    local what=$1 x y w h wx wy ww wh dx dy
    read -r x y w h <<<"$(e2e_frame_geometry "$2")"
    read -r wx wy ww wh <<<"$(e2e_work_area)"
    dx=$((2 * x + w - 2 * wx - ww)) dy=$((2 * y + h - 2 * wy - wh))
    ((${dx#-} <= 2 && ${dy#-} <= 2)) ||
        e2e_fail "$what: frame ${w}x${h}+$x+$y is off the centre of the work area ${ww}x${wh}+$wx+$wy by $((dx / 2)),$((dy / 2))"
}

# Puts a text on the clipboard from another client, which serves it until
# someone else takes the selection.
e2e_set_clipboard() {
    printf '%s' "$1" >"$E2E_TMP/clip"
    e2e_spawn xclip -quiet -i -selection clipboard "$E2E_TMP/clip" >/dev/null 2>&1
    e2e_expect_clipboard "$1"
}

e2e_expect_eq() {
    local what=$1 expected=$2 actual=$3
    [ "$actual" = "$expected" ] || e2e_fail "$what: expected '$expected', got '$actual'"
}

# Waits until a command prints the expected text. WHAT names it in the
# failure.
e2e_expect_output() {
    local what=$1 expected=$2 deadline=$((SECONDS + E2E_TIMEOUT))
    shift 2
    until [ "$("$@")" = "$expected" ]; do
        ((SECONDS < deadline)) || e2e_fail "$what: expected '$expected', got '$("$@")'"
        sleep 0.1
    done
}

# Waits until the clipboard holds the expected text.
e2e_expect_clipboard() { e2e_expect_output clipboard "$1" e2e_clipboard; }

# The window's client area on the screen, as X Y WIDTH HEIGHT.
e2e_client_geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
        /Width:/{w=$NF} /Height:/{h=$NF} END{print x, y, w, h}'
}

# Opens the main window's menu bar with a click on "File" (the menus have no
# mnemonics), then presses the keys given: "Down Down Return" is File > Save
# List, "Right Return" Help > Instructions, "Right Down Return" Help > About.
e2e_main_menu() {
    local win=$1 cx cy
    shift
    read -r cx cy _ _ <<<"$(e2e_client_geometry "$win")"
    xdotool windowactivate --sync "$win"
    e2e_menu_baseline
    e2e_click_at $((cx + 12)) $((cy + 10))
    e2e_expect_menu_open "the File menu" >/dev/null
    e2e_menu_keys "$@"
}

# Finds the line of the snippet list that holds TEXT by clicking down the
# list's column until the clipboard holds it, so no test depends on the
# heights of the menu and tab bars. Sets E2E_LIST_X and E2E_LIST_Y to it.
e2e_find_list_line() {
    local win=$1 text=$2 cx cy cw dy
    read -r cx cy cw _ <<<"$(e2e_client_geometry "$win")"
    E2E_LIST_X=$((cx + cw - 60))
    e2e_set_clipboard "not $text"
    for ((dy = 20; dy < 120; dy += 3)); do
        e2e_click_at "$E2E_LIST_X" $((cy + dy))
        e2e_caught_up "$win"
        if [ "$(e2e_clipboard)" = "$text" ]; then
            E2E_LIST_Y=$((cy + dy))
            return 0
        fi
    done
    e2e_fail "no line of the list holds '$text'"
}

# Types a snippet into the edit box of the running program and returns once
# it is in the list.
e2e_add_snippet() {
    local win
    win=$(e2e_window '^Quillnest - Ver 1\.0$')
    xdotool windowactivate --sync "$win"
    xdotool type --delay 5 "$1"
    xdotool key Return
    e2e_find_list_line "$win" "$1"
}

# A negative check's grace: gives a fault (a window that must not appear, a
# program that must not end, a file that must not change) the time to show
# before the check looks. Never a wait for what must happen: poll on that.
e2e_grace() { sleep "${1:-0.5}"; }

# Returns once the program that made the window has handled every event
# sent to it so far: what a click or a key did is done, and what it did not
# do it will not do later.
e2e_caught_up() {
    [ -x "${E2E_X11PROBE:-}" ] || e2e_fail "E2E_X11PROBE does not name the x11probe tool (ctest sets it)"
    timeout "$E2E_TIMEOUT" "$E2E_X11PROBE" caught-up "$1" ||
        e2e_fail "window $1 did not answer within $E2E_TIMEOUT s"
}

# No --sync: it waits for the pointer to move, forever when it is there already.
e2e_click_at() {
    xdotool mousemove "$1" "$2" click 1
}

# --- Notification area -------------------------------------------------------

# Starts an XEmbed notification area: Debian's trayer (the default) or
# LXDE's lxpanel, whose default profile has a system tray on the bottom
# edge. Its PID lands in E2E_TRAY_PID. Returns once it owns the tray
# selection, so a program asking for a tray from then on finds one.
e2e_start_tray() {
    E2E_TRAY_HOST=${1:-trayer}
    [ -x "${E2E_X11PROBE:-}" ] || e2e_fail "E2E_X11PROBE does not name the x11probe tool (ctest sets it)"
    case $E2E_TRAY_HOST in
    trayer)
        e2e_require trayer
        # E2E_TRAY_STRUT=1 reserves the panel's edge, as a desktop's panel
        # does: the work area then ends above it.
        e2e_spawn trayer --edge bottom --align right --widthtype request --SetDockType true \
            --SetPartialStrut "$([ "${E2E_TRAY_STRUT:-0}" = 1 ] && echo true || echo false)"
        ;;
    lxpanel)
        e2e_require lxpanel
        e2e_spawn lxpanel >>"$E2E_TMP/lxpanel.log" 2>&1
        ;;
    *) e2e_fail "unknown tray host '$E2E_TRAY_HOST'" ;;
    esac
    E2E_TRAY_PID=$E2E_LAST_PID
    e2e_wait_for "the tray panel" e2e_tray_panel
    e2e_wait_for "the tray to own its selection" e2e_tray_owned
}

# Stops the tray started by e2e_start_tray; returns once nobody owns the
# tray selection any more and its panel is gone.
e2e_stop_tray() {
    e2e_stop "$E2E_TRAY_PID"
    e2e_wait_for "the tray to give up its selection" e2e_tray_unowned
    e2e_wait_for "the tray panel to go" e2e_no_tray_panel
}

# Prints the id of the tray host's panel window; fails while there is none.
e2e_tray_panel() {
    xdotool search --classname '^panel$' 2>/dev/null | head -n1 | grep .
}
e2e_no_tray_panel() { ! e2e_tray_panel; }

# Succeeds while a notification area owns the screen's tray selection.
e2e_tray_owned() { "$E2E_X11PROBE" selection-owner _NET_SYSTEM_TRAY_S0 >/dev/null; }
e2e_tray_unowned() {
    local status=0
    "$E2E_X11PROBE" selection-owner _NET_SYSTEM_TRAY_S0 >/dev/null || status=$?
    [ "$status" -eq 1 ]
}

# Prints the ids of the icons docked in the tray whose window class matches
# the pattern (the program's icon carries its WM_CLASS), one a line.
e2e_tray_icons() {
    local pattern=${1:-Quillnest} panel
    panel=$(e2e_tray_panel) || return 0
    xwininfo -id "$panel" -tree 2>/dev/null |
        awk -v pat="$pattern" '$1 ~ /^0x/ && $0 ~ pat {print $1}'
}

# Waits until exactly N icons of the pattern are docked; prints the first.
e2e_expect_tray_icons() {
    e2e_expect_lines "tray icon(s) of '${2:-Quillnest}'" "$1" e2e_tray_icons "${2:-Quillnest}"
}

# Waits until a command prints exactly COUNT lines; prints the first. WHAT
# names them in the failure.
e2e_expect_lines() {
    local what=$1 count=$2 deadline=$((SECONDS + E2E_TIMEOUT)) lines n
    shift 2
    while :; do
        lines=$("$@" || true)
        n=$(grep -c . <<<"$lines" || true)
        if [ "$n" -eq "$count" ]; then
            head -n1 <<<"$lines"
            return 0
        fi
        ((SECONDS < deadline)) || e2e_fail "expected $count $what, found $n"
        sleep 0.1
    done
}

# Sends SIGTERM to the program under test and expects it to end with exit
# code 0 having saved: the list file then holds the line given.
# Waits for the program to end after WHAT ("Save and Exit"); fails unless
# it exited 0 with the list file holding LIST.
e2e_expect_ended_with_list() {
    local what=$1 list=$2 status=0 file=$XDG_CONFIG_HOME/Quillnest.ini
    wait "$E2E_APP_PID" || status=$?
    e2e_expect_eq "exit code of $what" 0 "$status"
    e2e_expect_saved_list "$file"
    e2e_expect_eq "list file after $what" "$list" "$(e2e_list_of "$file")"
}

# A saved list file less the record of the versions its list grew from (the
# section [ancestry], after the list): what is left is what the tests
# compare byte for byte. The record itself is the unit tests' to check.
e2e_list_of() {
    awk '/^[ \t]*\[/ { skip = tolower($0) ~ /^[ \t]*\[ancestry\][ \t\r]*$/ } !skip' "$1"
}

# Forgets what the program kept of its list's history, as on a machine it
# never ran on: a list file put in place by hand is otherwise merged with
# the list the program last had.
e2e_forget_history() {
    rm -rf "${XDG_STATE_HOME:-$HOME/.local/state}/quillnest/history"
}

# The rescue files in a state folder, one a line: the folder holds the list
# file's history too.
e2e_rescue_files() {
    find "$1" -maxdepth 1 -type f -name 'Quillnest-rescued-*.ini' 2>/dev/null | sort
}

# Fails unless the file holds a record, as every save writes one.
e2e_expect_saved_list() {
    grep -qE '^list=[0-9a-f]{16}'$'\r''?$' "$1" ||
        e2e_fail "no record of its list's versions in $1: $(cat "$1")"
}

e2e_expect_sigterm_saves() {
    local line=$1 file=$XDG_CONFIG_HOME/Quillnest.ini status=0
    kill -TERM "$E2E_APP_PID"
    wait "$E2E_APP_PID" || status=$?
    e2e_expect_eq "exit code after SIGTERM" 0 "$status"
    grep -qx "$line" "$file" || e2e_fail "SIGTERM did not save: $(cat "$file")"
}

# Clicks the middle of a window with a button (1 left, 2 middle, 3 right);
# pass a repeat count of 2 for a double-click.
e2e_click_window() {
    local wid=$1 button=${2:-1} repeat=${3:-1} x y w h
    read -r x y w h <<<"$(e2e_client_geometry "$wid")"
    xdotool mousemove $((x + w / 2)) $((y + h / 2)) click --repeat "$repeat" --delay 80 "$button"
}

# Prints the ICCCM state of a client window: Normal, Iconic, or Withdrawn
# when the window manager holds none for it (an unmapped window).
e2e_wm_state() {
    local state
    state=$(xprop -id "$1" WM_STATE 2>/dev/null | awk -F': ' '/window state/{print $2}')
    echo "${state:-Withdrawn}"
}

# Waits until a window is in the given WM_STATE.
e2e_expect_wm_state() {
    local wid=$1 expected=$2 deadline=$((SECONDS + E2E_TIMEOUT))
    until [ "$(e2e_wm_state "$wid")" = "$expected" ]; do
        ((SECONDS < deadline)) || e2e_fail "window $wid: expected $expected, got $(e2e_wm_state "$wid")"
        sleep 0.1
    done
}

# Brings a window back from Iconic, as a click on its taskbar entry does, and
# waits until it is shown again and has the focus.
e2e_unminimize() {
    xdotool windowactivate --sync "$1"
    e2e_expect_wm_state "$1" Normal
    e2e_wait_for "window $1 to be viewable" sh -c "xwininfo -id $1 | grep -q IsViewable"
    e2e_wait_for "window $1 to have the focus" sh -c "[ \"\$(xdotool getwindowfocus)\" = $1 ]"
}

# Minimizes a window and waits until the window manager has really taken it
# down (unmapped it) and it has come back on its own; fails if it stays down.
e2e_minimize_expect_back() {
    local wid=$1 log=$E2E_TMP/unmapped.$1 watch status=0
    [ -x "${E2E_X11PROBE:-}" ] || e2e_fail "E2E_X11PROBE does not name the x11probe tool (ctest sets it)"
    e2e_spawn "$E2E_X11PROBE" unmapped-and-back "$wid" >"$log"
    watch=$E2E_LAST_PID
    e2e_wait_for "the watch on $wid to start" grep -q watching "$log"
    xdotool windowminimize "$wid"
    e2e_wait_for "window $wid to go down and come back" sh -c "! kill -0 $watch 2>/dev/null"
    wait "$watch" || status=$?
    e2e_expect_eq "the watch on window $wid" 0 "$status"
    e2e_expect_wm_state "$wid" Normal
}

# Menus of a Qt program are override-redirect windows of its class; so are
# its tooltips and its icon docked in an XEmbed tray. "A menu opened" is
# therefore "a window of ours that was not there before the click and says
# it is a menu": take a baseline right before the click, then compare.

# The mapped override-redirect windows of the program's class, one a line.
# E2E_MENU_SCOPE '*' takes every program's windows: a StatusNotifierItem
# host draws its menu itself.
E2E_MENU_SCOPE=${E2E_MENU_SCOPE:-quillnest}
e2e_override_windows() {
    local pattern=${1:-$E2E_MENU_SCOPE} w ids info
    if [ "$pattern" = '*' ]; then
        ids=$(xwininfo -root -children 2>/dev/null | awk '$1 ~ /^0x/ {print $1}')
    else
        ids=$(xdotool search --onlyvisible --classname "$pattern" 2>/dev/null || true)
    fi
    for w in $ids; do
        info=$(xwininfo -id "$w" 2>/dev/null) || continue
        if [[ $info == *"Override Redirect State: yes"* && $info == *"Map State: IsViewable"* ]]; then
            echo "$w"
        fi
    done | sort
}

# Remembers the windows present now, for e2e_new_menu to compare against.
e2e_menu_baseline() { E2E_MENU_BASELINE=$(e2e_override_windows "$@"); }

# The window types a menu gives itself (Qt's and GTK's popup and dropdown
# menus). Athena's menus, xsm's, give none: there it is emptied, and any new
# window counts.
E2E_MENU_TYPES=${E2E_MENU_TYPES-_NET_WM_WINDOW_TYPE_(POPUP|DROPDOWN)_MENU}

# Prints the id of a menu opened since the baseline; fails while none is.
e2e_new_menu() {
    local w
    for w in $(comm -13 <(echo "$E2E_MENU_BASELINE") <(e2e_override_windows "$@")); do
        if [ -n "$E2E_MENU_TYPES" ]; then
            xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -qE "$E2E_MENU_TYPES" || continue
        fi
        echo "$w"
        return 0
    done
    return 1
}
e2e_no_new_menu() { ! e2e_new_menu "$@"; }

# Waits until a menu opened since the baseline; prints its id.
e2e_expect_menu_open() {
    e2e_wait_for "a menu to open ($1)" e2e_new_menu
    e2e_new_menu
}

# Waits until no menu opened since the baseline is showing.
e2e_expect_no_menu() {
    e2e_wait_for "no menu to show ($1)" e2e_no_new_menu
}

# Types keys into an open menu. A menu takes the keyboard a moment after it
# maps, later on a busy machine, and keys sent before that go to another
# window: wait for its grab first.
e2e_menu_keys() {
    [ -x "${E2E_X11PROBE:-}" ] || e2e_fail "E2E_X11PROBE does not name the x11probe tool (ctest sets it)"
    e2e_wait_for "the menu to take the keyboard" "$E2E_X11PROBE" keyboard-grabbed
    xdotool key --delay 100 "$@"
}

# --- Session manager -------------------------------------------------------------

# Starts Debian's xsm as the session manager, with the scratch HOME holding a
# .xsmstartup that starts the program under test as the session's one client
# (so it inherits SESSION_MANAGER). The program's PID lands in E2E_APP_PID;
# e2e_session_client_status prints its exit status once it has ended.
e2e_start_session() {
    e2e_require xsm iceauth
    local launcher=$E2E_TMP/session-client.sh
    cat >"$launcher" <<EOS
#!/bin/sh
"$QUILLNEST" &
echo \$! >"$E2E_TMP/session-client.pid"
wait \$!
echo \$? >"$E2E_TMP/session-client.status"
EOS
    chmod +x "$launcher"
    echo "$launcher" >"$HOME/.xsmstartup"
    e2e_spawn xsm
    E2E_XSM_PID=$E2E_LAST_PID
    e2e_wait_for "the session client to start" test -s "$E2E_TMP/session-client.pid"
    E2E_APP_PID=$(cat "$E2E_TMP/session-client.pid")
    E2E_PIDS+=("$E2E_APP_PID")
}

e2e_session_client_status() {
    e2e_wait_for "the session client to end" test -s "$E2E_TMP/session-client.status"
    cat "$E2E_TMP/session-client.status"
}

# Opens xsm's "Shutdown" menu and picks an entry: 1 "With Checkpoint",
# 2 "Immediately".
e2e_session_shutdown_menu() {
    local entry=$1 main x y w h
    main=$(e2e_window '^xsm: ')
    xdotool windowactivate --sync "$main"
    read -r x y w h <<<"$(e2e_client_geometry "$main")"
    # "Shutdown" is the lower right button; its menu drops below it.
    local E2E_MENU_SCOPE='*' E2E_MENU_TYPES='' # the menu is xsm's
    e2e_menu_baseline
    xdotool mousemove $((x + w * 3 / 4)) $((y + h * 3 / 4)) mousedown 1
    e2e_expect_menu_open "xsm's Shutdown menu" >/dev/null
    xdotool mousemove $((x + w * 3 / 4)) $((y + h * 3 / 4 + 1 + 26 * entry)) mouseup 1
}

# Asks xsm for a shutdown with checkpoint, interaction allowed (its default),
# under a session name; the way a user logs out of an X session.
e2e_session_shutdown() {
    local dialog x y w h
    e2e_session_shutdown_menu 1
    dialog=$(e2e_window '^Shutdown$')
    xdotool windowactivate --sync "$dialog"
    xdotool type "${1:-e2e}"
    read -r x y w h <<<"$(e2e_client_geometry "$dialog")"
    xdotool mousemove $((x + 45)) $((y + h - 22)) click 1 # the dialog's own "Shutdown"
}
