#!/usr/bin/env bash
# Logging out through a real session manager (xsm) while "Save and Exit" has
# not been chosen: the program refuses, goes to the tray, keeps running, and
# leaves the list file as it was. A shutdown that does not ask saves and ends it.
QUILLNEST=$1
source "$(dirname "$0")/lib/harness.sh"
e2e_begin session_end
e2e_start_tray

close_failure_list() {
    xdotool windowactivate --sync "$(e2e_window '^Save Failure$')" key Return
    e2e_wait_for "the failure list to close" sh -c "! xdotool search --onlyvisible --name '^Save Failure\$'"
}

listfile=$XDG_CONFIG_HOME/Quillnest.ini
printf '[numlines]\nvalue=0\n[text]\n0=old snippet\n' >"$listfile"
cp "$listfile" "$E2E_TMP/old.ini"

e2e_start_session
win=$(e2e_window '^Quillnest - Ver 1\.0$')
# A change that a save would write.
xdotool windowactivate --sync "$win"
xdotool type --delay 5 "new snippet"
xdotool key Return

e2e_session_shutdown
e2e_expect_wm_state "$win" Withdrawn
e2e_expect_tray_icons 1 >/dev/null
# xsm lists the program among those that did not save, and the session stays.
e2e_window '^Save Failure$' >/dev/null
e2e_grace 1
kill -0 "$E2E_XSM_PID" || e2e_fail "the session ended"
kill -0 "$E2E_APP_PID" || e2e_fail "the program ended"
cmp -s "$listfile" "$E2E_TMP/old.ini" || e2e_fail "the list file was written: $(cat "$listfile")"

# Asked again while in the tray: refused again, still one icon.
close_failure_list
e2e_session_shutdown e2e
e2e_window '^Save Failure$' >/dev/null
e2e_grace 1
kill -0 "$E2E_APP_PID" || e2e_fail "the program ended at the second shutdown"
e2e_expect_tray_icons 1 >/dev/null
cmp -s "$listfile" "$E2E_TMP/old.ini" || e2e_fail "the list file was written at the second shutdown"

# A shutdown without asking ends the program as "Save and Exit" does, even
# while its window is shown (a close would only hide it).
close_failure_list
e2e_click_window "$(e2e_expect_tray_icons 1)" 1 2
e2e_expect_wm_state "$win" Normal
e2e_session_shutdown_menu 2
e2e_expect_eq "exit status after the session's end" 0 "$(e2e_session_client_status)"
grep -qx "1=new snippet" "$listfile" || e2e_fail "the session's end did not save: $(cat "$listfile")"
