#!/usr/bin/env python3
"""Builds the Debian package from a build folder with cpack, as a packager would, and checks it:
its name and control fields, that everything it holds lies under /usr, the program, the help
page, the copyright file, the manual page, the desktop entry, the software-centre entry and the
icon at every size, and that desktop-file-validate and appstreamcli accept the desktop data.

Usage: check_package.py --build FOLDER --cpack PATH --version X.Y --output FOLDER"""

import argparse
import gzip
import shutil
import struct
import subprocess
import sys
import unittest
from pathlib import Path

APP_ID = "io.github.pagequill.Pagequill"
ICON_SIZES = (16, 32, 48, 64, 128, 256)


def run(*command, **options):
    """Runs a command that must succeed; a failure shows what it printed."""
    result = subprocess.run(command, capture_output=True, **options)
    if result.returncode != 0:
        raise AssertionError(f"{' '.join(command)} ended with {result.returncode}:\n"
                             f"{result.stdout}\n{result.stderr}")
    return result


def png_size(path):
    """The width and height in a PNG file's header."""
    header = path.read_bytes()[:24]
    assert header[:8] == b"\x89PNG\r\n\x1a\n", f"{path} is not a PNG file"
    return struct.unpack(">II", header[16:24])


class Package(unittest.TestCase):
    """One package, built once for all the checks."""

    build = cpack = version = output = None

    @classmethod
    def setUpClass(cls):
        shutil.rmtree(cls.output, ignore_errors=True)
        cls.output.mkdir(parents=True)
        # The test build is configured for its own prefix; the package's contents are what is
        # checked here, so the check that the prefixes agree is waived.
        run(str(cls.cpack), "-G", "DEB", "--config", str(cls.build / "CPackConfig.cmake"),
            "-B", str(cls.output), "-D", "CPACK_PAGEQUILL_ANY_PREFIX=ON", cwd=cls.build)
        arch = run("dpkg", "--print-architecture", text=True).stdout.strip()
        cls.deb = cls.output / f"pagequill_{cls.version}_{arch}.deb"
        cls.arch = arch
        cls.root = cls.output / "root"
        run("dpkg-deb", "--extract", str(cls.deb), str(cls.root))
        cls.usr = cls.root / "usr"

    def field(self, name):
        return run("dpkg-deb", "--field", str(self.deb), name, text=True).stdout.strip()

    def test_control_fields(self):
        self.assertEqual(self.field("Package"), "pagequill")
        self.assertEqual(self.field("Version"), self.version)
        self.assertEqual(self.field("Architecture"), self.arch)
        self.assertEqual(self.field("Section"), "editors")
        self.assertRegex(self.field("Maintainer"), r"^[^<>]+ <[^@<>]+@[^@<>]+>$")
        summary, *long_lines = self.field("Description").splitlines()
        self.assertIn("web pages", summary)
        self.assertGreater(len(long_lines), 3, "the long description is missing")

    def test_dependencies_come_from_the_binaries(self):
        depends = {item.split()[0] for item in self.field("Depends").split(", ")}
        for package in ("libc6", "libqt6core6", "libqt6widgets6", "libqscintilla2-qt6-15",
                        "libqt6webenginewidgets6", "qt6-qpa-plugins"):
            self.assertIn(package, depends)

    def test_everything_lies_under_usr_and_belongs_to_root(self):
        listing = run("dpkg-deb", "--contents", str(self.deb), text=True).stdout.splitlines()
        for line in listing:
            mode, owner, _size, _date, _time, path, *_ = line.split()
            self.assertEqual(owner, "root/root", line)
            self.assertTrue(path in ("./", "./usr/") or path.startswith("./usr/"), line)

    def test_program_runs_stripped_and_finds_its_help_page_where_packaged(self):
        program = self.usr / "bin" / "pagequill"
        version = run(str(program), "--version", text=True).stdout
        self.assertTrue(version.startswith(f"Pagequill {self.version}\n"), version)
        self.assertIn(", stripped", run("file", str(program), text=True).stdout)
        readme = self.usr / "share" / "doc" / "pagequill" / "Readme.htm"
        self.assertTrue(readme.is_file())
        # The path compiled in (a UTF-16 string): the test build's prefix differs from /usr,
        # the rest of the path must match the package's.
        compiled_in = "/share/doc/pagequill/Readme.htm\0".encode("utf-16-le")
        self.assertTrue(compiled_in in program.read_bytes(), "the help page's path differs")

    def test_copyright_names_the_licence(self):
        copyright = (self.usr / "share" / "doc" / "pagequill" / "copyright").read_text()
        self.assertTrue(copyright.startswith(
            "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"))
        self.assertIn("License: GPL-3.0-or-later\n", copyright)
        self.assertIn("/usr/share/common-licenses/GPL-3", copyright)

    def test_manual_page(self):
        with gzip.open(self.usr / "share" / "man" / "man1" / "pagequill.1.gz", "rt") as manual:
            text = manual.read()
        self.assertIn(".TH PAGEQUILL 1", text)
        for mentioned in ("\\-\\-help", "\\-\\-version", "temp.htm", "Readme.htm"):
            self.assertIn(mentioned, text)

    def test_icon_at_every_size_and_scalable(self):
        icons = self.usr / "share" / "icons" / "hicolor"
        for size in ICON_SIZES:
            with self.subTest(size=size):
                self.assertEqual(png_size(icons / f"{size}x{size}" / "apps" / "pagequill.png"),
                                 (size, size))
        self.assertIn("<svg", (icons / "scalable" / "apps" / "pagequill.svg").read_text())

    def test_desktop_entry_validates_and_starts_the_packaged_program(self):
        entry = self.usr / "share" / "applications" / f"{APP_ID}.desktop"
        result = subprocess.run(["desktop-file-validate", str(entry)], capture_output=True,
                                text=True)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertNotIn("error:", result.stdout)
        lines = entry.read_text().splitlines()
        self.assertIn("Exec=pagequill %f", lines)
        self.assertIn("Icon=pagequill", lines)
        self.assertIn("MimeType=text/html;application/xhtml+xml;text/plain;", lines)
        self.assertTrue((self.usr / "bin" / "pagequill").is_file())

    def test_software_centre_entry_validates_with_the_tree(self):
        metainfo = self.usr / "share" / "metainfo" / f"{APP_ID}.metainfo.xml"
        for command in (["appstreamcli", "validate", "--no-net", str(metainfo)],
                        ["appstreamcli", "validate-tree", "--no-net", str(self.root)]):
            with self.subTest(command=command[1]):
                result = subprocess.run(command, capture_output=True, text=True)
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        text = metainfo.read_text()
        for expected in (f"<id>{APP_ID}</id>",
                         f'<launchable type="desktop-id">{APP_ID}.desktop</launchable>',
                         "<project_license>GPL-3.0-or-later</project_license>",
                         '<content_rating type="oars-1.1"/>', "<screenshot ",
                         f'<release version="{self.version}"'):
            self.assertIn(expected, text)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", required=True, type=Path)
    parser.add_argument("--cpack", required=True, type=Path)
    parser.add_argument("--version", required=True)
    parser.add_argument("--output", required=True, type=Path)
    arguments = parser.parse_args()
    Package.build = arguments.build.resolve()
    Package.cpack = arguments.cpack
    Package.version = arguments.version
    Package.output = arguments.output.resolve()
    tests = unittest.defaultTestLoader.loadTestsFromTestCase(Package)
    return 0 if unittest.TextTestRunner(verbosity=2).run(tests).wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
