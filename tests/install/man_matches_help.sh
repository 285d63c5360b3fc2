#!/usr/bin/env bash
# The manual page and --help list the same options.
# usage: man_matches_help.sh PATH/TO/yulerunner PATH/TO/yulerunner.6
set -euo pipefail
game="$1"
page="$2"

# Long options as they are written: "--name"; in the page a dash is written "\-".
help_options="$("$game" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u)"
page_options="$(sed 's/\\-/-/g' "$page" | grep -oE -- '--[a-z][a-z-]*' | sort -u)"
[[ -n "$help_options" ]] || { echo "FAIL: --help lists no options"; exit 1; }

if [[ "$help_options" != "$page_options" ]]; then
    echo "FAIL: the manual page and --help list different options"
    diff <(echo "$help_options") <(echo "$page_options") | sed 's/^</  only in --help:/; s/^>/  only in the page:/' | grep only || true
    exit 1
fi
echo "both list: $(echo $help_options)"
