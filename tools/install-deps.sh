#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need; quiet when all are there.
set -euo pipefail
packages=(
  build-essential cmake pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev xvfb xauth
  time fitsverify python3-astropy python3-numpy python3-pil imagemagick siril
  clang-14 libclang-rt-14-dev
  # The Windows build: MinGW-w64 cross compilers (posix threads), GoogleTest's sources, Wine to run it.
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix mingw-w64 googletest wine wine64
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
