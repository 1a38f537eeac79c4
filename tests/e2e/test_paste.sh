#!/usr/bin/env bash
# quillnest --paste, as a desktop shortcut runs it: the snippet chosen from
# the menu at the pointer lands in the window that had the focus (a
# terminal reading a line, a GTK entry, a Qt line edit); Escape lands
# nothing; no key is left down, even while the user still holds the
# shortcut's Ctrl; nothing is typed into Quillnest's own window.
QUILLNEST=$1
source "$(dirname "$0")/lib/harness.sh"
e2e_begin paste
e2e_require timeout xterm zenity
[ -x "${E2E_LINEEDIT:-}" ] || e2e_fail "E2E_LINEEDIT does not name the lineedit tool (ctest sets it)"
SNIPPET='pasted by shortcut'

listfile=$XDG_CONFIG_HOME/Quillnest.ini
printf '[numlines]\nvalue=0\n[text]\n0=%s\n' "$SNIPPET" >"$listfile"
e2e_start_app_watched
app=$(e2e_window '^Quillnest - Ver 1\.0$')

keys_down() { "$E2E_X11PROBE" keys-down; }

# Gives a window the focus as a click on it would, and waits until it has it.
focus_on() {
    xdotool windowactivate --sync "$1"
    e2e_wait_for "window $1 to have the focus" sh -c "[ \"\$(xdotool getwindowfocus)\" = $1 ]"
}

# Runs --paste with the focus on WINDOW, then presses KEYS in the menu it
# opens. Fails unless the command ends at once with 0, and unless the keys
# down before it are down again after, and no others.
paste_with_keys() {
    local what=$1 window=$2 before status=0
    shift 2
    focus_on "$window"
    before=$(keys_down)
    xdotool mousemove 600 400
    e2e_menu_baseline
    timeout 5 "$QUILLNEST" --paste || status=$?
    e2e_expect_eq "$what: exit code of --paste" 0 "$status"
    e2e_expect_menu_open "$what" >/dev/null
    e2e_menu_keys "$@"
    e2e_expect_no_menu "$what, after the menu"
    # Quillnest has handled the window's request for the snippet, if it made one.
    e2e_caught_up "$app"
    e2e_expect_output "$what: the keys down" "$before" keys_down
}

# Starts a target, waits for its window; its output goes to a file named
# after it. Sets TARGET_WINDOW and TARGET_OUT.
start_target() {
    local name=$1
    shift
    TARGET_OUT=$E2E_TMP/$name.out
    : >"$TARGET_OUT"
    e2e_spawn "$@" >"$TARGET_OUT"
    TARGET_PID=$E2E_LAST_PID
    TARGET_WINDOW=$(e2e_window "^$name\$")
}

start_xterm() {
    TARGET_OUT=$E2E_TMP/xterm.out
    e2e_spawn xterm -T xterm-target -e sh -c 'read l; printf %s "$l" > "$1"' sh "$TARGET_OUT"
    TARGET_PID=$E2E_LAST_PID
    TARGET_WINDOW=$(e2e_window '^xterm-target$')
}

# Ends the target's line with Return and expects what it then holds.
expect_target_got() {
    local what=$1 expected=$2
    focus_on "$TARGET_WINDOW"
    xdotool key Return
    e2e_wait_for "$what: the target to end" sh -c "! kill -0 $TARGET_PID 2>/dev/null"
    e2e_expect_eq "$what: the text the target got" "$expected" "$(cat "$TARGET_OUT")"
}

# The snippet lands in each kind of target.
choose_snippet=(Down Down Right Return)
start_xterm
paste_with_keys "xterm" "$TARGET_WINDOW" "${choose_snippet[@]}"
expect_target_got "xterm" "$SNIPPET"

start_target zenity-target zenity --entry --title zenity-target --text 'A line:'
paste_with_keys "GTK entry" "$TARGET_WINDOW" "${choose_snippet[@]}"
expect_target_got "GTK entry" "$SNIPPET"

start_target qt-target "$E2E_LINEEDIT" qt-target
paste_with_keys "Qt line edit" "$TARGET_WINDOW" "${choose_snippet[@]}"
expect_target_got "Qt line edit" "$SNIPPET"

# Still holding the Ctrl of the shortcut that ran the command: Ctrl is down
# again afterwards, and the entry got a paste, not Ctrl+Shift+Insert (which
# GTK takes for no paste; xterm and Qt would paste all the same).
start_target zenity-target zenity --entry --title zenity-target --text 'A line:'
xdotool keydown ctrl
paste_with_keys "Ctrl held" "$TARGET_WINDOW" "${choose_snippet[@]}"
xdotool keyup ctrl
e2e_expect_output "the keys down once Ctrl is let go" "" keys_down
expect_target_got "Ctrl held" "$SNIPPET"

# Escape closes the menu and pastes nothing.
start_target qt-target "$E2E_LINEEDIT" qt-target
paste_with_keys "Escape" "$TARGET_WINDOW" Escape
e2e_grace
expect_target_got "Escape" ""

# With the focus in Quillnest's own edit box, the snippet is copied and
# nothing is typed there, and the window takes typing as before: the line
# typed next is added as typed.
e2e_set_clipboard "before the own window"
paste_with_keys "own window" "$app" "${choose_snippet[@]}"
e2e_expect_clipboard "$SNIPPET"
e2e_grace
focus_on "$app"
xdotool type --delay 5 "typed after"
xdotool key Return
e2e_caught_up "$app"
kill -TERM "$E2E_APP_PID"
e2e_expect_eq "exit code after SIGTERM" 0 "$(e2e_app_status SIGTERM)"
e2e_expect_eq "list file after the paste into the own window" \
    "$(printf '[numlines]\nvalue=1\n[text]\n0=%s\n1=typed after' "$SNIPPET")" "$(e2e_list_of "$listfile")"
e2e_expect_eq "what the program said on stderr" "" "$(cat "$E2E_APP_STDERR")"
