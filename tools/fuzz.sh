#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer and runs each for a bounded time (FUZZ_SECONDS, 60 by
# default). A crash is left in build-fuzz/crashes/; copy it into tests/fuzz_regressions/<target>/ so
# that the suite replays it.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
  -DVANTELOR_FUZZ=ON -DVANTELOR_BUILD_UI=OFF -DVANTELOR_BUILD_TESTS=OFF -DVANTELOR_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$(nproc)" >/dev/null
mkdir -p build-fuzz/crashes
status=0
run_target() {
  local target=$1; shift
  [ -x "build-fuzz/fuzz/$target" ] || return 0
  local corpus="build-fuzz/corpus/$target"
  mkdir -p "$corpus"
  echo "fuzzing $target for ${seconds}s"
  "build-fuzz/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="build-fuzz/crashes/$target-" "$corpus" "$@" 2>"build-fuzz/$target.log" || {
    echo "$target found a crash: see build-fuzz/$target.log and build-fuzz/crashes/" >&2
    status=1
  }
  # A target keeps its inputs in memory or removes them: nothing of it may stay behind.
  local left
  left=$(find /dev/shm /tmp -maxdepth 1 -name "vantelor_*fuzz*" -newer "build-fuzz/fuzz/$target" 2>/dev/null || true)
  if [ -n "$left" ]; then
    echo "$target left files behind: $left" >&2
    status=1
  fi
}
bmp_seeds=()
for d in ../shared/bmpsuite/g ../shared/bmpsuite/q ../shared/bmpsuite/b samples/film tests/fuzz_regressions/bmp; do
  [ -d "$d" ] && bmp_seeds+=("$d")
done
run_target bmp_decoder_fuzz "${bmp_seeds[@]}"
run_target int_text_fuzz tests/fuzz_regressions/int_text
run_target ser_file_fuzz tests/fuzz_regressions/ser
run_target avi_file_fuzz tests/fuzz_regressions/avi
run_target reg_file_fuzz tests/fuzz_regressions/reg_file
exit $status
