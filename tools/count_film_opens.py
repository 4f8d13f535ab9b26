#!/usr/bin/env python3
"""Counts, with strace, how often one run of the batch command lists the film folder, opens each frame
and looks each frame up (stat), over a film of 300 frames: a run should list the folder once and open
each frame once.

    tools/count_film_opens.py EXE [EXE ...] [-- OPTIONS...]     (default options: --fits 16 --pic -j 1)
"""
import collections
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
FRAMES = 300
CALL = re.compile(r'^(?:\[pid\s+\d+\]\s+|\d+\s+)?(\w+)\((?:AT_FDCWD|\d+), "([^"]*)"')


def count(exe, film, out, options):
    trace = out / "trace"
    command = ["strace", "-f", "-qq", "-o", str(trace), "-e", "trace=%file", exe, str(film), "-o", str(out),
               "--overwrite", "all", "-q"] + options
    subprocess.run(command, check=True, capture_output=True, env=dict(os.environ, XDG_CONFIG_HOME=str(out)))
    opens = collections.Counter()
    looks = collections.Counter()
    listings = 0
    for line in trace.read_text().splitlines():
        match = CALL.match(line)
        if not match:
            continue
        call, path = match.groups()
        if path.rstrip("/") == str(film) and call.startswith("open"):
            listings += 1
        elif path.startswith(str(film) + "/"):
            (opens if call.startswith("open") else looks)[path] += 1
    return listings, opens, looks


def summary(counter):
    values = [counter.get("img%04d.bmp" % k, 0) for k in range(1, FRAMES + 1)]
    return "min %d, max %d, total %d" % (min(values), max(values), sum(values))


def main():
    args = sys.argv[1:]
    options = ["--fits", "16", "--pic", "-j", "1"]
    if "--" in args:
        options = args[args.index("--") + 1:]
        args = args[:args.index("--")]
    with tempfile.TemporaryDirectory(prefix="vantelor-opens-") as scratch:
        scratch = pathlib.Path(scratch)
        film = scratch / "film"
        film.mkdir()
        sample = sorted((HERE.parent / "samples" / "film").iterdir())
        for k in range(FRAMES):
            shutil.copyfile(sample[k % len(sample)], film / ("img%04d.bmp" % (k + 1)))
        for exe in args:
            out = scratch / "out"
            shutil.rmtree(out, ignore_errors=True)
            out.mkdir()
            listings, opens, looks = count(exe, film, out, options)
            opens = collections.Counter({pathlib.Path(p).name: n for p, n in opens.items()})
            looks = collections.Counter({pathlib.Path(p).name: n for p, n in looks.items()})
            print("%s %s" % (exe, " ".join(options)))
            print("  folder opened for listing: %d" % listings)
            print("  opens per frame: %s" % summary(opens))
            print("  stats per frame: %s" % summary(looks))


if __name__ == "__main__":
    main()
