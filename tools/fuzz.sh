#!/usr/bin/env bash
# Installs what is missing (tools/install-deps.sh fuzz server: the game's packages, the server's
# libraries and clang), builds the fuzz targets with clang's libFuzzer and runs each one: first
# every seed and every regression file once, then SECONDS of fuzzing (default 600). CI runs it
# with 60.
#
#   tools/fuzz.sh [SECONDS] [TARGET...]       targets: those in fuzz/targets.cmake (default all)
#
# The working corpus grows in build-fuzz/fuzz-corpus/<target>/ and is kept between runs, so a
# long run builds on earlier ones. A crash, sanitizer report, slow input (over 1 s) or input
# that needs over 64 MiB leaves its input in build-fuzz/fuzz-artifacts/<target>/ and fails the
# run; copy that file into fuzz/regressions/<target>/ so the test suite replays it for good.
# YR_FUZZ_BUILD moves the build directory; YR_FUZZ_JOBS sets the build's parallel jobs;
# YR_FUZZ_WORKERS the number of fuzzing processes in runs over ten minutes (default 1).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-600}"
if [[ $# -gt 0 ]]; then shift; fi
if [[ ! "$seconds" =~ ^[0-9]+$ ]]; then
  echo "usage: tools/fuzz.sh [SECONDS] [TARGET...]" >&2
  exit 2
fi
build="${YR_FUZZ_BUILD:-$here/build-fuzz}"
bash "$here/tools/install-deps.sh" fuzz server

# The target list lives in fuzz/targets.cmake, next to the CMake that builds them.
read -r -a all_targets < <(sed -n 's/^set(YR_FUZZ_TARGETS \(.*\))$/\1/p' "$here/fuzz/targets.cmake")
targets=("$@")
if ((${#targets[@]} == 0)); then targets=("${all_targets[@]}"); fi
for t in "${targets[@]}"; do
  if [[ ! " ${all_targets[*]} " =~ " $t " ]]; then
    echo "tools/fuzz.sh: unknown target '$t' (targets: ${all_targets[*]})" >&2
    exit 2
  fi
done

mkdir -p "$build"
if ! { cmake -S "$here" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
         -DYR_BUILD_FUZZ=ON -DYR_BUILD_TESTS=OFF &&
       cmake --build "$build" -j"${YR_FUZZ_JOBS:-$(nproc)}" --target fuzz_all; } >"$build/fuzz-build.log" 2>&1; then
  cat "$build/fuzz-build.log" >&2
  exit 1
fi

# A small quarantine and shallow allocation stacks keep a whole fuzzing process inside the
# 64 MiB each input is allowed; with the defaults (a 256 MiB quarantine) freed memory alone
# would pass it.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:quarantine_size_mb=1:malloc_context_size=8}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
limits=(-timeout=1 -rss_limit_mb=64 -malloc_limit_mb=64)

# Level files are read line by line, so a kilobyte already holds every kind of line many times
# over; longer inputs only make each run slower.
extra_options() {
  case "$1" in
    level | level_grammar) echo "-max_len=1024" ;;
    *) ;;
  esac
}

failed=()
for t in "${targets[@]}"; do
  binary="$build/fuzz/fuzz_$t"
  corpus="$build/fuzz-corpus/$t"
  artifacts="$build/fuzz-artifacts/$t"
  log="$build/fuzz-logs/$t.log"
  mkdir -p "$corpus" "$artifacts" "$(dirname "$log")"
  dict=()
  if [[ -f "$here/fuzz/dict/$t.dict" ]]; then dict=(-dict="$here/fuzz/dict/$t.dict"); fi
  read -r -a extra < <(extra_options "$t"; echo)

  # Every seed and regression once, as they are: a file here that fails is a known bug back.
  mapfile -t known < <(find "$here/fuzz/corpus/$t" "$here/fuzz/regressions/$t" -type f 2>/dev/null | sort)
  if ((${#known[@]})) && ! "$binary" "${limits[@]}" -artifact_prefix="$artifacts/" "${known[@]}" >"$log" 2>&1; then
    echo "fuzz $t: a seed or regression file fails; see $log"
    failed+=("$t")
    continue
  fi
  if ((seconds == 0)); then
    echo "fuzz $t: ${#known[@]} seed and regression files pass"
    continue
  fi
  # Runs longer than ten minutes fuzz in a chain of short-lived worker processes (one at a time,
  # or YR_FUZZ_WORKERS side by side): the sanitizers' and the fuzzer's own bookkeeping grow over
  # an hour, and in one long process that growth alone would reach the 64 MiB an input may use.
  # Every crash, time-out and out-of-memory still ends the run.
  mode=()
  if ((seconds > 600)); then
    mode=(-fork="${YR_FUZZ_WORKERS:-1}" -ignore_crashes=0 -ignore_timeouts=0 -ignore_ooms=0)
  fi
  # Paths are absolute: the level target works in a scratch directory of its own.
  if "$binary" "${limits[@]}" "${dict[@]}" "${extra[@]}" "${mode[@]}" -max_total_time="$seconds" \
      -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" "$here/fuzz/corpus/$t" >>"$log" 2>&1; then
    if ((${#mode[@]})); then
      runs="$(sed -n 's/^#\([0-9]*\): cov:.*/\1/p' "$log" | tail -1)"
      echo "fuzz $t: ${runs:-?} runs in ${seconds} s in worker processes, no report"
    else
      runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
      speed="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)"
      rss="$(sed -n 's/^stat::peak_rss_mb: *//p' "$log" | tail -1)"
      echo "fuzz $t: ${runs:-?} runs in ${seconds} s (${speed:-?}/s, peak ${rss:-?} MB), no report"
    fi
  else
    echo "fuzz $t: FAILED; the input is in $artifacts/ and the report in $log"
    grep -E "^(==[0-9]+==ERROR|SUMMARY)|runtime error" "$log" | head -5 || true
    failed+=("$t")
  fi
done

if ((${#failed[@]})); then
  echo "fuzzing found problems in: ${failed[*]}"
  exit 1
fi
