#!/usr/bin/env bash
# Installs what is missing, builds the program, starts the local demo site
# and runs the program against it. On a desktop it runs on the current
# display until you choose Quit in its tray menu (or press Ctrl+C here); with
# no display it runs under a virtual X server, takes a screenshot and prints
# its path.
#
# It prints one line per stage. What the tools print goes to out/run.log,
# which it names when a stage fails. It installs and builds only what the
# program needs (no tests, no benchmarks), so a second run with nothing
# changed starts at once. What it makes in temporary folders goes when it
# ends. Run it as yourself: it asks sudo for apt alone, and the program then
# keeps its settings in your home folder.
#
# QUIB_DEMO_SOON=1: the demo site's plan has an update on every game server
# each minute from the next one on, so a reminder shows within a minute.
# QUIB_RUN_SECONDS: how long the program runs when there is no display
# (default 8) before the screenshot.
set -euo pipefail
cd "$(dirname "$0")/.."

DEMO_PORT=${QUIB_DEMO_PORT:-8743}
mkdir -p out
log="$PWD/out/run.log"
: >"$log"
work=$(mktemp -d /tmp/quib-run.XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

# stage TEXT COMMAND...: one line on the terminal, the command's output in
# the log; on failure the log's last lines and its name.
stage() {
  local text=$1
  shift
  printf '%s\n' "$text"
  printf '\n=== %s\n' "$text" >>"$log"
  if ! "$@" >>"$log" 2>&1; then
    fail "$text"
  fi
}
fail() {
  {
    echo "failed: $1"
    tail -n 15 "$log" | sed 's/^/  | /'
    echo "the whole output is in $log"
  } >&2
  exit 1
}

# wait_for SECONDS PID COMMAND...: polls the command ten times a second
# while the process PID runs.
wait_for() {
  local tries=$(($1 * 10)) pid=$2
  shift 2
  for ((i = 0; i < tries; i++)); do
    "$@" && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

if [ "$(id -u)" -eq 0 ]; then
  echo "note: running as root: the program runs as root with its settings in root's home, and" \
    "build/ and out/ become root's; run scripts/run.sh as yourself (it asks sudo for apt alone)" >&2
fi

stage "checking what is installed (apt and npm)" bash scripts/install-deps.sh run
if [ -f build/build.ninja ]; then
  stage "building the program and its page" env QUIB_BUILD_TESTS=OFF bash scripts/build.sh quib-companion
else
  stage "building the program and its page (the first build takes several minutes)" \
    env QUIB_BUILD_TESTS=OFF bash scripts/build.sh quib-companion
fi

site_options=()
if [ -n "${QUIB_DEMO_SOON:-}" ]; then
  stage "writing a plan with an update every minute" node scripts/lib/soon-plan.mjs "$work/alerts"
  site_options=(--fixtures "$work/alerts")
fi
echo "starting the demo site on https://127.0.0.1:$DEMO_PORT"
node scripts/demo-site.mjs --port "$DEMO_PORT" --cert build/demo-cert --log "$work/requests.log" \
  "${site_options[@]}" >>"$log" 2>&1 &
pids+=($!)
wait_for 10 "${pids[-1]}" grep -q "listening on https://127.0.0.1:$DEMO_PORT" "$log" || fail "starting the demo site"

if [ -n "${DISPLAY:-}" ]; then
  echo "starting Quib Companion: choose your language in its settings window; closing a window"
  echo "keeps it in the tray, and Quit in the tray menu (or Ctrl+C here) ends it"
  status=0
  build/quib-companion || status=$?
  exit "$status"
fi

# No display: a virtual one, a session bus, a window manager and fresh
# configuration folders, all in the temporary folder.
seconds=${QUIB_RUN_SECONDS:-8}
echo "no display: running Quib Companion for $seconds seconds on a virtual X server"
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
export NO_AT_BRIDGE=1
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >>"$log" 2>&1 &
pids+=($!)
wait_for 10 "${pids[-1]}" test -s "$work/display" || fail "starting the virtual X server"
export DISPLAY=":$(cat "$work/display")"
eval "$(dbus-launch --sh-syntax)"
pids+=("$DBUS_SESSION_BUS_PID")
openbox >>"$log" 2>&1 &
pids+=($!)
build/quib-companion >>"$log" 2>&1 &
pids+=($!)
sleep "$seconds"
kill -0 "${pids[-1]}" 2>/dev/null || fail "running Quib Companion"
shot="$PWD/out/quib-companion.png"
import -window root "$shot"
echo "screenshot: $shot"
