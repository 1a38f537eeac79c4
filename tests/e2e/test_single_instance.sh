#!/usr/bin/env bash
# A second start while the program runs: it ends at once with exit code 0,
# shows no window, leaves the list file alone, and brings the running copy
# forward, whether that copy was behind another window, minimized, or hidden
# in the tray. A lock whose holder does not answer is no running copy's. A
# flood of connections does not make a --show end with 0 unheard.
QUILLNEST=$1
source "$(dirname "$0")/lib/harness.sh"
e2e_begin single_instance
e2e_require xmessage timeout python3
SECOND_START_LIMIT=5 # seconds; the second copy should need a fraction of one

listfile=$XDG_CONFIG_HOME/Quillnest.ini
printf '[numlines]\nvalue=0\n[text]\n0=kept\n' >"$listfile"

e2e_start_app
app=$(e2e_window '^Quillnest - Ver 1\.0$')

hex() { printf '0x%x' "$1"; }
active_window() { xprop -root _NET_ACTIVE_WINDOW | awk '{print $NF}'; }
# The topmost managed window, docks (the tray panel) aside: they stay above all.
top_window() {
    local w
    for w in $(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //' | tr -d ',' | tr ' ' '\n' | tac); do
        xprop -id "$w" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_DOCK || { echo "$w"; return; }
    done
}
# The second copies' configuration folder, whose list file is a FIFO: see
# second_start.
second_config=$E2E_TMP/second-config
mkdir -p "$second_config"
mkfifo "$second_config/Quillnest.ini"
# Every file under the config folders and home, with its type, size, time and mode.
tree_state() {
    find "$XDG_CONFIG_HOME" "$second_config" "$HOME" -printf '%p %y %s %T@ %C@ %m\n' | sort
}
# The managed windows but the running copy's own, which comes back into the
# list when it leaves the tray.
others() { tr -d ' ' | tr ',' '\n' | grep -vix "$(hex "$app")" | sort | tr '\n' ' '; }
client_list() { xprop -root _NET_CLIENT_LIST | sed 's/.*# //' | others; }

# Runs a second copy whose list file is a FIFO: opening it to read or write
# would block the copy until `timeout` kills it, and replacing it would leave
# a plain file. The FIFO stands in a configuration folder of the second
# copy's own: the running copy watches its list file, and would take a FIFO
# there for a list file it cannot read. A window the second copy mapped,
# however briefly, would show up in the window manager's client list, which
# is watched throughout.
second_start() {
    local before after spy status=0
    before=$(tree_state)
    local known
    known=$(client_list)
    xprop -root -spy _NET_CLIENT_LIST >"$E2E_TMP/clients" &
    spy=$!
    e2e_wait_for "the spy on the client list to start" grep -q _NET_CLIENT_LIST "$E2E_TMP/clients"
    XDG_CONFIG_HOME=$second_config timeout -k 1 "$SECOND_START_LIMIT" "$QUILLNEST" || status=$?
    e2e_grace
    kill "$spy"
    wait "$spy" 2>/dev/null || true
    e2e_expect_eq "exit code of the second start (124 or 137: it hung)" 0 "$status"
    [ -p "$second_config/Quillnest.ini" ] || e2e_fail "the second start replaced the list file"
    after=$(tree_state)
    [ "$before" = "$after" ] || { diff <(echo "$before") <(echo "$after") >&2; e2e_fail "the second start changed the config folder or home"; }
    while read -r line; do
        e2e_expect_eq "client list while the second copy ran" "$known" "$(others <<<"${line#*# }")"
    done <"$E2E_TMP/clients"
}

expect_forward() {
    local what=$1
    e2e_wait_for "$what: the program's window to become active" \
        sh -c "[ \"\$(xprop -root _NET_ACTIVE_WINDOW | awk '{print \$NF}')\" = $(hex "$app") ]"
    # The window manager may restack a moment after it moves the focus.
    local deadline=$((SECONDS + E2E_TIMEOUT))
    until [ "$(top_window)" = "$(hex "$app")" ]; do
        ((SECONDS < deadline)) || e2e_expect_eq "$what: window on top" "$(hex "$app")" "$(top_window)"
        sleep 0.1
    done
    xprop -id "$app" WM_STATE | grep -q 'state: Normal' || e2e_fail "$what: window not in normal state"
    xwininfo -id "$app" | grep -q 'Map State: IsViewable' || e2e_fail "$what: window not viewable"
}

# Behind another client's window, which has the focus.
e2e_spawn xmessage -geometry 700x500+200+100 "another program"
cover=$(e2e_window '^xmessage$')
xdotool windowactivate --sync "$cover"
e2e_wait_for "the other window to be active" sh -c "[ \"\$(xprop -root _NET_ACTIVE_WINDOW | awk '{print \$NF}')\" = $(hex "$cover") ]"
e2e_expect_eq "window on top before the second start" "$(hex "$cover")" "$(top_window)"
# A click in the other window just before the start: the user is working there.
read -r cx cy _ <<<"$(e2e_client_geometry "$cover")"
xdotool mousemove $((cx + 10)) $((cy + 10)) click 1
second_start
expect_forward "behind another window"

# Minimized.
xdotool windowminimize --sync "$app"
e2e_wait_for "the window to be minimized" sh -c "! xwininfo -id $app | grep -q IsViewable"
xdotool windowactivate --sync "$cover"
second_start
expect_forward "minimized"

# Hidden in the tray: a tray host starts, the close box hides the window to
# it, and a second start brings the window back as "Restore" does.
e2e_start_tray
xdotool windowactivate --sync "$app" key alt+F4
e2e_expect_wm_state "$app" Withdrawn
e2e_expect_tray_icons 1 >/dev/null
xdotool windowactivate --sync "$cover"
second_start
expect_forward "hidden in the tray"
e2e_expect_tray_icons 0 >/dev/null

# The running copy is unharmed and still answers.
kill -0 "$E2E_APP_PID" || e2e_fail "the running copy died"
xdotool windowactivate --sync "$cover"
second_start
expect_forward "asked again"

# A flood of connections of the same user, hundreds held open at a time and
# new ones all the while, none saying anything: --show is still taken and
# the window comes forward; or, where the flood kept the request out, the
# command says so on stderr and ends with exit code 1. It never ends with 0
# unheard.
socket=$(echo "$XDG_RUNTIME_DIR"/quillnest-*.sock)
[ -S "$socket" ] || e2e_fail "no instance socket in $XDG_RUNTIME_DIR"
e2e_spawn python3 "$(dirname "$0")/lib/socket_flood.py" "$socket" 400 >"$E2E_TMP/flood"
flood=$E2E_LAST_PID
e2e_wait_for "the flood of connections" grep -qx flooding "$E2E_TMP/flood"
for round in 1 2 3; do
    xdotool windowactivate --sync "$cover"
    e2e_wait_for "the other window to be active" sh -c "[ \"\$(xprop -root _NET_ACTIVE_WINDOW | awk '{print \$NF}')\" = $(hex "$cover") ]"
    status=0
    XDG_CONFIG_HOME=$second_config timeout -k 1 "$SECOND_START_LIMIT" "$QUILLNEST" --show 2>"$E2E_TMP/show.err" || status=$?
    case $status in
    0) expect_forward "--show amid a flood of connections, round $round" ;;
    1) grep -q 'did not take the request' "$E2E_TMP/show.err" ||
        e2e_fail "--show amid a flood ended with 1 and said: $(cat "$E2E_TMP/show.err")" ;;
    *) e2e_fail "--show amid a flood of connections ended with $status (124 or 137: it hung)" ;;
    esac
done
kill -0 "$flood" || e2e_fail "the flood ended early"
e2e_stop "$flood"
kill -0 "$E2E_APP_PID" || e2e_fail "the running copy died in the flood"

# Killed outright, the copy leaves its lock behind, and its PID may go to a
# live process of the same name (the program's own clipboard keeper is one)
# that answers nothing. The next start must not end unheard: it takes the
# lock over, shows its window, and answers the starts after it.
kill -KILL "$E2E_APP_PID"
wait "$E2E_APP_PID" 2>/dev/null || true
lock=$(echo "$XDG_RUNTIME_DIR"/quillnest-*.lock)
[ -f "$lock" ] || e2e_fail "the killed copy left no lock"
cp "$(command -v sleep)" "$E2E_TMP/quillnest"
e2e_spawn "$E2E_TMP/quillnest" 600
sed -i "1s/.*/$E2E_LAST_PID/" "$lock"
e2e_start_app
app=$(e2e_window '^Quillnest - Ver 1\.0$')
xdotool windowactivate --sync "$cover"
second_start
expect_forward "after the running copy's PID went to another"
