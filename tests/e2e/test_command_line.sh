#!/usr/bin/env bash
# --help, --version and a bad option answer and end before anything starts:
# no window, no lock, no socket, no list file, not even a display needed.
# Qt's own options still reach Qt.
QUILLNEST=$1
source "$(dirname "$0")/lib/harness.sh"
e2e_begin command_line
e2e_require timeout
LIMIT=5 # seconds; a command that hangs has started the program

# Every file the program could leave: config folder, home, runtime folder
# (the window manager's log aside).
tree_state() { find "$XDG_CONFIG_HOME" "$HOME" "$XDG_RUNTIME_DIR" -path "$HOME/.cache/openbox" -prune -o -printf '%p %y %s %T@ %m\n' | sort; }

# Runs the program with the given arguments, without a display, and checks
# its exit code, where its output went, and that it left nothing behind.
expect_answer() {
    local what=$1 code=$2 stream=$3 pattern=$4 status=0 before after
    shift 4
    before=$(tree_state)
    (unset DISPLAY; timeout "$LIMIT" "$QUILLNEST" "$@" >"$E2E_TMP/out" 2>"$E2E_TMP/err") || status=$?
    e2e_expect_eq "$what: exit code" "$code" "$status"
    local other=out
    [ "$stream" = out ] && other=err
    grep -qE "$pattern" "$E2E_TMP/$stream" || { cat "$E2E_TMP/out" "$E2E_TMP/err" >&2; e2e_fail "$what: '$pattern' not on std$stream"; }
    [ ! -s "$E2E_TMP/$other" ] || { cat "$E2E_TMP/$other" >&2; e2e_fail "$what: unexpected output on std$other"; }
    after=$(tree_state)
    [ "$before" = "$after" ] || { diff <(echo "$before") <(echo "$after") >&2; e2e_fail "$what: left files behind"; }
}

expect_answer "--help" 0 out '^Usage: quillnest' --help
grep -q -- '--menu' "$E2E_TMP/out" || e2e_fail "--help does not list --menu"
! grep -q 'keep-clipboard' "$E2E_TMP/out" || e2e_fail "--help lists the keeper's internal argument"
expect_answer "-h" 0 out '^Usage: quillnest' -h
expect_answer "--version" 0 out '^Quillnest 1\.0$' --version
expect_answer "an unknown option" 2 err "^quillnest: unknown option '--bogus'$" --bogus
grep -q '^Usage: quillnest' "$E2E_TMP/err" || e2e_fail "a bad option does not print the usage"
expect_answer "a stray argument" 2 err "unexpected argument" list.ini
expect_answer "--autostart without on or off" 2 err "'on' or 'off'" --autostart maybe

# The same answers while a copy runs: nothing is sent to it.
e2e_start_app
e2e_window '^Quillnest - Ver 1\.0$' >/dev/null
status=0
timeout "$LIMIT" "$QUILLNEST" --version >/dev/null || status=$?
e2e_expect_eq "--version beside a running copy" 0 "$status"
kill -TERM "$E2E_APP_PID"
wait "$E2E_APP_PID" 2>/dev/null || true

# Qt's own options are Qt's: -title names the taskbar entry's class, -style
# sets the style; neither is refused.
e2e_start_app -style Fusion -name qtoptioncheck
win=$(e2e_window '^Quillnest - Ver 1\.0$')
xprop -id "$win" WM_CLASS | grep -q '"qtoptioncheck"' || e2e_fail "Qt's -name option did not reach Qt: $(xprop -id "$win" WM_CLASS)"
