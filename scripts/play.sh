#!/usr/bin/env bash
# Sets up, builds and runs the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh
cmake --preset default >/dev/null
cmake --build --preset default
echo "No desktop window in this build yet: running the headless simulator on scripts/demo.sim."
exec build/default/hosts/sim/casebook-sim scripts/demo.sim
