#!/usr/bin/env bash
# SIGTERM when the list cannot be saved: the list file replaced by a FIFO or
# a folder, a folder that may not be written, a file that could not be read
# at start. The program never waits for an answer: it keeps the list in a
# rescue file, names it in one line on stderr, and ends with exit code 1;
# the next start names the rescue file in its error box.
QUILLNEST=$1
source "$(dirname "$0")/lib/harness.sh"
e2e_begin signal_rescue

export XDG_STATE_HOME=$E2E_TMP/state
listfile=$XDG_CONFIG_HOME/Quillnest.ini
old_list='[numlines]\nvalue=0\n[text]\n0=old snippet\n'

# Sends SIGTERM and expects the end, with exit code 1 and one line on
# stderr naming a new rescue file in FOLDER that holds LIST; the folder then
# holds COUNT rescue files. Prints the rescue file's path.
expect_rescued() {
    local folder=$1 list=$2 count=$3 rescue line
    kill -TERM "$E2E_APP_PID"
    e2e_expect_eq "exit code after SIGTERM" 1 "$(e2e_app_status "SIGTERM, its save failing")"
    # Beside it, only the writer's own line on why the save failed.
    e2e_expect_eq "lines on stderr naming a rescue file" 1 \
        "$(grep -c '; the list was kept in ' "$E2E_APP_STDERR")"
    e2e_expect_eq "other lines on stderr" "" \
        "$(grep -v -e '; the list was kept in ' -e '^quillnest: Unable to write to ' "$E2E_APP_STDERR")"
    line=$(grep '; the list was kept in ' "$E2E_APP_STDERR")
    rescue=${line##*; the list was kept in }
    [ "$rescue" != "$line" ] || e2e_fail "stderr names no rescue file: $line"
    [[ $rescue == "$folder"/Quillnest-rescued-*.ini ]] || e2e_fail "rescue file outside $folder: $rescue"
    e2e_expect_eq "rescue file" "$(printf '%q' "$(printf "$list")")" "$(printf '%q' "$(cat "$rescue")")"
    e2e_expect_eq "rescue files in $folder" "$count" "$(e2e_rescue_files "$folder" | wc -l)"
    echo "$rescue"
}

# A FIFO in place of the list file.
printf "$old_list" >"$listfile"
e2e_start_app_watched
e2e_add_snippet "into a FIFO"
rm "$listfile"
mkfifo "$listfile"
first=$(expect_rescued "$XDG_STATE_HOME/quillnest" \
    '[numlines]\nvalue=1\n[text]\n0=old snippet\n1=into a FIFO\n' 1)
[ -p "$listfile" ] || e2e_fail "the FIFO was replaced"
rm "$listfile"

# The next start names the rescue file in the error box, as a screen reader
# reads it out; nothing of it is loaded.
e2e_require dbus-daemon /usr/bin/python3 /usr/libexec/at-spi-bus-launcher
export DBUS_SESSION_BUS_ADDRESS=unix:path=$XDG_RUNTIME_DIR/bus
e2e_spawn dbus-daemon --session --address="$DBUS_SESSION_BUS_ADDRESS" --nofork --nopidfile \
    >"$E2E_TMP/dbus.log" 2>&1
e2e_wait_for "the session bus" test -S "$XDG_RUNTIME_DIR/bus"
printf "$old_list" >"$listfile"
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 e2e_start_app_watched
box=$(e2e_window '^Quillnest$')
e2e_wait_for "the rescue file named in the error box" sh -c \
    "/usr/bin/python3 '$(dirname "$0")/lib/atspi_tree.py' Quillnest | grep -qF '$first'"
unset DBUS_SESSION_BUS_ADDRESS
xdotool windowactivate --sync "$box" key Return
e2e_wait_for "the box to close" sh -c "! xdotool search --onlyvisible --name '^Quillnest\$'"
# Then a folder in place of the list file.
e2e_add_snippet "into a folder"
rm "$listfile"
mkdir "$listfile"
expect_rescued "$XDG_STATE_HOME/quillnest" \
    '[numlines]\nvalue=1\n[text]\n0=old snippet\n1=into a folder\n' 2 >/dev/null
rmdir "$listfile"

# A folder that may not be written, as an ordinary user (root writes
# anywhere), with no XDG_STATE_HOME: the rescue goes under ~/.local/state.
e2e_require setpriv
nobody=$(id -u nobody)
chmod 755 "$E2E_TMP"
user=$E2E_TMP/user
mkdir -p "$user/home" "$user/config" "$user/runtime"
printf "$old_list" >"$user/config/Quillnest.ini"
chown -R "$nobody:$nobody" "$user"
chmod 700 "$user/runtime"
chmod 555 "$user/config"
# setpriv hands its own process to the program: the PID is the program's.
printf '#!/bin/sh\nexec setpriv --reuid=%s --regid=%s --clear-groups -- "%s" "$@"\n' \
    "$nobody" "$nobody" "$QUILLNEST" >"$E2E_TMP/as-nobody"
chmod 755 "$E2E_TMP/as-nobody"
saved=("$QUILLNEST" "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" "$XDG_STATE_HOME")
QUILLNEST=$E2E_TMP/as-nobody
export HOME=$user/home XDG_CONFIG_HOME=$user/config XDG_RUNTIME_DIR=$user/runtime
unset XDG_STATE_HOME
e2e_start_app_watched
e2e_add_snippet "locked out"
expect_rescued "$HOME/.local/state/quillnest" \
    '[numlines]\nvalue=1\n[text]\n0=old snippet\n1=locked out\n' 1 >/dev/null
QUILLNEST=${saved[0]}
export HOME=${saved[1]} XDG_CONFIG_HOME=${saved[2]} XDG_RUNTIME_DIR=${saved[3]} XDG_STATE_HOME=${saved[4]}
[ "$(cat "$user/config/Quillnest.ini")" = "$(printf "$old_list")" ] ||
    e2e_fail "the list file in the read-only folder changed"

# A file that could not be read at start: its error box is still open when
# SIGTERM comes. The program ends all the same; its list is empty, and an
# empty list is not kept.
export XDG_STATE_HOME=$E2E_TMP/state-unread
mkfifo "$listfile"
e2e_start_app_watched
e2e_window '^Quillnest$' >/dev/null
kill -TERM "$E2E_APP_PID"
e2e_expect_eq "exit code after SIGTERM" 1 "$(e2e_app_status "SIGTERM with the error box open")"
grep -q "; the list was empty$" "$E2E_APP_STDERR" || e2e_fail "stderr: $(cat "$E2E_APP_STDERR")"
[ -z "$(e2e_rescue_files "$XDG_STATE_HOME/quillnest")" ] ||
    e2e_fail "an empty list was kept: $(e2e_rescue_files "$XDG_STATE_HOME/quillnest")"
[ -p "$listfile" ] || e2e_fail "the FIFO was replaced"
