#!/bin/sh
# Builds the data file fuzzer with clang and runs it for a bounded time.
#   fuzz/run.sh [seconds]      (default 20; FUZZ_SECONDS works too)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-${FUZZ_SECONDS:-20}}
build="$root/build/fuzz"

cmake -S "$root/fuzz" -B "$build" -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j8 >/dev/null
mkdir -p "$build/corpus"
cd "$build"
exec ./material_reader_fuzzer -max_total_time="$seconds" -max_len=8192 -timeout=10 \
  -dict="$root/fuzz/material.dict" -print_final_stats=1 \
  "$build/corpus" "$root/tests/store/data"
