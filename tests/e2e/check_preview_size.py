#!/usr/bin/env python3
"""Checks in a real X window (Xvfb and openbox) that the preview's page fills the whole "Viewing"
page at every window size: in an enlarged window, a maximised one, after minimising and restoring
the window, and at the default size with a long page, through four page changes each. The page is
one colour seen nowhere else; the screen's pixels show how much of the preview it covers, and
that its scroll bar is on screen at the preview's right edge. Last, the preview beside the editor
must come back, filled, after a script that never ends was typed into the page and taken out
again at a steady rhythm: its renderer is replaced, and the fresh one's page must reach the screen.

Usage: check_preview_size.py --program PATH --output FOLDER
The screenshots and the logs are kept in FOLDER."""

import argparse
import os
import shutil
import signal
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


# A page of that colour with an empty line in its body, and what is typed there, one key every
# so many milliseconds, as a person types.
SHORT_DOCUMENT = (b"<html><head><style>html { background: #12c35a; color: #12c35a }</style></head>"
                  b"\r\n<body><p>Row</p>\r\n\r\n<p>Row</p></body></html>\r\n")
ENDLESS_SCRIPT = "<script>while(true){}</script>"
KEY_DELAY_MS = "150"


def renderers_of(pid):
    """The browser engine's renderer processes started for the process `pid`."""
    parents = {}
    for entry in Path("/proc").iterdir():
        if not entry.name.isdigit():
            continue
        try:
            stat = (entry / "stat").read_text()
            command = (entry / "cmdline").read_bytes()
        except (OSError, ValueError):
            continue
        # The parent's id follows the command's name, which is in brackets.
        parents[int(entry.name)] = (int(stat[stat.rindex(")") + 2:].split()[1]), command)
    renderers = []
    for child, (parent, command) in parents.items():
        ancestor = parent
        while ancestor not in (pid, 0, 1) and ancestor in parents:
            ancestor = parents[ancestor][0]
        if ancestor == pid and b"--type=renderer" in command:
            renderers.append(child)
    return renderers


def side_preview_returns(session, program, document):
    """Whether the preview beside the editor is filled with the page again after a script that
    never ends was typed into it and taken out; as a reason, what the screen shows instead."""
    document.write_bytes(SHORT_DOCUMENT)
    preview = Preview(session, program, document)
    preview.change_page()
    session.wait_until_painted(settle=0.5)
    session.key("F9")

    def side_share():
        left, top, width, height = window_geometry(session, preview.window)
        area = (left + width * 6 // 10, top + PREVIEW_TOP, width * 3 // 10,
                (height - PREVIEW_TOP) // 2)
        return page_share(screen_rgb(session), SCREEN_WIDTH, area)

    def filled(timeout):
        deadline = time.monotonic() + timeout
        while side_share() < COVERED and time.monotonic() < deadline:
            time.sleep(0.2)
        return side_share() >= COVERED

    try:
        if not filled(20.0):
            session.screenshot(session.log_folder / "side-preview.png")
            return f"the side preview never showed the page ({side_share():.0%} covered)"
        session.key("ctrl+Home", "Down", "Down")
        session.run(["xdotool", "type", "--delay", KEY_DELAY_MS, "--", ENDLESS_SCRIPT])
        time.sleep(4.0)
        session.run(["xdotool", "key", "--delay", KEY_DELAY_MS,
                     *["BackSpace"] * len(ENDLESS_SCRIPT)])
        if not filled(20.0):
            session.screenshot(session.log_folder / "side-preview-after-endless-script.png")
            return (f"the page covers {side_share():.0%} of the side preview 20 s after the "
                    "endless script was taken out")
        # Every renderer ended at once: each key then loads the whole page again, in turn in
        # each of the preview's two views, and each view's first page comes from a fresh one.
        for renderer in renderers_of(preview.process.pid):
            os.kill(renderer, signal.SIGKILL)
        for key in range(1, 3):
            session.key("space")
            if not filled(20.0):
                session.screenshot(session.log_folder / f"side-preview-fresh-renderer-{key}.png")
                return (f"the page covers {side_share():.0%} of the side preview 20 s after "
                        f"key {key} following its renderers' end")
        return ""
    finally:
        session.end(preview.process)
        session.processes.remove(preview.process)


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
            reason = side_preview_returns(session, program, scratch / "short.htm")
            if reason:
                failures.append(f"side preview: {reason}")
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
