#!/usr/bin/env bash
# A list file in a synced folder, linked from the configuration folder:
# another machine's lines arrive while the program runs (the sync tool
# renames a new file over the list). One shows in the window without a
# restart, merged with a line added here and not saved; one arrives just
# before the program is told to end. The save at the end keeps every line.
QUILLNEST=$1
source "$(dirname "$0")/lib/harness.sh"
e2e_begin synced_save

synced=$E2E_TMP/Sync
mkdir -p "$synced"
listfile=$synced/Quillnest.ini
ln -s "$listfile" "$XDG_CONFIG_HOME/Quillnest.ini"
printf '[numlines]\nvalue=0\n[text]\n0=shared line\n' >"$listfile"

# As Syncthing writes: a temporary file beside the list, renamed over it.
arrive() {
    printf "$1" >"$synced/.syncthing.Quillnest.ini.tmp"
    mv "$synced/.syncthing.Quillnest.ini.tmp" "$listfile"
}

e2e_start_app
win=$(e2e_window '^Quillnest - Ver 1\.0$')
e2e_add_snippet "from the desktop"

arrive '[numlines]\nvalue=1\n[text]\n0=shared line\n1=from the laptop\n'
e2e_find_list_line "$win" "from the laptop"

arrive '[numlines]\nvalue=2\n[text]\n0=shared line\n1=from the laptop\n2=from the phone\n'
kill -TERM "$E2E_APP_PID"
status=0
wait "$E2E_APP_PID" || status=$?
e2e_expect_eq "exit code after SIGTERM" 0 "$status"
e2e_expect_eq "list file after SIGTERM" \
    "$(printf '[numlines]\nvalue=3\n[text]\n0=shared line\n1=from the laptop\n2=from the phone\n3=from the desktop')" \
    "$(e2e_list_of "$listfile")"
[ -L "$XDG_CONFIG_HOME/Quillnest.ini" ] || e2e_fail "the link to the synced list was replaced"
