#!/usr/bin/env bash
# Idle benchmark: how often the program wakes while its window is hidden in
# the tray and nothing happens, on a private Xvfb with openbox and a session
# bus, in an XEmbed tray (trayer) and in a StatusNotifierItem host
# (gtk-sni-tray-standalone with status-notifier-watcher). Counts the context
# switches of the program's threads (voluntary and not, from
# /proc/PID/task/*/status) over the given time, and prints them per minute,
# the main thread's apart. A thread that ends meanwhile (Qt's thread pool lets
# an idle one go after 30 s) counts what it did up to the first count.
# Not part of the test suite; bench/run.sh runs it.
# QUILLNEST=path measures another build of the program.
# Usage: bench/idle/run.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-60}

[ -n "${QUILLNEST:-}" ] || scripts/build.sh >/dev/null
build=$PWD/build
QUILLNEST=${QUILLNEST:-$build/quillnest}
export E2E_X11PROBE=${E2E_X11PROBE:-$build/tests/e2e/x11probe}
source tests/e2e/lib/harness.sh
source tests/e2e/lib/hosts.sh
e2e_begin bench-idle
# A desktop has a session bus, and Qt talks to it where it finds one.
e2e_start_session_bus

# Prints each thread of the process with its context switches so far.
switches() {
    local task
    for task in /proc/"$1"/task/*; do
        awk -v tid="${task##*/}" '/ctxt_switches/{n += $2} END{print tid, n}' "$task/status" \
            2>/dev/null || true
    done
}

# Starts the program, hides its window to the tray, lets it settle, and
# prints the wakeups per minute while it is left alone.
measure() { # label
    e2e_start_app
    local win before after
    win=$(e2e_window '^Quillnest - Ver 1\.0$')
    xdotool windowactivate --sync "$win" key alt+F4
    e2e_expect_wm_state "$win" Withdrawn
    sleep 2 # whatever the hide set going has ended
    switches "$E2E_APP_PID" >"$E2E_TMP/before"
    sleep "$seconds"
    switches "$E2E_APP_PID" >"$E2E_TMP/after"
    e2e_stop "$E2E_APP_PID"
    awk -v label="$1" -v main="$E2E_APP_PID" -v s="$seconds" '
        FNR == NR { before[$1] = $2; next }
        { n = $2 - before[$1]; all += n; if ($1 == main) mine = n }
        END { printf "%-36s %6.1f wakeups a minute (main thread %.1f), over %d s\n",
                  label, all * 60 / s, mine * 60 / s, s }' "$E2E_TMP/before" "$E2E_TMP/after"
}

e2e_start_tray
measure "hidden in an XEmbed tray"
e2e_stop_tray

e2e_require status-notifier-watcher gtk-sni-tray-standalone
e2e_spawn status-notifier-watcher >"$E2E_TMP/sni-watcher.log" 2>&1
e2e_wait_for "the StatusNotifierWatcher" e2e_sni_watcher_property ProtocolVersion
e2e_start_sni_tray
measure "hidden in a StatusNotifierItem host"
