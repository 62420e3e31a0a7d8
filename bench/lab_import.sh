#!/usr/bin/env bash
# Whole-process figures of the lab and the table import, each beside its goal:
#   a series of 31 files of 30 rows into a new lab file     <= 0.2 s
#   a table of 1 000 000 rows into the lab file              <= 3 s, <= 200 MiB
#   kvt lab list of 10 000 measurements                      <= 50 ms
#   kvt import (the data file) of a table of 100 000 rows    <= 120 ms
#   bench/lab_import.sh [KVT]   (RUNS=N for the short ones, default 10)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kvt=$(realpath "${1:-$root/build/bench/kvt}")
runs=${RUNS:-10}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# rows N LOWEST_DECADE DECADES: f, eps', eps'' of a relaxation, 17 digits.
rows() {
  awk -v n="$1" -v low="$2" -v decades="$3" 'BEGIN {
    for (i = 0; i < n; i++) {
      lf = low + decades * i / (n > 1 ? n - 1 : 1); f = 10 ^ lf; x = lf - 3
      printf "%.17g,%.17g,%.17g\n", f, 3 + 9 / (1 + exp(2 * x)), 4.5 / (exp(1.5 * x) + exp(-1.5 * x)) * 2 + 0.3
    } }'
}
mkdir series
for k in $(seq 0 30); do
  { echo "# T = $((200 + 5 * k)) K"; echo "f_Hz,Dk,Df"; rows 30 0 6; } > "series/T$((200 + 5 * k)).csv"
done
{ echo "Freq [Hz],Eps',Eps''"; rows 1000000 -2 12; } > million.csv
{ echo "Freq [Hz],Eps',Eps''"; rows 100000 1 5; } > hundredk.csv
awk 'BEGIN { for (b = 0; b < 10000; b++) { printf "T = %d K\nf,e1,e2\n1,3,0.5\n10,2.5,0.7\n100,2,0.4\n", 100 + b } }' \
  > blocks.txt

now() { date +%s%N; }
verdict() { awk -v v="$1" -v goal="$2" 'BEGIN { print (v <= goal ? "ok" : "MISSED") }'; }
report() {  # label value unit goal
  printf '%-46s %9s %-4s (goal <= %s: %s)\n' "$1" "$2" "$3" "$4" "$(verdict "$2" "$4")"
}

# The series: a fresh lab file each run.
total=0
for _ in $(seq "$runs"); do
  rm -f lab.sqlite*
  start=$(now); "$kvt" lab import series --lab lab.sqlite >/dev/null 2>&1; end=$(now)
  total=$((total + end - start))
done
report "lab import, 31 files x 30 rows (mean of $runs)" "$(awk -v t=$total -v r="$runs" 'BEGIN { printf "%.3f", t / r / 1e9 }')" s 0.2

# A million rows: wall time and the largest resident size of the process.
rm -f lab.sqlite*
read -r wall rss < <(python3 - "$kvt" <<'PY'
import resource, subprocess, sys, time
start = time.monotonic()
subprocess.run([sys.argv[1], "lab", "import", "million.csv", "--lab", "lab.sqlite"], check=True,
               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
wall = time.monotonic() - start
print("%.2f %.0f" % (wall, resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024))
PY
)
report "lab import, 1 000 000 rows: wall" "$wall" s 3
report "lab import, 1 000 000 rows: largest resident size" "$rss" MiB 200

# kvt lab list of 10 000 measurements.
rm -f lab.sqlite*
"$kvt" lab import blocks.txt --sample series --lab lab.sqlite >/dev/null 2>&1
for format in "" "--json"; do
  start=$(now)
  for _ in $(seq "$runs"); do "$kvt" lab list $format --lab lab.sqlite >/dev/null; done
  end=$(now)
  report "lab list $format of 10 000 measurements (mean of $runs)" \
    "$(awk -v t=$((end - start)) -v r="$runs" 'BEGIN { printf "%.1f", t / r / 1e6 }')" ms 50
done

# kvt import of 100 000 rows into the data file (20 of them kept).
total=0
for _ in $(seq "$runs"); do
  rm -f KVT.DAT
  start=$(now); "$kvt" import hundredk.csv --name X --accept-rounding >/dev/null 2>&1; end=$(now)
  total=$((total + end - start))
done
report "kvt import, 100 000 rows (mean of $runs)" "$(awk -v t=$total -v r="$runs" 'BEGIN { printf "%.1f", t / r / 1e6 }')" ms 120
