#!/usr/bin/env bash
# The clipboard as other programs see it: a copied snippet is also the
# PRIMARY selection, which a middle click pastes, and the program leaves
# PRIMARY alone until a snippet is copied. With no clipboard manager, the
# last copied text stays pasteable after Save and Exit (or SIGTERM), served
# by a keeper process that ends once another program takes the clipboard,
# and that is not there at all when the clipboard was not ours at the end,
# nor when a clipboard manager takes the text over.
QUILLNEST=$1
source "$(dirname "$0")/lib/harness.sh"
e2e_begin clipboard
e2e_require pgrep python3

e2e_primary() { xclip -o -selection primary 2>/dev/null || true; }

expect_primary() { e2e_expect_output PRIMARY "$1" e2e_primary; }

listfile=$XDG_CONFIG_HOME/Quillnest.ini
printf '[numlines]\nvalue=-1\n' >"$listfile"

# Another program holds PRIMARY while the program starts and a snippet is added.
printf '%s' "selected elsewhere" >"$E2E_TMP/primary"
e2e_spawn xclip -quiet -i -selection primary "$E2E_TMP/primary" >/dev/null 2>&1
expect_primary "selected elsewhere"

e2e_start_app
win=$(e2e_window '^Quillnest - Ver 1\.0$')
xdotool windowactivate --sync "$win"
xdotool type --delay 5 "first snippet"
xdotool key Return
xdotool type --delay 5 "second snippet"
xdotool key Return
e2e_grace
e2e_expect_eq "PRIMARY before any copy" "selected elsewhere" "$(e2e_primary)"

# A click on a line, then the arrow key: both selections follow.
e2e_find_list_line "$win" "first snippet"
expect_primary "first snippet"
xdotool key Down
e2e_expect_clipboard "second snippet"
expect_primary "second snippet"
kill -0 "$E2E_APP_PID" || e2e_fail "the program died"

# Prints the PIDs of the clipboard keepers of this test (their HOME is ours;
# other tests may run keepers of their own), one a line. A keeper goes by
# the program's name in process lists (or by NAME, the binary that started it).
keepers() {
    local pid
    for pid in $(pgrep -x "${1:-quillnest}" || true); do
        tr '\0' '\n' <"/proc/$pid/cmdline" 2>/dev/null | grep -qx -e --quillnest-keep-clipboard || continue
        tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "HOME=$HOME" || continue
        echo "$pid"
    done
}

expect_no_keeper() {
    local deadline=$((SECONDS + E2E_TIMEOUT))
    until [ -z "$(keepers "${2:-}")" ]; do
        ((SECONDS < deadline)) || e2e_fail "$1: a clipboard keeper is still running ($(keepers "${2:-}"))"
        sleep 0.1
    done
}

# Waits for exactly one keeper (of the binary NAME, $2, if given) and puts
# its PID in KEEPER (and the teardown's list).
expect_keeper() {
    local deadline=$((SECONDS + E2E_TIMEOUT)) found
    while :; do
        found=$(keepers "${2:-}")
        if [ -n "$found" ]; then
            [ "$(grep -c . <<<"$found")" -eq 1 ] || e2e_fail "$1: more than one keeper: $found"
            KEEPER=$found
            E2E_PIDS+=("$KEEPER")
            return 0
        fi
        ((SECONDS < deadline)) || e2e_fail "$1: no clipboard keeper started"
        sleep 0.1
    done
}

expect_exit_zero() {
    local status=0
    wait "$E2E_APP_PID" || status=$?
    e2e_expect_eq "exit code after $1" 0 "$status"
}

# Save and Exit from the File menu, with "second snippet" copied and no
# clipboard manager running.
e2e_main_menu "$win" Down Down Down Return
expect_exit_zero "Save and Exit"
grep -qx "1=second snippet" "$listfile" || e2e_fail "Save and Exit did not save: $(cat "$listfile")"
e2e_expect_clipboard "second snippet"
expect_keeper "after Save and Exit"
[ -z "$(xdotool search --onlyvisible --classname quillnest 2>/dev/null || true)" ] ||
    e2e_fail "the keeper shows a window"

# The keeper is no running copy: a new start is a first start, with a
# window and the saved list, and the keeper has not touched the file.
saved=$(cat "$listfile")
e2e_start_app
win=$(e2e_window '^Quillnest - Ver 1\.0$')
e2e_expect_eq "list file after the keeper" "$saved" "$(cat "$listfile")"
kill -0 "$KEEPER" || e2e_fail "the keeper ended while the clipboard was still its own"

# Another program takes the clipboard: the keeper ends.
e2e_set_clipboard "taken by xclip"
expect_no_keeper "after xclip took the clipboard"

# The clipboard is not ours at the end: no keeper.
kill -TERM "$E2E_APP_PID"
expect_exit_zero "SIGTERM without owning the clipboard"
e2e_expect_clipboard "taken by xclip"
expect_no_keeper "after an end without owning the clipboard"

# SIGTERM ends the program as Save and Exit does, and the copied text stays.
e2e_start_app
win=$(e2e_window '^Quillnest - Ver 1\.0$')
xdotool windowactivate --sync "$win"
e2e_find_list_line "$win" "first snippet"
kill -TERM "$E2E_APP_PID"
expect_exit_zero "SIGTERM"
# Handed over before the program let go: not a moment without a clipboard.
e2e_expect_eq "clipboard the moment the program ended" "first snippet" "$(e2e_clipboard)"
expect_keeper "after SIGTERM"
e2e_set_clipboard "taken again"
expect_no_keeper "after the clipboard was taken again"

# A keeper that comes too late, after another program has taken the
# clipboard from the program's window, leaves it there.
e2e_start_app
win=$(e2e_window '^Quillnest - Ver 1\.0$')
e2e_set_clipboard "copied since"
printf '%s' "held at the end" | timeout "$E2E_TIMEOUT" "$QUILLNEST" --quillnest-keep-clipboard "$win" >/dev/null ||
    e2e_fail "a late keeper stayed: it took the clipboard"
e2e_expect_eq "clipboard after a late keeper" "copied since" "$(e2e_clipboard)"
kill -TERM "$E2E_APP_PID"
expect_exit_zero "SIGTERM after a late keeper"
expect_no_keeper "after an end with the clipboard taken"

# The end stops waiting for the keeper before it reports, as with a huge
# text on a slow machine: here the wait is cut to nothing, by the probe that
# ends as the program does. The keeper's report then meets a closed pipe;
# it lives on, takes the clipboard over and serves it.
[ -x "${E2E_HANDOVERPROBE:-}" ] || e2e_fail "E2E_HANDOVERPROBE does not name the handover probe (ctest sets it)"
timeout "$E2E_TIMEOUT" "$E2E_HANDOVERPROBE" 0 "handed over to a late keeper" >"$E2E_TMP/handover" ||
    e2e_fail "the handover probe failed"
e2e_expect_eq "what the handover probe started" keeper "$(cat "$E2E_TMP/handover")"
expect_keeper "after an end that did not wait" handover_probe
e2e_expect_clipboard "handed over to a late keeper"
e2e_grace
kill -0 "$KEEPER" || e2e_fail "the keeper died once its report found the pipe closed"
e2e_expect_eq "clipboard from the late keeper" "handed over to a late keeper" "$(e2e_clipboard)"
e2e_set_clipboard "taken from the late keeper"
expect_no_keeper "after the late keeper's clipboard was taken" handover_probe

# A clipboard manager runs: Qt hands the clipboard over to it at exit, and
# no keeper starts.
e2e_spawn python3 "$(dirname "$0")/lib/fake_clipboard_manager.py" >"$E2E_TMP/manager.out"
e2e_wait_for "the clipboard manager" grep -qx ready "$E2E_TMP/manager.out"
e2e_start_app
win=$(e2e_window '^Quillnest - Ver 1\.0$')
xdotool windowactivate --sync "$win"
e2e_find_list_line "$win" "second snippet"
e2e_main_menu "$win" Down Down Down Return
expect_exit_zero "Save and Exit with a clipboard manager"
expect_no_keeper "with a clipboard manager running"
