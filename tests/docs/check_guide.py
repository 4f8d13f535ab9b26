#!/usr/bin/env python3
"""The user's guide reads as French should: a no-break space before : ; ! ? and » and after « in its
text (a plain space lets a line break leave the sign alone at the start of a line), no option split
across lines, and the sentences that users once found wrong stay mended.

    tests/docs/check_guide.py docs/help/vantelor.html
"""
import re
import sys


def text_outside_code(html):
    """The guide's text with tags removed and code, style and script contents left out."""
    html = re.sub(r"(?is)<(code|pre|style|script|kbd|samp)\b.*?</\1>", " ", html)
    return re.sub(r"<[^>]*>", "", html)


def main():
    html = open(sys.argv[1], encoding="utf-8").read()
    problems = []
    text = text_outside_code(html)
    for match in re.finditer(r"[ \n]+([:;!?»])|«[ \n]+", text):
        start = max(0, match.start() - 30)
        problems.append("a breaking space at the sign: " + repr(text[start:match.end() + 10]))
    if not re.search(r"(?s)<style>.*code\s*\{[^}]*white-space:\s*nowrap", html):
        problems.append("code may wrap: an option name can be split across a table's lines")
    for wrong in ("défilent à 5 à 30",):
        if wrong in html:
            problems.append("still says " + repr(wrong))
    if "img0001_r.fit" not in html:
        problems.append("the names of \"Séparation RVB\" with \"Conserver le nom\" are not described")
    if problems:
        print("\n".join(problems[:20]))
        print(f"{len(problems)} problem(s) in {sys.argv[1]}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
