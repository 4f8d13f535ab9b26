#!/usr/bin/env python3
"""Runs the Linux window (Qt) and the Windows window (Win32, under Wine) once each over the same film with
the same stored settings (FITS 16 bits, PIC and SER, the RGB separation, an object name), each into its
start folder, and checks that they write the same files byte for byte (the FITS cards of the conversion
date and time aside, and the folder separator in the "Original:" card).

    tools/compare_windows_window.py LINUX_WINDOW WINDOWS_WINDOW

WINEPREFIX should name a scratch prefix and DISPLAY an X display (xvfb-run). Both windows run their
"Conversion" unattended: the Qt one through --screenshot, the Win32 one through --run-and-mark.
"""
import os
import pathlib
import subprocess
import sys
import tempfile
import time

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
from compare_windows_build import files_of, normalised_fits  # noqa: E402

VALUES = ('"FormatPIC"=dword:00000001\n"FormatFITS"=dword:00000001\n"FormatFITS8"=dword:00000000\n'
          '"FormatFITS16"=dword:00000001\n"FormatSER"=dword:00000001\n"Couleur"=dword:00000002\n'
          '"Object"="Jupiter"\n')
ROOT = "Software\\Vantelor window compare"


def main():
    linux_exe, windows_exe = (str(pathlib.Path(a).resolve()) for a in sys.argv[1:3])
    with tempfile.TemporaryDirectory(prefix="vantelor-window-compare-") as scratch:
        scratch = pathlib.Path(scratch)
        film = scratch / "film"
        subprocess.run([sys.executable, str(HERE / "make_sample_film.py"), str(film)], check=True, capture_output=True)
        linux_out, windows_out = scratch / "linux", scratch / "windows"
        linux_out.mkdir()
        windows_out.mkdir()
        config = scratch / "config" / "Selvarin"
        config.mkdir(parents=True)
        (config / "Lumo.reg").write_text("REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Selvarin\\Lumo]\n" + VALUES)
        reg = scratch / "lumo.reg"
        reg.write_text(f"REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\{ROOT}\\Software\\Selvarin\\Lumo]\r\n"
                       + VALUES.replace("\n", "\r\n"))
        env = dict(os.environ, WINEDEBUG="-all")
        subprocess.run(["wine", "regedit", "/S", str(reg)], env=env, check=True, capture_output=True)

        linux = subprocess.run([linux_exe, "--film", str(film), "--screenshot", str(scratch / "linux.png")],
                               cwd=linux_out, capture_output=True, timeout=120,
                               env=dict(os.environ, XDG_CONFIG_HOME=str(scratch / "config"),
                                        QT_QPA_PLATFORM="offscreen"))
        mark = scratch / "ended"
        windows = subprocess.Popen(["wine", windows_exe, "--film", str(film), "--run-and-mark", str(mark)],
                                   cwd=windows_out, env=dict(env, VANTELOR_TEST_REGISTRY_ROOT=ROOT),
                                   stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        deadline = time.monotonic() + 120
        while not mark.exists() and time.monotonic() < deadline and windows.poll() is None:
            time.sleep(0.1)
        ended = mark.exists()
        mark.unlink(missing_ok=True)
        windows_text = windows.communicate(timeout=60)[0]
        failures = []
        if linux.returncode != 0:
            failures.append(f"the Linux window ended with {linux.returncode}: {linux.stderr.decode(errors='replace')}")
        if not ended:
            failures.append(f"the Windows window's run did not end: {windows_text.decode(errors='replace')}")
        lfiles, wfiles = files_of(linux_out), files_of(windows_out)
        if not lfiles:
            failures.append("the Linux window wrote nothing")
        if sorted(lfiles) != sorted(wfiles):
            failures.append(f"files {sorted(lfiles)} from Linux, {sorted(wfiles)} from Windows")
        for name in sorted(set(lfiles) & set(wfiles)):
            ldata, wdata = lfiles[name], wfiles[name]
            if name.endswith(".fit"):
                ldata, wdata = normalised_fits(ldata), normalised_fits(wdata)
            if ldata != wdata:
                failures.append(f"{name} differs")
        for failure in failures:
            print(failure, file=sys.stderr)
        if failures:
            return 1
        print(f"the Windows window wrote the Linux window's {len(lfiles)} files")
        return 0


if __name__ == "__main__":
    sys.exit(main())
