#!/usr/bin/env bash
# The commands a desktop shortcut runs: --show brings the window forward,
# --menu opens the tray menu at the pointer, whose submenu copies a snippet
# without the mouse. Against a running copy that is shown, minimized or
# hidden in the tray, and with no copy running.
QUILLNEST=$1
source "$(dirname "$0")/lib/harness.sh"
e2e_begin commands
e2e_require timeout
LIMIT=5 # seconds; a command that hangs has started a second program

printf '[numlines]\nvalue=0\n[text]\n0=by shortcut\n' >"$XDG_CONFIG_HOME/Quillnest.ini"

hex() { printf '0x%x' "$1"; }
active_window() { xprop -root _NET_ACTIVE_WINDOW | awk '{print $NF}'; }

# Runs a command as a desktop shortcut would; it must end at once, with 0.
shortcut() {
    local status=0
    timeout "$LIMIT" "$QUILLNEST" "$@" || status=$?
    e2e_expect_eq "exit code of $*" 0 "$status"
}

# --menu: a menu of ours opens where the pointer is, and the keyboard
# reaches a snippet through it.
expect_menu_copies() {
    local what=$1 menu mx my px py
    e2e_set_clipboard "before $what"
    xdotool mousemove 600 400
    e2e_menu_baseline
    shortcut --menu
    menu=$(e2e_expect_menu_open "$what")
    read -r mx my _ _ <<<"$(e2e_client_geometry "$menu")"
    eval "$(xdotool getmouselocation --shell)"
    px=$X py=$Y
    ((mx >= px - 2 && mx <= px + 2 && my >= py - 2 && my <= py + 2)) ||
        e2e_fail "$what: the menu opened at $mx,$my, not at the pointer ($px,$py)"
    e2e_menu_keys Down Down Right Return
    e2e_expect_clipboard "by shortcut"
    e2e_expect_no_menu "$what, after the choice"
}

# --show: the window is back, viewable, in normal state and active.
expect_shown() {
    local what=$1 win=$2
    e2e_expect_wm_state "$win" Normal
    e2e_wait_for "$what: the window to be viewable" sh -c "xwininfo -id $win | grep -q IsViewable"
    e2e_wait_for "$what: the window to be active" sh -c "[ \"\$(xprop -root _NET_ACTIVE_WINDOW | awk '{print \$NF}')\" = $(hex "$win") ]"
}

# No copy running: --menu starts the program and opens the menu once it runs.
e2e_menu_baseline
e2e_spawn "$QUILLNEST" --menu
E2E_APP_PID=$E2E_LAST_PID
app=$(e2e_window '^Quillnest - Ver 1\.0$')
e2e_expect_menu_open "first start with --menu" >/dev/null
e2e_menu_keys Escape
e2e_expect_no_menu "first start, after Escape"

# Shown: the menu opens and the window stays as it is.
expect_menu_copies "window shown"
e2e_expect_wm_state "$app" Normal

# Minimized: --menu leaves it minimized, --show brings it back.
xdotool windowminimize --sync "$app"
e2e_expect_wm_state "$app" Iconic
expect_menu_copies "window minimized"
e2e_expect_wm_state "$app" Iconic
shortcut --show
expect_shown "--show, minimized" "$app"

# Hidden in the tray: the menu opens with the window still hidden, the icon
# stays; --show restores the window as "Restore" does.
e2e_start_tray
xdotool windowactivate --sync "$app" key alt+F4
e2e_expect_wm_state "$app" Withdrawn
e2e_expect_tray_icons 1 >/dev/null
expect_menu_copies "window in the tray"
e2e_expect_wm_state "$app" Withdrawn
e2e_expect_tray_icons 1 >/dev/null
shortcut --show
expect_shown "--show, in the tray" "$app"
e2e_expect_tray_icons 0 >/dev/null

# An activation token from the launcher travels with the request.
XDG_ACTIVATION_TOKEN=launcher-token shortcut --show
kill -0 "$E2E_APP_PID" || e2e_fail "the running copy died"

# No copy running: --show starts the program as a plain start does.
kill -TERM "$E2E_APP_PID"
wait "$E2E_APP_PID" 2>/dev/null || true
e2e_spawn "$QUILLNEST" --show
E2E_APP_PID=$E2E_LAST_PID
e2e_window '^Quillnest - Ver 1\.0$' >/dev/null
kill -0 "$E2E_APP_PID" || e2e_fail "--show with no copy running did not keep running"
