#!/usr/bin/env bash
# Sets up, builds and runs every test: in-process unit tests and end-to-end
# tests of the real binary on private X servers; then the Debian package,
# built, installed with apt-get, tried and purged again (so quillnest must
# not be installed as a package here); then the unit tests once more, built
# by clang with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
ctest --test-dir build --output-on-failure -j "$(nproc)"

scripts/package.sh
E2E_X11PROBE=$PWD/build/tests/e2e/x11probe bash tests/install/test_package.sh build dist/quillnest_*.deb

cmake -S . -B build-sanitize -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
    -DQUILLNEST_SANITIZE=ON -DQUILLNEST_WERROR="${QUILLNEST_WERROR:-OFF}"
cmake --build build-sanitize -j "$(nproc)"
# Leaks are left out: Qt and fontconfig keep caches to the end by design.
# The crash test kills saving processes against a time budget, which the
# sanitizers' slowdown would eat; it has run above.
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-sanitize -L unit -E '^unit\.tst_crashsafety$' --output-on-failure -j "$(nproc)"
