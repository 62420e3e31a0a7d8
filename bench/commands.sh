#!/usr/bin/env bash
# Whole-process times of the command-line tools on the example data file:
# mean wall time over N runs of kvt fit (readings) and kvt fit --auto: a
# trustworthy fit, one with the conductivity term, and one whose parameters
# meet their bounds (fitted twice). Exit 4 (a fit not trustworthy) is expected.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kvt=${1:-$root/build/bench/kvt}
runs=${RUNS:-100}
data="$root/examples/KVT.DAT"
measure() {
  local label=$1; shift
  local start end
  start=$(date +%s%N)
  for _ in $(seq "$runs"); do "$kvt" "$@" >/dev/null || [ $? -eq 4 ]; done
  end=$(date +%s%N)
  echo "$label: $(( (end - start) / runs / 1000 )) us per process (mean of $runs)"
}
measure "kvt fit (readings)" fit --material 4 --eps-real 16 --eps-imag 6 --tau 2e-6 --data "$data"
measure "kvt fit --auto" fit --auto --material 5 --data "$data"
measure "kvt fit --auto --conductivity" fit --auto --conductivity --material 5 --data "$data"
measure "kvt fit --auto (at a bound)" fit --auto --material 1 --data "$data"
