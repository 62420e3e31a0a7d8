#!/usr/bin/env bash
# The completion scripts kvt writes of itself: each shell reads them without
# a syntax error, and bash completes commands, subcommands, options and the
# values an option takes from a set.
#   completions.sh KVT
set -euo pipefail
kvt=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

for shell in bash zsh fish; do
  "$kvt" --completions "$shell" >"$scratch/kvt.$shell" || fail "kvt --completions $shell ended with $?"
  if command -v "$shell" >/dev/null; then
    "$shell" -n "$scratch/kvt.$shell" || fail "$shell cannot read its script"
  else
    echo "note: no $shell here to read its script"
  fi
done
"$kvt" --completions tcsh >/dev/null 2>&1 && fail "a shell without a script was accepted"

# shellcheck source=/dev/null
source "$scratch/kvt.bash"
expect() {
  local want=$1
  shift
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _kvt
  [ "${COMPREPLY[*]}" = "$want" ] || fail "'${COMP_WORDS[*]}' completes to '${COMPREPLY[*]}', not '$want'"
}
expect "lab" kvt la
expect "export" kvt lab ex
expect "--format" kvt lab export --fo
expect "csv json" kvt lab export --format ""
expect "--picture" kvt fit --auto --pic
expect "png svg pdf" kvt report --figures ""
cd "$scratch"
expect "kvt.bash" kvt fit --picture kvt.b
[ "$failures" -eq 0 ]
