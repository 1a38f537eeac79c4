#!/usr/bin/env bash
# Three machines sharing one list through three real Syncthing instances on
# loopback, each instance sharing the folder with both others, each machine
# with its own home, folder, display and program. Three scenarios:
#   connected    rounds in which every machine adds two lines and removes
#                one, then all three save within two seconds;
#   partitioned  one machine's Syncthing is stopped while all three edit and
#                save, that one several times, then it comes back;
#   random       a schedule of adds, removals, saves, partitions and
#                reconnections drawn from a seed, for a set time.
# Each ends once the machines have come to rest, in the same checks: every
# line added and removed nowhere is in every file, no removed line is back,
# the files are alike, no conflict copy is left, every window shows its
# file's list and every program still runs.
#
# E2E_SYNC_SCENARIOS picks scenarios (all three by default, in that order),
# E2E_SYNC_ROUNDS the connected rounds (3), E2E_SYNC_SECONDS the random
# schedule's length (120), E2E_SYNC_SEED its seed (a new one each run,
# printed).
QUILLNEST=$1
source "$(dirname "$0")/lib/harness.sh"
e2e_begin syncthing_three
source "$(dirname "$0")/lib/syncthing.sh"

SCENARIOS=${E2E_SYNC_SCENARIOS:-connected partitioned random}
ROUNDS=${E2E_SYNC_ROUNDS:-3}
RANDOM_SECONDS=${E2E_SYNC_SECONDS:-120}
SEED=${E2E_SYNC_SEED:-$((SRANDOM % 32768))}
# Syncthing notices a change within fsWatcherDelayS (1 s) and sends it in
# 1 to 2 s; a conflict takes a few such trips, each ending in a save.
CONVERGE_SECONDS=60
MACHINES=(a b c)
RANDOM=$SEED
echo "seed $SEED (E2E_SYNC_SEED=$SEED repeats this run's choices)"

# What the machines were told: ADDED[line] and REMOVED[line] name the
# machine that did it; PENDING[machine|line] is a line added there and not
# yet saved; UNSAVED[machine] is set while it has any change not saved.
declare -A ADDED REMOVED PENDING UNSAVED
# Lines of each program's standard error before the scenario under way, and
# the removed lines found back after a merge by union that was reported.
declare -A STDERR_SEEN EXCUSED

STARTED=$SECONDS
log() { printf '[%4ds] %s\n' $((SECONDS - STARTED)) "$*"; }

# Sets PICKED to one of its arguments, at random. Never called in a
# subshell: a subshell draws from a generator seeded anew, not from SEED.
pick() {
    local choices=("$@")
    PICKED=${choices[RANDOM % ${#choices[@]}]}
}

# --- Steps, each checked as it happens ----------------------------------------------

add() {
    log "$(machine_name "$1") adds '$2'"
    add_line "$1" "$2"
    ADDED[$2]=$1
    PENDING[$1|$2]=1
    UNSAVED[$1]=1
}

remove() {
    log "$(machine_name "$1") removes '$2'"
    remove_line "$1" "$2"
    note_removed "$1" "$2"
}
# A line one machine removes may be pending on another: added there, not yet
# saved by hand, but saved with a merge and so seen elsewhere. Its save need
# not bring it any more.
note_removed() {
    local m
    REMOVED[$2]=$1
    for m in "${MACHINES[@]}"; do
        unset "PENDING[$m|$2]"
    done
    UNSAVED[$1]=1
}

pending_lines() {
    local key
    for key in "${!PENDING[@]}"; do
        [[ $key == "$1|"* ]] && printf '%s\n' "${key#*|}"
    done
    return 0
}
forget_pending() {
    local text
    while IFS= read -r text; do
        unset "PENDING[$1|$text]"
    done < <(pending_lines "$1")
    unset "UNSAVED[$1]"
}

# Whether a machine's file holds every line added there and not yet saved.
holds_pending() {
    local held text
    held=$(file_lines "$(machine_list "$1")")
    while IFS= read -r text; do
        grep -qxF -- "$text" <<<"$held" || return 1
    done < <(pending_lines "$1")
}

# File > Save List on a machine. Where lines added there are not in the
# file yet, the save must bring them: it is awaited as it happens, before
# another machine's version can take the file's place (Syncthing notices
# the save only after fsWatcherDelayS). Otherwise the file may stay as it is.
save() {
    local m=$1
    local brings=1
    log "$(machine_name "$m") saves ($(pending_lines "$m" | wc -l) line(s) added there since its last save)"
    ! holds_pending "$m" || brings=0
    save_list "$m"
    ((brings == 0)) || e2e_wait_for "machine $m's save to bring its lines into its file" holds_pending "$m"
    forget_pending "$m"
}

# File > Save List on every machine at once: each menu is opened first,
# Save List highlighted, then Return goes to the three in a row. The saves
# must land within two seconds of each other: that is the case tested.
save_all_at_once() {
    local m start spent deadline
    declare -A seen=()
    for m in "${MACHINES[@]}"; do open_save_list "$m"; done
    start=${EPOCHREALTIME/./}
    for m in "${MACHINES[@]}"; do
        use_machine "$m"
        xdotool key Return
    done
    spent=$((${EPOCHREALTIME/./} - start))
    log "all three save within $((spent / 1000)) ms"
    ((spent < 2000000)) || e2e_fail "the three saves took $((spent / 1000)) ms, not under two seconds"
    # Each file is watched from the first moment, while only its own save
    # can have changed it.
    deadline=$((SECONDS + E2E_TIMEOUT))
    while ((${#seen[@]} < ${#MACHINES[@]})); do
        for m in "${MACHINES[@]}"; do
            [ -n "${seen[$m]:-}" ] || ! holds_pending "$m" || seen[$m]=1
        done
        ((SECONDS < deadline)) || e2e_fail "no save brought its lines into machine(s)" \
            "$(comm -23 <(printf '%s\n' "${MACHINES[@]}") <(printf '%s\n' "${!seen[@]}" | sort) | paste -sd ' ')"
        sleep 0.05
    done
    for m in "${MACHINES[@]}"; do
        use_machine "$m"
        E2E_MENU_TYPES='' e2e_expect_no_menu "File > Save List on machine $m"
        forget_pending "$m"
    done
}

partition() {
    log "$(machine_name "$1") is cut off (its Syncthing stops)"
    stop_syncthing "$1"
}
reconnect() {
    log "$(machine_name "$1") is back (its Syncthing starts)"
    start_syncthing "$1"
}

# --- Checks at the end of a scenario ----------------------------------------------

# Every file's lines as HELD[machine|line], for the checks to look up.
declare -A HELD
read_files() {
    local m text
    HELD=()
    for m in "${MACHINES[@]}"; do
        while IFS= read -r text; do
            HELD[$m|$text]=1
        done < <(file_lines "$(machine_list "$m")")
    done
}

added_where() {
    if [ "${ADDED[$1]}" = first ]; then
        echo "in the first list"
    else
        echo "added on $(machine_name "${ADDED[$1]}")"
    fi
}

check_added_lines_kept() {
    local text m status=0
    read_files
    for text in "${!ADDED[@]}"; do
        [ -z "${REMOVED[$text]+removed}" ] || continue
        for m in "${MACHINES[@]}"; do
            if [ -z "${HELD[$m|$text]+held}" ]; then
                echo "lost: '$text' ($(added_where "$text")) is not in machine $m's file"
                status=1
            fi
        done
    done
    return "$status"
}

# What the programs said on standard error, in this scenario, of a merge by
# union (a version whose ancestry was not known).
union_reports() {
    local m
    for m in "${MACHINES[@]}"; do
        tail -n +$((${STDERR_SEEN[$m]:-0} + 1)) "${MACHINE_STDERR[$m]}" | grep -i union |
            sed "s/^/machine $m: /"
    done
    return 0
}

# A removed line back in a file fails, unless a program said in this
# scenario that it merged by union, or one did when the line first came
# back: then the line is named, and what was said.
check_removed_lines_gone() {
    local text m status=0 unions
    read_files
    unions=$(union_reports)
    for text in "${!REMOVED[@]}"; do
        for m in "${MACHINES[@]}"; do
            [ -n "${HELD[$m|$text]+held}" ] || continue
            if [ -n "$unions" ] || [ -n "${EXCUSED[$text]:-}" ]; then
                EXCUSED[$text]=${EXCUSED[$text]:-$unions}
                echo "note: '$text' (removed on $(machine_name "${REMOVED[$text]}")) is back in machine $m's file" \
                    "after a merge by union:"
                sed 's/^/  /' <<<"${EXCUSED[$text]}"
            else
                echo "back: '$text' (removed on $(machine_name "${REMOVED[$text]}")) is in machine $m's file"
                status=1
            fi
        done
    done
    return "$status"
}

# Waits for the machines to come to rest, then checks everything.
finish() {
    local what=$1 m checks=(check_added_lines_kept check_removed_lines_gone check_files_alike
        check_no_conflict_copies check_programs_running)
    log "$what: waiting for the machines to come to rest"
    # Where they came to rest, the windows were read with no file changing
    # meanwhile; where they did not, they are read again to say how they differ.
    settle "$CONVERGE_SECONDS" converged || checks+=(check_windows_show_files)
    if ! run_checks "${checks[@]}" >&2; then
        show_lists >&2
        e2e_fail "$what"
    fi
    log "$what: every check holds ($(file_lines "$(machine_list a)" | wc -l) lines)"
    for m in "${MACHINES[@]}"; do STDERR_SEEN[$m]=$(wc -l <"${MACHINE_STDERR[$m]}"); done
}

# Sets VICTIMS to lines of machine A's file, all different, chosen at random.
choose_victims() {
    local lines
    mapfile -t lines < <(file_lines "$(machine_list a)")
    ((${#lines[@]} >= $1)) || e2e_fail "the list has ${#lines[@]} lines, fewer than the $1 to remove"
    VICTIMS=()
    while ((${#VICTIMS[@]} < $1)); do
        pick "${lines[@]}"
        printf '%s\n' "${VICTIMS[@]}" | grep -qxF -- "$PICKED" || VICTIMS+=("$PICKED")
    done
}

# --- Scenarios -------------------------------------------------------------------

scenario_connected() {
    local round m
    for ((round = 1; round <= ROUNDS; round++)); do
        choose_victims ${#MACHINES[@]}
        for m in "${MACHINES[@]}"; do
            add "$m" "r$round added on $(machine_name "$m") 1"
            add "$m" "r$round added on $(machine_name "$m") 2"
            remove "$m" "${VICTIMS[0]}"
            VICTIMS=("${VICTIMS[@]:1}")
        done
        save_all_at_once
        finish "connected, round $round of $ROUNDS: three saves at once"
    done
}

# The machine cut off saves three times, each version grown from the one
# before, none from what the others saved meanwhile.
scenario_partitioned() {
    local off m others=() i
    pick "${MACHINES[@]}"
    off=$PICKED
    for m in "${MACHINES[@]}"; do [ "$m" = "$off" ] || others+=("$m"); done
    choose_victims 4
    partition "$off"
    for i in 1 2 3; do
        add "$off" "p added on $(machine_name "$off") $i"
        if ((i != 2)); then
            remove "$off" "${VICTIMS[0]}"
            VICTIMS=("${VICTIMS[@]:1}")
        fi
        save "$off"
        if ((i <= ${#others[@]})); then
            m=${others[i - 1]}
            add "$m" "p added on $(machine_name "$m")"
            remove "$m" "${VICTIMS[0]}"
            VICTIMS=("${VICTIMS[@]:1}")
            save "$m"
        fi
    done
    reconnect "$off"
    finish "$(machine_name "$off") partitioned while all three saved"
}

# Removes a line that a machine's window showed, unless another machine's
# removal has taken it from the window since.
remove_shown() {
    local m=$1 text=$2
    log "$(machine_name "$m") removes '$text'"
    if ! window_lines "$m" "$text"; then
        window_lacks "$m" "$text" || e2e_fail "machine $m shows '$text' but it could not be selected"
        log "$(machine_name "$m"): '$text' went from the window before it was removed"
        return 0
    fi
    delete_selected "$m" "$text"
    note_removed "$m" "$text"
}

scenario_random() {
    local end=$((SECONDS + RANDOM_SECONDS)) step=0 m roll shown
    log "random schedule for $RANDOM_SECONDS s"
    while ((SECONDS < end)); do
        step=$((step + 1))
        pick "${MACHINES[@]}"
        m=$PICKED
        roll=$((RANDOM % 100))
        if ((roll < 35)); then
            add "$m" "s$step added on $(machine_name "$m")"
        elif ((roll < 60)); then
            mapfile -t shown < <(window_lines "$m")
            if ((${#shown[@]} < 3)); then
                add "$m" "s$step added on $(machine_name "$m")"
            else
                pick "${shown[@]}"
                remove_shown "$m" "$PICKED"
            fi
        elif ((roll < 88)); then
            save "$m"
        elif syncthing_running "$m"; then
            partition "$m"
        else
            reconnect "$m"
        fi
    done
    log "random schedule: $step steps; everyone back, every change saved"
    for m in "${MACHINES[@]}"; do
        syncthing_running "$m" || reconnect "$m"
    done
    for m in "${MACHINES[@]}"; do
        [ -z "${UNSAVED[$m]:-}" ] || save "$m"
    done
    finish "random schedule (seed $SEED)"
}

# --- Three machines, in step --------------------------------------------------------
setup_machines "${MACHINES[@]}"
{
    printf '[numlines]\nvalue=5\n[text]\n'
    for i in 1 2 3 4 5 6; do
        printf '%d=seed line %d\n' $((i - 1)) "$i"
        ADDED["seed line $i"]=first
    done
} >"$(machine_list a)"
for m in "${MACHINES[@]}"; do start_syncthing "$m"; done
for m in "${MACHINES[@]}"; do
    E2E_TIMEOUT=$SYNC_TIMEOUT e2e_wait_for "the list to reach machine $m" \
        cmp -s "$(machine_list a)" "$(machine_list "$m")"
done
for m in "${MACHINES[@]}"; do
    start_program "$m"
    STDERR_SEEN[$m]=0
done
finish "start"

for scenario in $SCENARIOS; do
    case $scenario in
    connected | partitioned | random) "scenario_$scenario" ;;
    *) e2e_fail "unknown scenario '$scenario' in E2E_SYNC_SCENARIOS" ;;
    esac
done
log "done"
