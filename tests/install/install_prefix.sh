#!/usr/bin/env bash
# The game installed with cmake --install under a fresh prefix: the files a desktop expects, each
# valid, and the installed game run from / (no build tree, no data in the current folder) before
# and after the whole prefix is moved elsewhere.
# usage: install_prefix.sh PATH/TO/cmake BUILD_DIR
set -euo pipefail
cmake="$1"
build="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

prefix="$work/prefix"
"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; fail "cmake --install failed"; }

[[ -x "$prefix/bin/yulerunner" ]] || fail "no executable in bin"
source "$here/desktop_files.sh"
check_desktop_files "$prefix" "$prefix/share/man/man6/yulerunner.6"

source "$here/run_installed.sh"
run_installed "$prefix/bin/yulerunner" "$prefix/share/yulerunner" "$work"

# Moved as a whole, the game still finds its data beside it, in ../share/yulerunner.
mv "$prefix" "$work/moved"
run_installed "$work/moved/bin/yulerunner" "$work/moved/share/yulerunner" "$work"
echo "installed under a prefix, moved, and run from / both times"
