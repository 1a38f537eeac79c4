#!/usr/bin/env bash
# The clipboard as other programs see it: a copied snippet is also the
# PRIMARY selection, which a middle click pastes, and the program leaves
# PRIMARY alone until a snippet is copied.
QUILLNEST=$1
source "$(dirname "$0")/lib/harness.sh"
e2e_begin clipboard

e2e_primary() { xclip -o -selection primary 2>/dev/null || true; }

expect_primary() {
    local expected=$1 deadline=$((SECONDS + E2E_TIMEOUT))
    until [ "$(e2e_primary)" = "$expected" ]; do
        ((SECONDS < deadline)) || e2e_fail "PRIMARY: expected '$expected', got '$(e2e_primary)'"
        sleep 0.1
    done
}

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
sleep 0.3
e2e_expect_eq "PRIMARY before any copy" "selected elsewhere" "$(e2e_primary)"

# A click on a line, then the arrow key: both selections follow.
e2e_find_list_line "$win" "first snippet"
expect_primary "first snippet"
xdotool key Down
e2e_expect_clipboard "second snippet"
expect_primary "second snippet"
kill -0 "$E2E_APP_PID" || e2e_fail "the program died"
