#!/usr/bin/env bash
# Whole-process figures of the sum-of-terms fit, each beside its goal:
#   two HN terms + conduction + electrode, 200 rows of a lab measurement    <= 50 ms
#   one HN term, the 20 rows of a material (kvt fit --auto, one-term fit)   <= 1.2 x the figure before
# and, when python3-lmfit is installed, the peer (bench/peers/lmfit_sum.py) on the same table.
#   bench/spectrum_fit.sh [KVT]   (RUNS=N, default 20)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kvt=$(realpath "${1:-$root/build/bench/kvt}")
runs=${RUNS:-20}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# 200 rows from 1 Hz to 10 MHz: 3 + HN(8, 1 us, 0.1, 0.8) + HN(20, 10 us, 0.15, 0.7), sigma 1e-7 S/m,
# A = 3000, lambda = 0.6, with 0.3 % relative noise of a fixed seed.
awk 'BEGIN {
  srand(1); pi = atan2(0, -1); e0 = 8.8541878128e-12
  print "f\teps1\teps2"
  for (i = 0; i < 200; i++) {
    f = 10 ^ (7 * i / 199); w = 2 * pi * f; re = 3; im = 0
    split("8 1e-6 0.1 0.8 20 1e-5 0.15 0.7", p, " ")
    for (k = 0; k < 2; k++) {
      d = p[4 * k + 1]; t = p[4 * k + 2]; a = p[4 * k + 3]; b = p[4 * k + 4]
      m = (w * t) ^ (1 - a); ph = (1 - a) * pi / 2
      qr = 1 + m * cos(ph); qi = m * sin(ph)
      r = (qr * qr + qi * qi) ^ (-b / 2); th = atan2(qi, qr)
      re += d * r * cos(b * th); im += d * r * sin(b * th)
    }
    im += 1e-7 / (e0 * w)
    ea = 3000 * w ^ (-0.6); re += ea * cos(0.3 * pi); im += ea * sin(0.3 * pi)
    g1 = sqrt(-2 * log(rand())) * cos(2 * pi * rand()); g2 = sqrt(-2 * log(rand())) * cos(2 * pi * rand())
    printf "%.10g\t%.10g\t%.10g\n", f, re * (1 + 0.003 * g1), im * (1 + 0.003 * g2)
  } }' > sum200.txt
"$kvt" lab import sum200.txt --lab bench.sqlite > /dev/null 2>&1

# median TIMES...: the middle of the sorted figures.
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
timed() {
  local times=()
  for _ in $(seq "$runs"); do
    local begun ended
    begun=$(date +%s%N)
    "$@" > /dev/null 2>&1 || true
    ended=$(date +%s%N)
    times+=($(((ended - begun) / 1000)))
  done
  echo "$(median "${times[@]}") us"
}

echo "sum of terms, 200 rows (kvt fit --auto --measurement 1 --model hn+hn --conductivity --electrode --weight relative):"
echo "  $(timed "$kvt" fit --auto --measurement 1 --lab bench.sqlite --model hn+hn --conductivity --electrode \
  --weight relative)   goal <= 50 ms"
"$kvt" fit --auto --measurement 1 --lab bench.sqlite --model hn+hn --conductivity --electrode --weight relative |
  sed -n '2p;/starts reached/p' | sed 's/^/    /'
echo "one HN term, 20 rows (kvt fit --auto --material 2 of examples/KVT.DAT):"
echo "  $(timed "$kvt" fit --auto --material 2 --data "$root/examples/KVT.DAT")"
if /usr/bin/python3 -c 'import lmfit' 2> /dev/null; then
  echo "peer, lmfit with 8 starts on the same 200 rows:"
  begun=$(date +%s%N)
  /usr/bin/python3 "$root/bench/peers/lmfit_sum.py" sum200.txt 8 | sed 's/^/    /' | tail -1
  echo "  whole process $((($(date +%s%N) - begun) / 1000000)) ms"
fi
