#!/usr/bin/env bash
# The whole life in an XEmbed notification area, three times over on one
# running program: hide, open the icon's menu with each button, copy a
# snippet from its submenu, restore from the menu, hide again and restore by
# a double-click. Then the host goes away while the window is hidden, and
# comes back; "Save and Exit" writes the list and exits 0, and SIGTERM
# saves. The host is trayer (the default) or lxpanel.
QUILLNEST=$1
HOST=${2:-trayer}
source "$(dirname "$0")/lib/harness.sh"
e2e_begin "tray_cycles_$HOST"
e2e_start_tray "$HOST"

listfile=$XDG_CONFIG_HOME/Quillnest.ini
long='A snippet longer than its caption in the tray submenu, copied whole'
printf '[numlines]\nvalue=1\n[text]\n0=short\n1=%s\n' "$long" >"$listfile"
cp "$listfile" "$E2E_TMP/loaded.ini"

e2e_start_app
win=$(e2e_window '^Quillnest - Ver 1\.0$')
xdotool windowmove --sync "$win" 240 160
geometry() { xdotool getwindowgeometry "$1" | awk '/Position|Geometry/{print $2}' | tr '\n' ' '; }
placed=$(geometry "$win")

# Hides the window by its close box (Alt+F4) or its minimize; the icon's id
# lands in $icon: the tray makes a new icon window at every hide.
hide() {
    xdotool windowactivate --sync "$win"
    case $1 in
    close) xdotool key alt+F4 ;;
    minimize) xdotool windowminimize "$win" ;;
    esac
    e2e_expect_wm_state "$win" Withdrawn
    icon=$(e2e_expect_tray_icons 1)
    kill -0 "$E2E_APP_PID" || e2e_fail "hiding by $1 ended the program"
}

# Clicks the icon with a button and waits for the menu; its id lands in $menu.
open_menu() {
    e2e_menu_baseline
    e2e_click_window "$icon" "$1"
    menu=$(e2e_expect_menu_open "button $1, cycle $cycle")
}

expect_restored() {
    e2e_expect_wm_state "$win" Normal
    e2e_expect_tray_icons 0 >/dev/null
    e2e_expect_eq "geometry after restore by $1, cycle $cycle" "$placed" "$(geometry "$win")"
    e2e_expect_no_menu "after restore by $1"
}

for cycle in 1 2 3; do
    hide "$([ $((cycle % 2)) -eq 1 ] && echo close || echo minimize)"

    for button in 1 3; do
        open_menu "$button"
        e2e_menu_keys Escape
        e2e_expect_no_menu "Escape, button $button, cycle $cycle"
        e2e_expect_wm_state "$win" Withdrawn
    done

    e2e_set_clipboard "sentinel $cycle"
    open_menu 1
    e2e_menu_keys Down Down Right Down Return
    e2e_expect_clipboard "$long"
    e2e_expect_no_menu "after copying, cycle $cycle"
    e2e_expect_wm_state "$win" Withdrawn
    e2e_expect_tray_icons 1 >/dev/null

    # "Restore" from the menu, opened by the left button in one cycle and
    # by the right in the next.
    open_menu "$([ $((cycle % 2)) -eq 1 ] && echo 1 || echo 3)"
    e2e_menu_keys Down Return
    expect_restored "the menu"

    hide close
    e2e_click_window "$icon" 1 2
    expect_restored "a double-click"
done

# The tray host goes away while the window is hidden: once it has stayed
# away a few seconds, the window waits on the taskbar, minimized. With a
# tray back, the next close hides to it again, and a restore brings it out.
hide close
e2e_stop_tray
E2E_TIMEOUT=30 e2e_expect_wm_state "$win" Iconic
kill -0 "$E2E_APP_PID" || e2e_fail "losing the tray ended the program"
e2e_start_tray "$HOST"
e2e_unminimize "$win"
e2e_expect_tray_icons 0 >/dev/null
# Back from the taskbar, the window hides to the tray again and comes back
# out of it shown, not minimized (nor hidden again).
hide close
e2e_click_window "$icon" 1 2
expect_restored "a double-click after the fallback"
e2e_grace
e2e_expect_eq "window state a moment after that restore" Normal "$(e2e_wm_state "$win")"

# "Save and Exit" from the menu of a hidden program.
hide close
open_menu 1
e2e_menu_keys Up Return
e2e_expect_ended_with_list "Save and Exit" "$(cat "$E2E_TMP/loaded.ini")"
e2e_expect_tray_icons 0 >/dev/null

# SIGTERM while hidden saves what was added and exits 0.
e2e_start_app
win=$(e2e_window '^Quillnest - Ver 1\.0$')
xdotool windowactivate --sync "$win"
xdotool type --delay 5 "added before SIGTERM"
xdotool key Return
hide close
e2e_expect_sigterm_saves "2=added before SIGTERM"
e2e_expect_tray_icons 0 >/dev/null
