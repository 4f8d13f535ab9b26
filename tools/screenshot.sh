#!/usr/bin/env bash
# Makes docs/window.png: starts the window on the sample film under a virtual X server, runs
# "Conversion" once, and saves a grab of the window. Needs Xvfb (and xvfb-run or xauth).
#   tools/screenshot.sh [OUTPUT.png]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
png=$(realpath -m "${1:-$root/docs/window.png}")
program="$root/build/ui/window/vantelor"
[ -x "$program" ] || { echo "build the program first: $program" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/vantelor-shot.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config" "$work/out" "$(dirname "$png")"

# A fresh settings store and an empty output folder (the current folder is the output folder on a
# first start), so the run asks nothing.
cd "$work/out"
export XDG_CONFIG_HOME="$work/config"
export LANG=C.UTF-8 LC_ALL=C.UTF-8
unset WAYLAND_DISPLAY
args=(--film "$root/samples/film" --screenshot "$png")
if command -v xvfb-run >/dev/null; then
  xvfb-run -a -s "-screen 0 1024x768x24" env QT_QPA_PLATFORM=xcb "$program" "${args[@]}"
else
  Xvfb :97 -screen 0 1024x768x24 -nolisten tcp &
  xvfb=$!
  trap 'kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
  sleep 1
  DISPLAY=:97 QT_QPA_PLATFORM=xcb "$program" "${args[@]}"
fi
echo "Files written: $(find "$work/out" -type f | wc -l); screenshot: $png"
