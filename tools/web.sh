#!/usr/bin/env bash
# Builds the game for a web browser into build-web/site/, a folder to serve as static files.
# Installs what is missing first (tools/install-deps.sh web: emscripten, node, which runs the
# program that lists the levels for the page, CMake, make, Python and the Liberation fonts). The
# page's tests, tests/web/run.sh, install the browser they run in.
#
#   bash tools/web.sh            build the site
#   bash tools/web.sh --serve    build it, then serve it on http://127.0.0.1:8000/ until Ctrl+C
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$here/build-web"

bash "$here/tools/install-deps.sh" web

# Emscripten's JavaScript tools load their modules from Debian's node folder; a node that is not
# Debian's own does not look there by itself.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

emcmake cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j8 --target yulerunner_site
# What only the WebAssembly build has (the vector copy of the frame) is checked under node.
cmake --build "$build" -j8 --target yr_web_checks >/dev/null || {
  echo "tools/web.sh: the WebAssembly checks failed:" >&2
  cmake --build "$build" --target yr_web_checks >&2
  exit 1
}
echo "The site is in $build/site/"

if [[ "${1:-}" == "--serve" ]]; then
  echo "Serving it on http://127.0.0.1:8000/ (Ctrl+C stops)"
  cd "$build/site"
  exec python3 -m http.server 8000 --bind 127.0.0.1
fi
