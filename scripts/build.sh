#!/usr/bin/env bash
# Builds the demo and test build in build/ (the demo preset of
# CMakePresets.json): the program talks to the local demo site
# (https://127.0.0.1:8743, or $QUIB_DEMO_PORT) and trusts its certificate, checks updates against a throw-away key pair made here
# (build/update-key/; the release key never enters the repository), and the
# end-to-end control channel is compiled in.
#
# Arguments name the targets to build (default: all of them, tests and
# benchmarks included); `scripts/build.sh quib-companion` builds the program
# and its page only. QUIB_BUILD_TESTS=OFF leaves the tests out of the build
# folder's configuration, so it needs none of the test packages
# (scripts/run.sh does that).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/compiler-cache.sh
. scripts/lib/configure.sh

bash scripts/make-cert.sh build/demo-cert >/dev/null
bash scripts/make-update-key.sh build/update-key >/dev/null
# What is set here overrides the preset (port 8743, tests built).
configure build --preset demo \
  ${QUIB_DEMO_PORT:+"-DQUIB_SITE_ORIGIN=https://127.0.0.1:$QUIB_DEMO_PORT"} \
  ${QUIB_BUILD_TESTS:+"-DQUIB_BUILD_TESTS=$QUIB_BUILD_TESTS"}
ninja -C build -j "$(nproc)" "$@"
