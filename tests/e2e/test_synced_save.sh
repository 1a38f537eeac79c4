#!/usr/bin/env bash
# A list file in a synced folder: another machine's line arrives while the
# program runs (the sync tool renames a new file over the list), a line is
# added here, and the program is told to end. Its save keeps both lines.
QUILLNEST=$1
source "$(dirname "$0")/lib/harness.sh"
e2e_begin synced_save

# The list lives in a synced folder, linked from the configuration folder.
synced=$E2E_TMP/Sync
mkdir -p "$synced"
listfile=$synced/Quillnest.ini
ln -s "$listfile" "$XDG_CONFIG_HOME/Quillnest.ini"
printf '[numlines]\nvalue=0\n[text]\n0=shared line\n' >"$listfile"

e2e_start_app
e2e_window '^Quillnest - Ver 1\.0$' >/dev/null # the list is loaded before the window maps

# As Syncthing writes: a temporary file beside the list, renamed over it.
printf '[numlines]\nvalue=1\n[text]\n0=shared line\n1=from the laptop\n' >"$synced/.syncthing.Quillnest.ini.tmp"
mv "$synced/.syncthing.Quillnest.ini.tmp" "$listfile"

e2e_add_snippet "from the desktop"
kill -TERM "$E2E_APP_PID"
status=0
wait "$E2E_APP_PID" || status=$?
e2e_expect_eq "exit code after SIGTERM" 0 "$status"
e2e_expect_eq "list file after SIGTERM" \
    "$(printf '[numlines]\nvalue=2\n[text]\n0=shared line\n1=from the laptop\n2=from the desktop')" \
    "$(cat "$listfile")"
[ -L "$XDG_CONFIG_HOME/Quillnest.ini" ] || e2e_fail "the link to the synced list was replaced"
