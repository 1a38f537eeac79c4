#!/usr/bin/env bash
# quillnest --paste, as a desktop shortcut runs it: the snippet chosen from
# the menu at the pointer lands in the window that had the focus (a
# terminal reading a line, a GTK entry, a Qt line edit); Escape lands
# nothing; while the user still holds the shortcut's Ctrl, on the real
# keyboard or through XTEST, the paste waits for it to go up, and gives up
# when it stays down; no key is left down, on XTEST's keyboard either;
# nothing is typed into Quillnest's own window.
QUILLNEST=$1
source "$(dirname "$0")/lib/harness.sh"
e2e_begin paste
e2e_require timeout xterm zenity xinput
[ -x "${E2E_LINEEDIT:-}" ] || e2e_fail "E2E_LINEEDIT does not name the lineedit tool (ctest sets it)"
SNIPPET='pasted by shortcut'

listfile=$XDG_CONFIG_HOME/Quillnest.ini
printf '[numlines]\nvalue=0\n[text]\n0=%s\n' "$SNIPPET" >"$listfile"
e2e_start_app_watched
app=$(e2e_window '^Quillnest - Ver 1\.0$')

keys_down() { "$E2E_X11PROBE" keys-down; }

# The keys down on the keyboard that XTEST types through, as the server
# counts them for that device alone, one a line.
xtest_keys_down() {
    xinput query-state "Virtual core XTEST keyboard" | awk '/key\[[0-9]+\]=down/ {print $1}'
}

# The X server's own keyboard stands in for the user's real one: the slave
# keyboard that is not XTEST's.
real_keyboard=$(xinput list --short | grep 'slave  keyboard' | grep -v 'Virtual core XTEST keyboard' |
    grep -o 'id=[0-9]*' | cut -d= -f2)
e2e_expect_eq "the number of keyboards besides XTEST's" 1 "$(wc -w <<<"$real_keyboard")"
CTRL=37

# Presses or releases a key on that keyboard, as the user's hand would.
real_key() { "$E2E_X11PROBE" device-key "$real_keyboard" "$1" "$2"; }

# Gives a window the focus as a click on it would, and waits until it has it.
focus_on() {
    xdotool windowactivate --sync "$1"
    e2e_wait_for "window $1 to have the focus" sh -c "[ \"\$(xdotool getwindowfocus)\" = $1 ]"
}

# Runs --paste with the focus on WINDOW and waits for the menu it opens.
# Fails unless the command ends at once with 0. Sets KEYS_BEFORE to the
# keys down before it.
open_paste_menu() {
    local what=$1 window=$2 status=0
    focus_on "$window"
    KEYS_BEFORE=$(keys_down)
    xdotool mousemove 600 400
    e2e_menu_baseline
    timeout 5 "$QUILLNEST" --paste || status=$?
    e2e_expect_eq "$what: exit code of --paste" 0 "$status"
    e2e_expect_menu_open "$what" >/dev/null
}

# Fails unless the menu has closed and the keys down are KEYS, and no others.
expect_menu_gone_keys() {
    local what=$1 keys=$2
    e2e_expect_no_menu "$what, after the menu"
    # Quillnest has handled the window's request for the snippet, if it made one.
    e2e_caught_up "$app"
    e2e_expect_output "$what: the keys down" "$keys" keys_down
}

# Runs --paste with the focus on WINDOW, then presses KEYS in the menu it
# opens. Fails unless the command ends at once with 0, and unless the keys
# down before it are down again after, and no others.
paste_with_keys() {
    local what=$1 window=$2
    shift 2
    open_paste_menu "$what" "$window"
    e2e_menu_keys "$@"
    expect_menu_gone_keys "$what" "$KEYS_BEFORE"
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

# A Qt line edit that keeps its text in a file as it changes: a test sees
# the paste land, which may come a while after the choice, before it ends
# the line. Sets TARGET_TEXT too.
start_watched_line_edit() {
    TARGET_TEXT=$E2E_TMP/qt-target.text
    rm -f "$TARGET_TEXT"
    start_target qt-target "$E2E_LINEEDIT" qt-target "$TARGET_TEXT"
}
target_text() { [ ! -e "$TARGET_TEXT" ] || cat "$TARGET_TEXT"; }

# The user still holds the Ctrl of the shortcut that ran the command, on
# HOW's keyboard ("real" or "xtest"), and lets go of it only once the
# snippet is chosen: the paste waits until it is up, so the window gets
# Shift+Insert alone, and XTEST's keyboard is left with no key down (a key
# left down there swallows XTEST's next press of it: `xdotool key ctrl+a`
# would type "a").
paste_with_ctrl_let_go() {
    local how=$1 what="Ctrl held on the $1 keyboard"
    start_watched_line_edit
    case $how in
    real) real_key $CTRL press ;;
    xtest) xdotool keydown ctrl ;;
    esac
    open_paste_menu "$what" "$TARGET_WINDOW"
    e2e_menu_keys "${choose_snippet[@]}"
    case $how in
    real) real_key $CTRL release ;;
    xtest) xdotool keyup ctrl ;;
    esac
    expect_menu_gone_keys "$what" ""
    e2e_expect_output "$what: the text in the field" "$SNIPPET" target_text
    e2e_expect_output "$what: the keys down on XTEST's keyboard" "" xtest_keys_down
    # XTEST's next Ctrl works: Ctrl+A selects the snippet, BackSpace clears it.
    xdotool key ctrl+a BackSpace
    e2e_expect_output "$what: the text after Ctrl+A, BackSpace" "" target_text
    expect_target_got "$what" ""
}
paste_with_ctrl_let_go real
paste_with_ctrl_let_go xtest

# Ctrl held on the real keyboard for good: a second after the choice the
# paste is given up; nothing is typed, then or when Ctrl goes up, and one
# line says why.
start_watched_line_edit
real_key $CTRL press
open_paste_menu "Ctrl held for good" "$TARGET_WINDOW"
e2e_menu_keys "${choose_snippet[@]}"
held_line='quillnest: Nothing pasted: a modifier key was still held; the snippet is on the clipboard'
e2e_wait_for "the program to give up the paste" grep -qxF "$held_line" "$E2E_APP_STDERR"
expect_menu_gone_keys "Ctrl held for good" "$CTRL"
real_key $CTRL release
e2e_expect_output "Ctrl held for good: the keys down once it is let go" "" keys_down
e2e_grace
e2e_expect_eq "Ctrl held for good: the keys down on XTEST's keyboard" "" "$(xtest_keys_down)"
expect_target_got "Ctrl held for good" ""
e2e_expect_clipboard "$SNIPPET"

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
e2e_expect_eq "what the program said on stderr" "$held_line" "$(cat "$E2E_APP_STDERR")"
