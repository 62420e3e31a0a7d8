#!/usr/bin/env bash
# The shared libraries that headless runs load stay those of
# headless_libraries.txt: each run's list (LD_DEBUG=libs, which also sees
# what is opened later) is compared with it.
#   headless_libraries.sh KVT LIST EXAMPLES_DAT
set -euo pipefail
kvt=$1
list=$2
examples=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp "$examples" "$scratch/KVT.DAT"
cd "$scratch"
allowed=$(grep -v '^#' "$list" | sed '/^$/d' | sort -u)
# A run that writes figures (kvt report) loads the figure module and what it links, no more.
figures=$(dirname "$kvt")/kvt-figures.so
with_figures=$( (echo "$allowed"; basename "$figures"; ldd "$figures" | awk '$1 ~ /^lib/ {print $1} $1 ~ /^\// {print $1}' |
  xargs -rn1 basename) | sort -u)
echo 'Down Enter Down Down Down Enter snap reading Space "16" Enter "6" Enter "2e-6" Enter Space snap comparison "a" Enter Esc' >evaluation.keys
failures=0
check() {
  local label=$1 permitted=$allowed
  shift
  if [ "$1" = --figures ]; then
    permitted=$with_figures
    shift
  fi
  local status=0
  LD_DEBUG=libs LD_DEBUG_OUTPUT="$scratch/ld" "$kvt" "$@" >/dev/null 2>"$scratch/stderr" || status=$?
  # 4: a fit that is not trustworthy, which still ran whole.
  if [ "$status" -ne 0 ] && [ "$status" -ne 4 ]; then
    echo "FAIL: $label ended with $status: $(cat "$scratch/stderr")"
    failures=$((failures + 1))
    return
  fi
  local loaded
  loaded=$(cat "$scratch"/ld.* | sed -n 's/.*calling init: //p' | xargs -rn1 basename | sort -u)
  rm -f "$scratch"/ld.*
  local extra gone
  extra=$(comm -23 <(echo "$loaded") <(echo "$permitted"))
  gone=$(comm -13 <(echo "$loaded") <(echo "$allowed") | tr '\n' ' ')
  if [ -n "$extra" ]; then
    echo "FAIL: $label loads libraries not in $(basename "$list"):" $extra
    failures=$((failures + 1))
  else
    echo "ok: $label loads" $loaded
  fi
  [ -z "${gone// /}" ] || echo "  note: $label no longer loads $gone(the list can lose them)"
}
check "a headless evaluation with both pictures" --headless --keys evaluation.keys --snap-dir snaps
check "kvt fit --auto" fit --auto --material 5 --data KVT.DAT
check "kvt report" --figures report --material 4 --eps-real 16 --eps-imag 6 --tau 2e-6 --out report --data KVT.DAT
[ -s snaps/reading.png ] && [ -s snaps/comparison.png ] || {
  echo "FAIL: the evaluation wrote no pictures"
  failures=$((failures + 1))
}
[ "$failures" -eq 0 ]
