#!/usr/bin/env bash
# Sets up, builds and runs every test: the integration tests and the short bus fuzz
# (docs/fuzzing.md) on the normal build, then the unit tests and the fuzz again under
# AddressSanitizer and UndefinedBehaviorSanitizer. Tests run under a private
# session bus so nothing touches the user's own.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

# The unit tests are left to the sanitizer build below, where they run once.
CMAKE_ARGS="-DVEXO_UNIT_TESTS=OFF" "$root/scripts/setup.sh"
echo "== integration tests and a one-minute bus fuzz =="
(cd "$root/build" && dbus-run-session -- ctest --output-on-failure -j"$jobs" --timeout 300)

echo "== unit tests and a one-minute bus fuzz with address and undefined-behaviour sanitizers =="
# Only what those tests run is compiled again (target sanitizer_checks).
BUILD_DIR="$root/build-asan" CMAKE_ARGS="-DVEXO_SANITIZE=ON -DVEXO_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=Debug" \
  BUILD_TARGET=sanitizer_checks "$root/scripts/setup.sh"
(cd "$root/build-asan" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  dbus-run-session -- ctest --output-on-failure -j"$jobs" -L 'unit|fuzz' --timeout 300)
