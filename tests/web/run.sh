#!/usr/bin/env bash
# The browser tests: the built site in a headless Chromium, checked against the native game.
#
# usage: tests/web/run.sh SITE_DIR NATIVE_GAME [unittest arguments, e.g. web_test.PageTest]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
if (($# < 2)); then
  echo "usage: $0 SITE_DIR NATIVE_GAME [tests]" >&2
  exit 2
fi
export YR_WEB_SITE="$(realpath "$1")"
export YR_NATIVE_GAME="$(realpath "$2")"
shift 2
# The browser (tools/install-deps.sh browser); the site and the native game come built.
bash "$here/../../tools/install-deps.sh" browser
cd "$here"
# With no tests named, every module: the page, and its leaderboard panel.
if (($# == 0)); then set -- web_test leaderboard_test; fi
exec python3 -m unittest -v "$@"
