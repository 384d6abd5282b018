#!/usr/bin/env bash
# Builds the demo and test build in build/: the program talks to the local
# demo site (https://127.0.0.1:8743, or $QUIB_DEMO_PORT) and trusts its
# certificate, checks updates against a throw-away key pair made here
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

DEMO_PORT=${QUIB_DEMO_PORT:-8743}
bash scripts/make-cert.sh build/demo-cert >/dev/null
bash scripts/make-update-key.sh build/update-key >/dev/null
options=(
  -G Ninja
  -DCMAKE_BUILD_TYPE=RelWithDebInfo
  -DQUIB_SITE_ORIGIN="https://127.0.0.1:${DEMO_PORT}"
  -DQUIB_TRUSTED_CERT="$PWD/build/demo-cert/cert.pem"
  -DQUIB_UPDATE_PUBKEY_FILE="$PWD/build/update-key/update.pub"
  -DQUIB_E2E_HOOKS=ON
  -DQUIB_BUILD_TESTS="${QUIB_BUILD_TESTS:-ON}"
)
# CMake runs only for a new build or other options; after that ninja runs it
# by itself whenever a CMakeLists.txt changes.
stamp=build/.configured-with
if [ ! -f build/build.ninja ] || [ "$(cat "$stamp" 2>/dev/null)" != "${options[*]}" ]; then
  cmake -S . -B build "${options[@]}" >/dev/null
  printf '%s' "${options[*]}" >"$stamp"
fi
ninja -C build -j "$(nproc)" "$@"
