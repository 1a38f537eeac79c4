#!/usr/bin/env bash
# Renders the README's screenshots from the real program under a private Xvfb.
# Usage: scripts/screenshots.sh [path/to/quillnest]
set -euo pipefail
cd "$(dirname "$0")/.."
QUILLNEST=$(realpath "${1:-build/quillnest}")
out=$PWD/docs
source tests/e2e/lib/harness.sh
e2e_require import
e2e_begin screenshots

e2e_start_app
win=$(e2e_window '^Quillnest - Ver 1\.0$')
xdotool windowactivate --sync "$win"
for s in "Kind regards, Jane" "jane.doe@example.org" "+1 555 0100" "See you at the meeting tomorrow"; do
    xdotool type --delay 5 "$s"
    xdotool key Return
done
sleep 0.5
import -window "$win" -frame "$out/main-window.png" 2>/dev/null || import -window "$win" "$out/main-window.png"
