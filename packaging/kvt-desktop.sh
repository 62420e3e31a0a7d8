#!/bin/sh
# Starts kvt from the desktop menu in the user's own data folder, ~/kvt,
# which is made and given the example materials on the first start. The
# program and the examples are found relative to this script, which lies in
# lib/kvt of the installation.
set -eu
installation=$(cd "$(dirname "$(readlink -f "$0")")/../.." && pwd)
folder="$HOME/kvt"
mkdir -p "$folder"
if [ ! -e "$folder/KVT.DAT" ]; then
  cp "$installation/share/kvt/examples/KVT.DAT" "$folder/KVT.DAT"
fi
cd "$folder"
# The program's screens are Czech: its messages (error boxes, reports) too,
# unless the user's own settings name a language for messages.
export LC_MESSAGES="${LC_MESSAGES:-cs_CZ.UTF-8}"
exec "$installation/bin/kvt" "$@"
