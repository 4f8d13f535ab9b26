#!/usr/bin/env bash
# The Win32 window under Wine, in a scratch prefix of its own, on the X display that xvfb-run gives:
# its own tests, then the comparison of its files with the Linux window's (when the Linux window is
# built). ./test runs it beside the suite:
#   xvfb-run -a tests/ui/win32/run_under_wine.sh build-windows [build/ui/qt/vantelor]
set -uo pipefail
cd "$(dirname "$0")/../../.."
build=$1
linuxWindow=${2:-}
prefix=$(mktemp -d "${TMPDIR:-/tmp}/vantelor-wine-window.XXXXXX")
export WINEPREFIX=$prefix WINEDEBUG=-all
trap 'wineserver -k 2>/dev/null || true; rm -rf "$prefix"' EXIT
wineboot -i >/dev/null 2>&1 || true
status=0
log=$build/window_tests.log
wine "$build/tests/ui/win32/vantelor_window_win32_tests.exe" --gtest_brief=1 >"$log" 2>&1
if ! grep -q '^\[  PASSED  \]' "$log" || grep -q '^\[  FAILED  \]' "$log"; then
  cat "$log"
  echo "the Win32 window's tests failed under Wine" >&2
  status=1
else
  grep -E '^\[  (PASSED|SKIPPED) ' "$log"
fi
if [ -n "$linuxWindow" ]; then
  python3 tools/compare_windows_window.py "$linuxWindow" "$build/ui/win32/vantelor.exe" || status=1
fi
exit "$status"
