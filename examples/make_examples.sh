#!/usr/bin/env bash
# Regenerates examples/KVT.DAT from the built-in reference materials.
# Usage: examples/make_examples.sh [path to kvt]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
kvt=${1:-$here/../build/default/kvt}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
data="$tmp/KVT.DAT"
"$kvt" generate --data "$data" --name "Voda 25 °C" --material-library water-25
"$kvt" generate --data "$data" --name "Ethandiol 25 °C" --material-library ethanediol-25
"$kvt" generate --data "$data" --name "Příklad Cole-Cole" --material-library example-cole-cole
"$kvt" generate --data "$data" --name "Příklad H-N" --material-library example-hn
"$kvt" generate --data "$data" --name "Úloha H-N (šum 1 %)" --material-library example-hn --noise 0.01 --seed 2026
mv "$data" "$here/KVT.DAT"
echo "examples/KVT.DAT: $(grep -c '\[' "$here/KVT.DAT") materials"
