#!/usr/bin/env bash
# Creates a self-signed certificate for the local demo site (127.0.0.1 and
# localhost) in the given folder: cert.pem and key.pem. An existing pair is
# kept, so a build that compiled the certificate in stays valid.
set -euo pipefail

if [[ $# -ne 1 ]]; then
  echo "usage: $0 DIR" >&2
  exit 2
fi
dir=$1
cert="$dir/cert.pem"
key="$dir/key.pem"

if [[ -s "$cert" && -s "$key" ]]; then
  exit 0
fi

mkdir -p "$dir"
# Write into temporary names first so an interrupted run leaves no half pair.
openssl req -x509 -newkey rsa:2048 -nodes -sha256 -days 3650 \
  -subj "/CN=127.0.0.1" \
  -addext "subjectAltName=IP:127.0.0.1,DNS:localhost" \
  -keyout "$key.tmp" -out "$cert.tmp" 2>/dev/null
chmod 600 "$key.tmp"
mv "$key.tmp" "$key"
mv "$cert.tmp" "$cert"
echo "created $cert"
