#!/usr/bin/env bash
# Sets up, builds and starts kvt in a working folder (default: ./run), which
# is seeded with the example data file when it has none of its own. Arguments
# go to kvt. Once built, a run starts at once.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/run"

"$root/scripts/setup.sh" --run-only

# The build's own progress lines ("[ 42%] Building ...") on one line that
# rewrites itself on a terminal, in full otherwise; errors always in full.
show_progress() {
  if [ -t 1 ]; then
    local line
    while IFS= read -r line; do
      if [[ $line =~ ^\[\ *([0-9]+)%\] ]]; then
        printf '\r  %3s%% built' "${BASH_REMATCH[1]}"
      else
        printf '\r%s\n' "$line"
      fi
    done
    printf '\r  100%% built\n'
  else
    cat
  fi
}

if [ ! -x "$build/kvt" ] || [ ! -f "$build/kvt-window.so" ]; then
  # Without compiler warnings (the run preset): they are for the developers' builds.
  echo "Building kvt (2 to 3 minutes the first time, longer on fewer cores)…"
  started=$SECONDS
  [ -f "$build/CMakeCache.txt" ] || cmake --preset run -S "$root" >/dev/null
  cmake --build "$build" -j"$(nproc)" --target kvt 2>&1 | show_progress
  echo "Built in $((SECONDS - started)) s."
else
  # Already built: bring it up to date quietly (seconds at most when nothing changed).
  if ! out=$(cmake --build "$build" -j"$(nproc)" --target kvt 2>&1); then
    printf '%s\n' "$out" >&2
    exit 1
  fi
fi

work=${KVT_WORKDIR:-$root/run}
mkdir -p "$work"
if [ ! -e "$work/KVT.DAT" ] && [ -f "$root/examples/KVT.DAT" ]; then
  cp "$root/examples/KVT.DAT" "$work/KVT.DAT"
  echo "Made $work with the example materials."
fi
echo "Starting $build/kvt in $work"
cd "$work"
exec "$build/kvt" "$@"
