#!/usr/bin/env bash
# Checks what a Windows user gets from the Windows build in BUILD_DIR (after cpack and the
# vantelor_installer target), under Wine in the scratch WINEPREFIX the caller set up:
# - the ZIP: the stripped program with its manifest, version information and icon, LISEZMOI.txt and the
#   manual as text with Windows examples, both with CRLF line endings, and no troff file;
# - the installer: a silent install (/S) into C:\Program Files\Vantelor, the files and Start
#   menu entries and the uninstall key are there, the installed batch command converts the sample film,
#   the silent uninstall leaves nothing of them.
#   tests/package/check_windows_package.sh BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath "${1:?usage: check_windows_package.sh BUILD_DIR}")
fail() { echo "Windows package check: $*" >&2; exit 1; }
: "${WINEPREFIX:?set WINEPREFIX to a scratch prefix}"
# No desktop entries on the build machine for the Start menu shortcuts.
export WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d"

python3 - "$build"/vantelor-convert-*-win64.zip <<'PY' || fail "the ZIP (above)"
import re, sys, zipfile
zip_file = zipfile.ZipFile(sys.argv[1])
top = zip_file.namelist()[0].split("/")[0]
files = {name[len(top) + 1:]: zip_file.read(name) for name in zip_file.namelist() if not name.endswith("/")}
problems = []
expected = {"vantelor-convert.exe", "LISEZMOI.txt", "doc/vantelor-convert.txt"}
if set(files) != expected:
    problems.append(f"files {sorted(files)}, not {sorted(expected)}")
for name in ("LISEZMOI.txt", "doc/vantelor-convert.txt"):
    text = files.get(name, b"")
    if not text or re.search(rb"(?<!\r)\n", text):
        problems.append(f"{name}: lines not all ending in CRLF")
    text.decode("utf-8")
manual = files.get("doc/vantelor-convert.txt", b"").decode("utf-8")
for needed in ("vantelor-convert D:\\films\\lune", "HKEY_CURRENT_USER\\Software\\Selvarin\\Lumo", "Ctrl+C", "141"):
    if needed not in manual:
        problems.append(f"the manual lacks {needed!r}")
for posix in ("~/", "XDG_CONFIG_HOME", "SIGINT"):
    if posix in manual:
        problems.append(f"the manual still holds {posix!r}")
if re.search(r"(?m)^\.[A-Z]{1,2}\b", manual):
    problems.append("the manual still holds troff requests")
exe = files.get("vantelor-convert.exe", b"")
if len(exe) > 2_500_000:
    problems.append(f"vantelor-convert.exe is {len(exe)} bytes: not stripped")
for needed in (b"longPathAware", b"<activeCodePage", "FileVersion".encode("utf-16-le"),
               "1.3.0".encode("utf-16-le"), b"\x89PNG"):
    if needed not in exe:
        problems.append(f"vantelor-convert.exe lacks {needed!r} (manifest, version or icon)")
if problems:
    print("\n".join(problems))
    sys.exit(1)
PY
x86_64-w64-mingw32-objdump -h "$build/windows/stage/vantelor-convert.exe" | grep -q '\.debug' &&
  fail "the installed vantelor-convert.exe keeps its debugging sections"

work=$(mktemp -d "${TMPDIR:-/tmp}/vantelor-installer.XXXXXX")
trap 'rm -rf "$work"' EXIT
drive="$WINEPREFIX/drive_c"
folder="$drive/Program Files/Vantelor"
menu="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Vantelor"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vantelor'
# Into the default folder, whose name has a space (wine quotes an argument with one, and NSIS takes /D=
# only unquoted).
installer=$(ls "$build"/vantelor-*-setup.exe) || fail "no installer in $build"
wine "$installer" /S || fail "the silent installer ended with $?"
for file in vantelor-convert.exe LISEZMOI.txt doc/vantelor-convert.txt uninstall.exe; do
  [ -f "$folder/$file" ] || fail "the installer did not put $file in place"
done
for entry in "Lisez-moi" "Manuel de vantelor-convert" "Désinstaller Vantelor"; do
  [ -f "$menu/$entry.lnk" ] || fail "no Start menu entry $entry"
done
wine reg query "$key" /v DisplayName 2>/dev/null | grep -q 'Vantelor' || fail "no uninstall key $key"

out="$work/out"
mkdir "$out"
code=0
VANTELOR_TEST_REGISTRY_ROOT='Software\Vantelor package check' \
  wine 'C:\Program Files\Vantelor\vantelor-convert.exe' "$root/samples/film" -o "$out" --fits 16 --pic \
  --obs-time 2001-03-04T21:05:12 >"$work/run.log" 2>&1 || code=$?
[ "$code" -eq 0 ] || { cat "$work/run.log"; fail "the installed batch command ended with $code"; }
grep -q 'Convertion terminée.' "$work/run.log" || fail "the installed batch command said: $(cat "$work/run.log")"
[ -f "$out/i1.fit" ] && [ -f "$out/i1.pic" ] || fail "the installed batch command wrote $(ls "$out")"

# The uninstaller copies itself away and runs from there: wait for its work to be done.
wine 'C:\Program Files\Vantelor\uninstall.exe' /S || fail "the silent uninstaller ended with $?"
for _ in $(seq 1 120); do
  [ -e "$folder" ] || [ -e "$menu" ] || break
  sleep 0.5
done
[ ! -e "$folder" ] || fail "left after uninstalling: $(cd "$folder" && find . -mindepth 1)"
[ ! -e "$menu" ] || fail "Start menu entries left: $(ls "$menu")"
! wine reg query "$key" >/dev/null 2>&1 || fail "the uninstall key $key is left"
echo "Windows package check: the ZIP holds what it should; installed, converted and uninstalled leaving nothing"
