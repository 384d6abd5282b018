#!/usr/bin/env bash
# Builds the program once more as version 0.1.1 (or $QUIB_NEXT_VERSION) in
# build-next/ (the next preset of CMakePresets.json), with the same site,
# certificate and update key as build/: the release that the end-to-end
# update test installs over build/'s 0.1.0. Only the executable is built;
# ccache shares everything but the version.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/compiler-cache.sh
. scripts/lib/configure.sh

bash scripts/make-cert.sh build/demo-cert >/dev/null
bash scripts/make-update-key.sh build/update-key >/dev/null
configure build-next --preset next \
  ${QUIB_DEMO_PORT:+"-DQUIB_SITE_ORIGIN=https://127.0.0.1:$QUIB_DEMO_PORT"} \
  ${QUIB_NEXT_VERSION:+"-DQUIB_VERSION=$QUIB_NEXT_VERSION"}
ninja -C build-next -j "$(nproc)" quib-companion
