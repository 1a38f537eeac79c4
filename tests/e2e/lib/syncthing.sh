# Machines that share one list through real Syncthing instances on
# loopback. Each machine has its own home, configuration and runtime
# folders, synced folder, X display and program; its list file is a link
# into its synced folder, and its Syncthing shares that folder with every
# other machine's. Source after harness.sh and call e2e_begin first: every
# process started here goes through e2e_spawn, so the harness's teardown
# stops it. A machine is named by a lowercase letter (a, b, c).

e2e_require syncthing python3 pgrep
SYNC_TIMEOUT=${SYNC_TIMEOUT:-30} # seconds: instances connect in about 5, a file follows in 1 to 2

SYNC_MACHINES=()
declare -A MACHINE_DISPLAY MACHINE_SYNCTHING MACHINE_APP MACHINE_WIN MACHINE_STDERR
# The first machine works on the harness's display; the others get their own.
MACHINE_DISPLAY[a]=$DISPLAY

machine_root() { echo "$E2E_TMP/machine-$1"; }
machine_folder() { echo "$(machine_root "$1")/Sync"; }
machine_list() { echo "$(machine_folder "$1")/Quillnest.ini"; }
machine_name() { echo "${1^^}"; }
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
# with the defaults Syncthing gives a new one, shared with every other
# device, each found only at its loopback address; no discovery, relays,
# NAT, usage or crash reports, upgrades or web interface. Arguments: the
# configuration, this instance's port, the folder, then NAME=ID@PORT for
# each other device.
syncthing_config() {
    python3 - "$@" <<'EOF'
import copy, sys
import xml.etree.ElementTree as ET
config, own_port, path, *others = sys.argv[1:]
tree = ET.parse(config)
root = tree.getroot()
# Debian 12's syncthing 1.19 refuses a configuration of any later version.
if root.get("version") != "36":
    sys.exit(f"{config} is of version {root.get('version')}, not 36")
own = root.find("device")
folder = copy.deepcopy(root.find("defaults/folder"))
folder.attrib.update(id="quillnest", label="Quillnest", path=path, rescanIntervalS="60", fsWatcherDelayS="1")
# Said outright: a folder written without it gets 0, and Syncthing then
# overwrites the losing version instead of keeping it as a conflict copy.
# 10 is what Syncthing gives a new folder.
folder.find("maxConflicts").text = "10"
for device in folder.findall("device"):
    folder.remove(device)
ET.SubElement(folder, "device", id=own.get("id"), introducedBy="")
root.insert(0, folder)
for position, other in enumerate(others, start=2):
    name, rest = other.split("=", 1)
    device_id, port = rest.split("@", 1)
    ET.SubElement(folder, "device", id=device_id, introducedBy="")
    device = copy.deepcopy(root.find("defaults/device"))
    device.attrib.update(id=device_id, name=name)
    device.find("address").text = f"tcp://127.0.0.1:{port}"
    root.insert(position, device)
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

# Makes the machines named: folders, a Syncthing configuration each that
# shares the folder with all the others, and the list file's link.
setup_machines() {
    local m other i ports others
    SYNC_MACHINES=("$@")
    mapfile -t ports < <(free_ports $#)
    declare -A id port
    i=0
    for m in "$@"; do
        use_machine "$m"
        mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" "$(machine_folder "$m")/.stfolder"
        chmod 700 "$XDG_RUNTIME_DIR"
        STNODEFAULTFOLDER=1 syncthing generate --home="$(machine_root "$m")/syncthing" >/dev/null 2>&1 ||
            e2e_fail "syncthing generate failed on machine $m"
        ln -s "$(machine_list "$m")" "$XDG_CONFIG_HOME/Quillnest.ini"
        id[$m]=$(syncthing --home="$(machine_root "$m")/syncthing" --device-id)
        port[$m]=${ports[i++]}
    done
    for m in "$@"; do
        others=()
        for other in "$@"; do
            [ "$other" = "$m" ] || others+=("$other=${id[$other]}@${port[$other]}")
        done
        syncthing_config "$(machine_root "$m")/syncthing/config.xml" "${port[$m]}" \
            "$(machine_folder "$m")" "${others[@]}" || e2e_fail "machine $m's syncthing configuration"
    done
}

SYNCTHING_STARTS=0
# Syncthing may run as a monitor with the real instance as its child: both
# are remembered, for stop_syncthing and the teardown.
start_syncthing() {
    local m=$1 log children pid
    use_machine "$m"
    log=$(machine_root "$m")/syncthing.$((++SYNCTHING_STARTS)).log
    e2e_spawn syncthing serve --home="$(machine_root "$m")/syncthing" --no-browser --no-restart \
        --no-upgrade --logflags=0 >"$log" 2>&1
    MACHINE_SYNCTHING[$m]=$E2E_LAST_PID
    # The instance itself says so, once it has started.
    e2e_wait_for "machine $m's syncthing to listen" grep -q "TCP listener .* starting" "$log"
    if children=$(pgrep -P "${MACHINE_SYNCTHING[$m]}"); then
        for pid in $children; do
            E2E_PIDS+=("$pid")
            MACHINE_SYNCTHING[$m]+=" $pid"
        done
    fi
}

# Ends a machine's Syncthing, monitor and instance; returns once both have
# gone. Either may have ended with the other already.
stop_syncthing() {
    local pid
    for pid in ${MACHINE_SYNCTHING[$1]}; do
        kill -TERM "$pid" 2>/dev/null || true
    done
    for pid in ${MACHINE_SYNCTHING[$1]}; do
        e2e_wait_for "machine $1's syncthing ($pid) to end" sh -c "! kill -0 $pid 2>/dev/null"
        wait "$pid" 2>/dev/null || true
    done
    MACHINE_SYNCTHING[$1]=""
}
syncthing_running() { [ -n "${MACHINE_SYNCTHING[$1]:-}" ]; }

# Starts a machine's program on its display (a new one for every machine
# but the first), its standard error kept for the checks to read.
start_program() {
    local m=$1
    use_machine "$m"
    if [ -z "$DISPLAY" ]; then
        e2e_start_display
        MACHINE_DISPLAY[$m]=$DISPLAY
    fi
    MACHINE_STDERR[$m]=$(machine_root "$m")/program.stderr
    # How each arriving version was merged goes to the log too, for a
    # failure to show.
    QT_LOGGING_RULES=quillnest.sync.debug=true e2e_start_app 2>>"${MACHINE_STDERR[$m]}"
    MACHINE_APP[$m]=$E2E_APP_PID
    MACHINE_WIN[$m]=$(e2e_window '^Quillnest - Ver 1\.0$')
}

# --- Reading lists -----------------------------------------------------------------

# The snippets of a list file, one a line, in its order; nothing while the
# file is missing (a sync tool between moving it aside and renaming a
# version in).
file_lines() {
    [ -f "$1" ] || return 0
    awk '/^\[/ { inside = ($0 == "[text]") } inside && /^[0-9]+=/ { sub(/^[0-9]+=/, ""); print }' "$1"
}
# A whole reading before grep, which would end the reader with its first match.
list_holds() {
    local lines
    lines=$(file_lines "$1")
    grep -qxF -- "$2" <<<"$lines"
}

# The moment the clipboard's owner took it (its TIMESTAMP target): it moves
# with every copy, of the same text too, and stands still when a click or a
# key copied nothing. Before anyone has copied, there is no owner to ask.
clipboard_stamp() { xclip -o -selection clipboard -t TIMESTAMP 2>/dev/null || echo "no owner"; }

# Clicks without xdotool's click, which waits 0.1 s after every click.
quick_click() { xdotool mousemove "$1" "$2" mousedown 1 mouseup 1; }

# A key as a person presses it, with no pause after it: keys are sent one
# at a time here, each awaited.
press() { xdotool key --delay 0 "$1"; }

# Clicks down the list's column of a machine's window until a click copies
# a line, which it selects, giving the list the keyboard; fails when none
# does: the list is empty. Where a line was found last time is tried
# first, as the list does not move (a file keeps it: readings run in
# subshells).
select_a_line() {
    local m=$1 win=${MACHINE_WIN[$1]} cx cy cw ch x y stamp found_at=$E2E_TMP/list-y.$1
    use_machine "$m"
    read -r cx cy cw ch <<<"$(e2e_client_geometry "$win")"
    x=$((cx + cw - 60))
    xdotool windowactivate --sync "$win"
    stamp=$(clipboard_stamp)
    for y in $(cat "$found_at" 2>/dev/null) $(seq $((cy + 20)) 3 $((cy + ch - 4))); do
        quick_click "$x" "$y"
        e2e_caught_up "$win"
        if [ "$(clipboard_stamp)" != "$stamp" ]; then
            echo "$y" >"$found_at"
            return 0
        fi
    done
    return 1
}

# The snippets a machine's window shows, one a line, in its order, read as
# a person with the keyboard would: a click on a line copies it (see
# select_a_line), and so does every arrow key that moves the selection.
# Home goes to the first line, and Down to each next until it copies
# nothing: the last. A long list scrolls along. With a text given, the
# reading stops on that line, which stays selected, and fails when no line
# holds it. Otherwise Tab gives the keyboard back to the edit box.
window_lines() {
    local m=$1 stop=${2-} win=${MACHINE_WIN[$1]} stamp next text
    if select_a_line "$m"; then
        press Home
        e2e_caught_up "$win"
        stamp=$(clipboard_stamp)
        while :; do
            text=$(e2e_clipboard)
            if [ -n "$stop" ] && [ "$text" = "$stop" ]; then
                return 0
            fi
            [ -n "$stop" ] || printf '%s\n' "$text"
            press Down
            e2e_caught_up "$win"
            next=$(clipboard_stamp)
            [ "$next" != "$stamp" ] || break
            stamp=$next
        done
    fi
    press Tab
    [ -z "$stop" ]
}

# The last line a machine's window shows, nothing for an empty list: End
# copies it unless it is the line selected, which the click copied.
window_last_line() {
    local m=$1
    if select_a_line "$m"; then
        press End
        e2e_caught_up "${MACHINE_WIN[$m]}"
        e2e_clipboard
    fi
    press Tab
}
window_shows() {
    local lines
    lines=$(window_lines "$1")
    grep -qxF -- "$2" <<<"$lines"
}
window_lacks() { ! window_shows "$1" "$2"; }

# --- A person's steps ------------------------------------------------------------

# Types a line into the edit box and adds it; returns once the window shows it.
add_line() {
    local m=$1 text=$2
    use_machine "$m"
    xdotool windowactivate --sync "${MACHINE_WIN[$m]}"
    xdotool type --delay 5 "$text"
    xdotool key Return
    e2e_wait_for "'$text' to show on machine $m" shows_added "$m" "$text"
}
# An added line goes last; where a list from elsewhere came in meanwhile,
# the whole list is read.
shows_added() { [ "$(window_last_line "$1")" = "$2" ] || window_shows "$1" "$2"; }

# Selects a line the window shows and deletes it; returns once it has gone.
remove_line() {
    e2e_wait_for "machine $1's window to select '$2'" window_lines "$1" "$2"
    delete_selected "$1" "$2"
}
# Deletes the line selected in a machine's window, TEXT, and returns once
# the window no longer shows it.
delete_selected() {
    use_machine "$1"
    xdotool key Delete Tab # Tab: from the list back to the edit box
    e2e_wait_for "'$2' to go from machine $1's window" window_lacks "$1" "$2"
}

# Opens the File menu of a machine's window and highlights Save List,
# ready for Return. Opened a second time, the program's File menu is typed
# a normal window, no longer a drop-down menu: any new window of ours counts.
open_save_list() {
    use_machine "$1"
    E2E_MENU_TYPES='' e2e_main_menu "${MACHINE_WIN[$1]}" Down Down
}
# File > Save List.
save_list() {
    open_save_list "$1"
    xdotool key Return
    E2E_MENU_TYPES='' e2e_expect_no_menu "File > Save List on machine $1"
}

# --- The state the machines come to -------------------------------------------------

# A list file's identity: a save or a sync renames a new file in.
file_stamp() { stat -L -c '%i %s %y' "$1" 2>/dev/null || echo missing; }

conflict_copies() {
    local m
    for m in "${SYNC_MACHINES[@]}"; do
        # Syncthing's temporary files (.syncthing.NAME.tmp) are no copies.
        find "$(machine_folder "$m")" -name '*.sync-conflict-*' ! -name '.syncthing.*'
    done
}

# Each check prints what it finds wrong and fails; quiet when all is well.
check_files_alike() {
    local first=${SYNC_MACHINES[0]} m status=0
    for m in "${SYNC_MACHINES[@]}"; do
        if [ ! -f "$(machine_list "$m")" ]; then
            echo "machine $m has no list file"
            status=1
        elif ! cmp -s "$(machine_list "$first")" "$(machine_list "$m")"; then
            echo "machine $m's list file differs from machine $first's:"
            diff <(file_lines "$(machine_list "$first")") <(file_lines "$(machine_list "$m")") |
                sed -n 's/^[<>] /  &/p'
            status=1
        fi
    done
    return "$status"
}

check_no_conflict_copies() {
    local copies
    copies=$(conflict_copies)
    [ -z "$copies" ] && return 0
    echo "conflict copies left:"
    sed 's/^/  /' <<<"$copies"
    return 1
}

# The names of a machine's program's other windows that show (a message box
# takes the clicks a reading sends), one a line.
other_windows() {
    local w
    use_machine "$1"
    for w in $(xdotool search --onlyvisible --classname quillnest 2>/dev/null); do
        [ "$w" = "${MACHINE_WIN[$1]}" ] || xdotool getwindowname "$w"
    done | sed '/^$/d' # menus and tooltips have no name
}

check_windows_show_files() {
    local m shown filed status=0
    for m in "${SYNC_MACHINES[@]}"; do
        shown=$(window_lines "$m")
        filed=$(file_lines "$(machine_list "$m")")
        if [ "$shown" != "$filed" ]; then
            echo "machine $m's window shows '$(paste -sd '|' <<<"$shown")'," \
                "its file holds '$(paste -sd '|' <<<"$filed")';" \
                "its other windows: '$(other_windows "$m" | paste -sd '|')'"
            status=1
        fi
    done
    return "$status"
}

check_programs_running() {
    local m status=0
    for m in "${SYNC_MACHINES[@]}"; do
        if ! kill -0 "${MACHINE_APP[$m]}" 2>/dev/null; then
            echo "machine $m's program has ended; its standard error:"
            sed 's/^/  /' "${MACHINE_STDERR[$m]}"
            status=1
        fi
    done
    return "$status"
}

# Every file alike, no conflict copy, every program running, and every
# window showing its file's list; and no file changed while the windows
# were read, so this is where the machines rest, not a moment they pass.
converged() {
    local m before=() after=()
    for m in "${SYNC_MACHINES[@]}"; do before+=("$(file_stamp "$(machine_list "$m")")"); done
    check_files_alike && check_no_conflict_copies && check_programs_running &&
        check_windows_show_files || return 1
    for m in "${SYNC_MACHINES[@]}"; do after+=("$(file_stamp "$(machine_list "$m")")"); done
    [ "${before[*]}" = "${after[*]}" ]
}

# Waits, up to the given seconds, until a command succeeds; says so when
# it does not, and leaves the verdict to the checks that follow.
settle() {
    local seconds=$1
    shift
    E2E_TIMEOUT=$seconds e2e_wait_for_quietly "$@" && return 0
    echo "still unsettled after $seconds s: $*" >&2
    return 1
}

# Runs every check given, each printing what it finds wrong, then names
# those that failed; fails if any did.
run_checks() {
    local check failed=()
    for check in "$@"; do
        "$check" || failed+=("$check")
    done
    [ ${#failed[@]} -eq 0 ] && return 0
    echo "failed: ${failed[*]}"
    return 1
}

# Prints every machine's list file and the conflict copies, for a failure.
show_lists() {
    local m
    for m in "${SYNC_MACHINES[@]}"; do
        if [ -f "$(machine_list "$m")" ]; then
            echo "machine $m's list file:"
            sed 's/^/  /' "$(machine_list "$m")"
        else
            echo "machine $m has no list file"
        fi
    done
    echo "conflict copies: $(conflict_copies | paste -sd ' ')"
    for m in "${SYNC_MACHINES[@]}"; do
        [ -s "${MACHINE_STDERR[$m]:-}" ] || continue
        echo "machine $m's program said:"
        sed 's/^/  /' "${MACHINE_STDERR[$m]}"
    done
}
