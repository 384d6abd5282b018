#!/usr/bin/env bash
# Cross-builds the portable logic and its unit tests for 64-bit Windows with
# mingw-w64 (the windows preset of CMakePresets.json, with
# cmake/mingw-w64.cmake) in build-windows/ and runs each test
# program under wine64, in a wine prefix made afresh once per run under the
# build folder. Prints one line per program and a summary; exits non-zero
# when the build or any test fails. Skips with one line, and success, only
# where the cross tools are not installed (scripts/install-deps.sh installs
# them wherever Debian's packages can be had).
set -uo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/compiler-cache.sh
. scripts/lib/configure.sh

build=${QUIB_WINDOWS_BUILD:-build-windows}
compiler=x86_64-w64-mingw32-g++-posix

skip() {
  echo "windows unit tests skipped: $1"
  exit 0
}
command -v "$compiler" >/dev/null || skip "$compiler not found (package g++-mingw-w64-x86-64-posix)"
if command -v wine64 >/dev/null; then
  wine=(wine64)
elif [ -x /usr/lib/wine/wine64 ]; then
  wine=(/usr/lib/wine/wine64)
else
  skip "wine64 not found (packages wine64 and wine)"
fi
command -v wineserver >/dev/null || skip "wineserver not found (package wine)"

# The tests need no speed: the preset's -O1 without debug information builds
# in half the time of a release build. (At -O0 mingw's static libstdc++ and
# GCC 12 both define type_info's operator==, and the link fails.) Its unity
# build halves that again; the Linux build keeps compiling each file on its
# own.
configure "$build" --preset windows || exit 1
ninja -C "$build" -j "${QUIB_WINDOWS_JOBS:-2}" || exit 1

mapfile -t programs < <(find "$build/tests" -name 'unit_*.exe' | sort)
if ((${#programs[@]} == 0)); then
  echo "no test programs in $build/tests"
  exit 1
fi

# No debug channels, no Mono or Gecko installers, no display needed.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml=" GTEST_COLOR=no
export WINEPREFIX="$(realpath "$build")/wine-prefix"
rm -rf "$WINEPREFIX"
started=$SECONDS
"${wine[@]}" wineboot --init >/dev/null 2>&1
# wineboot returns while the prefix's services still start; a test started
# then was seen to hang with two service managers running. Wait until the
# prefix's server has nothing left to run.
wineserver -w
echo "wine prefix ready in $((SECONDS - started)) s"
# The wine server of this prefix goes when the run ends, whatever happens.
trap 'wineserver -k >/dev/null 2>&1' EXIT

logs="$build/test-logs"
mkdir -p "$logs"
failed=()
total_passed=0
total_skipped=0
# Each program runs in about a second; one that takes minutes hangs.
timeout_s=${QUIB_WINDOWS_TEST_TIMEOUT:-120}
run_program() {
  timeout "$timeout_s" "${wine[@]}" "$1" 2>&1 | tr -d '\r' >"$2"
  return "${PIPESTATUS[0]}"
}
# The number in gtest's closing line "[  <word>  ] N test(s)", 0 without one.
count() { sed -n "s/^\[  *$1  *\] \([0-9]*\) tests\{0,1\}[.,].*/\1/p" "$2" | head -n 1; }
for program in "${programs[@]}"; do
  name=$(basename "$program" .exe)
  log="$logs/$name.log"
  started=$SECONDS
  run_program "$program" "$log"
  status=$?
  if ((status == 124)); then
    # Under wine a test program was seen, rarely, to hang before its first
    # test with the prefix's services half started; a second start in a
    # restarted wine server ran it in a second. A real hang hangs twice.
    echo "$name: no answer in ${timeout_s} s, started once more in a fresh wine server"
    wineserver -k >/dev/null 2>&1
    wineserver -w
    run_program "$program" "$log"
    status=$?
  fi
  # A program that crashed under wine can still exit 0 (wine's own crash
  # handler ends it): without gtest's closing line it did not pass.
  if ((status == 0)) && ! grep -q '^\[  PASSED  \]' "$log"; then
    echo "$name: ended without its closing line"
    status=1
  fi
  passed=$(count PASSED "$log")
  skipped=$(count SKIPPED "$log")
  passed=${passed:-0}
  skipped=${skipped:-0}
  total_passed=$((total_passed + passed))
  total_skipped=$((total_skipped + skipped))
  if ((status != 0)); then
    failed+=("$name")
    cat "$log"
    echo "$name: FAILED (exit $status; log $log)"
  else
    echo "$name: $passed passed, $skipped skipped ($((SECONDS - started)) s)"
  fi
done

echo "windows unit tests: ${#programs[@]} programs, $total_passed tests passed," \
  "$total_skipped skipped, ${#failed[@]} programs failed"
((${#failed[@]})) && echo "failed: ${failed[*]}"
((${#failed[@]} == 0))
