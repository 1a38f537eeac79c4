#!/usr/bin/env bash
# Which starts count as the same program: the program's file name without its
# folder, on the same display. Also: a copy killed with SIGKILL does not stop
# the next start, and ten copies started at once leave exactly one.
QUILLNEST=$1
source "$(dirname "$0")/lib/harness.sh"
e2e_begin instance_names
e2e_require timeout cp ln
SECOND_START_LIMIT=5 # seconds
CROWD=10

title='^Quillnest - Ver 1\.0$'
window_count() { xdotool search --onlyvisible --name "$title" 2>/dev/null | wc -l; }
expect_windows() {
    local what=$1 expected=$2
    e2e_wait_for "$what: $expected window(s)" sh -c "[ \$(xdotool search --onlyvisible --name '$title' 2>/dev/null | wc -l) -eq $expected ]"
}
# A start that must be recognised as the running program.
expect_recognised() {
    local what=$1 status=0
    shift
    timeout "$SECOND_START_LIMIT" "$@" || status=$?
    e2e_expect_eq "$what: exit code (124: it hung)" 0 "$status"
    e2e_grace
    e2e_expect_eq "$what: windows" 1 "$(window_count)"
}

e2e_start_app
first=$E2E_APP_PID
expect_windows "first start" 1

mkdir -p "$E2E_TMP/elsewhere" "$E2E_TMP/renamed" "$E2E_TMP/linked"
cp "$QUILLNEST" "$E2E_TMP/elsewhere/$(basename "$QUILLNEST")"
expect_recognised "same file name in another folder" "$E2E_TMP/elsewhere/$(basename "$QUILLNEST")"
# The program's path is read from the system, with links resolved: a link is
# the file it points to, whatever the link is called.
ln -s "$(readlink -f "$QUILLNEST")" "$E2E_TMP/linked/other-name"
expect_recognised "link under another name" "$E2E_TMP/linked/other-name"

# A copy under another file name is another program: both run.
cp "$QUILLNEST" "$E2E_TMP/renamed/other-name"
e2e_spawn "$E2E_TMP/renamed/other-name"
renamed=$E2E_LAST_PID
expect_windows "another file name" 2
e2e_grace
kill -0 "$renamed" || e2e_fail "the copy under another file name ended"
kill -KILL "$renamed"

# SIGKILL leaves the lock file and the socket behind.
kill -KILL "$first"
wait "$first" 2>/dev/null || true
expect_windows "after SIGKILL" 0
e2e_start_app
expect_windows "start after SIGKILL" 1
e2e_grace
kill -0 "$E2E_APP_PID" || e2e_fail "the start after SIGKILL ended"
expect_recognised "second start after SIGKILL" "$QUILLNEST"
kill -KILL "$E2E_APP_PID"
wait "$E2E_APP_PID" 2>/dev/null || true
expect_windows "before the crowd" 0

crowd=()
for ((i = 0; i < CROWD; i++)); do
    e2e_spawn "$QUILLNEST"
    crowd+=("$E2E_LAST_PID")
done
expect_windows "crowd" 1
deadline=$((SECONDS + SECOND_START_LIMIT + 5))
while :; do
    running=0
    for pid in "${crowd[@]}"; do
        kill -0 "$pid" 2>/dev/null && running=$((running + 1))
    done
    [ "$running" -le 1 ] && break
    ((SECONDS < deadline)) || e2e_fail "$running of $CROWD copies still run"
    sleep 0.1
done
e2e_expect_eq "copies left running" 1 "$running"
for pid in "${crowd[@]}"; do
    if ! kill -0 "$pid" 2>/dev/null; then
        status=0
        wait "$pid" || status=$?
        e2e_expect_eq "exit code of a copy in the crowd" 0 "$status"
    fi
done
e2e_grace
e2e_expect_eq "windows after the crowd" 1 "$(window_count)"
