#!/usr/bin/env python3
"""Counts, with strace, what one run of the batch command does to the film and to its output folder over
a film of 300 frames: how often it lists the film folder, opens, reads and looks up (stat) each frame,
and how many lookups in the output folder find nothing there. A run should list the folder once, open
each frame once, read each frame once (a file over 64 KiB in one read of its header and its rows when
its header and size are those of the frame before it on the same thread; the first such frame of each
thread twice: its header, checked before its rows are read into the picture), look each frame up once (its time and identity, by the listing; the first
frame twice), and make no lookup that finds nothing in the output folder.

    tools/count_film_opens.py [--check] EXE [EXE ...] [-- OPTIONS...]   (default: --fits 16 --pic -j 1)

--check also runs at -j 8, then again over that run's outputs (whose identities are checked against
the frames', which the listing took), and exits 1 when a count is above those bounds (77 when strace is
missing).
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
# A call on a path, "(AT_FDCWD, PATH" or "(PATH", or on a descriptor that -y names, "(FD</PATH>".
CALL = re.compile(r'^(?:\[pid\s+\d+\]\s+|\d+\s+)?(\w+)\((?:(?:AT_FDCWD|\d+)(?:<[^>]*>)?, )?"([^"]*)"')
ON_FD = re.compile(r'^(?:\[pid\s+\d+\]\s+|\d+\s+)?(\w+)\(\d+<([^>]*)>')
FAILED = re.compile(r'= -1 ENOENT')


def joined(lines):
    """The calls whole: under -f a call that another thread interrupts comes in two lines, "CALL(...
    <unfinished ...>" and "<... CALL resumed>...", joined here."""
    pending = {}
    for line in lines:
        pid = line.split(" ", 1)[0]
        if line.endswith("<unfinished ...>"):
            pending[pid] = line[:-len("<unfinished ...>")]
            continue
        resumed = re.match(r'^\S+\s+<\.\.\. \w+ resumed>(.*)$', line)
        if resumed and pid in pending:
            yield pending.pop(pid) + resumed.group(1)
            continue
        yield line


def count(exe, film, out, options):
    trace = out.parent / "trace"
    command = ["strace", "-f", "-qq", "-y", "-o", str(trace), "-e", "trace=%file,%stat,read,pread64,readv", exe, str(film),
               "-o", str(out), "--overwrite", "all", "-q"] + options
    # LeakSanitizer cannot run under ptrace: a sanitizer build is traced without it.
    asan = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS", ""), "detect_leaks=0"]))
    subprocess.run(command, check=True, capture_output=True,
                   env=dict(os.environ, XDG_CONFIG_HOME=str(out.parent), ASAN_OPTIONS=asan))
    listings = 0
    opens = collections.Counter()
    looks = collections.Counter()
    reads = collections.Counter()
    missing = 0
    for line in joined(trace.read_text().splitlines()):
        on_fd = ON_FD.match(line)
        if on_fd and on_fd.group(1) in ("read", "pread64", "readv"):
            if on_fd.group(2).startswith(str(film) + "/"):
                reads[pathlib.Path(on_fd.group(2)).name] += 1
            continue
        match = CALL.match(line)
        if not match:
            continue
        call, path = match.groups()
        if path.rstrip("/") == str(film) and call.startswith("open"):
            listings += 1
        elif path.startswith(str(film) + "/"):
            (opens if call.startswith("open") else looks)[pathlib.Path(path).name] += 1
        elif path.startswith(str(out) + "/") and "stat" in call and FAILED.search(line):
            missing += 1
    return listings, opens, reads, looks, missing


def per_frame(counter):
    values = [counter.get("img%04d.bmp" % k, 0) for k in range(1, FRAMES + 1)]
    return min(values), max(values), sum(values)


def main():
    args = sys.argv[1:]
    check = "--check" in args
    args = [a for a in args if a != "--check"]
    option_sets = [["--fits", "16", "--pic", "-j", "1"]]
    if "--" in args:
        option_sets = [args[args.index("--") + 1:]]
        args = args[:args.index("--")]
    elif check:
        option_sets.append(["--fits", "16", "--pic", "-j", "8"])
    if shutil.which("strace") is None:
        print("strace is not installed")
        return 77 if check else 1
    failures = []
    with tempfile.TemporaryDirectory(prefix="vantelor-opens-") as scratch:
        scratch = pathlib.Path(scratch)
        film = scratch / "film"
        film.mkdir()
        sample = sorted((HERE.parent / "samples" / "film").iterdir())
        for k in range(FRAMES):
            shutil.copyfile(sample[k % len(sample)], film / ("img%04d.bmp" % (k + 1)))
        runs = [(options, False) for options in option_sets]
        if check:
            runs.append((option_sets[-1], True))
        for exe in args:
            for options, again in runs:
                out = scratch / "out"
                if not again:
                    shutil.rmtree(out, ignore_errors=True)
                    out.mkdir()
                listings, opens, reads, looks, missing = count(exe, film, out, options)
                print("%s %s%s" % (exe, " ".join(options), " (again, over its outputs)" if again else ""))
                print("  folder opened for listing: %d" % listings)
                for name, counter in (("opens", opens), ("reads", reads), ("stats", looks)):
                    print("  %s per frame: min %d, max %d, total %d" % ((name,) + per_frame(counter)))
                print("  lookups in the output folder that found nothing: %d" % missing)
                bounds = [("listings of the folder", listings, 1), ("opens of a frame", per_frame(opens)[1], 1),
                          ("reads of a frame", per_frame(reads)[1], 2),
                          ("reads of the frames", per_frame(reads)[2], FRAMES + 16),
                          ("stats of the frames", per_frame(looks)[2], FRAMES + 1),
                          ("failed lookups in the output folder", missing, 0)]
                failures += ["%s %s: %s %d, at most %d" % (exe, " ".join(options), what, got, most)
                             for what, got, most in bounds if got > most]
    if check and failures:
        print("\n".join(failures), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
