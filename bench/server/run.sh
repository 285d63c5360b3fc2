#!/usr/bin/env bash
# Builds the game, the server and the load tool (Release) and measures the leaderboard server:
# bench/server/run.py says what and how. Everything listens on 127.0.0.1 and stops by itself.
#
#   bench/server/run.sh [--write] [--pg] [--runs K] [--seconds S]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${YR_BENCH_BUILD:-$here/build-bench}"
bash "$here/tools/install-deps.sh" bench server
echo "== Building (Release) in $build"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DYR_BUILD_BENCH=ON -DYR_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(( $(nproc) < 8 ? $(nproc) : 8 ))" --target yulerunner yulerunner-server yr_server_load >/dev/null
exec python3 "$here/bench/server/run.py" --build "$build" "$@"
