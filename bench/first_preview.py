#!/usr/bin/env python3
"""How long the preview takes to show a page, timed by the screen's pixels in a real X window
(Xvfb and openbox). Pagequill starts with a document on its command line, which leaves the
"Viewing" page current and empty. Once the program is idle, Ctrl+Tab (sent as a keyboard would,
through XTest) changes to "Editing": this first page change of the run hands the document to the
preview, which starts the browser engine. The first figure runs from that key press until the
editor's white fills at least a third of the window on screen. Once the program is quiet again,
Ctrl+Tab changes back to "Viewing"; the second figure runs from that key press until the page's
colour (the page is one block of a colour seen nowhere else) fills at least a third of the
window. Their sum is what a user who wants to see the page first waits at least.

The second key press waits for quiet because, while the engine starts, the main window may get a
new X window, and key presses sent meanwhile are lost.

Then a later preview: Ctrl+Tab back to "Editing", a click in the editor, a style that gives the
page another colour typed into the document, and the next Ctrl+Tab timed in the same way.

The screen is looked at about every 10 ms, so a figure is at most that much late. Each run starts
the program afresh with a fresh HOME; the first run warms the caches and is left out. Given
several builds (NAME=PROGRAM, say before and after a change), they take turns run by run, so that
the machine's changing load falls on all of them alike.

Usage: first_preview.py [--runs N] [NAME=]PROGRAM..."""

import argparse
import shutil
import statistics
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "e2e"))
from xsession import XSession  # noqa: E402

from launchwatch import processor_seconds, watch_until_idle  # noqa: E402
from xscreen import Screen  # noqa: E402

# Colours as the screen holds them: blue, green, red bytes.
FIRST_COLOUR = bytes.fromhex("5ac312")  # #12c35a
LATER_COLOUR = bytes.fromhex("c3125a")  # #5a12c3
EDITOR_WHITE = bytes.fromhex("ffffff")
DOCUMENT = b"<html><head><style>html { background: #12c35a }</style></head><body></body></html>\r\n"
RESTYLE = "<style>html { background: #5a12c3 !important }</style>"
SHARE_SHOWN = 1 / 3
EDITOR_MIDDLE = (260, 200)
POLL_INTERVAL = 0.01
TIMEOUT = 60.0


def seconds_until_shown(screen, area, colour, pressed):
    """Seconds from `pressed` until at least SHARE_SHOWN of `area` on screen has `colour`."""
    wanted = area[2] * area[3] * SHARE_SHOWN
    while True:
        data, _ = screen.pixels(area)
        now = time.monotonic()
        if data.count(colour) >= wanted:
            return now - pressed
        if now - pressed > TIMEOUT:
            raise TimeoutError("the screen did not show the colour looked for")
        time.sleep(POLL_INTERVAL)


def wait_until_quiet(pid, quiet=0.5):
    """Waits until the process has used no processor time for `quiet` seconds."""
    used, since = processor_seconds(pid), time.monotonic()
    while time.monotonic() - since < quiet:
        time.sleep(0.05)
        now = processor_seconds(pid)
        if now != used:
            used, since = now, time.monotonic()


def page_change(screen, area, colour):
    """Seconds from Ctrl+Tab until at least SHARE_SHOWN of `area` on screen has `colour`."""
    pressed = time.monotonic()
    screen.press("Control_L", "Tab")
    return seconds_until_shown(screen, area, colour, pressed)


def one_run(session, program, document):
    """Seconds of the first page change, of the following one that shows the page, and of a
    later page change that shows it."""
    with Screen(session.display) as screen:
        started = time.monotonic()
        with session.running([program, str(document)], "program") as process:
            watch_until_idle(screen, process, started)
            area = screen.geometry(screen.windows_of(process.pid)[0])
            to_editing = page_change(screen, area, EDITOR_WHITE)
            wait_until_quiet(process.pid)
            first = page_change(screen, area, FIRST_COLOUR)
            wait_until_quiet(process.pid)
            page_change(screen, area, EDITOR_WHITE)
            wait_until_quiet(process.pid)
            session.click(screen.windows_of(process.pid)[0], *EDITOR_MIDDLE)
            session.type(RESTYLE)
            wait_until_quiet(process.pid)
            later = page_change(screen, area, LATER_COLOUR)
            return to_editing, first, to_editing + first, later


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("programs", nargs="+", metavar="[NAME=]PROGRAM")
    arguments = parser.parse_args()
    programs = {}
    for entry in arguments.programs:
        name, _, path = entry.rpartition("=")
        programs[name or "Pagequill"] = str(Path(path).resolve())
    scratch = Path(tempfile.mkdtemp(prefix="pagequill-preview-"))
    times = {name: [] for name in programs}
    try:
        with XSession(scratch / "session-home", scratch) as session:
            for run in range(arguments.runs + 1):
                for name, program in programs.items():
                    home = scratch / f"home-{run}"
                    session.home = home
                    document = scratch / f"page-{run}.htm"
                    document.write_bytes(DOCUMENT)
                    result = one_run(session, program, document)
                    if run > 0:
                        times[name].append(result)
                    shutil.rmtree(home, ignore_errors=True)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    print(f"Preview from a page change's key press until the page is on screen, "
          f"median of {arguments.runs} runs (min-max), in ms")
    print("| preview | " + " | ".join(programs) + " |")
    print("|---|" + "---:|" * len(programs))
    columns = {name: list(zip(*runs)) for name, runs in times.items()}
    for row, what in enumerate(
        (
            "first page change (to Editing), until Editing is on screen",
            "then the page change to Viewing, until the page is on screen",
            "first preview: the sum of both",
            "later page change to Viewing, until the page is on screen",
        )
    ):
        cells = []
        for name in programs:
            values = [seconds * 1000 for seconds in columns[name][row]]
            cells.append(f"{statistics.median(values):.0f} ({min(values):.0f}-{max(values):.0f})")
        print(f"| {what} | " + " | ".join(cells) + " |")

if __name__ == "__main__":
    main()
