#!/usr/bin/env python3
"""The texts of the Windows ZIP and installer, with Windows line endings (CRLF).

    tools/windows_docs.py text IN OUT
    tools/windows_docs.py manual MANUAL.1 CHANGES.1 OUT.txt

`manual` writes the manual page as plain UTF-8 text (groff) after putting in the Windows parts that
CHANGES holds: blocks that each start with a line

    .\\" replace: LINE

and take the place of the manual's part that starts with LINE, up to the next section (.SH) or, for a
part that is no section, the next entry (.TP). A LINE the manual lacks is an error, so that a changed
manual cannot silently keep its POSIX text.
"""
import subprocess
import sys

MARK = '.\\" replace: '


def crlf(text):
    return text.replace("\r\n", "\n").replace("\n", "\r\n")


def changed_manual(manual, changes):
    lines = manual.split("\n")
    blocks, current = [], None
    for line in changes.split("\n"):
        if line.startswith(MARK):
            current = (line[len(MARK):], [])
            blocks.append(current)
        elif current is not None:
            current[1].append(line)
    for start, replacement in blocks:
        if start not in lines:
            raise SystemExit(f"windows_docs.py: the manual has no line {start!r}")
        begin = lines.index(start)
        stops = (".SH",) if start.startswith(".SH") else (".SH", ".TP")
        end = begin + 1
        while end < len(lines) and not lines[end].startswith(stops):
            end += 1
        while replacement and replacement[-1] == "":
            replacement.pop()
        lines[begin:end] = replacement
    return "\n".join(lines)


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "text":
        with open(sys.argv[2], encoding="utf-8") as f:
            text = f.read()
        out = sys.argv[3]
    elif len(sys.argv) == 5 and sys.argv[1] == "manual":
        with open(sys.argv[2], encoding="utf-8") as f, open(sys.argv[3], encoding="utf-8") as g:
            page = changed_manual(f.read(), g.read())
        text = subprocess.run(["groff", "-k", "-man", "-Tutf8", "-P-cbou"], input=page.encode(), check=True,
                              capture_output=True).stdout.decode("utf-8")
        out = sys.argv[4]
    else:
        raise SystemExit(__doc__)
    with open(out, "w", encoding="utf-8", newline="") as f:
        f.write(crlf(text))


if __name__ == "__main__":
    main()
