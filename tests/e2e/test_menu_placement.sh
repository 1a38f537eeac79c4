#!/usr/bin/env bash
# No menu of ours covers a panel, three cycles over: the tray icon's menu,
# opened at the icon in a panel along the bottom edge, and the same menu
# opened at the pointer by "quillnest --menu", lie inside the work area the
# window manager publishes, and so does the snippet submenu. The program runs with Qt's KDE theme, as
# under KDE Plasma: that theme lets popups use the whole screen, panels
# included. xfwm4 keeps the work area clear of the panel's strut (openbox
# publishes no work area).
QUILLNEST=$1
source "$(dirname "$0")/lib/harness.sh"
source "$(dirname "$0")/lib/hosts.sh"
e2e_begin menu_placement
e2e_start_xfwm4

E2E_TRAY_STRUT=1 e2e_start_tray
e2e_wait_for "the panel's strut in the work area" e2e_work_area_short

# The menu of ours opened since the baseline lies inside the work area.
expect_menu_inside_work_area() {
    local menu
    menu=$(e2e_expect_menu_open "$1")
    e2e_expect_inside_work_area "$1" "$menu"
}

{
    printf '[numlines]\nvalue=39\n[text]\n'
    for i in $(seq 0 39); do printf '%s=snippet %s\n' "$i" "$i"; done
} >"$XDG_CONFIG_HOME/Quillnest.ini"
QT_QPA_PLATFORMTHEME=kde KDE_SESSION_VERSION=5 e2e_start_app
win=$(e2e_window '^Quillnest - Ver 1\.0$')

# Three cycles: hide, the icon's menu, the submenu, the menu of
# "quillnest --menu" at the icon, each inside the work area; a double-click
# on the icon restores.
for cycle in 1 2 3; do
    e2e_hide_by "$win" close
    icon=$(e2e_expect_tray_icons 1)

    e2e_menu_baseline
    e2e_click_window "$icon" 3
    expect_menu_inside_work_area "the icon's menu, cycle $cycle"
    # The submenu of forty snippets, opened beside its entry near the panel.
    e2e_menu_baseline
    e2e_menu_keys Down Down Right
    expect_menu_inside_work_area "the snippet submenu, cycle $cycle"
    e2e_menu_keys Escape Escape
    e2e_expect_no_menu "Escape, cycle $cycle"

    read -r ix iy iw ih <<<"$(e2e_client_geometry "$icon")"
    xdotool mousemove $((ix + iw / 2)) $((iy + ih / 2))
    e2e_menu_baseline
    "$QUILLNEST" --menu
    expect_menu_inside_work_area "quillnest --menu, cycle $cycle"
    e2e_menu_keys Escape
    e2e_expect_no_menu "Escape after quillnest --menu, cycle $cycle"

    e2e_click_window "$icon" 1 2
    e2e_expect_wm_state "$win" Normal
    e2e_expect_tray_icons 0 >/dev/null
done
