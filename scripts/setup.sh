#!/usr/bin/env bash
# Installs the Debian/Ubuntu packages kvt needs to build, run and test,
# asking for sudo only when something is missing and we are not root.
set -euo pipefail

packages=(
  build-essential cmake pkg-config python3
  libcli11-dev libpng-dev nlohmann-json3-dev libsdl2-dev libncurses-dev libgsl-dev
  libchafa-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth tmux clang libclang-rt-dev
)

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
