#!/usr/bin/env bash
# Every message marked with Tr/TrMark in src/ has its Czech translation in
# po/cs.po (none missing, empty or fuzzy), and the catalogue compiles.
# The messages are gathered from the sources now, as scripts/update-catalogue.sh
# gathers them, so a new message without its translation fails here.
set -euo pipefail
root=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$root"
find src -name '*.cpp' -o -name '*.h' | LC_ALL=C sort >"$work/files"
xgettext --from-code=UTF-8 --language=C++ --keyword= --keyword=Tr:1 --keyword=TrMark:1 --keyword=TrCount:1,2 --flag=Tr:1:no-c-format \
  --flag=TrMark:1:no-c-format --flag=TrCount:1:no-c-format --flag=TrCount:2:no-c-format --files-from="$work/files" -o "$work/kvt.pot"
msgfmt --check -o /dev/null po/cs.po
if ! msgcmp po/cs.po "$work/kvt.pot" 2>"$work/missing"; then
  echo "po/cs.po lacks these translations (scripts/update-catalogue.sh adds them; fill in their msgstr):"
  sed -n 's/^.*kvt\.pot:\([0-9]*\): .*$/\1/p' "$work/missing" | while read -r line; do
    sed -n "$((line - 1))p;${line}p" "$work/kvt.pot"
  done
  exit 1
fi
