#!/usr/bin/env bash
# The folders under src depend one way. A folder may include the main
# window's header (app/form1.h: each subsystem keeps its handlers of the
# window beside it); beyond that, no two folders include each other, and
# the common parts include nothing of ours.
# Usage: test_folders.sh <src folder>
set -euo pipefail
src=${1:?usage: test_folders.sh <src folder>}
[ -d "$src/app" ] || { echo "not a source folder: $src" >&2; exit 1; }

edges=$(mktemp)
trap 'rm -f "$edges"' EXIT
for file in "$src"/*/*.h "$src"/*/*.cpp; do
    folder=$(basename "$(dirname "$file")")
    awk -v folder="$folder" -v file="${file#"$src"/}" '
        match($0, /^#include "[a-z0-9_]+\/[^"]*"/) {
            header = substr($0, 11, RLENGTH - 11)
            target = header; sub(/\/.*/, "", target)
            if (header != "app/form1.h" && target != folder) print folder, target, file
        }' "$file"
done | sort -u >"$edges"

status=0
while read -r from to file; do
    if [ "$from" = common ]; then
        echo "common includes $to ($file)"
        status=1
    elif grep -q "^$to $from " "$edges"; then
        echo "$from and $to include each other ($file)"
        status=1
    fi
done <"$edges"
[ "$(wc -l <"$edges")" -gt 0 ] || { echo "no includes found under $src" >&2; exit 1; }
exit $status
