#!/usr/bin/env bash
# Builds the program once more as version 0.1.1 (or $QUIB_NEXT_VERSION) in
# build-next/, with the same site, certificate and update key as build/:
# the release that the end-to-end update test installs over build/'s 0.1.0.
# Only the executable is built; ccache shares everything but the version.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/compiler-cache.sh

DEMO_PORT=${QUIB_DEMO_PORT:-8743}
VERSION=${QUIB_NEXT_VERSION:-0.1.1}
bash scripts/make-cert.sh build/demo-cert >/dev/null
bash scripts/make-update-key.sh build/update-key >/dev/null
cmake -S . -B build-next -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUIB_SITE_ORIGIN="https://127.0.0.1:${DEMO_PORT}" \
  -DQUIB_TRUSTED_CERT="$PWD/build/demo-cert/cert.pem" \
  -DQUIB_UPDATE_PUBKEY_FILE="$PWD/build/update-key/update.pub" \
  -DQUIB_E2E_HOOKS=ON \
  -DQUIB_VERSION="$VERSION" >/dev/null
ninja -C build-next -j "$(nproc)" quib-companion
