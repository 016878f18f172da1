#!/usr/bin/env bash
# Builds and tests the core preset where the desktop, GLES2, media and Android parts' packages
# cannot be found: pkg-config sees only the .pc files the core needs and CMake finds no JDK, so
# any of those parts reached from the core fails the configure or the build.
set -euo pipefail
cd "$(dirname "$0")/.."
pcdir=$(mktemp -d)
trap 'rm -rf "$pcdir"' EXIT
for module in tinyxml2 libpng zlib; do
    cp "$(pkg-config --variable pcfiledir "$module")/$module.pc" "$pcdir/"
done
PKG_CONFIG_LIBDIR="$pcdir" cmake --preset core --fresh \
    -DCMAKE_DISABLE_FIND_PACKAGE_JNI=ON -DCMAKE_DISABLE_FIND_PACKAGE_Java=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_SDL2=ON -DCMAKE_DISABLE_FIND_PACKAGE_Freetype=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_OpenGL=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
cmake --build --preset core
ctest --preset core
