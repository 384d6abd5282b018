#!/usr/bin/env bash
# Builds the demo and test build in build/: the program talks to the local
# demo site (https://127.0.0.1:8743) and trusts its certificate, checks
# updates against a throw-away key pair made here (build/update-key/; the
# release key never enters the repository), and the end-to-end control
# channel is compiled in.
set -euo pipefail
cd "$(dirname "$0")/.."

DEMO_PORT=${QUIB_DEMO_PORT:-8743}
bash scripts/make-cert.sh build/demo-cert >/dev/null
bash scripts/make-update-key.sh build/update-key >/dev/null
cmake -S . -B build -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUIB_SITE_ORIGIN="https://127.0.0.1:${DEMO_PORT}" \
  -DQUIB_TRUSTED_CERT="$PWD/build/demo-cert/cert.pem" \
  -DQUIB_UPDATE_PUBKEY_FILE="$PWD/build/update-key/update.pub" \
  -DQUIB_E2E_HOOKS=ON >/dev/null
ninja -C build -j "$(nproc)"
