#!/usr/bin/env bash
# Builds the suite's Debian packages into build/packages/ and checks them with
# lintian: brivanor (the suite) and brivanor-simulator (the simulated codec).
#   scripts/package.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}

"$root/scripts/setup.sh"
rm -rf "$build/packages"
(cd "$build" && cpack -G DEB >/dev/null)
debs=("$build"/packages/*.deb)
for deb in "${debs[@]}"; do echo "package: $deb"; done
if command -v lintian >/dev/null; then
  # Errors fail the build; warnings are listed for the packager to read.
  lintian --fail-on error "${debs[@]}"
fi
