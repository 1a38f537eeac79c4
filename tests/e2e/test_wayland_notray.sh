#!/usr/bin/env bash
# Wayland without a notification area (weston, whose windows Qt decorates
# itself): the close box and the minimize box leave the program running with
# its unsaved list, a second start brings the window back, and that holds
# for several rounds. SIGTERM saves, "Save and Exit" saves and exits 0.
QUILLNEST=$1
source "$(dirname "$0")/lib/harness.sh"
source "$(dirname "$0")/lib/hosts.sh"
e2e_begin wayland_notray
e2e_start_weston

# Where Qt's title bar holds its buttons, from the window's top right corner.
close_box=-17
minimize_box=-64
button_row=14
# The edit box and the list's first line, from the window's top left corner.
edit_x=57
edit_y=114
line_x=128
line_y=80

listfile=$XDG_CONFIG_HOME/Quillnest.ini
printf '[numlines]\nvalue=0\n[text]\n0=alpha\n' >"$listfile"
e2e_start_app
first=$E2E_APP_PID
box=$(e2e_wl_expect_window)

# Starts a second copy, which must hand over to the running one and end; a
# second copy that finds none stays, and fails the wait.
second_start() {
    local status=0
    timeout "$E2E_TIMEOUT" "$QUILLNEST" || status=$?
    e2e_expect_eq "exit code of the second start (124: it did not end)" 0 "$status"
    kill -0 "$first" || e2e_fail "the running copy has gone"
}

# The first line of the list, clicked, is on the clipboard.
e2e_wl_click_in "$box" "$line_x" "$line_y"
e2e_wl_expect_clipboard alpha

for round in 1 2 3; do
    # An unsaved snippet, typed into the edit box.
    e2e_wl_click_in "$box" "$edit_x" "$edit_y"
    xdotool type --delay 5 "round $round"
    xdotool key Return

    for button in "$close_box" "$minimize_box"; do
        e2e_wl_click_in "$box" "$button" "$button_row"
        e2e_wl_expect_no_window
        second_start
        box=$(e2e_wl_expect_window)
    done
done

# SIGTERM keeps every unsaved snippet.
kill -TERM "$first"
status=0
wait "$first" || status=$?
e2e_expect_eq "exit code after SIGTERM" 0 "$status"
e2e_expect_eq "list file after SIGTERM" \
    "$(printf '[numlines]\nvalue=3\n[text]\n0=alpha\n1=round 1\n2=round 2\n3=round 3')" \
    "$(e2e_list_of "$listfile")"
e2e_wl_expect_no_window # or the next start's window is taken for the old one

# File > Save and Exit, after the window came back from a close.
e2e_start_app
first=$E2E_APP_PID
box=$(e2e_wl_expect_window)
e2e_wl_click_in "$box" "$edit_x" "$edit_y"
xdotool type --delay 5 "saved by the menu"
xdotool key Return
e2e_wl_click_in "$box" "$close_box" "$button_row"
e2e_wl_expect_no_window
second_start
box=$(e2e_wl_expect_window)
# The menu takes the keyboard with its first frame: a popup asks for its grab
# before it is drawn. So wait until it shows below "File".
e2e_wl_region "$box" 10 50 120 60 "$E2E_TMP/below-file.png"
file_menu_drawn() {
    e2e_wl_region "$box" 10 50 120 60 "$E2E_TMP/below-file-now.png" &&
        e2e_wl_differ "$E2E_TMP/below-file.png" "$E2E_TMP/below-file-now.png" 600
}
e2e_wl_click_in "$box" 21 38 # File
e2e_wait_for "the File menu to be drawn" file_menu_drawn
xdotool key --delay 100 Up Return
status=0
wait "$first" || status=$?
e2e_expect_eq "exit code of Save and Exit" 0 "$status"
grep -qx "4=saved by the menu" "$listfile" || e2e_fail "Save and Exit did not save: $(cat "$listfile")"
