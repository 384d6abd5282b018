#!/usr/bin/env bash
# Installs what is missing, builds, and runs every suite: the unit tests
# (ctest), the page tests, the page in Chromium and the URL differential
# test (node), the concurrency
# tests under ThreadSanitizer, the unit tests built for Windows (under wine)
# and the end-to-end tests of the real program.
# Exits non-zero when any suite fails.
set -uo pipefail
cd "$(dirname "$0")/.."

# Runs a step and prints how long it took: the whole run has to stay well
# inside CI's time.
timed() {
  local start=$SECONDS status=0
  "$@" || status=$?
  echo "--- $((SECONDS - start)) s: $*"
  return "$status"
}

timed bash scripts/install-deps.sh || exit 1
timed bash scripts/build.sh || exit 1

failed=()
passed=0
suite() {
  local name=$1
  shift
  echo
  echo "=== $name"
  if timed "$@"; then passed=$((passed + 1)); else failed+=("$name"); fi
}

suite "unit tests" ctest --test-dir build --output-on-failure -j 2 --timeout 120
suite "page tests" node --test panel/test/
suite "panel in a browser" node --test tests/browser/
suite "url differential" env URL_PROBE=build/tests/url_probe node --test tests/url/
suite "update service" env UPDATE_PROBE=build/tests/update_probe node --test tests/update/
if [ -f scripts/tsan.sh ]; then
  suite "concurrency (ThreadSanitizer)" bash scripts/tsan.sh
fi
suite "fuzz targets (short run)" bash scripts/fuzz.sh
suite "windows unit tests (mingw-w64, wine)" bash scripts/test-windows.sh
timed bash scripts/build-next.sh || exit 1
suite "end-to-end" env QUIB_BIN_NEXT="$PWD/build-next/quib-companion" QUIB_BIN="$PWD/build/quib-companion" node --test --test-concurrency=1 tests/e2e/

# The release configuration (no test hooks, the real site origin) must
# build and pack into a Debian package too; nothing else runs it.
suite "release build and package" bash scripts/package.sh

echo
((${#failed[@]})) && echo "failed suites: ${failed[*]}"
echo "suites: $passed passed, ${#failed[@]} failed, $SECONDS s in all"
((${#failed[@]} == 0))
