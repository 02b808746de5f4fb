#!/usr/bin/env python3
"""Agreement of Pagequill's markup check with the Nu Html Checker, the W3C's validator.

Checks every page of bench/markup/ with both in one run and reports:
  - of the Nu checker's errors, the share Pagequill marks (error or warning) on the same line;
  - of Pagequill's errors, the share the Nu checker also reports on that line;
  - pages the Nu checker finds clean on which Pagequill marks an error;
and lists each disagreement. Then times both on generated pages of the sizes asked.

Usage: bench/markup_agreement.py [--build build] [--sizes 1,20] [--vnu PATH]
The Nu checker comes from npm's vnu-jar, installed in ~/.cache/pagequill-bench/vnu, and runs on
Debian's default-jre-headless (both installed when missing).
"""
import argparse
import collections
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CACHE = os.path.expanduser("~/.cache/pagequill-bench/vnu")
LINE = re.compile(r'^"(?P<file>[^"]+)":(?:(?P<l1>\d+)\.\d+(?:-(?P<l2>\d+)\.\d+)?:)?\s*'
                  r'(?P<kind>error|warning|info warning|info|fatal|non-document-error[^:]*):\s*'
                  r'(?P<message>.*)$')

# Why the two differ, by the words of a message; anything else is listed as "no rule here".
REASONS = [
    ("must have an “alt”", "same rule, worded as Pagequill's own message"),
    ("not allowed as child", "content model: Pagequill has only the common cases"),
    ("Bad value", "attribute values are not checked (a rule not built)"),
    ("Consider adding", "advice, not an error"),
    ("No file", "local links: the Nu checker does not look at files"),
    ("obsolete", "obsolete names are warnings in Pagequill"),
    ("Unclosed element", "the parser's report of where an element was left open"),
    ("End tag", "the parser's report of an end tag"),
]


def reason(message):
    for words, why in REASONS:
        if words in message:
            return why
    return "no rule here"


def ensure_vnu(path):
    if path:
        return path
    jar = os.path.join(CACHE, "node_modules/vnu-jar/build/dist/vnu.jar")
    if not os.path.exists(jar):
        os.makedirs(CACHE, exist_ok=True)
        subprocess.run(["npm", "install", "--no-audit", "--no-fund", "vnu-jar"], cwd=CACHE,
                       check=True)
    if shutil.which("java") is None:
        subprocess.run(["apt-get", "install", "-y", "-qq", "default-jre-headless"], check=True)
    return jar


def parse(output):
    """(file, first line, last line, kind, message) of each line of GNU-format output."""
    found = []
    for line in output.splitlines():
        match = LINE.match(line)
        if not match:
            continue
        path = match["file"].replace("file://", "").replace("file:", "")
        first = int(match["l1"] or 0)
        last = int(match["l2"] or first)
        kind = "error" if match["kind"] in ("error", "fatal") else "warning"
        found.append((os.path.realpath(path), first, last, kind, match["message"]))
    return found


def run(command):
    started = time.monotonic()
    result = subprocess.run(command, capture_output=True, text=True)
    return result.stdout + result.stderr, time.monotonic() - started


def lines_of(problems):
    marked = collections.defaultdict(set)
    for path, first, last, _, _ in problems:
        marked[path].update(range(first, last + 1))
    return marked


def generated_page(megabytes):
    rows = ["<!DOCTYPE html>\n<html lang=en><head><title>bench</title></head><body>\n"]
    size, row = len(rows[0]), 0
    while size < megabytes * 1024 * 1024:
        line = (f'<p class="row" id="r{row}">Row {row} of a generated page, with <b>some</b> '
                f'markup and <a href="#r1">a link</a>.</p>\n')
        if row % 100 == 0:
            line += '<table><tr><td>cell<td>cell</tr></table><img src="#"><p colour=red>x\n'
        rows.append(line)
        size += len(line)
        row += 1
    rows.append("</body></html>\n")
    return "".join(rows)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--sizes", default="1")
    parser.add_argument("--vnu", default="")
    args = parser.parse_args()
    tool = os.path.join(args.build, "bench/tools/pagequill_markup_check")
    jar = ensure_vnu(args.vnu)
    corpus = os.path.join(ROOT, "bench/markup")
    pages = sorted(os.path.realpath(os.path.join(corpus, name))
                   for name in os.listdir(corpus) if name.endswith(".htm"))

    nu_output, nu_time = run(["java", "-jar", jar, "--format", "gnu", *pages])
    pq_output, pq_time = run([tool, *pages])
    nu = [p for p in parse(nu_output) if p[3] == "error"]
    pq = parse(pq_output)
    # Local links are a rule the Nu checker does not have (it never looks at files): counted apart.
    links = [p for p in pq if p[4].startswith("No file")]
    pq = [p for p in pq if not p[4].startswith("No file")]
    pq_errors = [p for p in pq if p[3] == "error"]
    pq_lines, nu_lines = lines_of(pq), lines_of(nu)

    nu_missed = [p for p in nu if not any(l in pq_lines[p[0]] for l in range(p[1], p[2] + 1))]
    pq_extra = [p for p in pq_errors if not any(l in nu_lines[p[0]] for l in range(p[1], p[2] + 1))]
    clean = [page for page in pages if not nu_lines[page]]
    false_alarms = sorted({p[0] for p in pq_errors if p[0] in clean})

    def share(part, whole):
        return f"{100.0 * (len(whole) - len(part)) / len(whole):.1f} % ({len(whole) - len(part)} of {len(whole)})" if whole else "n/a"

    print(f"pages: {len(pages)}, clean by the Nu checker: {len(clean)}")
    print(f"Nu checker's errors marked by Pagequill on the same line: {share(nu_missed, nu)}")
    print(f"Pagequill's errors also reported by the Nu checker: {share(pq_extra, pq_errors)}")
    print(f"clean pages with a Pagequill error: {len(false_alarms)} {[os.path.basename(p) for p in false_alarms]}")
    print(f"missing local files marked (a rule the Nu checker does not have): {len(links)}")
    print(f"time for the whole corpus: Nu checker {nu_time:.2f} s, Pagequill {pq_time:.3f} s")
    print("\nNu checker's errors Pagequill does not mark:")
    for path, first, _, _, message in nu_missed:
        print(f"  {os.path.basename(path)}:{first}: {message}\n      -> {reason(message)}")
    print("\nPagequill's errors the Nu checker does not report:")
    for path, first, _, _, message in pq_extra:
        print(f"  {os.path.basename(path)}:{first}: {message}\n      -> {reason(message)}")

    with tempfile.TemporaryDirectory() as folder:
        for megabytes in [int(s) for s in args.sizes.split(",") if s]:
            page = os.path.join(folder, f"page-{megabytes}.htm")
            with open(page, "w") as out:
                out.write(generated_page(megabytes))
            _, nu_page = run(["java", "-jar", jar, "--format", "gnu", page])
            _, pq_page = run([tool, page])
            print(f"\n{megabytes} MB page: Nu checker {nu_page:.2f} s, Pagequill {pq_page:.3f} s "
                  f"(whole processes)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
