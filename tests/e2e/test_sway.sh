#!/usr/bin/env bash
# Living in swaybar's tray on sway (Wayland, StatusNotifierItem), run as an
# ordinary user, three full rounds: hide by the compositor's close, the
# buttons on the icon (no menu may open as a window of its own, which sway
# would tile over the screen), a snippet copied from the exported menu,
# restore by a click, by a double-click and by the menu's "Restore"; each
# copy from the menu follows another program's copy (wl-copy). Then
# "Save and Exit" from the menu, and SIGTERM.
#
# Debian's swaybar (sway 1.7) does not draw exported menus: its right button
# calls ContextMenu on the item. The exported menu is driven over D-Bus as a
# host that draws it does (an Event "clicked" on an entry's id).
QUILLNEST=$1
source "$(dirname "$0")/lib/harness.sh"
source "$(dirname "$0")/lib/hosts.sh"
e2e_begin sway
e2e_require gdbus
e2e_start_sway

listfile=$XDG_CONFIG_HOME/Quillnest.ini
printf '[numlines]\nvalue=1\n[text]\n0=alpha\n1=beta\n' >"$listfile"
[ ${#E2E_AS[@]} -eq 0 ] || chown "$E2E_SCRATCH_UID:$E2E_SCRATCH_UID" "$listfile"

start_app() {
    e2e_spawn "${E2E_AS[@]}" "$QUILLNEST"
    E2E_APP_PID=$E2E_LAST_PID
    e2e_sway_expect_windows 1
}

# swaybar sits along the bottom of sway's output, its tray at the right end.
read -r out_w out_h <<<"$(e2e_swaymsg -t get_outputs -r |
    grep -A3 '"current_mode"' | grep -o '"width": [0-9]*\|"height": [0-9]*' | tr -dc '0-9\n' | head -n2 | paste -s)"
icon_x=$((out_w - 11))
icon_y=$((out_h - 12))

click_icon() {
    xdotool mousemove "$icon_x" "$icon_y" click --repeat "${2:-1}" --delay 80 "$1"
}

hide() {
    e2e_swaymsg '[app_id="example.tolvar.Quillnest"] kill' >/dev/null
    e2e_sway_expect_windows 0
    e2e_expect_sni_items 1 >/dev/null
    kill -0 "$E2E_APP_PID" || e2e_fail "the close ended the program"
}

expect_restored() {
    e2e_sway_expect_windows 1
    e2e_expect_sni_items 0 >/dev/null
}

wl_clipboard() { "${E2E_AS[@]}" wl-paste --no-newline 2>/dev/null || true; }
expect_clipboard() {
    e2e_wait_for "the clipboard to hold '$1'" sh -c "[ \"\$(${E2E_AS[*]} wl-paste --no-newline 2>/dev/null)\" = '$1' ]"
}

# A child of this script that has ended (a zombie until it is waited for).
ended() {
    local state
    state=$(ps -o stat= -p "$1")
    [ -z "$state" ] || [[ $state == Z* ]]
}

start_app
for round in 1 2 3; do
    hide

    # The right button: whatever the host does with it, no menu of ours
    # opens as a window; the program stays hidden.
    click_icon 3
    e2e_expect_sni_items 1 >/dev/null
    [ "$(e2e_sway_window_count)" -eq 0 ] || e2e_fail "the right button opened a window (round $round)"

    # Snippets from the exported menu, the window staying hidden, right
    # after another program has copied. wl-copy takes the clipboard through
    # data-control, and sway then refuses a copy through a surface whose
    # input serial is older than that copy, as every one a hidden window
    # holds is.
    e2e_spawn "${E2E_AS[@]}" wl-copy --foreground "copied elsewhere $round"
    other_copy=$E2E_LAST_PID
    expect_clipboard "copied elsewhere $round"
    e2e_dbusmenu_click alpha
    expect_clipboard alpha
    # Its text replaced, wl-copy ends.
    e2e_wait_for "wl-copy to end once the clipboard is taken" ended "$other_copy"
    e2e_dbusmenu_click beta
    expect_clipboard beta
    [ "$(e2e_sway_window_count)" -eq 0 ] || e2e_fail "copying showed a window (round $round)"

    case $round in
    1) click_icon 1 ;;   # a click restores: there is no menu of ours to open
    2) click_icon 1 2 ;; # so does a double-click, once
    3) e2e_dbusmenu_click Restore ;;
    esac
    expect_restored "round $round"
    # Exactly the main window: no menu opened as a window of its own.
    [ "$(e2e_sway_window_count)" -eq 1 ] || e2e_fail "more than the main window on sway (round $round)"
done

# --menu: no popup may open alone, so the window comes forward with the
# list focused, where Down and Return copy the first line.
hide
e2e_spawn "${E2E_AS[@]}" "$QUILLNEST" --menu
expect_restored "--menu"
xdotool mousemove $((out_w / 2)) $((out_h / 2))
xdotool key --delay 100 Down Return
expect_clipboard alpha

# "Save and Exit" from the exported menu: exit code 0, the list written.
hide
e2e_dbusmenu_click 'Save and Exit'
status=0
wait "$E2E_APP_PID" || status=$?
e2e_expect_eq "exit code of Save and Exit" 0 "$status"
e2e_expect_eq "list file after Save and Exit" "$(printf '[numlines]\nvalue=1\n[text]\n0=alpha\n1=beta')" \
    "$(e2e_list_of "$listfile")"

# SIGTERM while hidden keeps an unsaved snippet, typed into the edit box,
# which has the keyboard at start.
start_app
xdotool mousemove $((out_w / 2)) $((out_h / 2))
xdotool type --delay 5 "added before SIGTERM"
xdotool key Return
hide
e2e_expect_sigterm_saves "2=added before SIGTERM"
