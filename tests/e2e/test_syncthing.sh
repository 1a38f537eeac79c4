#!/usr/bin/env bash
# Two machines sharing one list through two real Syncthing instances on
# loopback, each machine with its own home, folder and display, its list file
# a link into its synced folder. A line saved on A shows on B without a
# restart. Then B goes offline; each side adds a line and removes a line the
# other keeps, and saves. Once B is back, both files are alike and hold every
# line either side added, both windows show them, and no conflict copy is left.
QUILLNEST=$1
source "$(dirname "$0")/lib/harness.sh"
e2e_begin syncthing
e2e_require syncthing python3 pgrep
SYNC_TIMEOUT=30 # seconds: two instances connect in about 5, a file follows in 1 to 2

# The environment of one machine: its home, configuration and runtime
# folders, its synced folder and its display.
declare -A MACHINE_DISPLAY MACHINE_SYNCTHING
MACHINE_DISPLAY[a]=$DISPLAY # the harness's; B gets one of its own
machine_root() { echo "$E2E_TMP/machine-$1"; }
machine_folder() { echo "$(machine_root "$1")/Sync"; }
machine_list() { echo "$(machine_folder "$1")/Quillnest.ini"; }
use_machine() {
    local root
    root=$(machine_root "$1")
    export HOME=$root/home XDG_CONFIG_HOME=$root/config XDG_RUNTIME_DIR=$root/runtime
    export DISPLAY=${MACHINE_DISPLAY[$1]:-}
}

# Free loopback ports, one a line: each is bound once to learn it, then let go.
free_ports() {
    python3 - "$1" <<'EOF'
import socket, sys
socks = [socket.socket() for _ in range(int(sys.argv[1]))]
for s in socks:
    s.bind(("127.0.0.1", 0))
print("\n".join(str(s.getsockname()[1]) for s in socks))
EOF
}

# Rewrites the configuration Syncthing generated: this machine's folder,
# with the defaults Syncthing gives a new one (conflict copies kept among
# them), shared with the other device, found only at its loopback address;
# no discovery, relays, NAT, usage or crash reports, upgrades or web interface.
syncthing_config() {
    python3 - "$@" <<'EOF'
import copy, sys
import xml.etree.ElementTree as ET
config, own_port, other_id, other_port, path = sys.argv[1:]
tree = ET.parse(config)
root = tree.getroot()
own = root.find("device")
folder = copy.deepcopy(root.find("defaults/folder"))
folder.attrib.update(id="quillnest", label="Quillnest", path=path, rescanIntervalS="60", fsWatcherDelayS="1")
for device in folder.findall("device"):
    folder.remove(device)
for device_id in (own.get("id"), other_id):
    ET.SubElement(folder, "device", id=device_id, introducedBy="")
root.insert(0, folder)
other = copy.deepcopy(root.find("defaults/device"))
other.attrib.update(id=other_id, name="other")
other.find("address").text = f"tcp://127.0.0.1:{other_port}"
root.insert(2, other)
root.find("gui").set("enabled", "false")
options = {"listenAddress": f"tcp://127.0.0.1:{own_port}", "globalAnnounceEnabled": "false",
           "localAnnounceEnabled": "false", "relaysEnabled": "false", "natEnabled": "false",
           "urAccepted": "-1", "crashReportingEnabled": "false", "autoUpgradeIntervalH": "0",
           "startBrowser": "false", "reconnectionIntervalS": "1"}
for name, value in options.items():
    element = root.find(f"options/{name}")
    if element is None:
        sys.exit(f"no option {name} in {config}")
    element.text = value
tree.write(config)
EOF
}

setup_machines() {
    local m ports id_a id_b
    mapfile -t ports < <(free_ports 2)
    for m in a b; do
        use_machine "$m"
        mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" "$(machine_folder "$m")/.stfolder"
        chmod 700 "$XDG_RUNTIME_DIR"
        STNODEFAULTFOLDER=1 syncthing generate --home="$(machine_root "$m")/syncthing" >/dev/null 2>&1 ||
            e2e_fail "syncthing generate failed on machine $m"
        ln -s "$(machine_list "$m")" "$XDG_CONFIG_HOME/Quillnest.ini"
    done
    id_a=$(syncthing --home="$(machine_root a)/syncthing" --device-id)
    id_b=$(syncthing --home="$(machine_root b)/syncthing" --device-id)
    syncthing_config "$(machine_root a)/syncthing/config.xml" "${ports[0]}" "$id_b" "${ports[1]}" \
        "$(machine_folder a)" || e2e_fail "machine a's syncthing configuration"
    syncthing_config "$(machine_root b)/syncthing/config.xml" "${ports[1]}" "$id_a" "${ports[0]}" \
        "$(machine_folder b)" || e2e_fail "machine b's syncthing configuration"
}

SYNCTHING_STARTS=0
# Syncthing may run as a monitor with the real instance as its child: both
# are remembered, for stop_syncthing and the teardown.
start_syncthing() {
    local m=$1 log pid
    use_machine "$m"
    log=$(machine_root "$m")/syncthing.$((++SYNCTHING_STARTS)).log
    e2e_spawn syncthing serve --home="$(machine_root "$m")/syncthing" --no-browser --no-restart \
        --no-upgrade --logflags=0 >"$log" 2>&1
    MACHINE_SYNCTHING[$m]=$E2E_LAST_PID
    # The instance itself says so, once it has started.
    e2e_wait_for "machine $m's syncthing to listen" grep -q "TCP listener .* starting" "$log"
    for pid in $(pgrep -P "${MACHINE_SYNCTHING[$m]}" || true); do
        E2E_PIDS+=("$pid")
        MACHINE_SYNCTHING[$m]+=" $pid"
    done
}

stop_syncthing() {
    local pid
    for pid in ${MACHINE_SYNCTHING[$1]}; do
        kill -TERM "$pid" 2>/dev/null || true
    done
    for pid in ${MACHINE_SYNCTHING[$1]}; do
        e2e_wait_for "machine $1's syncthing ($pid) to end" sh -c "! kill -0 $pid 2>/dev/null"
        wait "$pid" 2>/dev/null || true
    done
}

# The snippets of a list file, one a line.
file_lines() { sed -n '/^\[text\]/,/^\[/p' "$1" | grep -E '^[0-9]+=' | cut -d= -f2- || true; }

# The snippets a window shows, one a line, in its order: a click on each
# line copies it, so the column is clicked from top to bottom and each new
# clipboard text is a line.
window_lines() {
    local win=$1 cx cy cw ch dy text last=""
    read -r cx cy cw ch <<<"$(e2e_client_geometry "$win")"
    e2e_set_clipboard "$WINDOW_SENTINEL" >/dev/null
    for ((dy = 20; dy < ch - 10; dy += 4)); do
        e2e_click_at $((cx + cw - 60)) $((cy + dy))
        e2e_caught_up "$win"
        text=$(e2e_clipboard)
        if [ "$text" != "$last" ] && [ "$text" != "$WINDOW_SENTINEL" ]; then
            echo "$text"
            last=$text
        fi
    done
}
WINDOW_SENTINEL="no line of the list"
shows_line() { window_lines "$1" | grep -qxF "$2"; }
# Whether a machine's window shows its list file's list, in its order.
shows_list_file() { [ "$(window_lines "${WIN[$1]}")" = "$(file_lines "$(machine_list "$1")")" ]; }

sorted() { printf '%s\n' "$@" | sort; }

# Waits, up to SYNC_TIMEOUT, until a command succeeds.
wait_sync() {
    local what=$1
    shift
    E2E_TIMEOUT=$SYNC_TIMEOUT e2e_wait_for "$what" "$@"
}

list_holds() { file_lines "$1" | grep -qxF "$2"; }
conflict_copies() { find "$(machine_folder a)" "$(machine_folder b)" -name '*.sync-conflict-*'; }
no_conflict_copies() { [ -z "$(conflict_copies)" ]; }

# The converged state: both files alike, holding exactly the lines expected,
# and no conflict copy in either folder.
converged() {
    [ -f "$(machine_list a)" ] && [ -f "$(machine_list b)" ] || return 1
    cmp -s "$(machine_list a)" "$(machine_list b)" || return 1
    [ "$(file_lines "$(machine_list a)" | sort)" = "$(sorted "${EXPECTED[@]}")" ] || return 1
    no_conflict_copies
}

remove_line() {
    local win=$1 text=$2
    e2e_find_list_line "$win" "$text"
    xdotool key Delete Tab # Tab: from the list back to the edit box
}

# File > Save List. Opened a second time, the program's File menu is typed
# a normal window, no longer a drop-down menu: any new window of ours counts.
save_list() { E2E_MENU_TYPES='' e2e_main_menu "$1" Down Down Return; }

# --- The two machines, in step ---------------------------------------------------
setup_machines
printf '[numlines]\nvalue=2\n[text]\n0=shared line\n1=removed on A\n2=removed on B\n' \
    >"$(machine_list a)"
start_syncthing a
start_syncthing b
wait_sync "the list to reach B" cmp -s "$(machine_list a)" "$(machine_list b)"

declare -A WIN APP
for m in a b; do
    use_machine "$m"
    if [ -z "$DISPLAY" ]; then
        e2e_start_display
        MACHINE_DISPLAY[$m]=$DISPLAY
    fi
    e2e_start_app
    APP[$m]=$E2E_APP_PID
    WIN[$m]=$(e2e_window '^Quillnest - Ver 1\.0$')
done

use_machine a
e2e_add_snippet "first from A"
save_list "${WIN[a]}"
wait_sync "A's line to reach B's file" list_holds "$(machine_list b)" "first from A"
use_machine b
wait_sync "A's line to show on B" shows_line "${WIN[b]}" "first from A"

# --- Apart ---------------------------------------------------------------------------
stop_syncthing b
use_machine a
remove_line "${WIN[a]}" "removed on A"
e2e_add_snippet "added on A"
save_list "${WIN[a]}"
e2e_wait_for "A's save" sh -c "! grep -qx '[0-9]*=removed on A' '$(machine_list a)'"
use_machine b
remove_line "${WIN[b]}" "removed on B"
e2e_add_snippet "added on B"
save_list "${WIN[b]}"
e2e_wait_for "B's save" sh -c "! grep -qx '[0-9]*=removed on B' '$(machine_list b)'"

# --- Together again -----------------------------------------------------------------
# Syncthing keeps one side's version under the list's name and puts the
# other's beside it as a conflict copy, which reaches both machines. What a
# copy was changed from is not known, so its lines that the list lacks join
# it and nothing goes: each side's removed line is still in the other side's
# version, and comes back. No line added on either side is lost.
start_syncthing b
EXPECTED=("shared line" "removed on A" "removed on B" "first from A" "added on A" "added on B")
if ! E2E_TIMEOUT=$SYNC_TIMEOUT e2e_wait_for_quietly converged; then
    for m in a b; do
        echo "machine $m's list file:" >&2
        cat "$(machine_list "$m")" >&2
    done
    echo "conflict copies: $(conflict_copies)" >&2
    e2e_fail "the two lists did not come together"
fi
for m in a b; do
    use_machine "$m"
    if ! E2E_TIMEOUT=$SYNC_TIMEOUT e2e_wait_for_quietly shows_list_file "$m"; then
        e2e_fail "machine $m's window shows '$(window_lines "${WIN[$m]}" | paste -sd '|')'," \
            "its file holds '$(file_lines "$(machine_list "$m")" | paste -sd '|')'"
    fi
    kill -0 "${APP[$m]}" || e2e_fail "machine $m's program died"
done
