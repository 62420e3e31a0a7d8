#!/usr/bin/env bash
# Whole-process times of kvt lab series: a series of 31 and one of 300
# temperatures of 30 rows each (one HN term with Arrhenius tau and a
# conductivity; bench/series_data.py), imported into a lab file once, then
# fitted with the Arrhenius law: mean wall time over RUNS processes. Beside
# them the lmfit peer (bench/series_lmfit_peer.py) on the same tables, when
# python3-lmfit is installed. Then the global fit of the 31 (--global).
#
#   bench/series.sh [KVT]      (default build/bench/kvt)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kvt=${1:-$root/build/bench/kvt}
runs=${RUNS:-10}
python=/usr/bin/python3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for n in 31 300; do
  "$python" "$root/bench/series_data.py" "$work/s$n" "$n"
  "$kvt" lab import "$work/s$n" --sample "S$n" --lab "$work/lab.sqlite" >/dev/null 2>&1
  start=$(date +%s%N)
  for _ in $(seq "$runs"); do
    "$kvt" lab series --sample "S$n" --conductivity --arrhenius --lab "$work/lab.sqlite" >"$work/out.txt" 2>/dev/null ||
      [ $? -eq 4 ]
  done
  end=$(date +%s%N)
  echo "kvt lab series, $n temperatures x 30 rows, HN + conduction, Arrhenius: $(( (end - start) / runs / 1000000 )) ms per process (mean of $runs)"
  grep -m1 "Ea = " "$work/out.txt" || true
  if "$python" -c "import lmfit" 2>/dev/null; then
    start=$(date +%s%N)
    "$python" "$root/bench/series_lmfit_peer.py" "$work/s$n"
    end=$(date +%s%N)
    echo "  lmfit loop, the same tables: $(( (end - start) / 1000000 )) ms whole process"
  fi
done

# The global fit of the 31 temperatures: shared alpha and beta, Arrhenius inside the fit.
start=$(date +%s%N)
for _ in $(seq "$runs"); do
  "$kvt" lab series --sample S31 --conductivity --global --lab "$work/lab.sqlite" >"$work/out.txt" 2>/dev/null ||
    [ $? -eq 4 ]
done
end=$(date +%s%N)
echo "kvt lab series --global, 31 temperatures x 30 rows, HN + conduction: $(( (end - start) / runs / 1000000 )) ms per process (mean of $runs)"
grep -m1 "Arrhenius: Ea = " "$work/out.txt" || true
