#!/usr/bin/env bash
# Sets up what building and running need, builds the program alone (no
# tests, no benchmarks) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh --run
exec build/quillnest
