#!/usr/bin/env python3
"""How quickly typed characters reach the screen while the editor is still laying out a large
document in the background, in a real X window (Xvfb and openbox). Pagequill starts with the
document on its command line ("Viewing" is current); Ctrl+Tab changes to "Editing", which shows
the editor at its real width and sets it wrapping the whole document afresh. As soon as the
editor is on screen, a click puts the caret in it and a "W" is typed every 100 ms (sent through
XTest); each figure runs from a key press until the first look at the window that differs from
the look before it in more pixels than a blinking caret covers. The screen is looked at about
every 5 ms.

Usage: typing.py [--runs N] [--keys K] PROGRAM DOCUMENT"""

import argparse
import statistics
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "e2e"))
from xsession import XSession  # noqa: E402

from first_preview import EDITOR_MIDDLE, EDITOR_WHITE, page_change  # noqa: E402
from launchwatch import processor_seconds, watch_until_idle  # noqa: E402
from xscreen import Screen  # noqa: E402

CARET_PIXELS = 40
KEY_INTERVAL = 0.1
POLL_INTERVAL = 0.005
TIMEOUT = 10.0


def pixels_differing(before, after, stride):
    """How many pixels differ between two pictures of the same place."""
    count = 0
    for top in range(0, len(before), stride):
        row_before, row_after = before[top:top + stride], after[top:top + stride]
        if row_before != row_after:
            count += sum(row_before[x:x + 4] != row_after[x:x + 4] for x in range(0, stride, 4))
    return count


def seconds_until_drawn(screen, area, before, pressed):
    while True:
        data, stride = screen.pixels(area)
        now = time.monotonic()
        if pixels_differing(before, data, stride) > CARET_PIXELS:
            return now - pressed
        if now - pressed > TIMEOUT:
            raise TimeoutError("the typed character did not reach the screen")
        time.sleep(POLL_INTERVAL)


def one_run(session, program, document, keys):
    """The key-to-screen seconds of each typed key, and whether the program still used the
    processor 0.3 s after the last one."""
    with Screen(session.display) as screen:
        started = time.monotonic()
        with session.running([program, str(document)], "program") as process:
            watch_until_idle(screen, process, started)
            window = screen.windows_of(process.pid)[0]
            area = screen.geometry(window)
            page_change(screen, area, EDITOR_WHITE)
            session.click(screen.windows_of(process.pid)[0], *EDITOR_MIDDLE)
            latencies = []
            for _ in range(keys):
                before, _ = screen.pixels(area)
                pressed = time.monotonic()
                screen.press("W")
                latencies.append(seconds_until_drawn(screen, area, before, pressed))
                time.sleep(max(0.0, KEY_INTERVAL - (time.monotonic() - pressed)))
            used = processor_seconds(process.pid)
            time.sleep(0.3)
            return latencies, processor_seconds(process.pid) > used


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--keys", type=int, default=15)
    parser.add_argument("program", type=Path)
    parser.add_argument("document", type=Path)
    arguments = parser.parse_args()
    latencies, busy_runs = [], 0
    with tempfile.TemporaryDirectory(prefix="pagequill-typing-") as scratch:
        with XSession(Path(scratch) / "session-home", Path(scratch)) as session:
            for run in range(arguments.runs):
                session.home = Path(scratch) / f"home-{run}"
                found, busy = one_run(
                    session, str(arguments.program.resolve()), arguments.document.resolve(),
                    arguments.keys)
                latencies += [seconds * 1000 for seconds in found]
                busy_runs += busy
    latencies.sort()
    print(f"Typing while the editor lays out {arguments.document.name}: key press to screen, "
          f"{len(latencies)} keys in {arguments.runs} runs "
          f"(the program still used the processor after the last key in {busy_runs} of them)")
    print("| median (ms) | 90th percentile (ms) | slowest (ms) |")
    print("|---:|---:|---:|")
    print(f"| {statistics.median(latencies):.0f} | {latencies[int(len(latencies) * 0.9)]:.0f} "
          f"| {latencies[-1]:.0f} |")


if __name__ == "__main__":
    main()
