#!/bin/sh
# Builds and runs VexoSrv's bus benchmarks (round trip, activation, idle memory,
# CPU per idle tick) against the echo server. Usage: bench/server/run.sh [build dir]
set -eu
build=${1:-"$(dirname "$0")/../../build"}
cmake --build "$build" --target vexosrv_bus_bench -j2
exec "$build/bench/vexosrv_bus_bench" --benchmark_counters_tabular=true
