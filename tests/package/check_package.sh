#!/usr/bin/env bash
# Checks the Debian package made by `cpack -G DEB` in BUILD_DIR: lintian finds no error or warning in
# it, it declares its dependencies, it unpacks into a scratch root with the window, the batch command, the desktop entry, the icons, the
# manual pages and the guide, the installed batch command converts the sample film, and the desktop
# entry's command line brings the window up.
#   tests/package/check_package.sh BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath "${1:?usage: check_package.sh BUILD_DIR}")
fail() { echo "package check: $*" >&2; exit 1; }

(cd "$build" && rm -f vantelor_*.deb && cpack -G DEB >/dev/null)
deb=$(ls "$build"/vantelor_*.deb)
work=$(mktemp -d "${TMPDIR:-/tmp}/vantelor-package.XXXXXX")
trap 'rm -rf "$work"' EXIT

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libstdc++6 libc6; do
  [[ "$depends" == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done

scratch="$work/root"
dpkg-deb -x "$deb" "$scratch"
for file in usr/bin/vantelor usr/bin/vantelor-convert usr/share/applications/vantelor.desktop \
            usr/share/icons/hicolor/scalable/apps/vantelor.svg usr/share/icons/hicolor/48x48/apps/vantelor.png \
            usr/share/icons/hicolor/256x256/apps/vantelor.png usr/share/man/man1/vantelor.1.gz \
            usr/share/man/man1/vantelor-convert.1.gz usr/share/doc/vantelor/vantelor.html \
            usr/share/doc/vantelor/window.png usr/share/doc/vantelor/copyright usr/share/doc/vantelor/changelog.gz; do
  [ -e "$scratch/$file" ] || fail "missing $file"
done
desktop-file-validate "$scratch/usr/share/applications/vantelor.desktop" | grep . && fail "the desktop entry is not clean"
for page in vantelor vantelor-convert; do
  man -l "$scratch/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null | grep . && fail "$page.1 has warnings"
  # An option name split by hyphenation ("--pre-" then "cise-time") cannot be copied from the page.
  for width in 60 80 100 120; do
    LC_ALL=C.UTF-8 MANWIDTH=$width man -l "$scratch/usr/share/man/man1/$page.1.gz" 2>/dev/null | grep -q -- $'\xe2\x80\x90$' &&
      fail "$page.1 hyphenates a word at the end of a line at width $width"
  done
done
# Debian's policy as lintian reads it: no error and no warning (information tags are left aside).
command -v lintian >/dev/null || fail "lintian is needed"
tags=$(lintian --tag-display-limit 0 "$deb" 2>&1 | grep -E '^[EW]: ' || true)
[ -z "$tags" ] || fail "lintian: $tags"

# A neutral home: no stored settings, the output folder is the current folder.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$HOME" "$work/out"
"$scratch/usr/bin/vantelor-convert" "$root/samples/film" -o "$work/out" --fits 16 -q
[ "$(find "$work/out" -name '*.fit' | wc -l)" -eq 12 ] || fail "the installed batch command wrote $(ls "$work/out")"
[ "$(find "$work/out" -name '*.pic' | wc -l)" -eq 12 ] || fail "the installed batch command wrote no PIC files"
if command -v fitsverify >/dev/null; then
  fitsverify -q -e "$work/out/i1.fit" >/dev/null || fail "fitsverify refuses the installed command's FITS file"
fi

# The desktop entry's command line, from the installed folders, under a virtual X server.
command -v xvfb-run >/dev/null && command -v xwininfo >/dev/null || fail "xvfb-run and xwininfo are needed"
exec_line=$(sed -n 's/^Exec=//p' "$scratch/usr/share/applications/vantelor.desktop")
cd "$work/out"
cat > "$work/start.sh" <<SCRIPT
#!/usr/bin/env bash
export PATH="$scratch/usr/bin:\$PATH" QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
$exec_line &
app=\$!
for _ in \$(seq 1 100); do
  if xwininfo -root -tree | grep -q '"Conversion QuickCam version 1.3"'; then
    kill \$app; wait \$app 2>/dev/null; exit 0
  fi
  kill -0 \$app 2>/dev/null || exit 3
  sleep 0.1
done
kill \$app; exit 4
SCRIPT
chmod +x "$work/start.sh"
xvfb-run -a -s "-screen 0 1024x768x24" "$work/start.sh" || fail "the window of '$exec_line' did not come up ($?)"
echo "package check: $(basename "$deb") is complete, its batch command converts, its window comes up"
