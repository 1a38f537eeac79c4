#!/usr/bin/env bash
# One round of a program as installed, on the e2e harness: it starts, takes
# a snippet, and "Save and Exit" in the File menu writes it to the list file.
# Usage: smoke.sh PATH_TO_QUILLNEST   (E2E_X11PROBE names the x11probe tool)
QUILLNEST=$1
source "$(dirname "$0")/../e2e/lib/harness.sh"
e2e_begin install_smoke

listfile=$XDG_CONFIG_HOME/Quillnest.ini
printf '[numlines]\nvalue=-1\n' >"$listfile" # an empty list, so the snippet is the first line
e2e_start_app
win=$(e2e_window '^Quillnest - Ver 1\.0$')
xdotool windowactivate --sync "$win"
xdotool type --delay 5 "from the package"
xdotool key Return
e2e_main_menu "$win" Down Down Down Return # File > Save and Exit
e2e_expect_ended_with_list "Save and Exit" "$(printf '[numlines]\nvalue=0\n[text]\n0=from the package')"
