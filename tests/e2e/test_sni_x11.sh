#!/usr/bin/env bash
# Living in a StatusNotifierItem host on X11 (gtk-sni-tray-standalone with
# status-notifier-watcher, on a private session bus), three full rounds:
# hide, the left button's menu (ours) and the right button's (drawn by the
# host from the exported menu), a snippet copied from each, and a restore by
# each way: the left menu, a double-click (two activations to us), the
# host's menu. Then the host goes while the window is hidden, and comes
# back; "Save and Exit" from the host's menu, and SIGTERM.
QUILLNEST=$1
source "$(dirname "$0")/lib/harness.sh"
source "$(dirname "$0")/lib/hosts.sh"
e2e_begin sni_x11
# The host draws the right button's menu itself: a menu of any program counts.
E2E_MENU_SCOPE='*'
e2e_start_sni_host
e2e_require xclip

listfile=$XDG_CONFIG_HOME/Quillnest.ini
printf '[numlines]\nvalue=1\n[text]\n0=alpha\n1=beta\n' >"$listfile"
e2e_start_app
win=$(e2e_window '^Quillnest - Ver 1\.0$')
e2e_expect_sni_items 0 >/dev/null # no icon while the window is shown

# The host lays its icons out from the left end of its bar.
find_icon() {
    read -r hx hy _ hh <<<"$(e2e_client_geometry "$(e2e_sni_host_window)")"
    icon_x=$((hx + hh / 2))
    icon_y=$((hy + hh / 2))
}
find_icon

hide() {
    xdotool windowactivate --sync "$win" key alt+F4
    e2e_expect_wm_state "$win" Withdrawn
    e2e_expect_sni_items 1 >/dev/null
    kill -0 "$E2E_APP_PID" || e2e_fail "the close box ended the program"
}

# Clicks the icon with a button and waits for a menu that was not there
# before; prints its id.
open_menu() {
    e2e_menu_baseline
    xdotool mousemove "$icon_x" "$icon_y" click "$1"
    e2e_expect_menu_open "button $1" >/dev/null
}

expect_menu_closed() { e2e_expect_no_menu "$1"; }

expect_restored() {
    e2e_expect_wm_state "$win" Normal
    e2e_expect_sni_items 0 >/dev/null
    e2e_no_new_menu >/dev/null || e2e_fail "a menu is open after the restore ($1)"
}

for round in 1 2 3; do
    hide

    # Both buttons open a menu; Escape closes it.
    for button in 1 3; do
        open_menu "$button"
        e2e_menu_keys Escape
        expect_menu_closed "button $button, round $round"
    done

    # A snippet from the submenu of each menu, the window staying hidden.
    e2e_set_clipboard sentinel
    open_menu 1
    e2e_menu_keys Down Down Right Return
    e2e_expect_clipboard alpha
    open_menu 3
    e2e_menu_keys Down Down Right Down Return
    e2e_expect_clipboard beta
    e2e_expect_wm_state "$win" Withdrawn
    expect_menu_closed "after copying, round $round"

    case $round in
    1)
        open_menu 1
        e2e_menu_keys Down Return
        expect_restored "left menu"
        ;;
    2)
        e2e_menu_baseline
        xdotool mousemove "$icon_x" "$icon_y" click --repeat 2 --delay 80 1
        expect_restored "double-click"
        # No menu opens once the double-click time is over either.
        e2e_grace 0.6
        e2e_no_new_menu >/dev/null || e2e_fail "the double-click also opened a menu"
        ;;
    3)
        open_menu 3
        e2e_menu_keys Down Return
        expect_restored "host's menu"
        ;;
    esac
done

# The host goes while the window is hidden, the watcher staying: once it
# has stayed away a few seconds, the window waits on the taskbar, minimized.
# With a host back, the next close hides to it, and a double-click restores.
hide
e2e_stop_sni_tray
E2E_TIMEOUT=30 e2e_expect_wm_state "$win" Iconic
kill -0 "$E2E_APP_PID" || e2e_fail "losing the tray host ended the program"
e2e_start_sni_tray
find_icon
e2e_unminimize "$win"
e2e_expect_sni_items 0 >/dev/null
hide
e2e_menu_baseline
xdotool mousemove "$icon_x" "$icon_y" click --repeat 2 --delay 80 1
expect_restored "double-click after the host came back"

# "Save and Exit" from the host's menu: exit code 0, the list written.
hide
open_menu 3
e2e_menu_keys Up Return
e2e_expect_ended_with_list "Save and Exit" "$(printf '[numlines]\nvalue=1\n[text]\n0=alpha\n1=beta')"
e2e_expect_sni_items 0 >/dev/null

# SIGTERM while hidden in the tray keeps an unsaved snippet.
e2e_start_app
win=$(e2e_window '^Quillnest - Ver 1\.0$')
xdotool windowactivate --sync "$win"
xdotool type --delay 5 "added before SIGTERM"
xdotool key Return
hide
e2e_expect_sigterm_saves "2=added before SIGTERM"
