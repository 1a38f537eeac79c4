#!/usr/bin/env bash
# The list file as a user meets it: a file written by hand (with Windows line
# ends, a comment and quotes) loads at start, and "Save List" in the File
# menu writes the list back where the user expects it.
QUILLNEST=$1
source "$(dirname "$0")/lib/harness.sh"
e2e_begin list_file

listfile=$XDG_CONFIG_HOME/Quillnest.ini
printf '; made by hand\r\n[numlines]\r\nvalue=1\r\n[text]\r\n0=  "hand made"  \r\n1=second\r\n' >"$listfile"

e2e_start_app
win=$(e2e_window '^Quillnest - Ver 1\.0$')
xdotool windowactivate --sync "$win"

# The first line copies the first snippet, the line below it the second.
e2e_find_list_line "$win" "hand made"
xdotool key Down
e2e_expect_clipboard "second"

# Add a snippet with blanks at its ends, then File > Save List.
xdotool key Tab # from the list to the edit box
xdotool type --delay 5 " padded "
xdotool key Return
before=$(cat "$listfile")
e2e_main_menu "$win" Down Down Return # File > Save List

expected=$(printf '; made by hand\r\n[numlines]\r\nvalue=2\r\n[text]\r\n0=hand made\r\n1=second\r\n2=" padded "\r\n')
deadline=$((SECONDS + E2E_TIMEOUT))
until [ "$(cat "$listfile")" != "$before" ]; do
    ((SECONDS < deadline)) || e2e_fail "Save List did not change the list file"
    sleep 0.1
done
e2e_expect_saved_list "$listfile"
e2e_expect_eq "saved list file" "$(printf '%q' "$expected")" "$(printf '%q' "$(e2e_list_of "$listfile")")"
[ "$(find "$XDG_CONFIG_HOME" -type f | wc -l)" -eq 1 ] || e2e_fail "files left beside the list file"
kill -0 "$E2E_APP_PID" || e2e_fail "the program died"
