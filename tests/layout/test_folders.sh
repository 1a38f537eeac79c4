#!/usr/bin/env bash
# The folders under src depend one way. A folder may include the main
# window's header (app/form1.h: each subsystem keeps its handlers of the
# window beside it); beyond that, no chain of includes leads from a folder
# back to itself, however many folders it passes, and the common parts
# include nothing of ours.
# Usage: test_folders.sh <src folder>
set -euo pipefail
src=${1:?usage: test_folders.sh <src folder>}
[ -d "$src/app" ] || { echo "not a source folder: $src" >&2; exit 1; }

edges=$(mktemp)
trap 'rm -f "$edges"' EXIT
shopt -s nullglob
for file in "$src"/*/*.h "$src"/*/*.cpp; do
    folder=$(basename "$(dirname "$file")")
    awk -v folder="$folder" -v file="${file#"$src"/}" '
        match($0, /^#include "[a-z0-9_]+\/[^"]*"/) {
            header = substr($0, 11, RLENGTH - 11)
            target = header; sub(/\/.*/, "", target)
            if (header != "app/form1.h" && target != folder) print folder, target, file
        }' "$file"
done | sort -u >"$edges"
[ -s "$edges" ] || { echo "no includes found under $src" >&2; exit 1; }

status=0
while read -r from to file; do
    if [ "$from" = common ]; then
        echo "common includes $to ($file)"
        status=1
    fi
done <"$edges"

# A depth-first walk over the folders: an include that leads back to a
# folder still on the walk's path closes a cycle, which is printed with one
# file that makes each of its steps. The graph has a cycle exactly when the
# walk meets such an include.
awk '
    {
        step = $1 " " $2
        if (!(step in via)) {
            via[step] = $3
            targets[$1] = targets[$1] " " $2
        }
        if (!($1 in seen)) { seen[$1]; order[++count] = $1 }
    }
    function walk(folder,    next_, n, i, to, j, m, cycle, first, from, after, path, files) {
        state[folder] = "open"
        stack[++depth] = folder
        n = split(targets[folder], next_, " ")
        for (i = 1; i <= n; i++) {
            to = next_[i]
            if (state[to] == "open") {
                # The cycle is told from its first folder by name, so that
                # it reads the same wherever the walk came upon it.
                m = 0
                for (j = depth; stack[j] != to; j--)
                    ;
                for (; j <= depth; j++) cycle[m++] = stack[j]
                first = 0
                for (j = 1; j < m; j++)
                    if (cycle[j] < cycle[first]) first = j
                path = cycle[first]; files = ""
                for (j = 0; j < m; j++) {
                    from = cycle[(first + j) % m]
                    after = cycle[(first + j + 1) % m]
                    path = path " -> " after
                    files = files "\n  " from " -> " after ": " via[from " " after]
                }
                print "include cycle: " path files
                found = 1
            } else if (state[to] == "") {
                walk(to)
            }
        }
        depth--
        state[folder] = "done"
    }
    END {
        for (k = 1; k <= count; k++)
            if (state[order[k]] == "") walk(order[k])
        exit found ? 1 : 0
    }' "$edges" || status=1
exit $status
