#!/usr/bin/env bash
# Installs the Debian packages a fresh machine lacks, then configures and builds.
#   scripts/setup.sh            normal build in build/
#   BUILD_DIR=x CMAKE_ARGS=... [BUILD_TARGET=t] scripts/setup.sh
#                               another build, or only target t of it (the sanitizer run uses this)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}

packages=(
  cmake ninja-build ccache g++ pkg-config python3 googletest libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools libqt6dbus6 qt6-tools-dev qt6-l10n-tools
  nlohmann-json3-dev libsystemd-dev libasound2-dev alsa-utils sox libsqlite3-dev sqlite3
  dbus-daemon dbus-x11 libglib2.0-bin xvfb xauth fonts-dejavu-core
  help2man man-db groff-base  # the manual pages, and the test that reads them
  python3-dbus python3-gi      # the Python client examples in docs/dbus-clients.md
  dpkg-dev fakeroot lintian    # the Debian packages (scripts/package.sh) and their test
  qt6-svg-dev trayer  # the front ends: artwork, the tray host test
  python3-dbusmock             # stand-ins for the systemd user manager and logind in the daemon tests
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

cmake -S "$root" -B "$build" -G Ninja ${CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -j"$(nproc)" ${BUILD_TARGET:+--target "$BUILD_TARGET"}
