#!/usr/bin/env bash
# quillnest --paste natively on Wayland (weston), where no program may type
# into another's window: as --menu there, the window comes forward with the
# list focused, a line chosen there is copied, nothing is typed and nothing
# is reported.
QUILLNEST=$1
source "$(dirname "$0")/lib/harness.sh"
source "$(dirname "$0")/lib/hosts.sh"
e2e_begin paste_wayland
e2e_require timeout
e2e_start_weston

close_box=-17 # where Qt's title bar holds it, from the window's top right corner
button_row=14
line_x=128 # the list's first line, from the window's top left corner
line_y=80

printf '[numlines]\nvalue=0\n[text]\n0=pasted on wayland\n' >"$XDG_CONFIG_HOME/Quillnest.ini"
e2e_start_app_watched
box=$(e2e_wl_expect_window)
e2e_wl_click_in "$box" "$close_box" "$button_row"
e2e_wl_expect_no_window

status=0
timeout "$E2E_TIMEOUT" "$QUILLNEST" --paste || status=$?
e2e_expect_eq "exit code of --paste (124: it did not end)" 0 "$status"
box=$(e2e_wl_expect_window)
e2e_wl_click_in "$box" "$line_x" "$line_y"
e2e_wl_expect_clipboard "pasted on wayland"
kill -0 "$E2E_APP_PID" || e2e_fail "the program has ended"
kill -TERM "$E2E_APP_PID"
e2e_expect_eq "exit code after SIGTERM" 0 "$(e2e_app_status SIGTERM)"
e2e_expect_eq "what the program said on stderr" "" "$(cat "$E2E_APP_STDERR")"
