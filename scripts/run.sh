#!/usr/bin/env bash
# Sets up what building and running need, builds and starts Quillnest.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh --run
exec build/quillnest
