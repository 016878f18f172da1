#!/usr/bin/env bash
# Counts the instructions of each frame of casebook_desktop_reference_bench (case 1's busiest
# frame and a frame of the fade into case 2's puzzle) drawn by the renderer and by SDL_Renderer,
# with callgrind, Mesa's software GL on the calling thread (LP_NUM_THREADS=0), and prints their
# ratios.
# Usage: frame_instructions.sh [BUILD] [FRAMES]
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
grep "pixels differ" "$out/log" || true
callgrind_annotate --inclusive=yes "$out/callgrind.out" 2>/dev/null |
    awk -v frames="$frames" '
        match($0, /casebook_draw_frames_[a-z]+_[a-z]+/) {
            name = substr($0, RSTART + 21, RLENGTH - 21)
            if (!(name in count)) { gsub(",", "", $1); count[name] = $1 }
        }
        END {
            found = 0
            for (n = 1; n <= 2; ++n) {
                frame = n == 1 ? "busiest" : "fade"
                ours = count[frame "_casebook"]; theirs = count[frame "_reference"]
                if (!ours || !theirs) continue
                found = 1
                printf "%s frame, instructions: casebook %.0f, SDL_Renderer %.0f, ratio %.3f\n",
                       frame, ours / frames, theirs / frames, ours / theirs
            }
            if (!found) { print "no counts found"; exit 1 }
        }'
