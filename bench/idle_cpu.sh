#!/usr/bin/env bash
# Idle CPU of a waiting kvt: starts kvt in a window on a virtual X server,
# lets it settle at the main menu, then measures its CPU time over 5 s.
#   bench/idle_cpu.sh [path/to/kvt]     (default: build/default/kvt)
# With the inner argument it is the part that runs under the X server.
set -euo pipefail

if [[ "${1:-}" != "--inside" ]]; then
  kvt="$(realpath "${1:-build/default/kvt}")"
  [[ -x "$kvt" ]] || { echo "idle_cpu: $kvt is not built" >&2; exit 2; }
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --inside "$kvt"
fi

kvt="$2"
seconds=5
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

"$kvt" --backend window 2>"$work/stderr" &
pid=$!

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }

sleep 1.5
kill -0 "$pid" 2>/dev/null || { echo "idle_cpu: kvt ended early: $(cat "$work/stderr")" >&2; exit 1; }
before=$(cpu_ticks)
sleep "$seconds"
after=$(cpu_ticks)
hz=$(getconf CLK_TCK)

kill -TERM "$pid"
status=0
wait "$pid" || status=$?

awk -v t=$((after - before)) -v hz="$hz" -v s="$seconds" \
  'BEGIN { printf "kvt idle at the main menu: %d ticks (%.0f ms) of CPU in %d s = %.2f %%\n", t, t * 1000 / hz, s, t * 100 / (hz * s) }'
echo "kvt exit code after the quit request: $status"
[[ $status -eq 0 ]]
