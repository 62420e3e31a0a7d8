#!/usr/bin/env bash
# Whole-process time of writing a class: kvt generate --class 99 into a fresh
# folder, mean wall time over N runs (the goal: at most 0.4 s). The class is
# written in a folder of its own inside the class folder, flushed to the disk
# once, then renamed into place; this measures that whole road, fsync included.
#   bench/class_writes.sh [path/to/kvt]     (default: build/default/kvt; RUNS=10)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kvt=${1:-$root/build/default/kvt}
runs=${RUNS:-10}
[[ -x "$kvt" ]] || { echo "class_writes: $kvt is not built" >&2; exit 2; }
work=$(mktemp -d "${TMPDIR:-/tmp}/kvt-class-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
total=0
for i in $(seq "$runs"); do
  start=$(date +%s%N)
  "$kvt" generate --class 99 --out "$work/class$i" --eps-static 10 --eps-infinity 3 --tau 1e-4 --alpha 0.1 \
    --beta 0.8 >/dev/null 2>&1
  end=$(date +%s%N)
  total=$((total + end - start))
  [[ -f "$work/class$i/answer-key.csv" && -f "$work/class$i/99/KVT.DAT" ]] || { echo "class_writes: class $i incomplete" >&2; exit 1; }
done
mean_ms=$((total / runs / 1000000))
echo "kvt generate --class 99: ${mean_ms} ms wall per run (mean of $runs, goal 400 ms)"
[[ $mean_ms -le 400 ]]
