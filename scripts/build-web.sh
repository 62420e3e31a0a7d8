#!/usr/bin/env bash
# Builds kvt for web pages with Debian's Emscripten and puts the page together
# in build/web: index.html, kvt.js, kvt.wasm, kvt-page.js, kvt-page.css, the
# service worker that keeps the page offline (kvt-sw.js), the manifest and the
# icons, and beside each text file and kvt.wasm its gzip (.gz) and brotli (.br)
# copy for servers that send those (doc/web.md).
# Any static web server serves that folder as it is.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build="$root/build/web-build"
out="$root/build/web"

for tool in emcmake emcc; do
  command -v "$tool" >/dev/null || { echo "build-web.sh: $tool is missing (apt-get install emscripten)" >&2; exit 1; }
done
command -v brotli >/dev/null || { echo "build-web.sh: brotli is missing (apt-get install brotli)" >&2; exit 1; }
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
cp "$root"/src/platform/web/page/{index.html,kvt-page.js,kvt-page.css,manifest.webmanifest} "$out/"
cp "$icon_build/icon/kvt.svg" "$out/favicon.svg"
cp "$icon_build/icon/kvt-48.png" "$out/favicon.png"
cp "$icon_build/icon/kvt-128.png" "$out/icon-128.png"
cp "$icon_build/icon/kvt-256.png" "$out/icon-256.png"
# The service worker's version is a digest of the page's files: a new build
# replaces what browsers keep.
version=$(cd "$out" && cat index.html kvt.js kvt.wasm kvt-page.js kvt-page.css manifest.webmanifest | sha256sum | cut -c1-16)
sed "s/@KVT_PAGE_VERSION@/$version/" "$root/src/platform/web/page/kvt-sw.js" >"$out/kvt-sw.js"
# Precompressed copies; the originals stay for servers that send files as they are.
for f in index.html kvt.js kvt.wasm kvt-page.js kvt-page.css kvt-sw.js manifest.webmanifest favicon.svg; do
  gzip -9 -n -k "$out/$f"
  brotli -q 11 -k "$out/$f"
done
echo "build-web.sh: $out ($(($(stat -c %s "$out/kvt.js") + $(stat -c %s "$out/kvt.wasm"))) bytes of kvt.js + kvt.wasm," \
  "$(($(stat -c %s "$out/kvt.js.br") + $(stat -c %s "$out/kvt.wasm.br"))) with brotli," \
  "$(($(stat -c %s "$out/kvt.js.gz") + $(stat -c %s "$out/kvt.wasm.gz"))) with gzip)"
