#!/usr/bin/env bash
# Builds the INI reader's fuzz target with clang and runs it for a bounded
# number of inputs, starting from the fixture files.
# Usage: run_fuzz.sh CLANGXX BUILD_DIR
set -euo pipefail
clangxx=$1
build=$2
here=$(cd "$(dirname "$0")" && pwd)
runs=${QUILLNEST_FUZZ_RUNS:-50000}

cmake -S "$here" -B "$build" -DCMAKE_CXX_COMPILER="$clangxx" -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$build" -j2

corpus=$(mktemp -d "${TMPDIR:-/tmp}/quillnest-fuzz.XXXXXX")
trap 'rm -rf "$corpus"' EXIT
cp "$here"/../data/listfiles/*.ini "$corpus"/

# -timeout catches a hang on one input, -rss_limit_mb runaway memory.
ASAN_OPTIONS=detect_leaks=1 "$build/fuzz_inifile" "$corpus" \
    -runs="$runs" -max_total_time=40 -timeout=5 -rss_limit_mb=1024 -max_len=4096 -seed=1 \
    -artifact_prefix="$build/"
