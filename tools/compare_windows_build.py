#!/usr/bin/env python3
"""Runs the Linux and the Windows (under Wine) batch command on the same film with the same options
and checks that they agree: the same files, byte for byte (the FITS cards that carry the conversion
date and time aside, and the "Original:" card compared with its separator, which must be the system's
throughout, read as '/'), the same standard output (the paths in it read the same way), error output
and exit code.

    tools/compare_windows_build.py LINUX_EXE WINDOWS_EXE

WINEPREFIX should name a scratch prefix. wine exits 0 even when a program cannot start, so every
case also checks that the Windows run printed or wrote what the Linux one did.
"""
import concurrent.futures
import os
import pathlib
import re
import struct
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
CARD = 80
# Cards that hold the time of the conversion itself.
CLOCK_CARDS = (b"DATE    =", b"HISTORY   FITS Convertion by")

CASES = [
    ("mono-fits8", ["--mode", "mono", "--fits", "8", "--pic"]),
    ("mean-fits16", ["--mode", "mean", "--fits", "16", "--pic", "--object", "Jupiter", "--comment", "Nuit d'été"]),
    ("rgb-fits16", ["--mode", "rgb", "--fits", "16", "--pic", "--width", "4", "--observer", "Zoë"]),
    ("file-time", ["--mode", "mean", "--fits", "8", "--no-pic", "--file-time", "--keep-name"]),
    ("dry-run", ["--mode", "rgb", "--fits", "8", "--dry-run"]),
    # The frames' own times to the 100 ns that both systems keep, and an exposure.
    ("precise-file-time", ["--mode", "mean", "--fits", "16", "--no-pic", "--file-time", "--precise-time",
                           "--exposure", "0,04"]),
    ("precise-interval", ["--mode", "mono", "--fits", "8", "--no-pic", "--precise-time", "--interval", "1/30"]),
    ("ser", ["--mode", "rgb", "--no-fits", "--pic", "--ser"]),
    ("jobs", ["--mode", "rgb", "--fits", "16", "--pic", "--jobs", "4"]),
    # A SER file as the film: 12-bit RGB with a trailer of stamps, and 8-bit mono without one (the
    # file's own time then); into FITS and PIC, and into a SER file again.
    ("ser-film-rgb12", ["--mode", "rgb", "--fits", "16", "--pic", "--file-time", "--precise-time", "--keep-name"]),
    ("ser-film-mean-fits8", ["--mode", "mean", "--fits", "8", "--pic", "--file-time"]),
    ("ser-film-mono8", ["--mode", "mono", "--fits", "16", "--no-pic", "--file-time", "--precise-time"]),
    ("ser-film-to-ser", ["--mode", "mean", "--no-fits", "--no-pic", "--ser", "--file-time", "--precise-time"]),
]
# The cases whose film is a SER file, and which one (see ser_film below).
FILM_OF = {"ser-film-rgb12": "jupiter.ser", "ser-film-mean-fits8": "jupiter.ser", "ser-film-mono8": "lune.ser",
           "ser-film-to-ser": "jupiter.ser"}
SER_TICKS_AT_1970 = 621_355_968_000_000_000  # 100 ns ticks from 0001-01-01 to 1970-01-01
# Refusals: only the output streams and the exit code are compared.
ERROR_CASES = [
    ("bad-mode", ["--mode", "sepia"]),
    ("bad-depth", ["--fits", "12"]),
    ("bad-date", ["--obs-time", "2001-02-30T00:00:00"]),
]


def normalised_fits(data, separator):
    """The FITS bytes with the clock cards blanked and the Original: path's separators, which must all
    be `separator`, made '/'. None when the card mixes separators."""
    out = bytearray(data)
    header_end = data.find(b"END" + b" " * 77)
    foreign = b"/" if separator == b"\\" else b"\\"
    for start in range(0, header_end + 1, CARD):
        card = bytes(out[start:start + CARD])
        if card.startswith(CLOCK_CARDS):
            out[start:start + CARD] = b"#" * CARD
        elif card.startswith(b"HISTORY   Original:"):
            if foreign in card:
                return None
            out[start:start + CARD] = card.replace(separator, b"/")
    return bytes(out)


def mapped_paths(text, folders, separator):
    """The text with each of `folders` (named by their POSIX spelling) written as NAME, and the
    separators of the paths under them made '/'; None when such a path mixes separators."""
    foreign = b"/" if separator == b"\\" else b"\\"
    for folder, name in folders:
        native = str(folder).replace("/", separator.decode()).encode()
        pattern = re.compile(re.escape(native) + rb"[^\s]*")

        def mapped(match):
            rest = match.group(0)[len(native):]
            return name + (b"\0" if foreign in rest else rest.replace(separator, b"/"))
        text = pattern.sub(mapped, text)
    return None if b"\0" in text else text


def ser_film(path, colour_id, depth, frames, stamps):
    """A SER v3 file of 24 x 16 frames: ColorID 0 (mono) or 100 (RGB), 8 or 16 bits a sample
    (little-endian), with a trailer of UTC stamps in 100 ns ticks when `stamps` is given."""
    width, height = 24, 16
    planes = 3 if colour_id == 100 else 1
    header = b"LUCAM-RECORDER" + struct.pack("<7i", 0, colour_id, 0, width, height, depth, frames)
    header += b"Observateur".ljust(40) + b"Camera".ljust(40) + b"Lunette 80/600".ljust(40)
    first = stamps[0] if stamps else 0
    header += struct.pack("<qq", first, first)
    data = bytearray(header)
    top = (1 << depth) - 1
    for k in range(frames):
        values = [(k * 977 + i * 131 + (i // width) * 4099) % (top + 1) for i in range(width * height * planes)]
        data += struct.pack("<%d%s" % (len(values), "H" if depth > 8 else "B"), *values)
    if stamps:
        data += struct.pack("<%dq" % len(stamps), *stamps)
    path.write_bytes(bytes(data))


def run(command, env, cwd):
    result = subprocess.run(command, env=env, cwd=cwd, capture_output=True, timeout=300)
    return result.returncode, result.stdout, result.stderr


def files_of(folder):
    return {p.name: p.read_bytes() for p in sorted(folder.iterdir()) if p.is_file()}


def main():
    linux_exe, windows_exe = (str(pathlib.Path(a).resolve()) for a in sys.argv[1:3])
    failures = []
    with tempfile.TemporaryDirectory(prefix="vantelor-compare-") as scratch:
        scratch = pathlib.Path(scratch)
        film = scratch / "film"
        subprocess.run([sys.executable, str(HERE / "make_sample_film.py"), str(film)], check=True, capture_output=True)
        os.utime(film, None)
        # 2001-03-04 21:05:12.1234567 and 40 ms between frames: a time both systems keep exactly.
        for index, frame in enumerate(sorted(film.iterdir())):
            nanos = 983739912_123_456_700 + index * 40_000_000
            os.utime(frame, ns=(nanos, nanos))
        # 2022-09-28 22:13:20.1234567 and then a stamp every 33.3 ms; the mono film has the file's time.
        start = SER_TICKS_AT_1970 + 1_664_403_200 * 10_000_000 + 1_234_567
        ser_film(scratch / "jupiter.ser", 100, 12, 5, [start + k * 333_333 for k in range(5)])
        ser_film(scratch / "lune.ser", 0, 8, 3, None)
        os.utime(scratch / "lune.ser", ns=(983_739_912_123_456_700, 983_739_912_123_456_700))
        linux_env = dict(os.environ, XDG_CONFIG_HOME=str(scratch / "config"))
        windows_env = dict(os.environ, WINEDEBUG="-all", VANTELOR_TEST_REGISTRY_ROOT="Software\\Vantelor compare")
        fixed_time = ["--obs-time", "2001-03-04T21:05:12"]

        def run_case(case):
            name, options = case
            outs = {}
            for side, command, env in (("linux", [linux_exe], linux_env), ("windows", ["wine", windows_exe], windows_env)):
                out = scratch / name / side
                out.mkdir(parents=True)
                extra = [] if "--file-time" in options else fixed_time
                # The same path text on both sides: Wine takes "/tmp/..." on the drive of the Unix root.
                source = scratch / FILM_OF[name] if name in FILM_OF else film
                code, stdout, stderr = run(command + [str(source), "-o", str(out)] + extra + options, env, scratch)
                # Paths are shown with the system's separator only: "\\tmp\\...\\film\\img01.bmp" on Windows.
                separator = b"\\" if side == "windows" else b"/"
                text = mapped_paths(stdout + stderr, [(out, b"OUT"), (scratch, b"SCRATCH")], separator)
                if text is None:
                    failures.append(f"{name}: a path on {side} mixes separators:\n{(stdout + stderr).decode(errors='replace')}")
                    text = b""
                outs[side] = (code, text, files_of(out))
            return name, options, outs

        # The cases run side by side: most of each one's time is Wine starting the program.
        with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
            results = list(pool.map(run_case, CASES + ERROR_CASES))
        for name, options, outs in results:
            (lcode, ltext, lfiles), (wcode, wtext, wfiles) = outs["linux"], outs["windows"]
            if lcode != wcode:
                failures.append(f"{name}: exit code {lcode} on Linux, {wcode} on Windows")
            if ltext != wtext:
                failures.append(f"{name}: output differs\n--- Linux\n{ltext.decode(errors='replace')}"
                                f"--- Windows\n{wtext.decode(errors='replace')}")
            if sorted(lfiles) != sorted(wfiles):
                failures.append(f"{name}: files {sorted(lfiles)} on Linux, {sorted(wfiles)} on Windows")
                continue
            for file, ldata in lfiles.items():
                wdata = wfiles[file]
                if file.endswith(".fit"):
                    ldata, wdata = normalised_fits(ldata, b"/"), normalised_fits(wdata, b"\\")
                    if wdata is None:
                        failures.append(f"{name}: {file} mixes separators in its Original: card")
                        continue
                if ldata != wdata:
                    failures.append(f"{name}: {file} differs")
            if name in dict(CASES) and "--dry-run" not in options and not lfiles:
                failures.append(f"{name}: the Linux run wrote nothing")
            print(f"{name}: exit {lcode}/{wcode}, {len(lfiles)}/{len(wfiles)} files")
    if failures:
        print("\n".join(failures), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
