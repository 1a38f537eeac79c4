#!/usr/bin/env bash
# Living in the notification area of a full desktop, three full cycles on one
# running program: Xfce (xfwm4 and xfce4-panel) or GNOME Shell on X11 with
# its AppIndicator extension. Each cycle hides the window (by minimize and
# by close in turn), opens the icon's menu with each button, copies a
# snippet from its submenu, and restores by the menu and by a double-click.
# Then the area goes: closing minimizes, the window comes back from the
# taskbar, the area comes back, and the window hides to it and comes back
# out of it by one way after another (the menu, a double-click, a second
# start). At the end "Save and Exit" from the menu.
QUILLNEST=$1
HOST=$2
source "$(dirname "$0")/lib/harness.sh"
source "$(dirname "$0")/lib/hosts.sh"
e2e_begin "desktop_tray_$HOST"
e2e_require import convert

# What differs from host to host: how its notification area comes and
# goes, the strip of screen where our icon appears, and how an open menu
# shows. Xfce's menus are windows (ours on the left button, the panel's on
# the right); GNOME Shell draws its menus inside its own window, so a menu
# there is seen by its pixels.
case $HOST in
xfce)
    e2e_start_xfwm4
    start_area() { e2e_start_xfce_panel; }
    stop_area() { e2e_stop_xfce_panel; }
    icon_strip="1080 $((800 - E2E_XFCE_PANEL_HEIGHT)) 200 $E2E_XFCE_PANEL_HEIGHT"
    E2E_MENU_SCOPE='*'
    menu_baseline() { e2e_menu_baseline; }
    menu_open() { e2e_new_menu >/dev/null; }
    ;;
gnome)
    e2e_start_gnome_shell x11
    start_area() {
        e2e_gnome_appindicator on
        e2e_wait_for "the AppIndicator host" e2e_sni_host_registered
    }
    stop_area() {
        e2e_gnome_appindicator off
        e2e_wait_for "the AppIndicator host to go" e2e_no_sni_watcher
    }
    icon_strip="880 0 360 32"
    # Where the shell's menu drops from the top bar, under the icon.
    menu_region="900 32 380 260"
    menu_baseline() { e2e_region_baseline menu "$menu_region"; }
    menu_open() { e2e_region_changed menu "$menu_region" >/dev/null; }
    ;;
*) e2e_fail "unknown desktop '$HOST'" ;;
esac
menu_closed() { ! menu_open; }

listfile=$XDG_CONFIG_HOME/Quillnest.ini
printf '[numlines]\nvalue=1\n[text]\n0=alpha\n1=beta\n' >"$listfile"
cp "$listfile" "$E2E_TMP/loaded.ini"
start_area
e2e_start_app
win=$(e2e_window '^Quillnest - Ver 1\.0$')
e2e_expect_centred "the window at start" "$win"

# Hides the window by its close box (Alt+F4) or its minimize, and finds the
# icon the host then draws: the middle of what changed in the icon strip.
hide() {
    local x y h
    # A panel that has just started may still be laying itself out: the
    # picture the icon is told apart from, and must leave again, is the
    # settled one.
    e2e_wait_for "the panel to settle" e2e_region_still "$icon_strip"
    e2e_region_baseline icon "$icon_strip"
    e2e_hide_by "$win" "$1"
    kill -0 "$E2E_APP_PID" || e2e_fail "hiding by $1 ended the program"
    e2e_wait_for "the icon to show" icon_drawn
    read -r x y _ h <<<"$(icon_drawn)"
    read -r sx sy _ _ <<<"$icon_strip"
    # Icons after ours move aside to make room, so what changed starts with
    # our icon, about as wide as it is high.
    icon_x=$((sx + x + h / 2))
    icon_y=$((sy + y + h / 2))
}
icon_drawn() { e2e_region_changed icon "$icon_strip"; }
icon_gone() { ! icon_drawn >/dev/null; }

# Clicks the icon with a button and waits for a menu.
open_menu() {
    menu_baseline
    xdotool mousemove "$icon_x" "$icon_y" click "$1"
    e2e_wait_for "a menu to open (button $1, $2)" menu_open
}

# A menu of ours keeps clear of the desktop's panels: it lies inside the
# work area the window manager publishes.
expect_our_menu_inside_work_area() {
    local menu
    menu=$(E2E_MENU_SCOPE=quillnest e2e_expect_menu_open "$1")
    e2e_expect_inside_work_area "$1" "$menu"
}

# Types keys into the open menu, which then closes.
menu_keys() {
    e2e_menu_keys "$@"
    e2e_wait_for "the menu to close after $*" menu_closed
}

# The window is back: shown normally, the icon gone, no menu of ours open,
# and it stays so (a window mapped minimized would be hidden again).
expect_restored() {
    e2e_expect_wm_state "$win" Normal
    e2e_wait_for "the icon to go at the restore by $1" icon_gone
    e2e_grace 0.6
    e2e_expect_eq "window state a moment after restore by $1" Normal "$(e2e_wm_state "$win")"
    xwininfo -id "$win" | grep -q IsViewable || e2e_fail "window not viewable after restore by $1"
    local E2E_MENU_SCOPE=quillnest
    e2e_no_new_menu >/dev/null || e2e_fail "a menu of ours opened at the restore by $1"
}

# Restores by the menu (of the button given, the left by default), by a
# double-click on the icon, or by a second start.
restore_by() {
    E2E_MENU_SCOPE=quillnest e2e_menu_baseline
    case $1 in
    menu)
        open_menu "${2:-1}" "to restore"
        menu_keys Down Return
        ;;
    double-click)
        xdotool mousemove "$icon_x" "$icon_y" click --repeat 2 --delay 80 1
        ;;
    second-start) "$QUILLNEST" --show ;;
    esac
    expect_restored "$1, cycle $cycle"
}

ways=(menu double-click second-start)
for cycle in 1 2 3; do
    hide "$([ $((cycle % 2)) -eq 1 ] && echo minimize || echo close)"
    for button in 1 3; do
        open_menu "$button" "cycle $cycle"
        # On Xfce the left button opens our own menu.
        [ "$HOST" = xfce ] && [ "$button" = 1 ] &&
            expect_our_menu_inside_work_area "the left button's menu"
        menu_keys Escape
        e2e_expect_wm_state "$win" Withdrawn
    done

    # The menu a desktop shortcut opens at the pointer, here on the panel.
    E2E_MENU_SCOPE=quillnest e2e_menu_baseline
    xdotool mousemove "$icon_x" "$icon_y"
    "$QUILLNEST" --menu
    expect_our_menu_inside_work_area "quillnest --menu"
    e2e_menu_keys Escape
    E2E_MENU_SCOPE=quillnest e2e_expect_no_menu "Escape in the menu of quillnest --menu"

    # A snippet copied from the menu of one button and a restore from that
    # of the other, the buttons changing places from cycle to cycle: each
    # menu is the program's own, whoever draws it.
    copy_button=$([ $((cycle % 2)) -eq 1 ] && echo 1 || echo 3)
    e2e_set_clipboard "sentinel $cycle"
    open_menu "$copy_button" "to copy"
    menu_keys Down Down Right Down Return
    e2e_expect_clipboard beta
    e2e_expect_wm_state "$win" Withdrawn

    restore_by menu $((4 - copy_button))
    hide close
    restore_by double-click

    # Without a notification area, closing minimizes; the window comes back
    # from the taskbar, and once an area is there it hides to it and comes
    # back out of it.
    stop_area
    e2e_close_key "$win" Iconic
    e2e_unminimize "$win"
    start_area
    hide close
    restore_by "${ways[cycle - 1]}"
done

# "Save and Exit" from the menu of a hidden program: exit code 0, the list
# written as it was loaded.
hide close
open_menu 1 "to save and exit"
e2e_menu_keys Down Down Down Down Return
status=0
wait "$E2E_APP_PID" || status=$?
e2e_expect_eq "exit code of Save and Exit" 0 "$status"
e2e_wait_for "the icon to go at the exit" icon_gone
e2e_expect_saved_list "$listfile"
[ "$(e2e_list_of "$listfile")" = "$(cat "$E2E_TMP/loaded.ini")" ] ||
    e2e_fail "Save and Exit changed the list: $(cat "$listfile")"
