#!/usr/bin/env bash
# Builds the default preset and runs every benchmark (see bench/README.md). Arguments go to
# casebook_bench, e.g. --benchmark_filter=build.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset default >/dev/null
cmake --build --preset default
bench=build/default/bench
"$bench/casebook_bench" "$@"
# The peak memory needs a process that has run nothing but the play-through.
"$bench/casebook-playthrough"
# The desktop backend's benchmarks, where they are built.
for b in "$bench"/desktop/*bench*; do
    if [ -f "$b" ] && [ -x "$b" ]; then "$b"; fi
done
# The desktop host's peak memory, scripted on the offscreen driver.
if [ -x "$bench/desktop/casebook-desktop-memory" ]; then "$bench/desktop/casebook-desktop-memory"; fi
# The desktop host's frames a second and CPU time on a display that does not pace them.
if [ -x "$bench/desktop/casebook-desktop-frames" ] && command -v xvfb-run >/dev/null; then
    xvfb-run -a -s "-screen 0 1280x1024x24" "$bench/desktop/casebook-desktop-frames"
fi
# The instructions of the frame against SDL_Renderer's, where valgrind is installed.
if command -v valgrind >/dev/null && [ -x "$bench/desktop/casebook_desktop_reference_bench" ]; then
    bench/desktop/frame_instructions.sh build/default
fi
