#!/usr/bin/env bash
# Builds the release configuration in build-release/ (the release preset of
# CMakePresets.json: the real site, no test hooks, no tests) and packs it as
# a Debian package: build-release/quib-companion_<version>_<arch>.deb.
# Install it with `sudo apt install ./build-release/quib-companion_*.deb`.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/compiler-cache.sh
. scripts/lib/configure.sh

configure build-release --preset release
ninja -C build-release
(cd build-release && cpack -G DEB)
