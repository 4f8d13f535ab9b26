#!/usr/bin/env python3
"""Runs two builds of the batch command over the same films with the same options, under a fixed
clock, and checks that they agree byte for byte: every output file, the standard output, the error
output and the exit code. For a change that must not alter any file (a new join inside the engine).

    tools/compare_outputs.py OLD_EXE NEW_EXE [CASE_NAME_PART ...]

Films: the sample film, the good and the doubtful files of the BMP corpus (../shared/bmpsuite), SER
films (8-bit and 12-bit mono, 8-bit and 16-bit RGB, 8-bit and 12-bit Bayer) and, where ffmpeg is found,
AVI films (grey 8 and 16 bits as stored; the sample film's frames in 24 and 8 bits by ffmpeg), each converted in every colour mode
into FITS 8 and 16, PIC and SER, on one worker and on eight, and as a dry run.
"""
import concurrent.futures
import itertools
import os
import pathlib
import shutil
import struct
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
CORPUS = HERE.parent.parent / "shared" / "bmpsuite"
CLOCK = "2024-06-15 20:30:40"  # a fixed clock for DATE, HISTORY and the SER header's dates
SER_TICKS_AT_1970 = 621_355_968_000_000_000

OUTPUTS = {
    "fits8-pic": ["--fits", "8", "--pic", "--no-ser"],
    "fits16-ser": ["--fits", "16", "--no-pic", "--ser"],
    "all16": ["--fits", "16", "--pic", "--ser", "--precise-time", "--exposure", "0.04", "--file-time"],
    "pic-ser-width": ["--no-fits", "--pic", "--ser", "--width", "5", "--object", "Jupiter", "--observer", "Zoë"],
}
MODES = ["mono", "mean", "rgb"]
JOBS = ["1", "8"]


def ser_film(path, colour_id, depth, frames, stamps, width=24, height=16):
    """A SER v3 file: ColorID 0 (mono), 8 to 11 (Bayer) or 100 (RGB), 8 or 16 bits a sample stored
    little-endian, with a trailer of UTC stamps in 100 ns ticks when `stamps` is given."""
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


def grey_avi_film(path, fourcc, depth, frames, width=24, height=16):
    """An AVI 1.0 file of grey frames stored as they are (Y800 at 8 bits, Y16 at 16 bits, low byte
    first), top row first, 25 frames a second, with its idx1 index."""
    sample_bytes = 2 if depth > 8 else 1
    size = width * height * sample_bytes

    def chunk(code, data):
        return code + struct.pack("<I", len(data)) + data + (b"\0" if len(data) % 2 else b"")

    def lst(kind, data):
        return b"LIST" + struct.pack("<I", len(data) + 4) + kind + data

    avih = struct.pack("<14I", 40000, 0, 0, 0x10, frames, 0, 1, size, width, height, 0, 0, 0, 0)
    strh = b"vids" + fourcc + struct.pack("<IHHIIIIIIIIhhhh", 0, 0, 0, 0, 1, 25, 0, frames, size, 0xFFFFFFFF, 0,
                                          0, 0, width, height)
    strf = struct.pack("<IiiHH", 40, width, height, 1, 8 * sample_bytes) + fourcc + struct.pack("<IiiII", size, 0, 0, 0, 0)
    hdrl = lst(b"hdrl", chunk(b"avih", avih) + lst(b"strl", chunk(b"strh", strh) + chunk(b"strf", strf)))
    movi, index = b"movi", b""
    for k in range(frames):
        values = [(k * 977 + i * 131 + (i // width) * 4099) % (1 << depth) for i in range(width * height)]
        data = struct.pack("<%d%s" % (len(values), "H" if depth > 8 else "B"), *values)
        index += b"00db" + struct.pack("<III", 0x10, len(movi), len(data))
        movi += chunk(b"00db", data)
    body = b"AVI " + hdrl + b"LIST" + struct.pack("<I", len(movi)) + movi + chunk(b"idx1", index)
    path.write_bytes(b"RIFF" + struct.pack("<I", len(body)) + body)


def make_films(scratch):
    films = {}
    sample = scratch / "sample"
    shutil.copytree(HERE.parent / "samples" / "film", sample)
    for index, frame in enumerate(sorted(sample.iterdir())):
        nanos = 983739912_123_456_700 + index * 40_000_000
        os.utime(frame, ns=(nanos, nanos))
    films["sample"] = (sample, [])
    for part in ("g", "q"):
        if (CORPUS / part).is_dir():
            folder = scratch / ("corpus-" + part)
            shutil.copytree(CORPUS / part, folder)
            for frame in folder.iterdir():
                os.utime(frame, ns=(983739912_000_000_000, 983739912_000_000_000))
            films["corpus-" + part] = (folder, ["--input-prefix", "", "--keep-name"])
    start = SER_TICKS_AT_1970 + 1_664_403_200 * 10_000_000 + 1_234_567
    stamps = [start + k * 333_333 for k in range(5)]
    for name, colour, depth, with_stamps in [("mono8", 0, 8, False), ("mono12", 0, 12, True),
                                             ("rgb8", 100, 8, True), ("rgb16", 100, 16, True),
                                             ("rggb8", 8, 8, True), ("gbrg12", 10, 12, False)]:
        path = scratch / ("ser-" + name + ".ser")
        ser_film(path, colour, depth, 5, stamps if with_stamps else None, height=17 if name == "gbrg12" else 16)
        os.utime(path, ns=(983739912_500_000_000, 983739912_500_000_000))
        films["ser-" + name] = (path, ["--file-time"])
    # AVI films of grey samples as they are stored, and of the sample film's frames made by ffmpeg when it
    # is there (24-bit, and grey 8 bits).
    for name, fourcc, depth in [("grey8", b"Y800", 8), ("grey16", b"Y16 ", 16)]:
        path = scratch / ("avi-" + name + ".avi")
        grey_avi_film(path, fourcc, depth, 5)
        os.utime(path, ns=(983739912_500_000_000, 983739912_500_000_000))
        films["avi-" + name] = (path, [])
    for name, pixels, tag in [("bgr24", "bgr24", []), ("y800", "gray", ["-vtag", "Y800"])]:
        path = scratch / ("avi-" + name + ".avi")
        try:
            subprocess.run(["ffmpeg", "-v", "error", "-y", "-i", str(sample / "img%04d.bmp"), "-c:v", "rawvideo",
                            "-pix_fmt", pixels] + tag + [str(path)], check=True, capture_output=True, timeout=120)
        except (OSError, subprocess.SubprocessError):
            continue
        os.utime(path, ns=(983739912_500_000_000, 983739912_500_000_000))
        films["avi-" + name] = (path, [])
    return films


def cases(films):
    for (film, (path, extra)), (out, out_args), mode, jobs in itertools.product(
            films.items(), OUTPUTS.items(), MODES, JOBS):
        yield "%s_%s_%s_j%s" % (film, out, mode, jobs), path, extra + out_args + ["--mode", mode, "-j", jobs]
    for (film, (path, extra)), mode, jobs in itertools.product(films.items(), MODES, JOBS):
        yield ("%s_dry-run_%s_j%s" % (film, mode, jobs), path,
               extra + ["--fits", "16", "--pic", "--ser", "--mode", mode, "-j", jobs, "--dry-run"])
    # A typed prefix with blanks around it: the scan counts by the prefix as typed, the run by the trimmed one.
    for jobs in JOBS:
        yield "sample_blank-prefix_j" + jobs, films["sample"][0], ["--input-prefix", " img ", "--fits", "8", "-j", jobs]


def run(exe, film, args, out, config):
    env = dict(os.environ, XDG_CONFIG_HOME=str(config), HOME=str(config), TZ="Europe/Paris", LC_ALL="C.UTF-8",
               NO_FAKE_STAT="1")  # the films' own file times stay as they are
    command = ["faketime", "-f", CLOCK, exe, str(film), "-o", str(out), "--overwrite", "all", "-q"] + args
    result = subprocess.run(command, env=env, capture_output=True, timeout=600)
    files = {p.name: p.read_bytes() for p in sorted(out.iterdir())}
    return result.returncode, result.stdout, result.stderr, files


def compare(old_exe, new_exe, scratch, case):
    name, film, args = case
    work = scratch / "work" / name
    results = []
    for exe in (old_exe, new_exe):
        # Both builds write into the same folder, so that the paths they print are the same.
        shutil.rmtree(work, ignore_errors=True)
        (work / "out").mkdir(parents=True)
        (work / "config").mkdir()
        results.append(run(exe, film, args, work / "out", work / "config"))
    shutil.rmtree(work, ignore_errors=True)
    (old_code, old_out, old_err, old_files), (new_code, new_out, new_err, new_files) = results
    problems = []
    if old_code != new_code:
        problems.append("exit %d, was %d" % (new_code, old_code))
    if old_out != new_out:
        problems.append("standard output differs")
    if old_err != new_err:
        problems.append("error output differs: %r, was %r" % (new_err[-300:], old_err[-300:]))
    if sorted(old_files) != sorted(new_files):
        problems.append("files %s, were %s" % (sorted(new_files), sorted(old_files)))
    for file in sorted(set(old_files) & set(new_files)):
        if old_files[file] != new_files[file]:
            problems.append(file + " differs")
    return name, len(old_files), problems


def main():
    old_exe, new_exe = (str(pathlib.Path(a).resolve()) for a in sys.argv[1:3])
    parts = sys.argv[3:]
    with tempfile.TemporaryDirectory(prefix="vantelor-outputs-") as scratch:
        scratch = pathlib.Path(scratch)
        films = make_films(scratch)
        chosen = [c for c in cases(films) if not parts or any(p in c[0] for p in parts)]
        failures = 0
        files = 0
        with concurrent.futures.ThreadPoolExecutor(max_workers=6) as pool:
            for name, count, problems in pool.map(lambda c: compare(old_exe, new_exe, scratch, c), chosen):
                files += count
                if problems:
                    failures += 1
                    print("DIFFERS %s: %s" % (name, "; ".join(problems[:6])))
    print("%d cases, %d files compared, %d differ" % (len(chosen), files, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
