#!/usr/bin/env bash
# Paste benchmark: the time from the choice of a snippet in the menu of
# quillnest --paste (its Return) to the text in a Qt line edit that had the
# focus, on a private Xvfb with openbox. Prints the median and the slowest
# of the rounds. Not part of the test suite; bench/run.sh runs it.
# Usage: bench/paste/run.sh [rounds]
set -euo pipefail
cd "$(dirname "$0")/../.."
rounds=${1:-21}

scripts/build.sh >/dev/null
build=$PWD/build
QUILLNEST=$build/quillnest
export E2E_X11PROBE=${E2E_X11PROBE:-$build/tests/e2e/x11probe}
source tests/e2e/lib/harness.sh
e2e_begin bench-paste

write_list() { # count
    {
        printf '[numlines]\nvalue=%d\n[text]\n' $(($1 - 1))
        for ((i = 0; i < $1; i++)); do
            printf '%d=Snippet number %05d, about forty chars\n' "$i" "$i"
        done
    } >"$XDG_CONFIG_HOME/Quillnest.ini"
    e2e_forget_history # each list as a new machine's
}
snippet='Snippet number 00000, about forty chars' # the first line

for count in 100000 1000000; do
    write_list "$count"
    e2e_start_app
    e2e_window '^Quillnest - Ver 1\.0$' >/dev/null
    "$build/bench/paste/pastetarget" "$QUILLNEST" "$rounds" "$snippet" >"$E2E_TMP/times"
    e2e_stop "$E2E_APP_PID"
    sort -n "$E2E_TMP/times" | awk -v n="$rounds" -v c="$count" '{a[NR]=$1} END{
        printf "%d snippets, menu choice to the text in a Qt field (%d rounds): median %.1f ms, slowest %.1f ms (target: under 100 ms)\n",
            c, n, (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2, a[NR]}'
done
