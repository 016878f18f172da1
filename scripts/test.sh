#!/usr/bin/env bash
# Sets up, builds and runs every test, in the default build and in the sanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh
for preset in default asan; do
    cmake --preset "$preset"
    cmake --build --preset "$preset"
    ctest --preset "$preset"
done
