#!/usr/bin/env bash
# Installs what building and running the program need (`install-deps.sh
# run`, for scripts/run.sh) or that and everything the tests need (no
# argument, for scripts/test.sh): Debian packages and the npm packages
# pinned in package-lock.json. Skips whatever is already there. Run it as
# yourself: it asks sudo for apt alone (and, for the tests, one locale).
set -euo pipefail
cd "$(dirname "$0")/.."

case "${1:-all}" in
  run) with_tests= ;;
  all) with_tests=1 ;;
  *)
    echo "usage: install-deps.sh [run]" >&2
    exit 2
    ;;
esac

# Building the program and its page, the demo site's certificate and update
# key, a run without a display (virtual X server, session bus, window manager,
# screenshot), and fonts for the page's four languages.
packages=(
  build-essential cmake ninja-build ccache pkg-config
  libgtk-3-dev libwebkit2gtk-4.1-dev libayatana-appindicator3-dev libnotify-dev
  libkeybinder-3.0-dev libsodium-dev libcurl4-gnutls-dev libssh2-1-dev libicu-dev nlohmann-json3-dev
  openssl minisign
  xvfb xauth openbox imagemagick dbus dbus-x11
  fonts-noto-cjk
)

# The tests: unit tests and benchmarks, the sanitizer build, the end-to-end
# harness and its fakes, the page in Chromium, the install checks.
test_packages=(
  clang-format file clang-16 libclang-rt-16-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xdotool x11-utils xcompmgr python3 python3-gi
  trayer gir1.2-keybinder-3.0 python3-xlib locales
  xfwm4 kwin-x11 kwin-wayland xwayland mutter libglib2.0-bin
  chromium
  desktop-file-utils appstream
)
[ -z "$with_tests" ] || packages+=("${test_packages[@]}")

# Node.js may come from elsewhere than Debian (with its own npm); only
# install Debian's when there is none.
command -v node >/dev/null && command -v npm >/dev/null || packages+=(nodejs npm)

# The Windows cross build and wine for its unit tests (scripts/test-windows.sh).
# Optional: where they cannot be installed, that suite says it is skipped.
cross_packages=()
[ -z "$with_tests" ] || cross_packages=(g++-mingw-w64-x86-64-posix wine64 wine)

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
# Prints the named packages that are not installed. One query for all of
# them: a second run with nothing missing takes a moment.
missing_of() {
  local -A installed=()
  local package status
  while read -r package status; do
    [ "$status" = "install ok installed" ] && installed[$package]=1
  done < <(dpkg-query -W -f='${Package} ${Status}\n' "$@" 2>/dev/null || true)
  for package in "$@"; do
    [ -n "${installed[$package]:-}" ] || echo "$package"
  done
}
apt_updated=
apt_install() {
  echo "installing: $*"
  if [ -z "$apt_updated" ]; then
    "${sudo_cmd[@]}" apt-get update -qq
    apt_updated=1
  fi
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "$@"
}

mapfile -t missing < <(missing_of "${packages[@]}")
((${#missing[@]} == 0)) || apt_install "${missing[@]}"
mapfile -t missing < <(missing_of "${cross_packages[@]}")
if ((${#missing[@]})) && ! apt_install "${missing[@]}"; then
  echo "could not install ${missing[*]}: the Windows unit tests will be skipped"
fi

# Some end-to-end cases run under a comma-decimal locale; the tests' own
# default stays C.UTF-8.
if [ -n "$with_tests" ] && ! locale -a 2>/dev/null | grep -qix 'de_DE.utf8'; then
  "${sudo_cmd[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi

if [ ! -d node_modules ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund
fi
