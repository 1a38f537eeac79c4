#!/usr/bin/env bash
# Builds the Debian package (debian/, by dpkg-buildpackage) into dist/:
# quillnest_VERSION_ARCH.deb and its debug symbols. Installs what the
# package build needs and the machine lacks. The build runs on a copy of the
# tree, so neither the tree nor its parent folder gets its by-products.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --run build-essential debhelper

stage=$(mktemp -d "${TMPDIR:-/tmp}/quillnest-package.XXXXXX")
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/quillnest"
tar -cf - --exclude=./.git --exclude='./build*' --exclude=./dist --exclude=./.cache . |
    tar -C "$stage/quillnest" -xf -
(cd "$stage/quillnest" && dpkg-buildpackage -us -uc -b -J"$(nproc)")

mkdir -p dist
rm -f dist/quillnest_*.deb dist/quillnest-dbgsym_*.deb
mv "$stage"/quillnest_*.deb "$stage"/quillnest-dbgsym_*.deb dist/
ls -1 dist/
