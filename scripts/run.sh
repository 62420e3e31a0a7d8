#!/usr/bin/env bash
# Sets up, builds and starts kvt in a working folder (default: ./run), which
# is seeded with the example data file when it has none of its own.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
cmake --preset default -S "$root" >/dev/null
cmake --build --preset default -j"$(nproc)" --target kvt >/dev/null

work=${KVT_WORKDIR:-$root/run}
mkdir -p "$work"
if [ ! -e "$work/KVT.DAT" ] && [ -f "$root/examples/KVT.DAT" ]; then
  cp "$root/examples/KVT.DAT" "$work/KVT.DAT"
fi
cd "$work"
exec "$root/build/default/kvt" "$@"
