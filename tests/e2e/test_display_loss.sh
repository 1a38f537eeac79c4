#!/usr/bin/env bash
# The display going away with an unsaved snippet in the list: the X server
# (x11) or the Wayland compositor (wayland) ends, and Qt ends the program by
# itself with exit code 1. The list is saved first; where it cannot be, it
# goes to a rescue file. A shutdown that ends the X server and the program
# together loses nothing either.
# Usage: test_display_loss.sh <binary> x11|wayland
QUILLNEST=$1
PLATFORM=${2:?usage: test_display_loss.sh <binary> x11|wayland}
source "$(dirname "$0")/lib/harness.sh"
source "$(dirname "$0")/lib/hosts.sh"
e2e_begin "display_loss_$PLATFORM"

export XDG_STATE_HOME=$E2E_TMP/state
listfile=$XDG_CONFIG_HOME/Quillnest.ini
empty_list='[numlines]\nvalue=-1\n'
# Each part starts with an empty list, as on a new machine.
start_empty() {
    e2e_forget_history
    printf "$empty_list" >"$listfile"
}

case $PLATFORM in
x11)
    loss_message="The X11 connection broke"
    start_display() { e2e_start_display; }
    display_pid() { echo "$E2E_XVFB_PID"; }
    add_snippet() { e2e_add_snippet "$1"; }
    ;;
wayland)
    loss_message="The Wayland connection broke"
    start_display() { e2e_start_weston; }
    display_pid() { echo "$E2E_COMPOSITOR_PID"; }
    # The same on weston: the edit box and the first line of an empty list,
    # from the window's top left corner.
    add_snippet() {
        local box
        box=$(e2e_wl_expect_window)
        e2e_wl_click_in "$box" 57 114
        xdotool type --delay 5 "$1"
        xdotool key Return
        e2e_wl_click_in "$box" 128 80
        e2e_wl_expect_clipboard "$1"
    }
    start_display
    ;;
*) e2e_fail "unknown platform '$PLATFORM'" ;;
esac

# Ends the display with SIGTERM, as a shutdown or logout does, and expects
# the program to end with exit code 1 after Qt's message: on stderr, unless
# the logging rules turn warnings off (silent).
lose_display() {
    kill -TERM "$(display_pid)"
    e2e_expect_eq "exit code after the display's loss" 1 "$(e2e_app_status "the display's loss")"
    if [ "${1:-}" = silent ]; then
        ! grep -q "$loss_message" "$E2E_APP_STDERR" || e2e_fail "a warning the rules turn off was printed"
    else
        grep -q "$loss_message" "$E2E_APP_STDERR" || e2e_fail "stderr: $(cat "$E2E_APP_STDERR")"
    fi
}

# The list saved.
start_empty
e2e_start_app_watched
add_snippet "kept when the display went"
lose_display
e2e_expect_saved_list "$listfile"
e2e_expect_eq "list file" "$(printf '%q' "$(printf '[numlines]\nvalue=0\n[text]\n0=kept when the display went\n')")" \
    "$(printf '%q' "$(e2e_list_of "$listfile")")"
[ -z "$(e2e_rescue_files "$XDG_STATE_HOME/quillnest")" ] || e2e_fail "a saved list was rescued too"

# The same where the user's logging rules turn every warning off, Qt's
# message of the loss among them.
start_display
start_empty
QT_LOGGING_RULES='*.warning=false' e2e_start_app_watched
add_snippet "kept with warnings off"
lose_display silent
grep -qx "0=kept with warnings off" "$listfile" || e2e_fail "the list was lost: $(cat "$listfile")"

# The list kept elsewhere: a folder stands in place of the list file.
start_display
start_empty
e2e_start_app_watched
add_snippet "rescued when the display went"
rm "$listfile"
mkdir "$listfile"
lose_display
line=$(grep "; the list was kept in " "$E2E_APP_STDERR") || e2e_fail "stderr: $(cat "$E2E_APP_STDERR")"
rescue=${line##*; the list was kept in }
e2e_expect_eq "rescue file" "$(printf '%q' "$(printf '[numlines]\nvalue=0\n[text]\n0=rescued when the display went\n')")" \
    "$(printf '%q' "$(cat "$rescue")")"
[ -d "$listfile" ] || e2e_fail "the folder in place of the list file was replaced"
rmdir "$listfile"
rm "$rescue" # or the next start names it in a box of its own

# A shutdown signals the X server and the program at once: whichever end
# comes first saves the list, each time.
[ "$PLATFORM" = x11 ] || exit 0
for round in 1 2 3; do
    start_display
    start_empty
    e2e_start_app_watched
    add_snippet "round $round"
    kill -TERM "$E2E_XVFB_PID" "$E2E_APP_PID"
    status=$(e2e_app_status "a shutdown, round $round")
    [ "$status" = 0 ] || [ "$status" = 1 ] || e2e_fail "exit code in round $round: $status"
    grep -qx "0=round $round" "$listfile" || e2e_fail "round $round lost the list: $(cat "$listfile")"
done
