#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite: the warnings-as-errors build
# (with the benchmarks compiled), the web build in a browser, then the
# AddressSanitizer + UBSan build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
"$root/scripts/setup.sh"
jobs=$(nproc)

# The code style, before anything is built.
"$root/scripts/check-format.sh"

cmake --preset ci >/dev/null
cmake --build --preset ci -j"$jobs"
# Under a virtual X server, so the window back end is tested on a real display.
if command -v xvfb-run >/dev/null; then
  xvfb-run -a -s "-screen 0 1280x1024x24" ctest --preset ci -j"$jobs"
else
  ctest --preset ci -j"$jobs"
fi

# The web build, in headless Chromium, against the headless back end's pictures.
"$root/scripts/build-web.sh"
python3 "$root/tests/platform/web/browser_test.py" --web "$root/build/web" \
  --renderer "$root/build/ci/tests/platform/web/render_snapshots"

cmake --preset asan >/dev/null
cmake --build --preset asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --preset asan -j"$jobs"

# The Debian package, built and checked as a lab computer gets it.
deb=$("$root/scripts/package.sh")
version=$(sed -n 's/^project(kvt VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
tests/packaging/check_package.sh "$deb" "$version"

if [ -x fuzz/run.sh ]; then
  fuzz/run.sh
fi
echo "All tests passed."
