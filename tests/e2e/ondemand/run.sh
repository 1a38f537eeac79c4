#!/usr/bin/env bash
# The desktops too heavy for every run of the suite, on demand: KDE Plasma
# on X11, and GNOME Shell on Wayland, nested in a private X server, each
# with the real program. Installs what they need with apt-get (some 350
# packages beyond the suite's), then runs each against a build made by
# scripts/check.sh or scripts/build.sh.
#
#   tests/e2e/ondemand/run.sh [BUILD_DIR]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/../../.."
build=$(realpath "${1:-build}")
scripts/deps.sh kwin-x11 kded5 plasma-workspace plasma-desktop xwayland
export E2E_X11PROBE=$build/tests/e2e/x11probe
failed=()
for desktop in kde gnome_wayland; do
    bash "tests/e2e/ondemand/test_$desktop.sh" "$build/quillnest" || failed+=("$desktop")
done
[ ${#failed[@]} -eq 0 ] || { echo "failed: ${failed[*]}" >&2; exit 1; }
