#!/usr/bin/env bash
# KDE Plasma 5.27 on X11 (kwin_x11, kded5 and plasmashell, as a session
# starts them), three cycles on one running program. The icon is activated
# over D-Bus as Plasma does on a click, with the pointer on Plasma's panel:
# one activation opens our menu there, inside the work area (Qt's KDE theme
# lets popups cover the panel); a snippet is copied from its submenu; two
# activations restore. Then Plasma's shell dies while the window is hidden:
# kded keeps the StatusNotifierItem watcher and goes on saying a host is
# registered, yet the window comes back to the taskbar, minimized. The shell
# comes back, the window is restored from the taskbar, hides to the tray
# again and is restored. At the end "Save and Exit" from our menu.
QUILLNEST=$1
source "$(dirname "$0")/../lib/harness.sh"
source "$(dirname "$0")/../lib/hosts.sh"
e2e_begin kde
e2e_require kwin_x11 kded5 plasmashell gdbus
e2e_stop_wm
e2e_private_xdg_folders
export XDG_CURRENT_DESKTOP=KDE KDE_FULL_SESSION=true KDE_SESSION_VERSION=5 XDG_SESSION_TYPE=x11
e2e_start_session_bus
e2e_spawn kwin_x11 --replace >"$E2E_TMP/kwin.log" 2>&1
E2E_WM_PID=$E2E_LAST_PID
E2E_TIMEOUT=30 e2e_expect_output "the window manager" KWin e2e_wm_name
e2e_spawn kded5 >"$E2E_TMP/kded5.log" 2>&1
E2E_TIMEOUT=30 e2e_wait_for "kded's StatusNotifierItem watcher" e2e_sni_watcher_property ProtocolVersion

plasma_host() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.ListNames | grep -q '"org.kde.StatusNotifierHost-'
}
no_plasma_host() { ! plasma_host; }
start_plasma() {
    e2e_spawn plasmashell >>"$E2E_TMP/plasmashell.log" 2>&1
    PLASMA_PID=$E2E_LAST_PID
    E2E_TIMEOUT=60 e2e_wait_for "Plasma's tray host" plasma_host
    E2E_TIMEOUT=60 e2e_wait_for "Plasma's panel in the work area" e2e_work_area_short
}
start_plasma

# Where the pointer is when the icon is clicked: Plasma's tray, in its
# panel along the bottom edge.
tray_x=1000
tray_y=778

listfile=$XDG_CONFIG_HOME/Quillnest.ini
printf '[numlines]\nvalue=1\n[text]\n0=alpha\n1=beta\n' >"$listfile"
cp "$listfile" "$E2E_TMP/loaded.ini"
e2e_start_app
win=$(e2e_window '^Quillnest - Ver 1\.0$')
e2e_expect_centred "the window at start" "$win"

hide() {
    e2e_hide_by "$win" "$1"
    e2e_expect_sni_items 1 >/dev/null
}

# Activates the icon as a click on it in Plasma's tray does, and waits for
# our menu, which opens once the double-click time has passed.
open_menu() {
    local E2E_MENU_SCOPE=quillnest
    xdotool mousemove "$tray_x" "$tray_y"
    e2e_menu_baseline
    e2e_sni_call Activate "$tray_x" "$tray_y"
    menu=$(e2e_expect_menu_open "$1")
}

# Two activations within the double-click time, as Plasma sends for a
# double-click, restore the window, and it stays shown.
restore_by_double_click() {
    e2e_sni_call Activate "$tray_x" "$tray_y"
    e2e_sni_call Activate "$tray_x" "$tray_y"
    e2e_expect_wm_state "$win" Normal
    e2e_expect_sni_items 0 >/dev/null
    e2e_grace 0.6
    e2e_expect_eq "window state a moment after restore, $1" Normal "$(e2e_wm_state "$win")"
}

for cycle in 1 2 3; do
    hide "$([ $((cycle % 2)) -eq 1 ] && echo minimize || echo close)"
    open_menu "cycle $cycle"
    e2e_expect_inside_work_area "our menu, cycle $cycle" "$menu"
    e2e_menu_keys Escape
    E2E_MENU_SCOPE=quillnest e2e_expect_no_menu "Escape, cycle $cycle"

    e2e_set_clipboard "sentinel $cycle"
    open_menu "to copy, cycle $cycle"
    e2e_menu_keys Down Down Right Down Return
    e2e_expect_clipboard beta
    e2e_expect_wm_state "$win" Withdrawn
    restore_by_double_click "cycle $cycle"

    # Plasma's shell dies while the window is hidden; kded's watcher stays.
    hide close
    e2e_stop "$PLASMA_PID"
    e2e_wait_for "Plasma's tray host to go" no_plasma_host
    e2e_sni_host_registered || e2e_fail "kded no longer claims a host: the case is not made"
    E2E_TIMEOUT=30 e2e_expect_wm_state "$win" Iconic
    start_plasma
    e2e_unminimize "$win"
    hide close
    restore_by_double_click "after Plasma came back, cycle $cycle"
done

hide close
open_menu "to save and exit"
e2e_menu_keys Down Down Down Down Return
status=0
wait "$E2E_APP_PID" || status=$?
e2e_expect_eq "exit code of Save and Exit" 0 "$status"
e2e_expect_sni_items 0 >/dev/null
cmp -s "$listfile" "$E2E_TMP/loaded.ini" || e2e_fail "Save and Exit changed the list: $(cat "$listfile")"
