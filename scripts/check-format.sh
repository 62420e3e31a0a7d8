#!/usr/bin/env bash
# Checks (or with --fix, applies) the code style of .clang-format over every C++
# source in git, except the generated tables (tools/ writes them).
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h' | grep -v -E '^src/platform/fonts/.*_table\.cpp$')
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
else
  clang-format --dry-run -Werror "${files[@]}"
fi
