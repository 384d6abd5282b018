#!/usr/bin/env bash
# Builds the release configuration in build-release/ (the real site, no test
# hooks, no tests) and packs it as a Debian package:
# build-release/quib-companion_<version>_<arch>.deb. Install it with
# `sudo apt install ./build-release/quib-companion_*.deb`.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/compiler-cache.sh

cmake -S . -B build-release -G Ninja \
  -DCMAKE_BUILD_TYPE=Release \
  -DQUIB_BUILD_TESTS=OFF >/dev/null
ninja -C build-release
(cd build-release && cpack -G DEB)
