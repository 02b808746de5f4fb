#!/usr/bin/env python3
"""Checks in a real X window (Xvfb and openbox) that the preview's page fills the whole "Viewing"
page at every window size: in an enlarged window, a maximised one, after minimising and restoring
the window, and at the default size with a long page, through four page changes each. The page is
one colour seen nowhere else; the screen's pixels show how much of the preview it covers, and
that its scroll bar is on screen at the preview's right edge.

Usage: check_preview_size.py --program PATH --output FOLDER
The screenshots and the logs are kept in FOLDER."""

import argparse
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

from xsession import XSession

MAIN_TITLE = "Pagequill 0.1"
# The screen of the X session is this wide.
SCREEN_WIDTH = 1280
# The page's colour as the screen holds it (red, green, blue), and a page long enough to scroll.
PAGE_COLOUR = bytes.fromhex("12c35a")
DOCUMENT = (b"<html><head><style>html { background: #12c35a; color: #12c35a }</style></head>"
            b"<body>" + b"<p>Row</p>\r\n" * 300 + b"</body></html>\r\n")
# The preview below the menu bar and the page tabs, from the window's top left corner.
PREVIEW_TOP = 60
SCROLL_BAR = 20
# The part of the preview, scroll bar left out, that the page's colour must cover.
COVERED = 0.97


def window_geometry(session, window):
    """The window's client area on the screen: left, top, width, height."""
    left, top, width, height = session.frame_geometry(window)
    frame_left, frame_right, frame_top, frame_bottom = session.frame_extents(window)
    return (left + frame_left, top + frame_top, width - frame_left - frame_right,
            height - frame_top - frame_bottom)


def screen_rgb(session):
    """The whole screen as bytes, red, green and blue for each pixel, row by row."""
    return subprocess.run(["import", "-window", "root", "-depth", "8", "rgb:-"],
                          env=session.environment(), capture_output=True, check=True).stdout


def page_share(pixels, screen_width, area):
    """The share of `area` (left, top, width, height) on the screen that has the page's colour."""
    left, top, width, height = area
    rows = (pixels[((top + y) * screen_width + left) * 3:][:width * 3] for y in range(height))
    covered = sum(bytes(row[x * 3:x * 3 + 3]) == PAGE_COLOUR
                  for row in rows for x in range(width))
    return covered / (width * height)


class Preview:
    """One run of the program on the document, with its main window."""

    def __init__(self, session, program, document):
        self.session = session
        self.process = session.start([str(program), str(document)], "pagequill")
        self.window = session.wait_for_window(MAIN_TITLE)
        session.wait_until_active(self.window, "the main window")
        session.wait_until_painted(settle=0.5)
        self.viewing = True

    def change_page(self):
        # A key pressed while the window is still busy with the last one could be lost.
        self.session.wait_until_painted(settle=0.5)
        self.session.key("ctrl+Tab")
        self.viewing = not self.viewing

    def fills(self, timeout=20.0):
        """Whether the page comes to cover the preview with its scroll bar at the preview's edge
        within `timeout` seconds; as a reason, what the screen shows instead."""
        deadline = time.monotonic() + timeout
        while True:
            reason = self.shortfall()
            if not reason or time.monotonic() > deadline:
                return reason
            time.sleep(0.2)

    def shortfall(self):
        """What the screen shows now instead of the page over the whole preview, or nothing."""
        left, top, width, height = window_geometry(self.session, self.window)
        pixels = screen_rgb(self.session)
        page = (left, top + PREVIEW_TOP, width - SCROLL_BAR, height - PREVIEW_TOP)
        scroll_bar = (left + width - SCROLL_BAR + 4, top + PREVIEW_TOP, SCROLL_BAR - 8,
                      height - PREVIEW_TOP)
        covered = page_share(pixels, SCREEN_WIDTH, page)
        beside = page_share(pixels, SCREEN_WIDTH, scroll_bar)
        if covered >= COVERED and beside < 0.5:
            return ""
        return (f"the page covers {covered:.0%} of the preview's {width}x{height - PREVIEW_TOP}"
                f" pixels, and {beside:.0%} of the scroll bar's place")


def maximise(session, window):
    """A double click on the title bar, which the window manager takes for maximise."""
    left, top, width, _ = session.frame_geometry(window)
    title = session.frame_extents(window)[2]
    session.run(["xdotool", "mousemove", str(left + width // 2), str(top + title // 2),
                 "click", "--repeat", "2", "--delay", "80", "1"])


CASES = {
    "enlarged": lambda session, window: session.run(
        ["xdotool", "windowsize", "--sync", str(window), "1200", "740"]),
    "tall and narrow": lambda session, window: session.run(
        ["xdotool", "windowsize", "--sync", str(window), "600", "740"]),
    "maximised": lambda session, window: maximise(session, window),
    "default size": lambda session, window: None,
}


def check(program, output):
    failures = []
    scratch = Path(tempfile.mkdtemp(prefix="pagequill-size-"))
    try:
        with XSession(scratch / "home", output) as session:
            document = scratch / "long.htm"
            for name, arrange in CASES.items():
                document.write_bytes(DOCUMENT)
                preview = Preview(session, program, document)
                arrange(session, preview.window)
                for change in range(1, 9):
                    preview.change_page()
                    reason = preview.fills() if preview.viewing else ""
                    if reason:
                        failures.append(f"{name}, after page change {change}: {reason}")
                        session.screenshot(output / f"{name}-{change}.png".replace(" ", "-"))
                if name == "default size":
                    session.run(["xdotool", "windowminimize", "--sync", str(preview.window)])
                    session.run(["xdotool", "windowactivate", "--sync", str(preview.window)])
                    reason = preview.fills()
                    if reason:
                        failures.append(f"minimised and restored: {reason}")
                        session.screenshot(output / "restored.png")
                session.end(preview.process)
                session.processes.remove(preview.process)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    return failures


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--program", type=Path, required=True)
    parser.add_argument("--output", type=Path, required=True)
    arguments = parser.parse_args()
    arguments.output.mkdir(parents=True, exist_ok=True)
    failures = check(arguments.program.resolve(), arguments.output)
    for failure in failures:
        print(f"The page does not fill the preview: {failure}", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
