#!/usr/bin/env bash
# Creates a throw-away minisign key pair for test builds in the given folder:
# update.pub (compiled into the build) and update.key (unencrypted, signs
# the test releases). An existing pair is kept, since builds compiled its
# public key in. Never use such a key for a real release.
set -euo pipefail

if [[ $# -ne 1 ]]; then
  echo "usage: $0 DIR" >&2
  exit 2
fi
dir=$1
if [[ -s "$dir/update.pub" && -s "$dir/update.key" ]]; then
  exit 0
fi
mkdir -p "$dir"
rm -f "$dir/update.pub.tmp" "$dir/update.key.tmp"
minisign -G -W -p "$dir/update.pub.tmp" -s "$dir/update.key.tmp" >/dev/null
chmod 600 "$dir/update.key.tmp"
mv "$dir/update.key.tmp" "$dir/update.key"
mv "$dir/update.pub.tmp" "$dir/update.pub"
echo "created $dir/update.pub"
