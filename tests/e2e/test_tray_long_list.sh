#!/usr/bin/env bash
# A list far longer than the screen holds, in a real notification area
# (trayer, XEmbed): the tray submenu scrolls as a menu does. Down past the
# last entry that shows brings the next line, End the last line of the list,
# and the entry chosen copies the line it shows.
QUILLNEST=$1
source "$(dirname "$0")/lib/harness.sh"
e2e_begin tray_long_list

# Clicks the icon and waits for a menu that was not there before.
open_menu() {
    e2e_menu_baseline
    e2e_click_window "$icon" 1
    e2e_expect_menu_open "$1" >/dev/null
}

# More lines than the 800-pixel screen shows entries, and more Downs than that.
count=3000
downs=60
listfile=$XDG_CONFIG_HOME/Quillnest.ini
{
    printf '[numlines]\nvalue=%d\n[text]\n' $((count - 1))
    for ((i = 0; i < count; i++)); do printf '%d=line %04d\n' "$i" "$i"; done
} >"$listfile"

e2e_start_tray
e2e_start_app
win=$(e2e_window '^Quillnest - Ver 1\.0$')
xdotool windowactivate --sync "$win"
xdotool key alt+F4
e2e_expect_wm_state "$win" Withdrawn
icon=$(e2e_expect_tray_icons 1)

# Into the submenu, its first entry highlighted, then down past the screen.
e2e_set_clipboard sentinel
open_menu "to scroll by keys"
keys=(Down Down Right)
for ((i = 0; i < downs; i++)); do keys+=(Down); done
e2e_menu_keys "${keys[@]}" Return
e2e_expect_clipboard "$(printf 'line %04d' "$downs")"

e2e_set_clipboard sentinel
open_menu "to go to the end"
e2e_menu_keys Down Down Right End Return
e2e_expect_clipboard "$(printf 'line %04d' $((count - 1)))"

# And back to the top from there: Up on the first line wraps to the last.
e2e_set_clipboard sentinel
open_menu "to wrap round"
e2e_menu_keys Down Down Right Up Return
e2e_expect_clipboard "$(printf 'line %04d' $((count - 1)))"
e2e_expect_wm_state "$win" Withdrawn
