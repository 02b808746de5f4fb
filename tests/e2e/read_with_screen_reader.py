#!/usr/bin/env python3
"""Reads the built pagequill program as a screen reader does, through AT-SPI (python3-pyatspi),
in a real X window (Xvfb and openbox) on a D-Bus session of its own: the editor's role and name,
its text at offsets and by word, line and character, the caret and the changes heard while keys
are typed and an "  Add  " command inserts, the prompt's field, the page's heading in the
"Viewing" page's preview and in the preview beside the editor, which Tab reaches from the editor,
and the menus. Every call to the program has a time limit, so a query that hangs the
program fails the check instead of the run.

Usage: dbus-run-session -- read_with_screen_reader.py --program PATH --output FOLDER
The program's log is kept in FOLDER."""

import argparse
import os
import shutil
import sys
import tempfile
from pathlib import Path

from xsession import XSession, wait_until

MAIN_TITLE = "Pagequill 0.1"
# How long the program may take to answer one call before it counts as hung, and to appear.
CALL_TIMEOUT_MS = 5000
START_TIMEOUT_MS = 20000
EVENT_TIMEOUT = 10.0

LONG_LINE = "<p>" + "word " * 2000 + "</p>"
MIXED_LINE = "<p>A\U0001F600B é 日本</p>"
HEADING = "Read aloud"
# The document's lines: it starts with "<" (a query for the first word once looped for good),
# has a heading for the previews, holds a character outside the BMP, accented and CJK text, and
# a long line.
LINES = ["<html>", "<body>", f"<h1>{HEADING}</h1>", MIXED_LINE, LONG_LINE, "</body>", "</html>"]
DOCUMENT = "".join(line + "\r\n" for line in LINES)


class AccessibleSession(XSession):
    """The X session, with the D-Bus session that the screen reader and the program share and
    the toolkit's accessibility switched on in the program."""

    def environment(self):
        environment = super().environment()
        environment.update(
            DBUS_SESSION_BUS_ADDRESS=os.environ["DBUS_SESSION_BUS_ADDRESS"],
            QT_ACCESSIBILITY="1",
            QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
        )
        return environment


class Listener:
    """The events of one kind the program sends, as a screen reader hears them."""

    def __init__(self, pyatspi, kind):
        self.heard = []
        pyatspi.Registry.registerEventListener(self.hear, kind)

    def hear(self, event):
        self.heard.append((event.type, event.detail1, event.detail2, event.any_data))

    @staticmethod
    def pump():
        from gi.repository import GLib  # the main loop that delivers AT-SPI's events
        context = GLib.MainContext.default()
        while context.iteration(False):
            pass

    def wait_for(self, what, condition):
        def found():
            self.pump()
            return condition(self.heard)
        try:
            return wait_until(what, found, EVENT_TIMEOUT)
        except AssertionError as failure:
            raise AssertionError(f"{failure}; heard {self.heard!r}") from None

    def clear(self):
        self.pump()
        self.heard.clear()


def find(pyatspi, root, role, name=None):
    """The first accessible below `root`, depth first, with `role` (and `name`)."""
    return pyatspi.findDescendant(
        root, lambda a: a.getRole() == role and (name is None or a.name == name))


class Reader:
    """The checks made and those that failed; a failed check does not stop the reading."""

    def __init__(self, pyatspi):
        self.pyatspi = pyatspi
        self.failures = []
        self.passed = 0

    def check(self, what, actual, expected):
        if actual == expected:
            self.passed += 1
        else:
            self.failures.append(f"{what}: got {actual!r}, expected {expected!r}")

    def report(self):
        for failure in self.failures:
            print(f"FAIL  {failure}", file=sys.stderr)
        print(f"{self.passed} checks passed, {len(self.failures)} failed")
        return not self.failures

    def application(self):
        desktop = self.pyatspi.Registry.getDesktop(0)
        return wait_until("the program on the accessibility bus", lambda: next(
            (a for a in desktop if a is not None and a.name == "Pagequill"), None))


def utf16_length(text):
    return len(text.encode("utf-16-le")) // 2


def offset_of(text, fragment):
    """The offset of `fragment` in `text` as the toolkit's bridge hands offsets to a screen
    reader: in UTF-16 code units, as a QString counts."""
    return utf16_length(text[:text.index(fragment)])


def heading_in(pyatspi, root):
    """The page's heading below `root`, once the engine has started and put the page's tree
    there."""
    def heading():
        return pyatspi.findDescendant(
            root, lambda a: a.getRole() == pyatspi.ROLE_HEADING and a.name == HEADING)
    return wait_until(f"the heading {HEADING!r} below {root.name!r}", heading,
                      START_TIMEOUT_MS / 1000)


def pane(pyatspi, application, name):
    """The pane named `name` that holds a preview's page (a page tab may have the same name)."""
    return pyatspi.findDescendant(
        application, lambda a: a.name == name and a.getRole() != pyatspi.ROLE_PAGE_TAB)


def read_viewing_page(reader, pyatspi, session, application, editor):
    """Ctrl+Tab from the editor shows the "Viewing" page, whose pane takes the focus: its page's
    heading is read in it. Ctrl+Tab goes back to the editor."""
    session.key("ctrl+Tab")
    viewing = pane(pyatspi, application, "Viewing")
    wait_until("the Viewing page to take the focus", lambda: viewing.getState().contains(
        pyatspi.STATE_FOCUSED), EVENT_TIMEOUT)
    heading = heading_in(pyatspi, viewing)
    reader.check("the heading on the Viewing page", heading.name, HEADING)
    session.key("ctrl+Tab")
    wait_until("the editor to take the focus back", lambda: editor.getState().contains(
        pyatspi.STATE_FOCUSED), EVENT_TIMEOUT)


def read_side_preview(reader, pyatspi, session, application, editor):
    """F9 from the editor shows the preview beside it, which Tab reaches; its page's heading is
    read in it."""
    session.key("F9")
    side = wait_until("the preview beside the editor", lambda: pane(
        pyatspi, application, "Preview"))
    heading = heading_in(pyatspi, side)
    reader.check("the heading in the preview beside the editor", heading.name, HEADING)
    session.key("Tab")
    wait_until("the preview beside the editor to take the focus", lambda: side.getState(
        ).contains(pyatspi.STATE_FOCUSED), EVENT_TIMEOUT)
    session.key("shift+Tab")
    wait_until("the editor to take the focus back", lambda: editor.getState().contains(
        pyatspi.STATE_FOCUSED), EVENT_TIMEOUT)


def go_to_editing_page(pyatspi, session, application):
    """Changes from the page tabs, which have the focus at start, to the Editing page by Ctrl+Tab
    once the document named is read, and on to the editor by Tab; returns the editor."""
    viewing = wait_until("the Viewing page tab", lambda: find(
        pyatspi, application, pyatspi.ROLE_PAGE_TAB, "Viewing"))
    # The toolkit marks the current tab as focused (later versions as selected too).
    wait_until("the document to be read", lambda: viewing.getState().contains(
        pyatspi.STATE_FOCUSED) and viewing.getState().contains(pyatspi.STATE_ENABLED))
    session.key("ctrl+Tab")
    editing = find(pyatspi, application, pyatspi.ROLE_PAGE_TAB, "Editing")
    wait_until("the Editing page", lambda: editing.getState().contains(pyatspi.STATE_FOCUSED),
               EVENT_TIMEOUT)
    # The tabs keep the focus through a page change made on them; Tab goes on to the editor.
    session.key("Tab")
    editor = find(pyatspi, application, pyatspi.ROLE_TEXT, "Document")
    wait_until("the editor to take the focus", lambda: editor.getState().contains(
        pyatspi.STATE_FOCUSED), EVENT_TIMEOUT)
    return editor


def read_editor(reader, pyatspi, editor):
    reader.check("the editor's role", editor.getRole(), pyatspi.ROLE_TEXT)
    reader.check("the editor's name", editor.name, "Document")
    text = editor.queryText()
    reader.check("the character count", text.characterCount, utf16_length(DOCUMENT))
    reader.check("the whole text", text.getText(0, -1), DOCUMENT)

    # (offset, boundary, expected text) for the queries a screen reader makes as the caret moves.
    emoji = offset_of(DOCUMENT, "A\U0001F600B")
    long_line = offset_of(DOCUMENT, LONG_LINE)
    cases = [
        (0, pyatspi.TEXT_BOUNDARY_CHAR, "<"),
        (0, pyatspi.TEXT_BOUNDARY_WORD_START, "<"),  # a run of signs, then one of letters
        (1, pyatspi.TEXT_BOUNDARY_WORD_START, "html"),
        (0, pyatspi.TEXT_BOUNDARY_LINE_START, "<html>\r\n"),
        (emoji + 1, pyatspi.TEXT_BOUNDARY_CHAR, "\U0001F600"),
        (emoji + 2, pyatspi.TEXT_BOUNDARY_CHAR, "\U0001F600"),  # inside the pair: its start
        (emoji + 3, pyatspi.TEXT_BOUNDARY_CHAR, "B"),
        (emoji + 1, pyatspi.TEXT_BOUNDARY_LINE_START, MIXED_LINE + "\r\n"),
        (long_line + 5000, pyatspi.TEXT_BOUNDARY_LINE_START, LONG_LINE + "\r\n"),
        (long_line + 5000, pyatspi.TEXT_BOUNDARY_WORD_START, "word"),
    ]
    for offset, boundary, expected in cases:
        content = text.getTextAtOffset(offset, boundary)[0]
        reader.check(f"the text at {offset} by {boundary}", content, expected)
    reader.check("the text across the emoji", text.getText(emoji, emoji + 4), "A\U0001F600B")
    return text


def hear_typing(reader, pyatspi, session, editor, changes, caret):
    text = editor.queryText()
    start = offset_of(DOCUMENT, "</body>")
    text.setCaretOffset(start)
    wait_until("the caret to move", lambda: text.caretOffset == start, EVENT_TIMEOUT)
    changes.clear()
    caret.clear()
    session.type("xy")
    changes.wait_for("the typed text to be heard", lambda heard: "".join(
        e[3] for e in heard if e[0].endswith("insert")) == "xy")
    reader.check("the first insertion's place", changes.heard[0][1], start)
    caret.wait_for("the caret's moves", lambda heard: heard and heard[-1][1] == start + 2)

    changes.clear()
    session.key("BackSpace")
    changes.wait_for("the deletion to be heard", lambda heard: any(
        e[0].endswith("delete") for e in heard))
    deletion = next(e for e in changes.heard if e[0].endswith("delete"))
    reader.check("the deletion", (deletion[1], deletion[2], deletion[3]), (start + 1, 1, "y"))

    # "  Add  " > "Break", by its shortcut.
    changes.clear()
    session.key("F2")
    changes.wait_for("the inserted break to be heard", lambda heard: any(
        e[0].endswith("insert") for e in heard))
    insertion = next(e for e in changes.heard if e[0].endswith("insert"))
    reader.check("the inserted break", insertion[3], "<br>\r\n")
    reader.check("the text at the insertion", text.getText(insertion[1], insertion[1] + 6),
                 "<br>\r\n")


def read_prompt(reader, pyatspi, session, application, changes):
    """"  Add  " > "Link" by its shortcut: its prompt's field is read and typed in, and OK pressed
    by its action as a screen reader presses it."""
    session.key("ctrl+l")
    prompt = wait_until('the prompt "Enter URL:"', lambda: next(
        (child for child in application if child.name == "Enter URL:"), None))
    field = find(pyatspi, prompt, pyatspi.ROLE_TEXT)
    session.type("<a b")
    field_text = field.queryText()
    wait_until("the typed address in the field", lambda: field_text.characterCount == 4,
               EVENT_TIMEOUT)
    reader.check("the field's text", field_text.getText(0, -1), "<a b")
    reader.check("the field's first word",
                 field_text.getTextAtOffset(0, pyatspi.TEXT_BOUNDARY_WORD_START)[0], "<")
    changes.clear()
    find(pyatspi, prompt, pyatspi.ROLE_PUSH_BUTTON, "OK").queryAction().doAction(0)
    changes.wait_for("the link inserted", lambda heard: any(
        e[0].endswith("insert") for e in heard))
    reader.check("the link inserted", changes.heard[0][3], '<a href="<a b"></a>\r\n')


def read_menus(reader, pyatspi, application):
    menu_bar = find(pyatspi, application, pyatspi.ROLE_MENU_BAR)
    reader.check("the menu titles", [title.name for title in menu_bar],
                 ["File", "View", "Search", "Add", "Help"])
    add = menu_bar[3][0]
    reader.check("the first Add item", add[0].name, "Link")


def read(program, output):
    work = Path(tempfile.mkdtemp(prefix="pagequill-reader-"))
    document = work / "page.htm"
    document.write_bytes(DOCUMENT.encode())
    try:
        with AccessibleSession(work / "home", output) as session:
            os.environ["DISPLAY"] = session.display
            import pyatspi
            pyatspi.setTimeout(CALL_TIMEOUT_MS, START_TIMEOUT_MS)
            reader = Reader(pyatspi)
            try:
                changes = Listener(pyatspi, "object:text-changed")
                caret = Listener(pyatspi, "object:text-caret-moved")
                session.start([str(program), document.name], "pagequill", work)
                window = session.wait_for_window(MAIN_TITLE)
                session.wait_until_active(window, "the main window")
                application = reader.application()
                editor = go_to_editing_page(pyatspi, session, application)
                read_editor(reader, pyatspi, editor)
                hear_typing(reader, pyatspi, session, editor, changes, caret)
                read_prompt(reader, pyatspi, session, application, changes)
                read_viewing_page(reader, pyatspi, session, application, editor)
                read_side_preview(reader, pyatspi, session, application, editor)
                read_menus(reader, pyatspi, application)
                reader.check("the program still answers", application.name, "Pagequill")
            except Exception as failure:  # a call or a wait timed out: the program hung
                reader.failures.append(f"{type(failure).__name__}: {failure}")
            return reader.report()
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--program", required=True, type=Path)
    parser.add_argument("--output", required=True, type=Path)
    arguments = parser.parse_args()
    if "DBUS_SESSION_BUS_ADDRESS" not in os.environ:
        print("FAIL  run it under dbus-run-session", file=sys.stderr)
        return 1
    arguments.output.mkdir(parents=True, exist_ok=True)
    return 0 if read(arguments.program.resolve(), arguments.output.resolve()) else 1


if __name__ == "__main__":
    sys.exit(main())
