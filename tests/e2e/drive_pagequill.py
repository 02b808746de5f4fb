#!/usr/bin/env python3
"""Drives the built pagequill program in a real X window (Xvfb and openbox) with real key presses
and mouse clicks only, as a user would, and checks the document's bytes on disk after every step
that saves it and the windows that each step must show; last, it kills the program with SIGKILL
while text typed is unsaved, and gets that text back in the next run.

Usage: drive_pagequill.py --program PATH --output FOLDER
The screenshots of both pages and the logs are kept in FOLDER."""

import argparse
import os
import shutil
import signal
import sys
import tempfile
import zlib
from pathlib import Path

from xsession import WINDOW_TIMEOUT, XSession, wait_until

MAIN_TITLE = "Pagequill 0.1"
CLOSE_QUESTION_TITLE = "Exit..."
Q = '"'

# Places inside the windows, from their top left corner.
FILE_MENU = (20, 8)
EDITING_TAB = (32, 31)
VIEWING_TAB = (100, 31)
EDITOR_MIDDLE = (260, 200)
PROMPT_OK_BUTTON = (136, 92)

# The document named on the command line, with LF breaks that the program turns into CR LF.
START_DOCUMENT = (b"<html>\n<body>\n<h1>A page written by hand</h1>\n"
                  b"<p>Every line above this one came from the Add menu.</p>\n</body>\n</html>\n")
BEFORE_CARET = b"<html>\r\n<body>\r\n"
FROM_CARET = (b"<h1>A page written by hand</h1>\r\n"
              b"<p>Every line above this one came from the Add menu.</p>\r\n</body>\r\n</html>\r\n")


def attribute(before, value, after=">"):
    return before + Q + value + Q + after


LIST_ITEM = [" <li>", "  <div align=" + Q + "left" + Q + ">", "", "  </div>", " </li>"]
TABLE_OPENING = ["<table width=180 border=0 cellspacing=0 cellpadding=0>", " <tbody>"]
TABLE_ROW = ["  <tr>", "   <td bgcolor=white width=180 height=20>", "", "   </td>", "  </tr>"]
TABLE_CLOSING = [" </tbody>", "</table>"]
STYLE_BLOCK = [
    "<STYLE type=text/css>",
    "BODY {",
    "\tSCROLLBAR-FACE-COLOR: #000000;",
    "\tSCROLLBAR-HIGHLIGHT-COLOR: #00CC00;",
    "\tSCROLLBAR-SHADOW-COLOR: #00CC00;",
    "\tSCROLLBAR-3DLIGHT-COLOR: #000000;",
    "\tSCROLLBAR-ARROW-COLOR: #00CC00;",
    "\tSCROLLBAR-TRACK-COLOR: #000000;",
    "\tSCROLLBAR-DARKSHADOW-COLOR: #000000",
    "}",
    "</STYLE>",
]


def flash_lines(movie):
    codebase = "http://download.macromedia.com/pub/shockwave/cabs/flash/swflash.cab#version=6,0,29,0"
    return [
        "<object classid=" + Q + "clsid:D27CDB6E-AE6D-11cf-96B8-444553540000" + Q
        + " codebase=" + Q + codebase + Q + " width=100 height=100>",
        " <param name=" + Q + "movie" + Q + " value=" + Q + movie + Q + ">",
        " <param name=" + Q + "quality" + Q + " value=" + Q + "high" + Q + ">",
        " <embed src=" + Q + movie + Q + " quality=" + Q + "high" + Q + " pluginspage=" + Q
        + "http://www.macromedia.com/go/getflashplayer" + Q + " type=" + Q
        + "application/x-shockwave-flash" + Q + " width=100 height=100>",
        " </embed>",
        "</object>",
    ]


# Every "  Add  " command in menu order: how it is run (its shortcut, or its place in the menu
# for those without one), its prompt's caption, what the user types there (None: keeps the
# default), how the prompt is closed, and the lines it must insert.
ADD_COMMANDS = [
    ("ctrl+l", "Enter URL:", "http://example.org/a b", "ok",
     [attribute("<a href=", "http://example.org/a b", "></a>")]),
    ("ctrl+u", "Enter amount of items:", "1", "close box", ["<ul>", *LIST_ITEM, "</ul>"]),
    (2, "Path to file:", None, "close box",
     ["<link href=" + Q + "style.css" + Q + " type=" + Q + "text/css" + Q + " rel=" + Q
      + "stylesheet" + Q + ">"]),
    (3, "Path to file:", "img/fav.ico", "ok",
     ["<LINK REL=" + Q + "Shortcut Icon" + Q + " HREF=" + Q + "img/fav.ico" + Q + ">"]),
    ("ctrl+n", "Title:", None, "ok", ["<title>TITLE</title>"]),
    ("ctrl+k", "Enter keywords (through a blank):", " html  editor ", "ok",
     ["<meta name=" + Q + "keywords" + Q + " content=" + Q + " html  editor " + Q + ">"]),
    (6, "Enter the coding:", None, "close box",
     ["<meta http-equiv=" + Q + "Content-Type" + Q + " content=" + Q + "text/html" + Q
      + "; charset=" + Q + "windows-1251" + Q + ">"]),
    ("ctrl+a", "Your name:", "Jo Writer", "ok",
     ["<meta name=" + Q + "autor" + Q + " content=" + Q + "Jo Writer" + Q + ">"]),
    (8, "bgcolor:", "#ffeecc", "ok", [attribute("<body bgcolor=", "#ffeecc"), "", "</body>"]),
    ("ctrl+p", "Alignment:", None, "close box", [attribute("<p align=", "left"), "", "</p>"]),
    ("ctrl+i", "Path to file:", "", "ok", [attribute("<img src=", "")]),
    ("ctrl+t", "Amount of lines:", "$2", "ok",
     [*TABLE_OPENING, *TABLE_ROW, *TABLE_ROW, *TABLE_CLOSING]),
    ("ctrl+c", None, None, None, ["<center>", "", "</center>"]),
    ("ctrl+m", "e-mail:", "jo@example.org", "ok",
     [attribute("<a href=", "mailto:jo@example.org", "></a>")]),
    ("ctrl+b", None, None, None, ["<b></b>"]),
    (15, None, None, None, STYLE_BLOCK),
    ("ctrl+s", None, None, None,
     ["<script language=JavaScript type=text/JavaScript><!--", "", "--></script>"]),
    ("ctrl+f", "Path to file:", None, "ok", flash_lines("Marvost.swf")),
    ("ctrl+o", "Enter amount of items:", "0", "ok", ["<ol>", "</ol>"]),
    ("F2", None, None, None, ["<br>"]),
    ("F3", None, None, None, ["&nbsp;"]),
    ("F4", "Color:", "red", "close box", [attribute("<hr color=", "red")]),
]


def crlf_lines(lines):
    return b"".join(line.encode() + b"\r\n" for line in lines)


def recovered_text(copy):
    """The text a recovery copy holds: its whole text record with the edit records after it
    made in turn, up to the first record cut short or failing its CRC-32."""
    data = copy.read_bytes()
    if not data.startswith(b"PQRECOV1"):
        return None
    text, at = None, 8
    while at + 9 <= len(data):
        kind = data[at:at + 1]
        length = int.from_bytes(data[at + 1:at + 5], "little")
        payload = data[at + 9:at + 9 + length]
        if len(payload) < length or \
                zlib.crc32(payload, zlib.crc32(data[at:at + 5])) != int.from_bytes(
                    data[at + 5:at + 9], "little"):
            break
        if kind == b"T":
            text = payload
        elif kind == b"E" and text is not None:
            position = int.from_bytes(payload[0:4], "little")
            removed = int.from_bytes(payload[4:8], "little")
            text = text[:position] + payload[8:] + text[position + removed:]
        at += 9 + length
    return text


class Pagequill:
    """One run of the program on the document, in the X session."""

    def __init__(self, session, program, document):
        self.session = session
        self.process = session.start([str(program), document.name], "pagequill", document.parent)
        session.wait_for_window(MAIN_TITLE)
        self.wait_until_active()
        # The document is read once the window is first active, which enables the pages.
        session.wait_until_painted(settle=0.5)

    @property
    def window(self):
        """The main window: of the windows bearing its title, the largest (the error box bears
        the same title, but is the smaller)."""
        windows = self.session.windows_named(MAIN_TITLE)
        return max(windows, key=self.session.window_area) if windows else None

    def wait_until_active(self, after=""):
        wait_until(f"the main window to take the focus{after}",
                   lambda: self.session.active_window() == self.window)

    def run_from_menu(self, index):
        """Opens "  Add  " from the menu bar by mouse and keys and picks its item `index`."""
        self.session.click(self.window, *FILE_MENU)
        # Right three times moves from File past View and Search to "  Add  ", whose first item
        # is then current.
        self.session.key("Right", "Right", "Right", *["Down"] * index, "Return")

    def answer_prompt(self, caption, answer, closing, focus_returns=True):
        prompt = self.session.wait_for_window(caption)
        self.session.wait_until_active(prompt, f'the prompt "{caption}"')
        # Neither Enter nor Esc closes the prompt: had one of them closed it, the keys below
        # would reach the main window and the document would show it.
        self.session.key("Return", "Escape")
        if answer is not None:
            self.session.key("ctrl+a")  # the prompt's own select-all: the main window is disabled
            if answer:
                self.session.type(answer)
            else:
                self.session.key("BackSpace")
        if closing == "ok":
            self.session.click(prompt, *PROMPT_OK_BUTTON)
        else:
            self.session.click_close_box(prompt)
        self.session.wait_until_gone(caption, prompt)
        if focus_returns:
            self.wait_until_active(" after the prompt")

    def run_add_command(self, trigger, caption, answer, closing):
        if isinstance(trigger, int):
            self.run_from_menu(trigger)
        else:
            self.session.key(trigger)
        if caption is not None:
            self.answer_prompt(caption, answer, closing)

    def wait_for_exit(self):
        return wait_until("the program to end", lambda: self.process.poll() is not None)

    def close_question(self):
        question = self.session.wait_for_window(CLOSE_QUESTION_TITLE)
        self.session.wait_until_active(question, "the close question")
        return question


def expect_document(document, expected, step):
    """Waits until the document on disk holds exactly the expected bytes."""
    try:
        wait_until(f"{document.name} to hold the expected bytes",
                   lambda: document.read_bytes() == expected, timeout=WINDOW_TIMEOUT)
    except AssertionError as failure:
        actual = document.read_bytes() if document.exists() else b"(no file)"
        raise AssertionError(f"{step}: {failure}\nexpected: {expected!r}\nfound:    {actual!r}")


class Steps:
    """Runs the steps in order; a failing one leaves a screenshot of the screen as it was."""

    def __init__(self, output):
        self.output = output
        self.session = None
        self.passed = []

    def run(self, name, action):
        try:
            action()
        except AssertionError:
            if self.session:
                self.session.screenshot(self.output / "failure.png")
            raise
        self.passed.append(name)
        print(f"PASS  {name}", flush=True)


def drive(program, output):
    work = Path(tempfile.mkdtemp(prefix="pagequill-e2e-"))
    document = work / "page.htm"
    document.write_bytes(START_DOCUMENT)
    steps = Steps(output)
    added = b""
    try:
        with XSession(work / "home", output) as session:
            steps.session = session
            app = Pagequill(session, str(program), document)
            main_window = app.window

            def open_editing_page():
                session.click(app.window, *EDITING_TAB)
                expect_document(document, BEFORE_CARET + FROM_CARET, "the page change")
                session.wait_until_painted()
                # The browser engine, loaded by this first preview, draws in a window of its
                # own: the main window keeps its X window, so nothing flickers.
                assert app.window == main_window, "the first preview replaced the main window"
                session.click(app.window, *EDITOR_MIDDLE)
                session.key("ctrl+Home", "Down", "Down")

            steps.run("a click on the Editing tab saves the named document with CR LF and keeps the "
                      "main window's X window",
                      open_editing_page)

            for trigger, caption, answer, closing, lines in ADD_COMMANDS:
                def add(trigger=trigger, caption=caption, answer=answer, closing=closing):
                    app.run_add_command(trigger, caption, answer, closing)
                how = f"menu item {trigger}" if isinstance(trigger, int) else trigger
                prompt = f', prompt "{caption}" closed by {closing}' if caption else ""
                steps.run(f"Add: {lines[0][:40]!r} by {how}{prompt}", add)
                added += crlf_lines(lines)

            session.wait_until_painted()
            session.screenshot(output / "screenshot-editing.png", app.window)

            def switch_with_ctrl_tab():
                session.key("ctrl+Tab")
                expect_document(document, BEFORE_CARET + added + FROM_CARET, "Ctrl+Tab")
                session.wait_until_painted(settle=2.0)
                session.screenshot(output / "screenshot-viewing.png", app.window)

            steps.run("Ctrl+Tab shows Viewing and saves every inserted line", switch_with_ctrl_tab)

            def bad_count():
                session.click(app.window, *EDITING_TAB)
                session.key("ctrl+t")
                app.answer_prompt("Amount of lines:", "2x", "ok", focus_returns=False)
                error_box = session.wait_for_window(MAIN_TITLE, other_than=(app.window,))
                session.wait_until_active(error_box, "the error box")
                session.screenshot(output / "error-box.png")
                session.key("Return")
                session.wait_until_gone(MAIN_TITLE, error_box)
                session.click(app.window, *VIEWING_TAB)

            steps.run('"2x" in the Table prompt shows an error box titled "Pagequill 0.1"',
                      bad_count)
            added += crlf_lines(TABLE_OPENING)
            steps.run("the failed Table command keeps only its opening lines",
                      lambda: expect_document(document, BEFORE_CARET + added + FROM_CARET,
                                              "a click on the Viewing tab"))
            saved = document.read_bytes()

            def cancel_close():
                session.key("alt+F4")
                question = app.close_question()
                session.key("Escape")
                session.wait_until_gone(CLOSE_QUESTION_TITLE, question)
                app.wait_until_active(" after Cancel")
                assert app.process.poll() is None, "the program ended after Cancel"
                assert document.read_bytes() == saved, "Cancel wrote the document"

            steps.run('Alt+F4, then Cancel in "Exit...": the program goes on', cancel_close)

            def close_without_saving():
                session.click(app.window, *EDITING_TAB)
                session.key("F2")  # a change that No must not write
                session.click_close_box(app.window)
                app.close_question()
                session.key("alt+n")
                assert app.wait_for_exit() is not None
                assert app.process.returncode == 0, f"exit code {app.process.returncode}"
                assert document.read_bytes() == saved, "No wrote the document"

            steps.run('the close box, then No in "Exit...": ends, writes nothing',
                      close_without_saving)

            app = Pagequill(session, str(program), document)

            def close_and_save():
                session.click(app.window, *EDITING_TAB)
                expect_document(document, saved, "the page change after a restart")
                session.wait_until_painted()
                session.click(app.window, *EDITOR_MIDDLE)
                session.key("ctrl+Home", "F3")
                session.key("alt+F4")
                app.close_question()
                session.key("Return")  # Yes is the default button
                app.wait_for_exit()
                assert app.process.returncode == 0, f"exit code {app.process.returncode}"
                expect_document(document, b"&nbsp;\r\n" + saved, "Yes")

            steps.run('a restart, F3, Alt+F4, then Yes in "Exit...": saves and ends',
                      close_and_save)
            saved = b"&nbsp;\r\n" + saved
            app = Pagequill(session, str(program), document)
            typed = b"<p>typed, then killed</p>"
            recovery = session.home / ".local" / "state" / "pagequill" / "recovery"

            def kill_while_unsaved():
                session.click(app.window, *EDITING_TAB)
                expect_document(document, saved, "the page change after a restart")
                session.wait_until_painted()
                session.click(app.window, *EDITOR_MIDDLE)
                session.key("ctrl+Home")
                session.type(typed.decode())
                # The edit reaches the window's recovery copy within a second.
                wait_until("the typed text to reach the recovery copy",
                           lambda: any(recovered_text(copy) == typed + saved
                                       for copy in recovery.glob("*.recovery")), timeout=3)
                os.kill(app.process.pid, signal.SIGKILL)
                app.wait_for_exit()
                assert document.read_bytes() == saved, "the typed text was saved"

            steps.run("text typed, then SIGKILL: the text is in the recovery copy",
                      kill_while_unsaved)
            app = Pagequill(session, str(program), document)

            def recover_and_save():
                session.click(app.window, *FILE_MENU)
                session.key("Down", "Down", "Down", "Down", "Down", "Return")  # Recover text…
                chooser = session.wait_for_window("Recover text")
                session.wait_until_active(chooser, "the Recover text list")
                session.key("Return")  # Open, the newest copy chosen
                session.wait_until_gone("Recover text", chooser)
                app.wait_until_active(" after the Recover text list")
                session.click(app.window, *FILE_MENU)
                session.key("Down", "Down", "Down", "Return")  # Save
                expect_document(document, typed + saved, "Save of the recovered text")

            steps.run("a restart, File > Recover text…, Open, then Save: the killed text is back "
                      "in the document", recover_and_save)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print(f"{len(steps.passed)} steps passed")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--program", required=True, type=Path)
    parser.add_argument("--output", required=True, type=Path)
    arguments = parser.parse_args()
    arguments.output.mkdir(parents=True, exist_ok=True)
    try:
        drive(arguments.program.resolve(), arguments.output.resolve())
    except AssertionError as failure:
        print(f"FAIL  {failure}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
