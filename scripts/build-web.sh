#!/usr/bin/env bash
# Builds kvt for web pages with Debian's Emscripten and puts the page together
# in build/web: index.html, kvt.js, kvt.wasm, kvt-page.js, kvt-page.css and the
# icon (favicon.svg, favicon.png).
# Any static web server serves that folder as it is.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build="$root/build/web-build"
out="$root/build/web"

for tool in emcmake emcc; do
  command -v "$tool" >/dev/null || { echo "build-web.sh: $tool is missing (apt-get install emscripten)" >&2; exit 1; }
done
# Emscripten runs with Debian's Python and finds Debian's JavaScript modules
# (acorn) even where another Node.js comes first on PATH.
export EMSDK_PYTHON=/usr/bin/python3
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

emcmake cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKVT_BUILD_TESTS=OFF -DKVT_STATIC_RUNTIME=OFF \
  -DKVT_WERROR="${KVT_WERROR:-ON}" >/dev/null
cmake --build "$build" -j"${KVT_JOBS:-$(nproc)}"

# The page's icon is the program's own, drawn by the native make_icon.
icon_build="$root/build/web-icon"
[ -f "$icon_build/CMakeCache.txt" ] ||
  cmake -S "$root" -B "$icon_build" -DCMAKE_BUILD_TYPE=Release -DKVT_BUILD_TESTS=OFF -DKVT_WARNINGS=OFF >/dev/null
cmake --build "$icon_build" -j"$(nproc)" --target kvt_icon >/dev/null

rm -rf "$out"
mkdir -p "$out"
cp "$build/kvt.js" "$build/kvt.wasm" "$out/"
cp "$root"/src/platform/web/page/{index.html,kvt-page.js,kvt-page.css} "$out/"
cp "$icon_build/icon/kvt.svg" "$out/favicon.svg"
cp "$icon_build/icon/kvt-48.png" "$out/favicon.png"
echo "build-web.sh: $out ($(($(stat -c %s "$out/kvt.js") + $(stat -c %s "$out/kvt.wasm"))) bytes of kvt.js + kvt.wasm)"
