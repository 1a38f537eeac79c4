#!/usr/bin/env bash
# The main window as a user meets it: its caption, the empty list of a first
# start, adding by Enter, copying a line by a click, removing it with Delete,
# and "Delete Full List".
QUILLNEST=$1
source "$(dirname "$0")/lib/harness.sh"
e2e_begin snippet_window

e2e_start_app
win=$(e2e_window '^Quillnest - Ver 1\.0$')
e2e_expect_eq "window name" "Quillnest - Ver 1.0" "$(xdotool getwindowname "$win")"
e2e_expect_eq "WM_CLASS" 'WM_CLASS(STRING) = "quillnest", "Quillnest"' "$(xprop -id "$win" WM_CLASS)"

# A first start, with no list file, shows an empty list: File > Save List
# writes it as one.
listfile=$XDG_CONFIG_HOME/Quillnest.ini
e2e_main_menu "$win" Down Down Return
e2e_wait_for "the first start's save" test -s "$listfile"
e2e_expect_eq "list file saved at the first start" "$(printf '[numlines]\nvalue=-1')" \
    "$(e2e_list_of "$listfile")"

xdotool windowactivate --sync "$win"
snippet='Twenty chars: ABCDEF'
[ ${#snippet} -eq 20 ] || e2e_fail "fixture is not 20 characters"
xdotool type --delay 5 "$snippet"
xdotool key Return

e2e_find_list_line "$win" "$snippet"
listx=$E2E_LIST_X liney=$E2E_LIST_Y

# Delete removes the selected line; the next snippet becomes the first line.
xdotool key Delete
xdotool key Tab # from the list to the edit box
xdotool type --delay 5 "second"
xdotool key Return
e2e_set_clipboard sentinel
e2e_click_at "$listx" "$liney"
e2e_expect_clipboard "second"

# "Delete Full List" is three tabs past the edit box.
xdotool key Tab Tab Tab space
e2e_set_clipboard sentinel
e2e_click_at "$listx" "$liney"
e2e_grace
e2e_expect_eq "clipboard after Delete Full List" sentinel "$(e2e_clipboard)"
kill -0 "$E2E_APP_PID" || e2e_fail "the program died"
