#!/usr/bin/env bash
# Installs what is missing (the game's packages and those of the tests, the browser build and its
# tests, and the fuzzers: tools/install-deps.sh), builds everything and runs every test.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc)"
bash "$here/tools/install-deps.sh" play test web browser fuzz server
export YR_NO_MESSAGE_BOX=1
# Tests play games to their end in the window as well; the score tables and settings they leave
# go to a folder of the run's own, never to the user's.
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
export XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config"

# Warnings are errors here: the release build is the one every change has to pass cleanly.
echo "== Release build and tests"
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=Release -DYR_BUILD_TESTS=ON -DYR_WERROR=ON >/dev/null
cmake --build "$here/build" -j"$jobs"
ctest --test-dir "$here/build" --output-on-failure -j"$jobs"

# The same game built for a web browser, and its page tested in a headless Chromium against
# the native game built above.
echo "== Browser build and tests"
bash "$here/tools/web.sh"
bash "$here/tests/web/run.sh" "$here/build-web/site" "$here/build/app/yulerunner"

# The whole suite again under the address and undefined-behaviour sanitizers: any report fails
# its test, and so does any leak at exit, SDL's, fontconfig's and FreeType's included. The one
# leak suppression is libdbus's global data, which only the last user of D-Bus in a process may
# free; the SDL layer builds it in (platform/sdl/SdlPlatform.cpp), so there is no suppression
# file to pass here. The Debian package is made and checked from the release build alone: a
# package of sanitizer-built programs is nothing anyone would ship.
echo "== Sanitizer build (address, undefined) and tests"
cmake -S "$here" -B "$here/build-asan" -DCMAKE_BUILD_TYPE=Debug -DYR_SANITIZE=ON -DYR_BUILD_TESTS=ON >/dev/null
cmake --build "$here/build-asan" -j"$jobs"
ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1" \
  UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  ctest --test-dir "$here/build-asan" --output-on-failure -j"$jobs" -E '^install\.deb$'

# Every seed and regression input through the libFuzzer builds, then a minute of fuzzing for
# each target (tools/fuzz.sh SECONDS fuzzes longer).
echo "== Fuzzing (a minute a target)"
bash "$here/tools/fuzz.sh" 60
