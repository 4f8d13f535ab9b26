#!/usr/bin/env bash
# Installs the Debian packages that are missing; quiet when all are there.
#   tools/install-deps.sh run    what building and running the window and the batch command need
#   tools/install-deps.sh test   that, and the tools the tests build with and check against
set -euo pipefail
# Building and running.
run_packages=(
  build-essential cmake pkg-config git
  libcli11-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev
  # Qt's own dialogs and menus in French.
  qt6-translations-l10n
)
# Testing: the test frameworks, the outside readers and writers of our formats, the sanitizer
# compiler, a virtual X server for the window, and the tools of the package check.
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth time util-linux
  fitsverify python3-astropy python3-numpy python3-pil imagemagick siril
  clang-14 libclang-rt-14-dev faketime
  # A run's calls on its film and output folder, counted by tools/count_film_opens.py.
  strace
  desktop-file-utils dpkg-dev man-db lintian
  # The Windows build: MinGW-w64 cross compilers (posix threads), GoogleTest's sources, Wine to run it,
  # groff for the manual as text in the ZIP, NSIS for the installer.
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix mingw-w64 googletest wine wine64 groff-base nsis
)
case "${1:-test}" in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: tools/install-deps.sh run|test" >&2; exit 2 ;;
esac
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
