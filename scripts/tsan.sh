#!/usr/bin/env bash
# Builds the shell's and the platform layer's unit tests with
# ThreadSanitizer in a build folder of their own and runs the concurrency
# tests: commands racing the notifier thread, clearing racing a pass, calls
# handed to the main thread from other threads, the task pool. Exits non-zero
# when a test fails or the sanitizer reports a race.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/compiler-cache.sh
. scripts/lib/configure.sh

build=${QUIB_TSAN_BUILD:-build-tsan}

# The tsan preset is a unity build: these sources build once here and take
# half the time; the main build compiles each file on its own.
configure "$build" --preset tsan
ninja -C "$build" -j 2 unit_shell unit_platform

# A report ends the run at once with the sanitizer's failure status.
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}" \
  "$build/tests/unit_shell" --gtest_filter='*Concurren*'
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}" \
  "$build/tests/unit/platform/unit_platform"
