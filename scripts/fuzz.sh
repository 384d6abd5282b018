#!/usr/bin/env bash
# Builds the fuzz targets (libFuzzer, AddressSanitizer, UndefinedBehavior-
# Sanitizer; clang 16 from Debian) in build-fuzz/ (the fuzz preset of
# tests/fuzz/CMakePresets.json, a project of its own) and runs each one from its
# seed corpus in tests/fuzz/corpus/<target>/.
#
#   bash scripts/fuzz.sh                 a short run: QUIB_FUZZ_RUNS inputs each (default 4000)
#   QUIB_FUZZ_SECONDS=600 bash scripts/fuzz.sh [target...]   a longer run, that long per target
#
# New inputs that reach new code go to build-fuzz/corpus/<target>/, never
# into the repository; a crash is saved as build-fuzz/crash-<target>-*.
# Exits non-zero when a target crashes or breaks one of its checks.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/compiler-cache.sh
. scripts/lib/configure.sh

build=${QUIB_FUZZ_BUILD:-build-fuzz}
targets=("$@")
((${#targets[@]})) || targets=(settings bridge notes url)

configure "$build" -S tests/fuzz --preset fuzz \
  ${QUIB_FUZZ_CXX:+"-DCMAKE_CXX_COMPILER=$QUIB_FUZZ_CXX"}
ninja -C "$build" -j 2 "${targets[@]/#/fuzz_}"

if [ -n "${QUIB_FUZZ_SECONDS:-}" ]; then
  limit=(-max_total_time="$QUIB_FUZZ_SECONDS")
else
  limit=(-runs="${QUIB_FUZZ_RUNS:-4000}")
fi

for target in "${targets[@]}"; do
  echo "--- fuzz_$target"
  work="$build/corpus/$target"
  mkdir -p "$work"
  log="$build/fuzz_$target.log"
  status=0
  # The first folder takes new inputs; the seeds are only read.
  "$build/fuzz_$target" "${limit[@]}" -seed=1 -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/crash-$target-" \
    "$work" "tests/fuzz/corpus/$target" >"$log" 2>&1 || status=$?
  grep -E '^(#[0-9]+ +DONE|stat::number_of_executed_units)' "$log" || true
  if [ "$status" -ne 0 ]; then
    grep -E 'ERROR|SUMMARY|check failed|Test unit written' "$log" || tail -20 "$log"
    echo "fuzz_$target failed (status $status); whole output in $log"
    exit 1
  fi
done
