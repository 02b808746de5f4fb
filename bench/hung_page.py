#!/usr/bin/env python3
"""A page change away from a page whose script never ends, beside one away from a quiet page, on
the whole program in a real X window (Xvfb and openbox). The program starts with the page, and
two page changes show it on "Viewing", where its script loops for ever (or, for the reference,
does nothing). The user changes to "Editing", types at the start of the text a style rule that
colours the page and opens a comment that hides the rest, and changes back: each figure runs from
that Ctrl+Tab until a third of the window shows the colour.

Usage: hung_page.py [--runs N] PROGRAM"""

import argparse
import statistics
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "e2e"))
from xsession import XSession  # noqa: E402

from first_preview import (EDITOR_MIDDLE, EDITOR_WHITE, LATER_COLOUR, page_change,  # noqa: E402
                           wait_until_quiet)
from launchwatch import watch_until_idle  # noqa: E402
from xscreen import Screen  # noqa: E402

PAGES = {
    "endless loop": b"<p>busy</p><script>while (true) {}</script>\r\n",
    "quiet page": b"<p>quiet</p><script>var quiet = true;</script>\r\n",
}
FIX = "<style>html { background: #5a12c3 !important }</style><!--"
SETTLE = 3.0  # for the page to load and its loop to take hold of the renderer


def one_run(session, program, document):
    with Screen(session.display) as screen:
        started = time.monotonic()
        with session.running([program, str(document)], "program") as process:
            watch_until_idle(screen, process, started)
            window = screen.windows_of(process.pid)[0]
            area = screen.geometry(window)
            page_change(screen, area, EDITOR_WHITE)
            wait_until_quiet(process.pid)
            screen.press("Control_L", "Tab")  # the page shows, and its script starts
            time.sleep(SETTLE)
            page_change(screen, area, EDITOR_WHITE)
            wait_until_quiet(process.pid)
            session.click(window, *EDITOR_MIDDLE)
            screen.press("Control_L", "Home")
            session.type(FIX)
            wait_until_quiet(process.pid)
            return page_change(screen, area, LATER_COLOUR)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("program", type=Path)
    arguments = parser.parse_args()
    found = {name: [] for name in PAGES}
    with tempfile.TemporaryDirectory(prefix="pagequill-hung-") as scratch:
        scratch = Path(scratch)
        with XSession(scratch / "session-home", scratch) as session:
            for run in range(arguments.runs):
                for name, text in PAGES.items():  # taking turns
                    document = scratch / "page.htm"
                    document.write_bytes(text)
                    session.home = scratch / f"home-{run}-{len(found[name])}"
                    found[name].append(one_run(session, str(arguments.program.resolve()),
                                               document))
    print("| page left | page change until the new page shows, median / slowest (ms) |")
    print("|---|---:|")
    for name, seconds in found.items():
        print(f"| {name} | {statistics.median(seconds) * 1000:.0f} / {max(seconds) * 1000:.0f} |")


if __name__ == "__main__":
    main()
