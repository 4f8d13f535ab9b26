#!/usr/bin/env bash
# Makes docs/window-windows.png: the Windows window (vantelor.exe of the Windows build) under Wine on a
# virtual X display, after a run over the sample film into a scratch folder, grabbed with ImageMagick.
#   tools/window_screenshot_windows.sh [build-windows] [docs/window-windows.png]
# Needs xvfb-run (Xvfb), wine and ImageMagick's import.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-windows}
out=${2:-docs/window-windows.png}
exe=$build/ui/win32/vantelor.exe
[ -f "$exe" ] || { echo "no $exe: cmake --preset windows-x64 && cmake --build build-windows --target vantelor" >&2; exit 1; }
scratch=$(mktemp -d "${TMPDIR:-/tmp}/vantelor-shot.XXXXXX")
trap 'WINEPREFIX=$scratch/prefix wineserver -k 2>/dev/null || true; rm -rf "$scratch"' EXIT
mkdir -p "$scratch/prefix" "$scratch/work"
cp -r samples/film "$scratch/work/film"
export WINEPREFIX=$scratch/prefix WINEDEBUG=-all
wineboot -i >/dev/null 2>&1 || true
# The window starts in its folder, the output folder of a first start; the film is converted there.
exeWin=$(winepath -w "$(realpath "$exe")")
filmWin=$(winepath -w "$scratch/work/film")
markWin=$(winepath -w "$scratch/work")\\ended
export exeWin filmWin markWin scratch out
xvfb-run -a -s "-screen 0 800x700x24" bash -c '
  cd "$scratch/work"
  # A desktop of its own: Wine then draws the title bar and the frame.
  wine explorer /desktop=vantelor,680x600 "$exeWin" --film "$filmWin" --run-and-mark "$markWin" >/dev/null 2>&1 &
  for _ in $(seq 1 600); do [ -f "$scratch/work/ended" ] && break; sleep 0.1; done
  [ -f "$scratch/work/ended" ] || { echo "the run did not end" >&2; exit 1; }
  sleep 2
  import -window root "$scratch/root.png"
  rm -f "$scratch/work/ended"
  wait
'
# The desktop sits at the screen'"'"'s top left; the window at its top left.
convert "$scratch/root.png" -crop 680x600+0+0 +repage -trim +repage "$out"
echo "$out"
