#!/usr/bin/env bash
# Makes docs/window.png: starts the window under a virtual X server, runs "Conversion" once, and saves
# a grab of the window. The window runs in a root of its own (a private mount namespace, made with
# unshare), holding only the system's standard folders and a neutral home, /home/observateur, with the
# film in ~/QuickCam/film and the output folder beside it: no folder of this machine shows in the
# tree or the boxes. Without unshare, a temporary home is used instead. Needs Xvfb (xvfb-run).
#   tools/screenshot.sh [OUTPUT.png]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

shoot() {  # shoot ROOT PNG: the window on the sample film, from the tree at ROOT
  local root=$1 png=$2
  local program="$root/build/ui/qt/vantelor" convert="$root/build/cli/vantelor-convert"
  local work
  work=$(mktemp -d /tmp/vantelor-shot.XXXXXX)
  export XDG_CONFIG_HOME="$work/config" LANG=C.UTF-8 LC_ALL=C.UTF-8
  unset WAYLAND_DISPLAY
  mkdir -p "$HOME/QuickCam/film" "$HOME/QuickCam/conversions" "$HOME/Documents" "$HOME/Images"
  cp "$root"/samples/film/*.bmp "$HOME/QuickCam/film/"
  # The settings the picture shows, stored as the window stores them.
  "$convert" "$HOME/QuickCam/film" -o "$HOME/QuickCam/conversions" --fits 16 --object Jupiter \
    --telescope "Newton 200/1000" --observer Observateur --comment "Nuit du 4 mars" --dry-run -q \
    --save-settings >/dev/null
  (cd "$HOME" && xvfb-run -a -s "-screen 0 1024x768x24" env QT_QPA_PLATFORM=xcb "$program" --screenshot "$png")
  echo "Files written: $(find "$HOME/QuickCam/conversions" -type f | wc -l)"
  rm -rf "$work"
}

case "${1:-}" in
  --in-root)  # inside the private root
    export HOME=/home/observateur
    shoot /opt/vantelor "$2"
    exit 0
    ;;
  --make-root)  # inside the private mount namespace: build the root, then go into it
    new=$2
    mount -t tmpfs none "$new"
    for dir in usr etc dev proc sys tmp run var; do
      mkdir "$new/$dir"
      mount --rbind "/$dir" "$new/$dir"
    done
    for link in bin sbin lib lib32 lib64 libx32; do
      if [ -L "/$link" ]; then ln -s "$(readlink "/$link")" "$new/$link"; fi
    done
    mkdir -p "$new/home" "$new/opt/vantelor"
    mount --rbind "$here" "$new/opt/vantelor"
    exec chroot "$new" /opt/vantelor/tools/screenshot.sh --in-root "$3"
    ;;
esac

png=$(realpath -m "${1:-$here/docs/window.png}")
[ -x "$here/build/ui/qt/vantelor" ] && [ -x "$here/build/cli/vantelor-convert" ] ||
  { echo "build the program first: $here/build" >&2; exit 1; }
mkdir -p "$(dirname "$png")"
shot=$(mktemp -d /tmp/vantelor-root.XXXXXX)
trap 'rm -rf "$shot"' EXIT
mkdir "$shot/root"
if unshare -rm true 2>/dev/null; then
  unshare -rm "$0" --make-root "$shot/root" "/tmp/$(basename "$shot")/window.png"
else
  echo "unshare is not available: the picture shows a temporary home" >&2
  HOME="$shot/observateur" shoot "$here" "$shot/window.png"
fi
cp "$shot/window.png" "$png"
echo "screenshot: $png"
