#!/usr/bin/env bash
# Installs what building and playing need (tools/install-deps.sh play: the compiler, CMake, SDL2,
# SDL2_ttf, fontconfig, libpng and the Liberation fonts), builds the game and starts it from its
# own directory.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$here/tools/install-deps.sh" play
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=Release -DYR_BUILD_TESTS=OFF >/dev/null
cmake --build "$here/build" -j"$(nproc)" --target yulerunner
cd "$here/build/app"
exec ./yulerunner "$@"
