#!/usr/bin/env bash
# GNOME Shell 43 on Wayland (nested in the test's X server), with the
# AppIndicator extension, the program started as a Wayland session starts
# it (no platform chosen). It runs through XWayland: its window is an X11
# window, centred in the work area. Three cycles: the minimize box hides it
# to the tray; a snippet chosen from the menu GNOME Shell draws reaches the
# clipboard as a Wayland program reads it; a double-click on the icon
# restores; "quillnest --menu" opens our menu. At the end "Save and Exit".
QUILLNEST=$1
source "$(dirname "$0")/../lib/harness.sh"
source "$(dirname "$0")/../lib/hosts.sh"
e2e_begin gnome_wayland
e2e_require Xwayland wl-paste import convert
e2e_start_gnome_shell wayland

# The shell's output is a window of 800 by 600 at the top left of the test's
# X server, which xdotool drives there. Its XWayland server is another
# display, with an authority file of the shell's.
xwayland_display() { pgrep -a Xwayland | grep -F "$XDG_RUNTIME_DIR" | grep -o ' :[0-9]*' | head -n1 | tr -d ' '; }
e2e_wait_for "XWayland" xwayland_display
export WAYLAND_DISPLAY=wayland-0
gnome_display=$(xwayland_display)
gnome_xauthority=$(compgen -G "$XDG_RUNTIME_DIR/.mutter-Xwaylandauth.*" | head -n1)
# Runs a command, or a function of the harness, against XWayland.
on_gnome_x() {
    local DISPLAY=$gnome_display XAUTHORITY=$gnome_xauthority
    export DISPLAY XAUTHORITY
    "$@"
}
# The program as a GNOME session on Wayland starts it: no platform chosen.
app_env=(env -u QT_QPA_PLATFORM DISPLAY="$gnome_display" XAUTHORITY="$gnome_xauthority")

listfile=$XDG_CONFIG_HOME/Quillnest.ini
printf '[numlines]\nvalue=1\n[text]\n0=alpha\n1=beta\n' >"$listfile"
e2e_spawn "${app_env[@]}" "$QUILLNEST" 2>"$E2E_TMP/app.log"
E2E_APP_PID=$E2E_LAST_PID

# Through XWayland, the window is an X11 window of the shell's X server.
our_window() { on_gnome_x xdotool search --onlyvisible --name '^Quillnest - Ver 1\.0$' | head -n1 | grep .; }
e2e_wait_for "the window on XWayland" our_window
win=$(our_window)
state() { on_gnome_x xprop -id "$win" WM_STATE | awk -F': ' '/window state/{print $2}'; }
expect_state() { e2e_expect_output "window state" "$1" state; }

# Centred in the shell's work area, give or take its title bar.
read -r ax ay aw ah <<<"$(on_gnome_x xprop -root _NET_WORKAREA | awk -F'= ' '{print $2}' | tr -d ',' |
    awk '{print $1, $2, $3, $4}')"
read -r x y w h <<<"$(on_gnome_x xwininfo -id "$win" | awk '/Absolute upper-left X/{x=$NF}
    /Absolute upper-left Y/{y=$NF} /Width:/{w=$NF} /Height:/{h=$NF} END{print x, y, w, h}')"
dx=$((x + w / 2 - ax - aw / 2)) dy=$((y + h / 2 - ay - ah / 2))
((${dx#-} <= 40 && ${dy#-} <= 40)) || e2e_fail "window off centre by $dx,$dy"

# The shell's top bar, where it draws our icon (found as what changed
# there), and the region below it where its menu drops.
bar="480 0 290 32"
e2e_region_baseline icon "$bar"
icon_drawn() { e2e_region_changed icon "$bar"; }
menu_region="480 32 320 250"
menu_open() { e2e_region_changed menu "$menu_region" >/dev/null; }

# The minimize box hides to the tray; returns once the icon is drawn, and
# sets icon_x and icon_y to its middle.
minimize_to_tray() {
    local ix iy ih
    on_gnome_x xdotool windowminimize "$win"
    expect_state Withdrawn
    e2e_expect_sni_items 1 >/dev/null
    e2e_wait_for "the icon in the top bar" icon_drawn
    read -r ix iy _ ih <<<"$(icon_drawn)"
    icon_x=$((480 + ix + ih / 2))
    icon_y=$((iy + ih / 2))
}

# Clicks the icon, waits for the menu the shell draws, and types keys into it.
shell_menu() {
    e2e_region_baseline menu "$menu_region"
    xdotool mousemove "$icon_x" "$icon_y" click 1
    e2e_wait_for "GNOME Shell's menu" menu_open
    # The region takes in part of the window: restored by the click, it
    # would change the picture too.
    [ "$(state)" = Withdrawn ] || e2e_fail "the click restored the window instead of opening a menu"
    xdotool key --delay 150 "$@"
}

# Three cycles. The snippet copied changes from cycle to cycle, so that each
# copy is seen arriving.
for cycle in 1 2 3; do
    minimize_to_tray
    if ((cycle % 2)); then
        shell_menu Down Down Right Down Return
        expected=beta
    else
        shell_menu Down Down Right Return
        expected=alpha
    fi
    e2e_expect_output "the clipboard as a Wayland program reads it, cycle $cycle" "$expected" \
        e2e_wl_clipboard
    expect_state Withdrawn

    # A double-click restores.
    xdotool mousemove "$icon_x" "$icon_y" click --repeat 2 --delay 80 1
    expect_state Normal
    e2e_expect_sni_items 0 >/dev/null

    # "quillnest --menu" opens our menu at the pointer, a window of ours on
    # XWayland; Escape closes it.
    xdotool mousemove 400 300
    on_gnome_x e2e_menu_baseline
    "${app_env[@]}" "$QUILLNEST" --menu
    on_gnome_x e2e_expect_menu_open "quillnest --menu, cycle $cycle" >/dev/null
    xdotool key Escape
    on_gnome_x e2e_expect_no_menu "Escape, cycle $cycle"
done

# "Save and Exit" from the shell's menu of the hidden program.
minimize_to_tray
shell_menu Down Down Down Down Return
status=0
wait "$E2E_APP_PID" || status=$?
e2e_expect_eq "exit code of Save and Exit" 0 "$status"
