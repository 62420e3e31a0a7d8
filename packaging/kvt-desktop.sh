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
exec "$installation/bin/kvt" "$@"
