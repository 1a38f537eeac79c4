#!/usr/bin/env bash
# Start-up benchmark: time from exec to the main window being mapped, and
# resident memory once it is shown, on a private Xvfb with openbox and a tray
# host, for Quillnest (empty list, 10,000 snippets), a bare Qt window (the
# floor) and CopyQ; the instructions each of ours runs from exec to the main
# window's map, counted by callgrind. Prints medians and ratios. Not part of
# the test suite; bench/run.sh runs it with the other benchmarks.
# Every program runs in the one environment set up here (platform plugin,
# theme, session bus, tray), so the floors pay what Quillnest pays for it.
# Usage: bench/startup/run.sh [runs]
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=${1:-9}

scripts/build.sh >/dev/null
command -v copyq >/dev/null || {
    sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends copyq >/dev/null
}
command -v valgrind >/dev/null || {
    sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends valgrind >/dev/null
}

build=$PWD/build
QUILLNEST=$build/quillnest
export E2E_X11PROBE=${E2E_X11PROBE:-$PWD/build/tests/e2e/x11probe}
source tests/e2e/lib/harness.sh
e2e_begin bench-startup
e2e_require trayer dbus-daemon
# A desktop has a session bus, and Qt talks to it at start where it finds one.
e2e_spawn dbus-daemon --session --nofork --print-address=3 3>"$E2E_TMP/bus"
e2e_wait_for "the session bus" grep -q . "$E2E_TMP/bus"
DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$E2E_TMP/bus")
export DBUS_SESSION_BUS_ADDRESS
e2e_start_tray

config=$XDG_CONFIG_HOME
write_list() { # count
    {
        printf '[numlines]\nvalue=%d\n[text]\n' $(($1 - 1))
        for ((i = 0; i < $1; i++)); do
            printf '%d=Snippet number %05d, about forty chars\n' "$i" "$i"
        done
    } >"$config/Quillnest.ini"
    e2e_forget_history # each list as a new machine's
}

median() { sort -n | awk '{a[NR]=$1} END{print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }

measure() { # label title command...
    local label=$1 title=$2
    shift 2
    local times=() rss=() out
    for ((r = 0; r < runs; r++)); do
        out=$("$build/bench/startup/mapwatch" "$title" "$@")
        times+=("${out% *}")
        rss+=("${out#* }")
    done
    local t m
    t=$(printf '%s\n' "${times[@]}" | median)
    m=$(printf '%s\n' "${rss[@]}" | median)
    printf '%-28s %8s ms %10s kB\n' "$label" "$t" "$m"
    RESULT_T[$label]=$t
    RESULT_M[$label]=$m
}

# Instructions from exec to the main window's map: callgrind writes a part
# of its profile just before the program first calls xcb_map_window, which is
# what shows a window. Unlike the time, the count hardly moves from run to
# run, so one run is enough.
count() { # label title command...
    local label=$1 title=$2
    shift 2
    counted=$((counted + 1))
    local out=$E2E_TMP/callgrind.$counted
    MAPWATCH_TIMEOUT=180 "$build/bench/startup/mapwatch" "$title" \
        valgrind --tool=callgrind --dump-before=xcb_map_window --callgrind-out-file="$out" \
        "$@" >/dev/null
    [ -f "$out.1" ] || e2e_fail "$label: callgrind wrote no profile at the window's map"
    # A second part would mean the window mapwatch saw was not the first:
    # the count would end at some other window.
    [ ! -e "$out.2" ] || e2e_fail "$label: another window was mapped before the main one"
    RESULT_I[$label]=$(awk '/^totals:/ {print $2}' "$out.1")
}

declare -A RESULT_T RESULT_M RESULT_I
counted=0
echo "median of $runs runs: start to window mapped, resident memory when shown"
measure "Qt floor (bare window)" "Qt floor" "$build/bench/startup/bench_floor"
measure "Qt floor with a line of text" "Qt floor" "$build/bench/startup/bench_floor" --text
write_list 0
measure "Quillnest, empty list" "Quillnest - Ver 1.0" "$QUILLNEST"
write_list 10000
measure "Quillnest, 10,000 snippets" "Quillnest - Ver 1.0" "$QUILLNEST"
measure "CopyQ" "CopyQ" copyq --start-server show

echo
echo "instructions from exec to the main window's map (callgrind, one run each)"
count "Qt floor (bare window)" "Qt floor" "$build/bench/startup/bench_floor"
count "Qt floor with a line of text" "Qt floor" "$build/bench/startup/bench_floor" --text
write_list 0
count "Quillnest, empty list" "Quillnest - Ver 1.0" "$QUILLNEST"
write_list 10000
count "Quillnest, 10,000 snippets" "Quillnest - Ver 1.0" "$QUILLNEST"
for label in "Qt floor (bare window)" "Qt floor with a line of text" \
    "Quillnest, empty list" "Quillnest, 10,000 snippets"; do
    awk -v l="$label" -v n="${RESULT_I[$label]}" 'BEGIN{printf "%-28s %10.2f M\n", l, n / 1e6}'
done

ratio() { awk -v a="$1" -v b="$2" 'BEGIN{printf "%.2f", a/b}'; }
floor_t=${RESULT_T["Qt floor (bare window)"]} floor_m=${RESULT_M["Qt floor (bare window)"]}
copyq_t=${RESULT_T[CopyQ]} copyq_m=${RESULT_M[CopyQ]}
text_t=${RESULT_T["Qt floor with a line of text"]} text_m=${RESULT_M["Qt floor with a line of text"]}
echo
echo "ratios (time, memory) against: the bare window | the window with text | CopyQ"
for label in "Quillnest, empty list" "Quillnest, 10,000 snippets"; do
    printf '%-28s %s %s | %s %s | %s %s\n' "$label" \
        "$(ratio "${RESULT_T[$label]}" "$floor_t")" "$(ratio "${RESULT_M[$label]}" "$floor_m")" \
        "$(ratio "${RESULT_T[$label]}" "$text_t")" "$(ratio "${RESULT_M[$label]}" "$text_m")" \
        "$(ratio "${RESULT_T[$label]}" "$copyq_t")" "$(ratio "${RESULT_M[$label]}" "$copyq_m")"
done
printf '%-28s %s %s | %s %s\n' "CopyQ" "$(ratio "$copyq_t" "$floor_t")" "$(ratio "$copyq_m" "$floor_m")" \
    "$(ratio "$copyq_t" "$text_t")" "$(ratio "$copyq_m" "$text_m")"

echo
text_i=${RESULT_I["Qt floor with a line of text"]}
echo "against the window with one line of text"
printf '%-28s %12s %12s %12s\n' "" time instructions memory
for label in "Quillnest, empty list" "Quillnest, 10,000 snippets"; do
    printf '%-28s %12s %12s %12s\n' "$label" "$(ratio "${RESULT_T[$label]}" "$text_t")" \
        "$(ratio "${RESULT_I[$label]}" "$text_i")" "$(ratio "${RESULT_M[$label]}" "$text_m")"
done
printf '%-28s %12s %12s %12s\n' "CopyQ" "$(ratio "$copyq_t" "$text_t")" "-" \
    "$(ratio "$copyq_m" "$text_m")"

