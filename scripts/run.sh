#!/usr/bin/env bash
# Installs what is missing, builds, starts the local demo site and runs the
# program against it. On a desktop it runs on the current display until you
# quit it from the tray; with no display it runs under a virtual X server,
# takes a screenshot and prints its path.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/build.sh

DEMO_PORT=${QUIB_DEMO_PORT:-8743}
work=$(mktemp -d /tmp/quib-run.XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT

node scripts/demo-site.mjs --port "$DEMO_PORT" --cert build/demo-cert --log "$work/requests.log" \
  >"$work/demo-site.out" 2>&1 &
pids+=($!)
for _ in $(seq 50); do grep -q listening "$work/demo-site.out" && break; sleep 0.1; done
echo "demo site: https://127.0.0.1:$DEMO_PORT (requests in $work/requests.log)"

if [ -n "${DISPLAY:-}" ]; then
  build/quib-companion
  exit $?
fi

# No display: a virtual one, a session bus and a fresh configuration folder.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.out" 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
eval "$(dbus-launch --sh-syntax)"
pids+=("$DBUS_SESSION_BUS_PID")
openbox >/dev/null 2>&1 &
pids+=($!)
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
export NO_AT_BRIDGE=1
build/quib-companion >"$work/program.out" 2>&1 &
pids+=($!)
sleep "${QUIB_RUN_SECONDS:-8}"
mkdir -p out
shot="$PWD/out/quib-companion.png"
import -window root "$shot"
echo "screenshot: $shot"
