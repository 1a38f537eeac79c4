#!/usr/bin/env bash
# Sets up, builds and starts Quillnest.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
exec build/quillnest
