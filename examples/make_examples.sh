#!/usr/bin/env bash
# Regenerates examples/KVT.DAT from the built-in reference materials, with each
# material's answer key as examples/answer-key-K.json (K its number in the file).
# Usage: examples/make_examples.sh [path to kvt]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
kvt=${1:-$here/../build/default/kvt}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
data="$tmp/KVT.DAT"
k=0
add() {
  k=$((k + 1))
  "$kvt" generate --data "$data" --answer-key "$tmp/answer-key-$k.json" "$@"
}
# Water and ethanediol: the library's figures, but the model continued beyond
# the frequencies their sources measured, so that the end rows reach eps_s and
# eps_inf and the exercise can be solved (inside the sources' ranges the
# evaluation gives beta 1.14 and 1.00 for their true 1 and 0.859).
add --name "Voda 25 °C" --eps-static 78.39 --eps-infinity 5.085 --tau 8.272e-12
add --name "Ethandiol 25 °C" --eps-static 40.75 --eps-infinity 4.7 --tau 1.337436496570549e-10 --beta 0.859
add --name "Cole-Cole" --material-library example-cole-cole
add --name "H-N" --material-library example-hn
add --name "H-N, šum 1 %" --material-library example-hn --noise 0.01 --seed 2026
rm -f "$here"/answer-key-*.json
mv "$tmp"/answer-key-*.json "$here/"
mv "$data" "$here/KVT.DAT"
echo "examples/KVT.DAT: $(grep -c '\[' "$here/KVT.DAT") materials, keys examples/answer-key-1.json to -$k.json"
