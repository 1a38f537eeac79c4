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

# Polls a command until it succeeds or E2E_TIMEOUT seconds pass.
e2e_wait_for() {
    local what=$1
    shift
    local deadline=$((SECONDS + E2E_TIMEOUT))
    until "$@" >/dev/null 2>&1; do
        ((SECONDS < deadline)) || e2e_fail "timed out waiting for $what"
        sleep 0.1
    done
}

# Two servers starting at once can pick the same free display; the loser
# exits ("server already running"), so a server that dies early is retried.
e2e_start_xvfb() {
    local displayfile=$E2E_TMP/display attempt deadline
    for attempt in 1 2 3 4 5; do
        : >"$displayfile"
        e2e_spawn Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$displayfile" 2>"$E2E_TMP/xvfb.log"
        deadline=$((SECONDS + E2E_TIMEOUT))
        until grep -q . "$displayfile"; do
            kill -0 "$E2E_LAST_PID" 2>/dev/null || break
            ((SECONDS < deadline)) || e2e_fail "timed out waiting for Xvfb to choose a display"
            sleep 0.05
        done
        # The display is announced before the server may still lose the race.
        sleep 0.1
        if kill -0 "$E2E_LAST_PID" 2>/dev/null && grep -q . "$displayfile"; then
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

    e2e_start_xvfb

    e2e_spawn openbox --sm-disable
    e2e_wait_for "the window manager" sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'
}

# Starts the program under test; its PID lands in E2E_APP_PID.
e2e_start_app() {
    e2e_spawn "$QUILLNEST" "$@"
    E2E_APP_PID=$E2E_LAST_PID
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

# Waits until the clipboard holds the expected text.
e2e_expect_clipboard() {
    local expected=$1 deadline=$((SECONDS + E2E_TIMEOUT))
    until [ "$(e2e_clipboard)" = "$expected" ]; do
        ((SECONDS < deadline)) || e2e_fail "clipboard: expected '$expected', got '$(e2e_clipboard)'"
        sleep 0.1
    done
}

# The window's client area on the screen, as X Y WIDTH HEIGHT.
e2e_client_geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
        /Width:/{w=$NF} /Height:/{h=$NF} END{print x, y, w, h}'
}

# No --sync: it waits for the pointer to move, forever when it is there already.
e2e_click_at() {
    xdotool mousemove "$1" "$2" click 1
}
