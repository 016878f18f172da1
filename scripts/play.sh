#!/usr/bin/env bash
# Sets up, builds and starts the game in a window. Without a display it runs the headless
# simulator on scripts/demo.sim instead.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh
cmake --preset default >/dev/null
cmake --build --preset default
status=0
build/default/hosts/desktop/casebook "$@" || status=$?
# 3: no display to open a window on (casebook has said so).
[ "$status" -eq 3 ] || exit "$status"
echo "Running the headless simulator on scripts/demo.sim instead."
exec build/default/hosts/sim/casebook-sim scripts/demo.sim
