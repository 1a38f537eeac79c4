#!/usr/bin/env bash
# Sets up, builds and runs every test: in-process unit tests and end-to-end
# tests of the real binary on private X servers.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
ctest --test-dir build --output-on-failure -j "$(nproc)"
