#!/usr/bin/env bash
# Sets up, builds and runs every test, in the default build and in the sanitizer build, checks
# that the core builds and passes its tests with no JDK, SDL, GLES or FreeType to be found, then
# replays the fuzz corpus and fuzzes each target for a short time.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh
for preset in default asan; do
    cmake --preset "$preset"
    cmake --build --preset "$preset"
    ctest --preset "$preset"
done
scripts/core-check.sh
# The fuzz targets: the committed corpus, then 20 s of fuzzing each.
scripts/fuzz.sh 20
