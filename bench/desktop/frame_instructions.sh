#!/usr/bin/env bash
# Counts the instructions of case 1's busiest frame drawn by the renderer and by SDL_Renderer
# (casebook_desktop_reference_bench --frames N) with callgrind, Mesa's software GL on the calling
# thread (LP_NUM_THREADS=0), and prints the ratio. Usage: frame_instructions.sh [BUILD] [FRAMES]
set -euo pipefail
build=${1:-build/default}
frames=${2:-20}
bench="$build/bench/desktop/casebook_desktop_reference_bench"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LP_NUM_THREADS=0 \
    valgrind --tool=callgrind --callgrind-out-file="$out/callgrind.out" \
    --collect-atstart=no --toggle-collect='casebook_draw_frames_*' "$bench" --frames "$frames" \
    >"$out/log" 2>&1 || { cat "$out/log"; exit 1; }
grep "busiest" "$out/log" || true
callgrind_annotate --inclusive=yes "$out/callgrind.out" 2>/dev/null |
    awk -v frames="$frames" '
        /casebook_draw_frames_casebook/ && !ours { gsub(",", "", $1); ours = $1 }
        /casebook_draw_frames_reference/ && !theirs { gsub(",", "", $1); theirs = $1 }
        END {
            if (!ours || !theirs) { print "no counts found"; exit 1 }
            printf "instructions a frame: casebook %.0f, SDL_Renderer %.0f, ratio %.3f\n",
                   ours / frames, theirs / frames, ours / theirs
        }'
