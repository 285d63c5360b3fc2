#!/usr/bin/env bash
# soundgen --verify fails on each way the committed sounds can drift from their recipes.
#   check_catches_changes.sh SOUNDGEN SOUNDS_DIR
set -euo pipefail
soundgen="$1" sounds="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

fresh() {
    rm -rf "$work/s"
    cp -r "$sounds" "$work/s"
}

fresh
"$soundgen" --verify "$work/s" >/dev/null || fail "an unchanged copy does not pass"

# One sample in the middle of the shot, changed by one step.
fresh
size=$(stat -c %s "$work/s/shot.wav")
offset=$(( (44 + size) / 2 & ~1 ))
byte=$(od -An -tu1 -j"$offset" -N1 "$work/s/shot.wav" | tr -d ' ')
printf "$(printf '\\%03o' $(( (byte + 1) % 256 )))" | dd of="$work/s/shot.wav" bs=1 seek="$offset" conv=notrunc status=none
if "$soundgen" --verify "$work/s" 2>"$work/err"; then fail "a changed sample passes"; fi
grep -q "differs .*shot.wav" "$work/err" || fail "a changed sample is reported as: $(cat "$work/err")"

fresh
rm "$work/s/miss.wav"
if "$soundgen" --verify "$work/s" 2>"$work/err"; then fail "a missing file passes"; fi
grep -q "missing .*miss.wav" "$work/err" || fail "a missing file is reported as: $(cat "$work/err")"

fresh
cp "$work/s/miss.wav" "$work/s/old_name.wav"
if "$soundgen" --verify "$work/s" 2>"$work/err"; then fail "a stray file passes"; fi
grep -q "no recipe makes .*old_name.wav" "$work/err" || fail "a stray file is reported as: $(cat "$work/err")"
echo "soundgen --verify catches a changed sample, a missing file and a stray file"
