#!/usr/bin/env python3
"""Writes a large web page as people write them by hand: a head with a style sheet, then
sections of headings, paragraphs kept on one long line each (several hundred characters, which
wrap to several rows in the editor), lists, tables and indented markup, with CR LF breaks. The
text is drawn from a fixed seed, so the same size always gives the same bytes.

Usage: make_document.py MEGABYTES PATH"""

import argparse
import random

WORDS = (
    "the a of and to in is that for it as was with be by on not he this are or his from at "
    "which but have an they you were her she there been one all we their has would when if so "
    "page window garden river morning letter station village market winter journey kitchen "
    "library picture question evening mountain harbour bicycle orchard lantern weather chapter "
    "quickly quietly always perhaps together however although because before after between "
    "written printed painted carried followed remembered travelled gathered discovered measured"
).split()
TAGS = ("b", "i", "em", "strong", "code")


def sentence(rng):
    words = [rng.choice(WORDS) for _ in range(rng.randint(6, 22))]
    if rng.random() < 0.3:
        at = rng.randrange(len(words))
        tag = rng.choice(TAGS)
        words[at] = f"<{tag}>{words[at]}</{tag}>"
    if rng.random() < 0.15:
        at = rng.randrange(len(words))
        words[at] = f'<a href="{rng.choice(WORDS)}-{rng.randint(1, 999)}.htm">{words[at]}</a>'
    text = " ".join(words)
    return text[0].upper() + text[1:] + rng.choice(".....?!")


def paragraph(rng):
    return "<p>" + " ".join(sentence(rng) for _ in range(rng.randint(1, 9))) + "</p>"


def section(rng, number):
    lines = [f'<h2 id="s{number}">{sentence(rng)[:-1]}</h2>']
    for _ in range(rng.randint(2, 6)):
        kind = rng.random()
        if kind < 0.6:
            lines.append(paragraph(rng))
        elif kind < 0.8:
            lines.append("<ul>")
            lines += [f"  <li>{sentence(rng)}</li>" for _ in range(rng.randint(2, 8))]
            lines.append("</ul>")
        else:
            lines.append('<table border="1" cellpadding="4">')
            for _ in range(rng.randint(2, 6)):
                lines.append("  <tr>")
                lines += [f"    <td>{rng.choice(WORDS)} {rng.randint(1, 9999)}</td>"
                          for _ in range(rng.randint(2, 5))]
                lines.append("  </tr>")
            lines.append("</table>")
        if rng.random() < 0.2:
            lines.append("")
    return lines


HEAD = [
    "<!DOCTYPE html>",
    "<html>",
    "<head>",
    '<meta charset="utf-8">',
    "<title>A long page</title>",
    "<style>",
    "  body { font-family: serif; margin: 2em; }",
    "  h2 { border-bottom: 1px solid #888; }",
    "  td { vertical-align: top; }",
    "</style>",
    "</head>",
    "<body>",
]
TAIL = ["</body>", "</html>"]


def write_document(path, size):
    rng = random.Random(1)
    with open(path, "wb") as out:
        written = out.write("".join(line + "\r\n" for line in HEAD).encode())
        number = 0
        while written < size:
            number += 1
            written += out.write("".join(line + "\r\n" for line in section(rng, number)).encode())
        out.write("".join(line + "\r\n" for line in TAIL).encode())


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("megabytes", type=float)
    parser.add_argument("path")
    arguments = parser.parse_args()
    write_document(arguments.path, int(arguments.megabytes * 1024 * 1024))


if __name__ == "__main__":
    main()
