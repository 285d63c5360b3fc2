#!/usr/bin/env bash
# A player's first run (tools/play.sh) installs only what building and playing need: the play
# group of tools/install-deps.sh names none of the heavy packages that only the tests, the
# fuzzers, the benchmarks or the browser build need. With --closure, every name in every group
# must also be a package apt knows, and none of the packages the play group pulls in as apt
# installs it (Depends and Pre-Depends, no recommends) may be heavy either; a machine where apt
# knows none of the names (no package lists) skips that part with exit status 77.
#
# usage: play_packages.sh PATH/TO/install-deps.sh [--closure]
set -euo pipefail
deps="$1"
closure="${2:-}"
fail() { echo "FAIL: $*"; exit 1; }

# The heavy ones: the browser build's toolchain and browser, clang for the fuzzers, the test and
# benchmark libraries, the package checker.
heavy='^(emscripten|binaryen|chromium(-.*)?|nodejs|node-.*|clang(-[0-9]+)?|libclang.*|llvm(-.*)?|lld(-.*)?|lintian|googletest|libgtest-dev|libgmock-dev|libbenchmark-dev)$'

mapfile -t play < <(bash "$deps" --list play)
mapfile -t every < <(bash "$deps" --list)
((${#play[@]})) || fail "the play group is empty"

# The pattern has to find something in the groups that need those packages, or it checks nothing.
for wanted in emscripten chromium clang libclang-rt-14-dev lintian libgtest-dev libbenchmark-dev; do
  [[ " ${every[*]} " == *" $wanted "* ]] || fail "no group installs $wanted any more; update this test"
  grep -qE "$heavy" <<<"$wanted" || fail "the pattern misses $wanted"
done

found="$(printf '%s\n' "${play[@]}" | grep -E "$heavy" || true)"
[[ -z "$found" ]] || fail "the play group names $(tr '\n' ' ' <<<"$found")"
echo "the play group (${play[*]}) names none of the heavy packages"

if [[ "$closure" != "--closure" ]]; then exit 0; fi

# One apt-cache call for every name: each one takes a second or more.
declare -A installable=()
while read -r name; do installable[$name]=1; done < <(apt-cache policy "${every[@]}" 2>/dev/null |
  awk '/^[^ ].*:$/ { name = substr($0, 1, length($0) - 1) } /^  Candidate: / && $2 != "(none)" { print name }')
unknown=()
for p in "${every[@]}"; do [[ -n "${installable[$p]:-}" ]] || unknown+=("$p"); done
if ((${#unknown[@]} == ${#every[@]})); then
  echo "apt knows none of the packages (no package lists: apt-get update); skipped"
  exit 77
fi
((${#unknown[@]} == 0)) || fail "apt knows no package named ${unknown[*]}"

# Every package a list's names bring in through Depends and Pre-Depends, alternatives included.
pulled_in() {
  apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
      --no-replaces --no-enhances "$@" | sed -n 's/^<\{0,1\}\([^ <>]*\)>\{0,1\}$/\1/p' | sort -u
}
# Here too the pattern must find what the browser build brings in, or the closure is not read.
[[ " $(pulled_in emscripten | tr '\n' ' ') " == *" nodejs "* ]] || fail "the closure of emscripten lacks nodejs; the check cannot see"
found="$(pulled_in "${play[@]}" | grep -E "$heavy" || true)"
[[ -z "$found" ]] || fail "installing the play group brings in $(tr '\n' ' ' <<<"$found")"
echo "installing the play group brings in $(pulled_in "${play[@]}" | wc -l) packages, none of them heavy"
