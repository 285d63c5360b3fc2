#!/usr/bin/env bash
# Installs the Debian 12 packages one or more kinds of work need, and nothing else: a player
# should not wait for a browser and a compiler toolchain for the web before seeing the game.
# Safe to run again: it only asks apt for what is missing.
#
#   tools/install-deps.sh GROUP...          install the groups' packages (no GROUP: every group)
#   tools/install-deps.sh --list GROUP...   print the groups' packages, one a line; install nothing
#
# The groups, and the scripts that ask for them:
#   play     build the game and play it (tools/play.sh)
#   test     the test suite: GoogleTest, Python, the X server tests' tools, the package checks
#   fuzz     the libFuzzer builds (tools/fuzz.sh)
#   web      the browser build (tools/web.sh)
#   browser  a headless Chromium for the page's tests and measurements (tests/web/run.sh)
#   bench    the benchmarks (bench/run.sh)
#   server   the leaderboard server (yulerunner-server) and its tests against SQLite and PostgreSQL
# test, fuzz, bench and server come with play, as they build the game. tools/test.sh runs all but the
# benchmarks and asks for those groups at once.
# Each group below is read by its name, group_NAME.
# shellcheck disable=SC2034
set -euo pipefail

# The game's configure and build: the compiler, CMake (whose fontconfig search asks pkg-config),
# and the libraries the desktop build links (SDL2 and SDL2_ttf, fontconfig, X11 for the SDL
# layer; libpng for artgen, which draws the icons). The game draws its text in Liberation Sans.
# --submit talks to a leaderboard server with cpp-httplib and writes its JSON with nlohmann's
# library. With the tests off, configuring needs no Python.
group_play=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-ttf-dev libfontconfig-dev libx11-dev libpng-dev
  libcpp-httplib-dev nlohmann-json3-dev
  fonts-liberation
)
# GoogleTest; nlohmann's JSON library, the strict parser the tests read the page's level list
# with; Python for the include-floor check, the golden replays and the browser tests;
# Xvfb (xvfb-run needs xauth, which apt only recommends), a window manager, xdotool, xprop and
# xwininfo, and ImageMagick's import and compare for the window tests; the install tests'
# validators, the Debian package's tools (dpkg-shlibdeps; CPack reads the binary with file), and
# man for the manual page.
group_test=(
  libgtest-dev libgmock-dev nlohmann-json3-dev python3
  xvfb xauth openbox xdotool x11-utils imagemagick
  desktop-file-utils appstream lintian dpkg-dev file man-db
)
# clang's libFuzzer and sanitizer runtimes.
group_fuzz=(clang libclang-rt-14-dev)
# Emscripten runs on Python and Node (it brings both); Node also runs the build's own program that
# lists the levels for the page; the page bundles Liberation Sans, cut down by fontTools' subsetter
# to the characters the game can draw; the levels' pictures travel as lossless WebP (cwebp packs
# them, dwebp proves them whole); terser shortens the module's loader and binaryen's wasm-opt
# finishes the module; CMake drives make; --serve serves the site with Python.
group_web=(cmake make python3 emscripten nodejs fonts-liberation fonttools python3-fonttools webp terser binaryen)
group_browser=(chromium python3)
# Google Benchmark; the window runs on Xvfb; the table is written by Python.
group_bench=(libbenchmark-dev xvfb python3)
# The leaderboard server: HTTP, JSON, SQLite, and libpq with a PostgreSQL 15 whose initdb and
# pg_ctl the tests start a cluster of their own with.
group_server=(libcpp-httplib-dev nlohmann-json3-dev libsqlite3-dev libpq-dev postgresql-15)

all_groups=(play test fuzz web browser bench server)

usage() {
  echo "usage: tools/install-deps.sh [--list] [GROUP...]   groups: ${all_groups[*]}" >&2
  exit 2
}

list=0
if [[ "${1:-}" == "--list" ]]; then
  list=1
  shift
fi
groups=("$@")
if ((${#groups[@]} == 0)); then groups=("${all_groups[@]}"); fi

packages=()
for g in "${groups[@]}"; do
  [[ " ${all_groups[*]} " == *" $g "* ]] || { echo "tools/install-deps.sh: unknown group '$g'" >&2; usage; }
  case "$g" in
    web | browser | play) ;;
    *) packages+=("${group_play[@]}") ;;
  esac
  declare -n group="group_$g"
  packages+=("${group[@]}")
  unset -n group
done
mapfile -t packages < <(printf '%s\n' "${packages[@]}" | awk '!seen[$0]++')

if ((list)); then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
