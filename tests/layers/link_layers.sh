#!/usr/bin/env bash
# link_layers.sh NM FOLDER=LIBRARY=BELOW...: the game's folders at link time. Each argument names a
# folder of the game, its static library and the folders below it (comma-separated). Fails, with
# a line for each, when a folder's objects use a symbol that only a folder not below it defines;
# and when no use across folders is found at all, for then nothing was read.
set -euo pipefail
nm=$1
shift
for spec in "$@"; do
    IFS='=' read -r folder library below <<<"$spec"
    # Definitions: the strong ones only (inline functions and templates are weak, in every user).
    "$nm" -g -P "$library" | awk -v folder="$folder" -v below="$below" '
        $2 ~ /^[TDBRGS]$/ { print "D", $1, folder }
        $2 == "U" { print "U", $1, folder, "," below "," }'
done | awk '
    $1 == "D" { owner[$2] = $3; next }
    { used[$3 " " $2] = $4 }
    END {
        breaches = 0; uses = 0
        for (key in used) {
            split(key, part, " ")
            from = part[1]; symbol = part[2]; by = owner[symbol]
            if (by == "" || by == from) continue
            ++uses
            if (index(used[key], "," by ",") == 0) {
                print "game/" from " uses " symbol ", which game/" by " defines"
                ++breaches
            }
        }
        if (uses == 0) { print "no symbol used across the folders: nothing was read"; exit 1 }
        if (breaches > 0) exit 1
        print uses " symbols used across the folders, each defined below its user"
    }' | if command -v c++filt >/dev/null; then c++filt; else cat; fi
