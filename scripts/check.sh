#!/usr/bin/env bash
# Sets up, builds and runs every test: in-process unit tests and end-to-end
# tests of the real binary on private X servers; then the Debian package,
# built, installed with apt-get, tried and purged again (so quillnest must
# not be installed as a package here); then the unit tests once more, built
# by clang with AddressSanitizer and UndefinedBehaviorSanitizer.
# A failing stage after the build does not stop the ones after it: each
# runs, and the script fails at the end, naming every stage that failed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh

failed=()
ctest --test-dir build --output-on-failure -j "$(nproc)" || failed+=(tests)

scripts/package.sh &&
    E2E_X11PROBE=$PWD/build/tests/e2e/x11probe bash tests/install/test_package.sh build dist/quillnest_*.deb ||
    failed+=(package)

# Leaks are left out: Qt and fontconfig keep caches to the end by design.
# The crash test kills saving processes against a time budget, which the
# sanitizers' slowdown would eat; it has run above.
cmake -S . -B build-sanitize -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
    -DQUILLNEST_SANITIZE=ON -DQUILLNEST_WERROR="${QUILLNEST_WERROR:-OFF}" &&
    cmake --build build-sanitize -j "$(nproc)" &&
    ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
        ctest --test-dir build-sanitize -L unit -E '^unit\.tst_crashsafety$' --output-on-failure -j "$(nproc)" ||
    failed+=(sanitizers)

if [ ${#failed[@]} -gt 0 ]; then
    echo "check.sh: failed: ${failed[*]}" >&2
    exit 1
fi
