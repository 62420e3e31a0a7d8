#!/usr/bin/env bash
# Whole-process figures of a headless run: start-up to the main menu and out
# (mean wall time over N runs) and the peak resident memory.
set -euo pipefail
kvt=${1:-build/bench/kvt}
runs=${RUNS:-200}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
echo "snap menu Esc" > "$dir/keys"
start=$(date +%s%N)
for _ in $(seq "$runs"); do "$kvt" --headless --keys "$dir/keys" --snap-dir "$dir/out" >/dev/null; done
end=$(date +%s%N)
echo "start-up to the main menu and exit: $(( (end - start) / runs / 1000 )) us per process (mean of $runs)"
/usr/bin/time -f "peak resident memory: %M KiB" "$kvt" --headless --keys "$dir/keys" --snap-dir "$dir/out" 2>&1 >/dev/null | tail -1
