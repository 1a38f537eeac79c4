#!/usr/bin/env bash
# Living in a real notification area (trayer, XEmbed): hiding by the close box
# and by minimizing, the icon's menu and its clicks, copying a snippet while
# hidden, restoring, the About box while hidden, a tray that restarts or comes
# late, "Save and Exit" from the tray, SIGTERM, and a save that fails.
QUILLNEST=$1
source "$(dirname "$0")/lib/harness.sh"
e2e_begin tray

# Clicks the icon with a button and waits for a menu that was not there before.
open_menu() {
    e2e_menu_baseline
    e2e_click_window "$icon" "$1"
    e2e_expect_menu_open "$2" >/dev/null
}

# Closes a box the program showed while its window was hidden: the program
# must go on running, hidden, with its one tray icon.
close_and_expect_hidden() {
    local pattern=$1 key=$2 what=$3 box
    box=$(e2e_window "$pattern")
    xdotool windowactivate --sync "$box" key "$key"
    e2e_wait_for "$what to close" sh -c "! xdotool search --onlyvisible --name '$pattern'"
    e2e_grace
    kill -0 "$E2E_APP_PID" || e2e_fail "closing $what ended the program"
    e2e_expect_wm_state "$win" Withdrawn
}
geometry() { xdotool getwindowgeometry "$1" | awk '/Position|Geometry/{print $2}' | tr '\n' ' '; }

e2e_start_tray
listfile=$XDG_CONFIG_HOME/Quillnest.ini
printf '[numlines]\nvalue=-1\n' >"$listfile" # an empty list, so our snippet comes first
e2e_start_app
win=$(e2e_window '^Quillnest - Ver 1\.0$')
e2e_expect_tray_icons 0 >/dev/null # right after start there is no icon

# A snippet longer than its tray caption, to see it copied whole.
snippet='The quick brown fox jumps over the lazy dog, twice: the quick brown fox jumps again'
xdotool windowactivate --sync "$win"
xdotool type --delay 2 "$snippet"
xdotool key Return

xdotool windowmove --sync "$win" 200 150
before=$(geometry "$win")

# Alt+F4 is the window manager's close, the same request as the close box.
xdotool key alt+F4
e2e_expect_wm_state "$win" Withdrawn
icon=$(e2e_expect_tray_icons 1)
kill -0 "$E2E_APP_PID" || e2e_fail "the close box ended the program"

# Both buttons open the menu; Escape closes it.
for button in 1 3; do
    open_menu "$button" "button $button"
    e2e_menu_keys Escape
    e2e_expect_no_menu "button $button"
done

# A snippet chosen from the submenu while the window is hidden.
e2e_set_clipboard sentinel
open_menu 1 "to copy"
e2e_menu_keys Down Down Right Return
e2e_expect_clipboard "$snippet"
e2e_expect_wm_state "$win" Withdrawn

# A double-click restores where and as large as it was, and drops the icon.
e2e_click_window "$icon" 1 2
e2e_expect_wm_state "$win" Normal
e2e_expect_tray_icons 0 >/dev/null
e2e_expect_eq "geometry after restore" "$before" "$(geometry "$win")"
e2e_wait_for "the restored window to be active" sh -c "[ \"\$(xdotool getactivewindow)\" = $win ]"

# Minimizing ends where the close box does; "Restore" brings it back unminimized.
xdotool windowminimize "$win"
e2e_expect_wm_state "$win" Withdrawn
icon=$(e2e_expect_tray_icons 1)
open_menu 1 "to restore"
e2e_menu_keys Down Return
e2e_expect_wm_state "$win" Normal
e2e_expect_tray_icons 0 >/dev/null
e2e_expect_eq "geometry after minimize and restore" "$before" "$(geometry "$win")"

# Hidden again after a restore, the new icon answers its buttons.
xdotool windowactivate --sync "$win"
xdotool key alt+F4
e2e_expect_wm_state "$win" Withdrawn
icon=$(e2e_expect_tray_icons 1)
open_menu 3 "after a restore"
e2e_menu_keys Escape
e2e_expect_no_menu "after a restore"

# A tray that restarts while the program is hidden shows the icon again.
e2e_stop_tray
e2e_start_tray
icon=$(e2e_expect_tray_icons 1)

# The About box, opened from the tray and closed, leaves the program hidden.
open_menu 1 "for About"
e2e_menu_keys Down Down Down Return
close_and_expect_hidden '^About Quillnest$' Escape "the About box"
icon=$(e2e_expect_tray_icons 1)

# "Save and Exit" from the tray: exit code 0, and no icon left behind.
open_menu 1 "for Save and Exit"
e2e_menu_keys Up Return
e2e_expect_ended_with_list "Save and Exit" "$(printf '[numlines]\nvalue=0\n[text]\n0=%s' "$snippet")"
e2e_expect_tray_icons 0 >/dev/null

# SIGTERM ends the program as "Save and Exit" does: unsaved snippets are kept.
e2e_start_app
win=$(e2e_window '^Quillnest - Ver 1\.0$')
xdotool windowactivate --sync "$win"
xdotool type --delay 5 "added before SIGTERM"
xdotool key Return
e2e_find_list_line "$win" "added before SIGTERM" # it is in the list
e2e_expect_sigterm_saves "1=added before SIGTERM"

# A save that fails: the error box shows, the program stays hidden in the
# tray after the box is closed, and once the file can be written the next
# close saves and ends it.
blocked=$E2E_TMP/blocker
: >"$blocked" # a regular file where the configuration folder's parent should be
XDG_CONFIG_HOME=$blocked/config e2e_start_app
win=$(e2e_window '^Quillnest - Ver 1\.0$')
xdotool windowactivate --sync "$win"
xdotool type --delay 5 "kept through a failed save"
xdotool key Return
xdotool key alt+F4
e2e_expect_wm_state "$win" Withdrawn
icon=$(e2e_expect_tray_icons 1)
open_menu 1 "for a failing Save and Exit"
e2e_menu_keys Up Return
close_and_expect_hidden '^Quillnest$' Return "the error box of a failed save"
icon=$(e2e_expect_tray_icons 1)
rm "$blocked"
e2e_click_window "$icon" 1 2
e2e_expect_wm_state "$win" Normal
xdotool windowactivate --sync "$win" key alt+F4
status=0
wait "$E2E_APP_PID" || status=$?
e2e_expect_eq "exit code after the retried save" 0 "$status"
# A first start (no list file): the snippet is the whole list.
e2e_expect_eq "list file after the retried save" "$(printf '[numlines]\nvalue=0\n[text]\n0=kept through a failed save')" \
    "$(e2e_list_of "$blocked/config/Quillnest.ini" 2>&1)"

# With no notification area, the close box minimizes to the taskbar; once a
# tray has come, the next close hides to it.
e2e_stop_tray
e2e_start_app
win=$(e2e_window '^Quillnest - Ver 1\.0$')
xdotool windowactivate --sync "$win" key alt+F4
e2e_expect_wm_state "$win" Iconic
e2e_start_tray
e2e_expect_tray_icons 0 >/dev/null
xdotool windowactivate --sync "$win"
e2e_expect_wm_state "$win" Normal
xdotool key alt+F4
e2e_expect_wm_state "$win" Withdrawn
e2e_expect_tray_icons 1 >/dev/null
