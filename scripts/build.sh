#!/usr/bin/env bash
# Installs what is missing, then builds in Release into build/: everything,
# or with --run only the program, tests and benchmarks left out. Its
# arguments go to scripts/deps.sh (--run: only what building and running
# the program need).
# QUILLNEST_WERROR=ON makes every compiler warning an error (CI sets it).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh "$@"
if [ "${1:-}" = --run ]; then
    everything=OFF
    target=(--target quillnest)
else
    everything=ON
    target=()
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DQUILLNEST_WERROR="${QUILLNEST_WERROR:-OFF}" \
    -DBUILD_TESTING="$everything" -DQUILLNEST_BENCH="$everything"
cmake --build build -j "$(nproc)" "${target[@]}"
