#!/usr/bin/env bash
# A long fuzz run of VexoSrv's bus surface against the sanitizer build (build-asan),
# on the simulated codec in a private sandbox. Builds what it needs first.
#   scripts/fuzz.sh [SECONDS] [vexo_fuzz options...]     (default 600 s, seed 1)
# Example: scripts/fuzz.sh 600 --seed 7 --clients 8
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-asan}
seconds=${1:-600}
shift || true
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(dirname "$root")}
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DVEXO_SANITIZE=ON -DVEXO_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=Debug >/dev/null
fi
cmake --build "$build" --target vexo_fuzz -j"${JOBS:-2}"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
exec "$build/tests/vexo_fuzz" --duration "$seconds" "$@"
