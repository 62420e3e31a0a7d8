#!/usr/bin/env bash
# Installs the Debian/Ubuntu packages kvt needs, asking for sudo only when
# something is missing and we are not root.
#   setup.sh             everything: build, run, test, package
#   setup.sh --run-only  only what building and running the program needs
set -euo pipefail

run_packages=(
  build-essential cmake pkg-config
  libcli11-dev libpng-dev nlohmann-json3-dev libsdl2-dev libncurses-dev
  libchafa-dev libsqlite3-dev libeigen3-dev
  libx11-dev
  gettext
  libcairo2-dev fonts-dejavu-core
)
test_packages=(
  python3 clang-format python3-lmfit
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth tmux clang libclang-rt-dev
  dpkg-dev desktop-file-utils man-db lintian appstream
  emscripten chromium brotli
  x11-utils
  zsh fish
)

case "${1:-}" in
  --run-only) packages=("${run_packages[@]}") ;;
  "") packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: $0 [--run-only]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
