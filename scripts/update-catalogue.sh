#!/usr/bin/env bash
# Gathers the messages marked with Tr/TrMark from src/ into po/kvt.pot and
# merges them into each po/<language>.po, where new ones wait for their
# translation (msgstr "") and the catalogue check fails until they have it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
find src -name '*.cpp' -o -name '*.h' | LC_ALL=C sort >po/files.tmp
xgettext --from-code=UTF-8 --language=C++ --keyword= --keyword=Tr:1 --keyword=TrMark:1 --keyword=TrCount:1,2 --flag=Tr:1:no-c-format --flag=TrMark:1:no-c-format --flag=TrCount:1:no-c-format --flag=TrCount:2:no-c-format --no-wrap --sort-by-file \
  --package-name=kvt --files-from=po/files.tmp -o po/kvt.pot
rm -f po/files.tmp
for po in po/*.po; do
  msgmerge --quiet --update --backup=none --no-wrap --no-fuzzy-matching "$po" po/kvt.pot
  msgattrib --no-obsolete --no-wrap -o "$po" "$po"
done
rm -f po/kvt.pot
