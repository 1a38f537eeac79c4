#!/usr/bin/env bash
# Two machines sharing one list through two real Syncthing instances on
# loopback, each machine with its own home, folder and display, its list file
# a link into its synced folder. A line saved on A shows on B without a
# restart. Then B goes offline; each side adds a line and removes a line the
# other keeps, and saves. Once B is back, both files are alike and hold every
# line either side added and neither removed, both windows show them, and no
# conflict copy is left.
QUILLNEST=$1
source "$(dirname "$0")/lib/harness.sh"
e2e_begin syncthing
source "$(dirname "$0")/lib/syncthing.sh"

sorted() { printf '%s\n' "$@" | sort; }
# Waits, up to SYNC_TIMEOUT, until a command succeeds.
wait_sync() {
    local what=$1
    shift
    E2E_TIMEOUT=$SYNC_TIMEOUT e2e_wait_for "$what" "$@"
}

# Whether machine A's file holds exactly the lines of EXPECTED, in any order.
check_expected() {
    local held
    held=$(file_lines "$(machine_list a)" | sort)
    [ "$held" = "$(sorted "${EXPECTED[@]}")" ] && return 0
    echo "machine a's file lacks '$(comm -13 <(echo "$held") <(sorted "${EXPECTED[@]}") | paste -sd '|')'" \
        "and has besides '$(comm -23 <(echo "$held") <(sorted "${EXPECTED[@]}") | paste -sd '|')'"
    return 1
}
expected_and_converged() { check_expected && converged; }
# Whether a machine's file holds a line and lacks another: its save is in.
saved_with_without() { list_holds "$(machine_list "$1")" "$2" && ! list_holds "$(machine_list "$1")" "$3"; }

# --- The two machines, in step ---------------------------------------------------
setup_machines a b
printf '[numlines]\nvalue=2\n[text]\n0=shared line\n1=removed on A\n2=removed on B\n' \
    >"$(machine_list a)"
start_syncthing a
start_syncthing b
wait_sync "the list to reach B" cmp -s "$(machine_list a)" "$(machine_list b)"
start_program a
start_program b

add_line a "first from A"
save_list a
wait_sync "A's line to reach B's file" list_holds "$(machine_list b)" "first from A"
wait_sync "A's line to show on B" window_shows b "first from A"

# --- Apart ---------------------------------------------------------------------------
stop_syncthing b
remove_line a "removed on A"
add_line a "added on A"
save_list a
e2e_wait_for "A's save" saved_with_without a "added on A" "removed on A"
remove_line b "removed on B"
add_line b "added on B"
save_list b
e2e_wait_for "B's save" saved_with_without b "added on B" "removed on B"

# --- Together again -----------------------------------------------------------------
# Syncthing keeps one side's version under the list's name and puts the
# other's beside it as a conflict copy, which reaches both machines. Both
# versions grew from the list the machines last had in common, and the
# program knows it: what either side removed stays removed, and every line
# either side added is kept.
start_syncthing b
EXPECTED=("shared line" "first from A" "added on A" "added on B")
if ! settle "$SYNC_TIMEOUT" expected_and_converged; then
    run_checks check_expected check_files_alike check_no_conflict_copies check_windows_show_files \
        check_programs_running >&2 || show_lists >&2
    e2e_fail "the two lists did not come together"
fi
