#!/usr/bin/env bash
# Builds the Debian package build/package/kvt_VERSION_ARCH.deb (Release, the
# program alone) and prints its path. Install it with
#   sudo apt install ./build/package/kvt_VERSION_ARCH.deb
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/package"
cd "$root"

cmake --preset package >/dev/null
cmake --build --preset package -j"$(nproc)" >&2
rm -f "$build"/kvt_*.deb
(cd "$build" && cpack --config CPackConfig.cmake >/dev/null)
deb=$(ls "$build"/kvt_*.deb)
echo "$deb"
