#!/usr/bin/env bash
# Builds and runs every benchmark under bench/ (not part of the tests).
#   scripts/bench.sh [benchmark-filter]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
cmake --build "$root/build" --target benchmarks -j"$(nproc)"
for b in "$root"/build/bench/*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b") =="
  "$b" ${1:+--benchmark_filter="$1"}
done
