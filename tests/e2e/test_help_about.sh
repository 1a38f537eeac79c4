#!/usr/bin/env bash
# Help and About as a user meets them: Help > About opens "About Quillnest"
# in the middle of the screen, Enter and Esc each close it, and the link on the
# Instructions page hands the product page to xdg-open.
QUILLNEST=$1
source "$(dirname "$0")/lib/harness.sh"
e2e_begin help_about

product_page='https://www.tolvar.example/quillnest/'

# With no desktop environment detected, Qt opens web addresses with the first
# xdg-open on PATH: here a stub that records what it was given.
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID \
    BROWSER DEFAULT_BROWSER
opened=$E2E_TMP/opened
mkdir -p "$E2E_TMP/bin"
cat >"$E2E_TMP/bin/xdg-open" <<STUB
#!/bin/sh
printf '%s\n' "\$*" >>"$opened"
STUB
chmod +x "$E2E_TMP/bin/xdg-open"
stub_ended() { ! pgrep -f "$E2E_TMP/bin/xdg-open" >/dev/null; }
export PATH=$E2E_TMP/bin:$PATH

e2e_start_app
win=$(e2e_window '^Quillnest - Ver 1\.0$')
xdotool windowactivate --sync "$win"
e2e_expect_centred "main window" "$win"
read -r cx cy _ _ <<<"$(e2e_client_geometry "$win")"

# "Help" opens with "Instructions" highlighted; the keys move from there.
help_item() { e2e_main_menu "$win" Right "$@" Return; }

no_about_box() { ! xdotool search --onlyvisible --name '^About Quillnest$' >/dev/null 2>&1; }

for key in Return Escape; do
    help_item Down
    about=$(e2e_window '^About Quillnest$')
    e2e_expect_eq "About box name" "About Quillnest" "$(xdotool getwindowname "$about")"
    e2e_expect_centred "About box" "$about"
    xdotool windowactivate --sync "$about"
    xdotool key "$key"
    e2e_wait_for "$key to close the About box" no_about_box
done
kill -0 "$E2E_APP_PID" || e2e_fail "the program died"

# The About box takes all input while it is open, so it never stays out of
# sight: minimized, it comes back; behind another program's window, a second
# start raises it. Once closed, the main window answers again.
help_item Down
about=$(e2e_window '^About Quillnest$')
e2e_minimize_expect_back "$about"
e2e_spawn xmessage -geometry 900x600+150+100 "another program"
cover=$(e2e_window '^xmessage$')
xdotool windowactivate --sync "$cover"
"$QUILLNEST" || e2e_fail "the second start failed"
e2e_wait_for "the second start to make the About box active" \
    sh -c "[ \"\$(xdotool getactivewindow)\" = $about ]"
xdotool key Escape
e2e_wait_for "Escape to close the About box" no_about_box
kill "$E2E_LAST_PID"
xdotool windowactivate --sync "$win" key alt+F4
e2e_expect_wm_state "$win" Iconic # no tray here: the close minimizes

e2e_unminimize "$win"

# Help > Instructions, then the link in the page's top right corner: click
# down its column until the stub records an address (the test needs no
# knowledge of the tab bar's height).
help_item
for ((dy = 30; dy < 120; dy += 4)); do
    e2e_click_at $((cx + 282)) $((cy + dy))
    # A click on the link has started the stub by the time the program has
    # caught up; once no stub runs, what it records is there.
    e2e_caught_up "$win"
    e2e_wait_for "the xdg-open stub to end" stub_ended
    [ -s "$opened" ] && break
done
[ -s "$opened" ] || e2e_fail "no click on the link ran xdg-open"
e2e_grace
e2e_expect_eq "addresses handed to xdg-open" "$product_page" "$(cat "$opened")"
no_about_box || e2e_fail "a dialog appeared after the link was clicked"
kill -0 "$E2E_APP_PID" || e2e_fail "the program died"
