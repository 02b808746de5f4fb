#!/usr/bin/env python3
"""The preview beside the editor, measured on the whole program in a real X window (Xvfb and
openbox), for generated pages of the sizes given.

- Last key to screen: the page starts with a style rule whose colour lacks its last digit, so
  the rule is void; with the caret after the digits, a "3" makes the rule valid, which colours
  the whole page, and a BackSpace 1.5 s later makes it void again. Each figure runs from the
  "3" until a third of the side preview shows the colour; the first comes after a burst of ten
  keys typed 60 ms apart in the text of the page's first heading.
- Key to screen in the editor with the side preview on and off: a "W" typed every 100 ms, from
  each press until the editor's half of the window changes in more pixels than a caret covers.
- Resident memory of the process and its children (the engine's processes) once quiet: with the
  "Viewing" page shown, and with the side preview on.

The rule before the page's doctype puts the page in quirks mode. With --silent-image, the body
starts with an image from a server on 127.0.0.1 that takes the request and never answers, so
that the page never finishes loading.

Usage: side_preview.py [--runs N] [--silent-image] PROGRAM SIZE_MB..."""

import argparse
import socket
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "e2e"))
from xsession import XSession  # noqa: E402

from first_preview import page_change, seconds_until_shown, wait_until_quiet  # noqa: E402
from launchwatch import resident_kib, watch_until_idle  # noqa: E402
from xscreen import Screen, seconds_until_changed  # noqa: E402

HERE = Path(__file__).resolve().parent
CARET_PIXELS = 40
DRAWN_TIMEOUT = 10.0


def seconds_until_drawn(screen, area, before, pressed):
    return seconds_until_changed(screen, area, before, pressed, CARET_PIXELS, DRAWN_TIMEOUT)


RULE = "<style>*{background:#5a12c"  # the caret goes after this; "3" completes the colour
REST = " !important}</style>\r\n"
PURPLE = bytes.fromhex("c3125a")  # #5a12c3 as the screen holds it: blue, green, red
EDITOR_WHITE = bytes.fromhex("ffffff")
KEY_GAP = 1.5
FIRST_HEADING_LINE = 13  # the rule's line, then make_document.py's head
TYPING_GAP = 0.1


def tree_resident_mib(pid):
    """Resident memory of the process and all its descendants."""
    pids, found = [pid], []
    while pids:
        current = pids.pop()
        found.append(current)
        children = Path(f"/proc/{current}/task/{current}/children")
        if children.exists():
            pids += [int(child) for child in children.read_text().split()]
    total = 0
    for each in found:
        try:
            total += resident_kib(each)
        except (OSError, RuntimeError):
            pass
    return total / 1024


def halves(area):
    left, top, width, height = area
    half = width // 2
    return (left + 4, top + 60, half - 12, height - 70), (left + half + 8, top + 60, half - 16, height - 70)


def start_editing(session, screen, program, document, side_preview):
    process_context = session.running([program, str(document)], "program")
    process = process_context.__enter__()
    watch_until_idle(screen, process, time.monotonic())
    window = screen.windows_of(process.pid)[0]
    area = screen.geometry(window)
    page_change(screen, area, EDITOR_WHITE)
    wait_until_quiet(process.pid)
    if side_preview:
        screen.press("F9")
        wait_until_quiet(process.pid, quiet=1.0)
    return process_context, process, window, area


def last_key_to_screen(session, program, document, keys):
    with Screen(session.display) as screen:
        context, process, window, area = start_editing(session, screen, program, document, True)
        try:
            editor, preview = halves(area)
            session.click(window, 60, 200)
            screen.press("Control_L", "Home")
            for _ in range(FIRST_HEADING_LINE):
                screen.press("Down")
            screen.press("End")
            for _ in range(len("</h2>")):
                screen.press("Left")
            for _ in range(10):  # a burst of typing in the first heading's text
                screen.press("x")
                time.sleep(0.06)
            screen.press("Control_L", "Home")
            for _ in range(len(RULE)):
                screen.press("Right")
            time.sleep(KEY_GAP)
            found = []
            for _ in range(keys):
                pressed = time.monotonic()
                screen.press("3")
                found.append(seconds_until_shown(screen, preview, PURPLE, pressed))
                time.sleep(max(0.0, KEY_GAP - (time.monotonic() - pressed)))
                screen.press("BackSpace")  # the rule void again, unmeasured
                time.sleep(KEY_GAP)
            return found
        finally:
            context.__exit__(None, None, None)


def editor_key_to_screen(session, program, document, side_preview, keys):
    with Screen(session.display) as screen:
        context, process, window, area = start_editing(
            session, screen, program, document, side_preview)
        try:
            editor, _ = halves(area)
            session.click(window, 60, 200)
            found = []
            for _ in range(keys):
                before, _ = screen.pixels(editor)
                pressed = time.monotonic()
                screen.press("W")
                found.append(seconds_until_drawn(screen, editor, before, pressed))
                time.sleep(max(0.0, TYPING_GAP - (time.monotonic() - pressed)))
            return found
        finally:
            context.__exit__(None, None, None)


def memory(session, program, document, side_preview):
    with Screen(session.display) as screen:
        context, process, window, area = start_editing(
            session, screen, program, document, side_preview)
        try:
            if not side_preview:  # back to "Viewing", which shows the page
                screen.press("Control_L", "Tab")
            wait_until_quiet(process.pid, quiet=1.5)
            return tree_resident_mib(process.pid)
        finally:
            context.__exit__(None, None, None)


def summary(values):
    values = sorted(v * 1000 for v in values)
    return f"{statistics.median(values):.0f} | {values[-1]:.0f}"


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--runs", type=int, default=2)
    parser.add_argument("--keys", type=int, default=8)
    parser.add_argument("program", type=Path)
    parser.add_argument("--silent-image", action="store_true")
    parser.add_argument("sizes", type=float, nargs="+")
    arguments = parser.parse_args()
    program = str(arguments.program.resolve())
    rows = []
    # Connections wait in its backlog, their requests unanswered.
    silent = socket.create_server(("127.0.0.1", 0), backlog=64)
    image = f'<img src="http://127.0.0.1:{silent.getsockname()[1]}/never.png" alt="">'
    with silent, tempfile.TemporaryDirectory(prefix="pagequill-side-") as scratch:
        scratch = Path(scratch)
        with XSession(scratch / "session-home", scratch) as session:
            for size in arguments.sizes:
                body = scratch / "body.htm"
                subprocess.run([sys.executable, str(HERE / "make_document.py"), str(size),
                                str(body)], check=True)
                document = scratch / f"page-{size}.htm"
                text = (RULE + REST).encode() + body.read_bytes()
                if arguments.silent_image:
                    text = text.replace(b"<body>", b"<body>" + image.encode(), 1)
                last, on, off, resident = [], [], [], {}
                for run in range(arguments.runs):
                    session.home = scratch / f"home-{size}-{run}"
                    document.write_bytes(text)
                    last += last_key_to_screen(session, program, document, arguments.keys)
                    document.write_bytes(text)
                    on += editor_key_to_screen(session, program, document, True, 15)
                    document.write_bytes(text)
                    off += editor_key_to_screen(session, program, document, False, 15)
                for side in (False, True):
                    document.write_bytes(text)
                    resident[side] = memory(session, program, document, side)
                rows.append((size, last, on, off, resident))
    print("| page | last key to side preview, median / slowest (ms) | editor key to screen, "
          "side preview on (ms) | off (ms) | resident MiB, Viewing page | side preview on |")
    print("|---|---:|---:|---:|---:|---:|")
    for size, last, on, off, resident in rows:
        page = f"{size:g} MB" + (", an image that never arrives" if arguments.silent_image else "")
        print(f"| {page} | {summary(last)} | {summary(on)} | {summary(off)} "
              f"| {resident[False]:.0f} | {resident[True]:.0f} |")


if __name__ == "__main__":
    main()
