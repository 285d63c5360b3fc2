#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc)"
bash "$here/tools/install-deps.sh"
export YR_NO_MESSAGE_BOX=1

echo "== Release build and tests"
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=Release -DYR_BUILD_TESTS=ON >/dev/null
cmake --build "$here/build" -j"$jobs"
ctest --test-dir "$here/build" --output-on-failure -j"$jobs"
