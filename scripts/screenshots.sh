#!/usr/bin/env bash
# Renders the README's screenshots from the real program under a private Xvfb.
# Usage: scripts/screenshots.sh [path/to/quillnest]
set -euo pipefail
cd "$(dirname "$0")/.."
QUILLNEST=$(realpath "${1:-build/quillnest}")
out=$PWD/docs
export E2E_X11PROBE=${E2E_X11PROBE:-$PWD/build/tests/e2e/x11probe}
source tests/e2e/lib/harness.sh
e2e_require import
e2e_begin screenshots

# No list file: a first start, with an empty list.
e2e_start_app
win=$(e2e_window '^Quillnest - Ver 1\.0$')
xdotool windowactivate --sync "$win"
for s in "Kind regards, Jane" "jane.doe@example.org" "+1 555 0100" "See you at the meeting tomorrow"; do
    xdotool type --delay 5 "$s"
    xdotool key Return
done
sleep 0.5
import -window "$win" -frame "$out/main-window.png" 2>/dev/null || import -window "$win" "$out/main-window.png"

read -r cx cy _ _ <<<"$(e2e_client_geometry "$win")"
# "Help" opens with "Instructions" highlighted; the keys move from there.
help_item() { e2e_main_menu "$win" Right "$@" Return; }

help_item Down
about=$(e2e_window '^About Quillnest$')
sleep 0.5
import -window "$about" -frame "$out/about-box.png" 2>/dev/null || import -window "$about" "$out/about-box.png"
xdotool key Escape

help_item
sleep 0.3
e2e_click_at $((cx + 70)) $((cy + 66)) # "Getting Started"
xdotool mousemove $((cx + 200)) $((cy + 10)) # no hover highlight in the picture
sleep 0.5
import -window "$win" -frame "$out/instructions-page.png" 2>/dev/null || import -window "$win" "$out/instructions-page.png"
