#!/usr/bin/env python3
"""Starts the built program with the command lines that answer without a window (--help,
--version, an unknown option) where there is no display at all, so that any attempt to open a
window or create the application object would fail, and checks their output and exit codes;
then checks that the toolkit's own options reach the toolkit and that "--" makes the next
argument the document, not an option.

Usage: check_command_line.py --program PATH"""

import argparse
import os
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

USAGE_START = "Usage: pagequill [OPTION]... [--] [DOCUMENT]\n"


class CommandLine(unittest.TestCase):
    program = None

    def start(self, *arguments, environment=None):
        """Runs the program without a display; returns its exit code, output and errors."""
        env = {key: value for key, value in os.environ.items()
               if key not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        env.update(environment or {})
        result = subprocess.run([str(self.program), *arguments], capture_output=True, text=True,
                                env=env, timeout=60)
        return result.returncode, result.stdout, result.stderr

    def test_answers_without_a_window(self):
        cases = [
            (["--help"], 0, USAGE_START, ""),
            (["page.htm", "--help"], 0, USAGE_START, ""),
            (["--version"], 0, "Pagequill ", ""),
            (["--frobnicate"], 2, "", "pagequill: unrecognized option '--frobnicate'\n" + USAGE_START),
            (["-platform"], 2, "", "pagequill: option '-platform' requires an argument\n"
                                   + USAGE_START),
        ]
        for arguments, code, output_start, errors_start in cases:
            with self.subTest(arguments=arguments):
                returned, output, errors = self.start(*arguments)
                self.assertEqual(returned, code, errors)
                self.assertTrue(output.startswith(output_start), output)
                if not output_start:
                    self.assertEqual(output, "")
                self.assertTrue(errors.startswith(errors_start), errors)

    def runs_until_ended(self, *arguments):
        """Starts a program meant to open its window; True when it is still running after a few
        seconds (then it is ended), False when it ended by itself."""
        with tempfile.TemporaryDirectory() as folder:
            process = subprocess.Popen(
                [str(self.program), *arguments], cwd=folder, stdout=subprocess.PIPE,
                stderr=subprocess.PIPE,
                env={key: value for key, value in os.environ.items()
                     if key not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
                | {"XDG_RUNTIME_DIR": folder, "QTWEBENGINE_DISABLE_SANDBOX": "1"})
            try:
                process.wait(timeout=4)
                return False
            except subprocess.TimeoutExpired:
                process.kill()
                output, _ = process.communicate()
                self.assertEqual(output, b"")
                return True

    def test_toolkit_options_reach_the_toolkit(self):
        # Without a display only the platform given on the command line lets the window open.
        self.assertTrue(self.runs_until_ended("-platform", "offscreen", "page.htm"))
        self.assertTrue(self.runs_until_ended("page.htm", "--platform", "offscreen"))

    def test_after_double_dash_no_option_is_read(self):
        # "--help" after "--" is the document's name: the program does not answer, it starts.
        self.assertTrue(self.runs_until_ended("-platform", "offscreen", "--", "--help"))
        # "-platform offscreen" after "--" never reaches the toolkit: without a display and
        # without that option, the toolkit cannot open the window and the program ends.
        self.assertFalse(self.runs_until_ended("--", "-platform", "offscreen"))


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--program", required=True, type=Path)
    arguments = parser.parse_args()
    CommandLine.program = arguments.program.resolve()
    tests = unittest.defaultTestLoader.loadTestsFromTestCase(CommandLine)
    return 0 if unittest.TextTestRunner(verbosity=2).run(tests).wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
