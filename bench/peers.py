"""What the whole-process benchmarks that drive Pagequill beside other editors share: the
programs named on their command line, and the generated pages they open."""

import shlex
import subprocess
import sys
from pathlib import Path

MAKE_DOCUMENT = Path(__file__).resolve().parent / "make_document.py"


def programs_from(arguments):
    """{name: (kind, command)} from arguments NAME=KIND:COMMAND, in their order."""
    programs = {}
    for argument in arguments:
        name, rest = argument.split("=", 1)
        kind, command = rest.split(":", 1)
        programs[name] = (kind, shlex.split(command))
    return programs


def generated_page(folder, size):
    """A page of about `size` MB made by make_document.py in `folder`."""
    page = folder / f"page-{size}.htm"
    subprocess.run([sys.executable, str(MAKE_DOCUMENT), size, str(page)], check=True)
    return page
