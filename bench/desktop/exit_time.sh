#!/usr/bin/env bash
# The wall time of a scripted run of the desktop host on a one-line script (`frames 1`), nearly
# all of it the launch and the exit, over RUNS runs of each host given, taken in turn; prints
# each host's median and quartiles. SDL_VIDEODRIVER (default offscreen) and SDL_AUDIODRIVER
# (default dummy) choose SDL's drivers, e.g. SDL_AUDIODRIVER=alsa AUDIODEV=null for ALSA's null
# device. Usage: exit_time.sh [RUNS] [HOST...]   (default 40 runs of build/default's casebook)
set -euo pipefail
runs=${1:-40}
shift || true
hosts=("$@")
[ ${#hosts[@]} -gt 0 ] || hosts=(build/default/hosts/desktop/casebook)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
echo "frames 1" >"$out/one.sim"
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
for ((run = 0; run < runs; ++run)); do
    for k in "${!hosts[@]}"; do
        start=$(date +%s%N)
        "${hosts[$k]}" --script "$out/one.sim" --store "$out/store.$k" >/dev/null 2>&1
        echo $((($(date +%s%N) - start) / 1000)) >>"$out/times.$k"
    done
done
for k in "${!hosts[@]}"; do
    sort -n "$out/times.$k" | awk -v host="${hosts[$k]}" '
        { t[NR] = $1 / 1000 }
        END {
            printf "%s: median %.1f ms, quartiles %.1f-%.1f ms, %d runs\n", host,
                   t[int((NR + 1) / 2)], t[int((NR + 3) / 4)], t[int((3 * NR + 3) / 4)], NR
        }'
done
