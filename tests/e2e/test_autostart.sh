#!/usr/bin/env bash
# --autostart on writes the user's own autostart entry, which desktop files
# tools accept and which runs this very binary; off removes it. Both act on
# the entry's name itself, never through a link there. Neither starts the
# program, takes the lock or touches the list file.
QUILLNEST=$1
source "$(dirname "$0")/lib/harness.sh"
e2e_begin autostart
e2e_require timeout desktop-file-validate
LIMIT=5 # seconds; more means the program started

entry=$XDG_CONFIG_HOME/autostart/example.tolvar.Quillnest.desktop
# The program's state: list file, lock and socket (the window manager's log aside).
state() { find "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" "$HOME" -path "$HOME/.cache" -prune -o -path "$XDG_CONFIG_HOME/autostart" -prune -o ! -type d -printf '%p %y %s %T@\n' | sort; }

autostart() {
    local status=0
    (unset DISPLAY; timeout "$LIMIT" "$QUILLNEST" --autostart "$1" >"$E2E_TMP/out" 2>"$E2E_TMP/err") || status=$?
    e2e_expect_eq "exit code of --autostart $1" 0 "$status"
    [ ! -s "$E2E_TMP/err" ] || { cat "$E2E_TMP/err" >&2; e2e_fail "--autostart $1 wrote to stderr"; }
}

before=$(state)
autostart on
[ -f "$entry" ] || e2e_fail "--autostart on wrote no $entry"
grep -q "wrote $entry" "$E2E_TMP/out" || e2e_fail "--autostart on did not say what it did: $(cat "$E2E_TMP/out")"
desktop-file-validate "$entry" || e2e_fail "the autostart entry does not validate"
e2e_expect_eq "the entry's Exec" "Exec=$(readlink -f "$QUILLNEST")" "$(grep '^Exec=' "$entry")"
grep -q '^X-GNOME-Autostart-Delay=[1-9]' "$entry" || e2e_fail "the entry has no start delay"
e2e_expect_eq "state after --autostart on" "$before" "$(state)"

# What the entry runs starts the program.
exec_line=$(sed -n 's/^Exec=//p' "$entry")
e2e_spawn $exec_line
E2E_APP_PID=$E2E_LAST_PID
e2e_window '^Quillnest - Ver 1\.0$' >/dev/null
kill -TERM "$E2E_APP_PID"
wait "$E2E_APP_PID" 2>/dev/null || true

autostart off
[ ! -e "$entry" ] || e2e_fail "--autostart off left $entry"
grep -q "removed $entry" "$E2E_TMP/out" || e2e_fail "--autostart off did not say what it did: $(cat "$E2E_TMP/out")"
autostart off
grep -q "was not set" "$E2E_TMP/out" || e2e_fail "a second --autostart off: $(cat "$E2E_TMP/out")"

# A link at the entry's name is replaced by the entry, never written through,
# and off removes a link of that name, dangling or not: what a link points to
# is left alone.
elsewhere=$E2E_TMP/elsewhere.desktop
printf "someone else's\n" >"$elsewhere"
ln -s "$elsewhere" "$entry"
autostart on
[ -f "$entry" ] && [ ! -L "$entry" ] || e2e_fail "--autostart on left the link at $entry"
e2e_expect_eq "the linked file after --autostart on" "someone else's" "$(cat "$elsewhere")"
rm "$entry" "$elsewhere"
ln -s "$elsewhere" "$entry"
autostart on
[ ! -e "$elsewhere" ] || e2e_fail "--autostart on made the file a dangling link points to"
rm "$entry"
ln -s "$elsewhere" "$entry"
autostart off
[ ! -L "$entry" ] || e2e_fail "--autostart off left the dangling link $entry"
grep -q "removed $entry" "$E2E_TMP/out" || e2e_fail "--autostart off on a dangling link: $(cat "$E2E_TMP/out")"
