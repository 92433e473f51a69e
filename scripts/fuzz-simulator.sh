#!/bin/sh
# Builds the simulated driver's request-decoder fuzz target with clang
# (libFuzzer + AddressSanitizer) in its own build directory and runs it.
#   scripts/fuzz-simulator.sh [RUNS]     (default 1000000 inputs)
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
OUT=${FUZZ_BUILD_DIR:-$ROOT/build-fuzz}
RUNS=${1:-1000000}
CXX=${CLANG_CXX:-clang++}
mkdir -p "$OUT/corpus"
"$CXX" -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-omit-frame-pointer \
  -I"$ROOT" \
  "$ROOT/simulator/fuzz/request_decoder_fuzz.cpp" \
  "$ROOT/simulator/codec_ids.cpp" "$ROOT/simulator/plugged_device.cpp" "$ROOT/simulator/board.cpp" \
  "$ROOT/simulator/codec_chip.cpp" "$ROOT/simulator/simulated_hardware.cpp" \
  "$ROOT/simulator/dsp_state.cpp" "$ROOT/simulator/simulated_device.cpp" \
  "$ROOT/driver/command_set.cpp" \
  -o "$OUT/request_decoder_fuzz"
exec "$OUT/request_decoder_fuzz" -runs="$RUNS" -max_len=2048 "$OUT/corpus"
