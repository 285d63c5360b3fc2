#!/usr/bin/env bash
# The Debian package: built with cpack from the build tree, its dependencies computed, its
# contents in Debian's places, lintian without errors, and the game unpacked into a scratch root
# and run from / like an installed one.
# usage: install_deb.sh PATH/TO/cpack BUILD_DIR VERSION
set -euo pipefail
cpack="$1"
build="$2"
version="$3"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

(cd "$build" && "$cpack" -G DEB -B "$work/pkg" --config "$build/CPackConfig.cmake") >"$work/cpack.log" 2>&1 \
    || { cat "$work/cpack.log"; fail "cpack -G DEB failed"; }
deb="$work/pkg/yulerunner_${version}_amd64.deb"
[[ -f "$deb" ]] || fail "no $(basename "$deb"); cpack made: $(ls "$work/pkg")"

depends="$(dpkg-deb -f "$deb" Depends)"
echo "Depends: $depends"
for needed in libc6 libsdl2-2.0-0 libsdl2-ttf-2.0-0 libfontconfig1 libcpp-httplib0.11 fonts-liberation; do
    [[ ",$depends," == *", $needed"* || ",$depends," == *",$needed"* ]] || fail "the package does not depend on $needed"
done
[[ "$(dpkg-deb -f "$deb" Section)" == games ]] || fail "the package is not in section games"

dpkg-deb -c "$deb" | awk '{print $6}' >"$work/contents"
for path in ./usr/games/yulerunner ./usr/share/yulerunner/Map.map ./usr/share/man/man6/yulerunner.6.gz \
    ./usr/share/doc/yulerunner/copyright ./usr/share/doc/yulerunner/changelog.gz; do
    grep -qx "$path" "$work/contents" || fail "the package lacks $path"
done
! grep -q '^./usr/bin/' "$work/contents" || fail "the package still has a usr/bin: $(grep '^./usr/bin/' "$work/contents")"

lintian --fail-on error --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || lintian_status=$?
echo "lintian:"
sed 's/^/  /' "$work/lintian.log"
[[ ${lintian_status:-0} -eq 0 ]] || fail "lintian reports errors"

root="$work/root"
dpkg-deb -x "$deb" "$root"
source "$here/desktop_files.sh"
check_desktop_files "$root/usr" "$root/usr/share/man/man6/yulerunner.6.gz"
source "$here/run_installed.sh"
run_installed "$root/usr/games/yulerunner" "$root/usr/share/yulerunner" "$work"
echo "the package installs and runs from /"
