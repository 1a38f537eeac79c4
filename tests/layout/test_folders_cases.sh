#!/usr/bin/env bash
# test_folders.sh against small made-up source trees: once our own folders
# depend one way, only these show that it still finds a cycle of each length.
# Usage: test_folders_cases.sh <test_folders.sh>
set -euo pipefail
checker=${1:?usage: test_folders_cases.sh <test_folders.sh>}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# name | expected verdict | what the checker must print | includes, each
# "file>header", separated by blanks
cases=(
    "one way|pass||app/main.cpp>storage/list.h storage/list.cpp>common/seam.h tray/icon.cpp>storage/list.h"
    "the main window header|pass||storage/load.cpp>app/form1.h app/form1.cpp>storage/list.h"
    "two folders|fail|include cycle: storage -> tray -> storage|storage/a.cpp>tray/b.h tray/b.cpp>storage/a.h"
    "three folders|fail|include cycle: lifecycle -> storage -> tray -> lifecycle|lifecycle/end.cpp>storage/list.h storage/load.cpp>tray/hide.h tray/hide.cpp>lifecycle/end.h app/main.cpp>tray/hide.h"
    "four folders|fail|include cycle: help -> instance -> snippets -> tray -> help|help/a.cpp>instance/b.h instance/b.cpp>snippets/c.h snippets/c.cpp>tray/d.h tray/d.cpp>help/a.h"
    "common reaching up|fail|common includes snippets (common/x.h)|common/x.h>snippets/y.h"
)

failures=0
for entry in "${cases[@]}"; do
    IFS='|' read -r name verdict said includes <<<"$entry"
    tree=$scratch/${name// /_}
    mkdir -p "$tree/app"
    for include in $includes; do
        file=$tree/${include%%>*}
        mkdir -p "$(dirname "$file")"
        printf '#include "%s"\n' "${include#*>}" >>"$file"
    done
    if output=$(bash "$checker" "$tree" 2>&1); then got=pass; else got=fail; fi
    if [ "$got" != "$verdict" ]; then
        echo "FAIL $name: expected $verdict, got $got; it said:"
        echo "$output"
        failures=$((failures + 1))
    elif [ -n "$said" ] && ! grep -qxF "$said" <<<"$output"; then
        echo "FAIL $name: expected the line \"$said\"; it said:"
        echo "$output"
        failures=$((failures + 1))
    else
        echo "ok   $name"
    fi
done
[ "$failures" -eq 0 ]
