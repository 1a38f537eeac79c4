#!/usr/bin/env bash
# --menu right after the window went to the tray: a person who presses the
# shortcut once sees the menu, whenever after the hide it comes. Each delay,
# PRESSES times, one press each.
QUILLNEST=$1
source "$(dirname "$0")/lib/harness.sh"
e2e_begin menu_after_hide
e2e_require timeout
DELAYS_MS=${E2E_MENU_DELAYS_MS:-0 10 50 200}
PRESSES=${E2E_MENU_PRESSES:-20}
LIMIT=5 # seconds; a command that hangs has started a second program

printf '[numlines]\nvalue=0\n[text]\n0=by shortcut\n' >"$XDG_CONFIG_HOME/Quillnest.ini"
# The notification area comes after the program, as it may at login.
e2e_start_app
app=$(e2e_window '^Quillnest - Ver 1\.0$')
e2e_start_tray
xdotool mousemove 600 400

missed=()
for delay in $DELAYS_MS; do
    for press in $(seq "$PRESSES"); do
        xdotool windowactivate --sync "$app" key alt+F4
        e2e_expect_wm_state "$app" Withdrawn
        sleep "$(printf '0.%03d' "$delay")"
        e2e_menu_baseline
        timeout "$LIMIT" "$QUILLNEST" --menu || e2e_fail "--menu failed ($delay ms, press $press)"
        if ! E2E_TIMEOUT=3 e2e_wait_for_quietly e2e_new_menu; then
            missed+=("$delay ms, press $press")
        else
            e2e_menu_keys Escape
            e2e_expect_no_menu "$delay ms, press $press, after Escape"
        fi
        timeout "$LIMIT" "$QUILLNEST" --show || e2e_fail "--show failed ($delay ms, press $press)"
        e2e_expect_wm_state "$app" Normal
        e2e_wait_for "the window to be viewable" sh -c "xwininfo -id $app | grep -q IsViewable"
    done
done
((${#missed[@]} == 0)) || e2e_fail "no menu after one press: ${missed[*]}"
