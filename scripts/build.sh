#!/usr/bin/env bash
# Installs what is missing, then builds in Release into build/. Its
# arguments go to scripts/deps.sh (--run: only what running needs).
# QUILLNEST_WERROR=ON makes every compiler warning an error (CI sets it).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh "$@"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DQUILLNEST_WERROR="${QUILLNEST_WERROR:-OFF}"
cmake --build build -j "$(nproc)"
