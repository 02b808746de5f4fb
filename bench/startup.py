#!/usr/bin/env python3
"""Whole-process start-up figures, side by side: from launch until the program's window is on
screen, until its pixels there are painted, and until the process is idle, with the processor
time it used by then and its resident memory at idle (see launchwatch.py for how each is told).
Each program runs under its own Xvfb and openbox, each launch with a fresh HOME, the programs
taking turns so that a change in the machine's load weighs on all of them alike; after one
launch each to warm the caches, the median of the runs is kept.

Usage: startup.py [--runs N] [--document FILE] [--home-files NAME=FOLDER]... [--timeout S]
                  NAME=COMMAND...
The first program is the one compared with the others. --document appends FILE to every
command; --home-files copies FOLDER's contents into each fresh HOME of program NAME (a peer's
settings, such as word wrap on). A launch still busy after --timeout seconds counts with the
figures it had then, marked as lower bounds."""

import argparse
import contextlib
import shlex
import shutil
import statistics
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "e2e"))
from xsession import XSession  # noqa: E402

from launchwatch import watch  # noqa: E402

FIGURES = (
    ("window shown (ms)", lambda launch: launch.mapped * 1000),
    ("painted (ms)", lambda launch: launch.painted * 1000),
    ("idle (ms)", lambda launch: launch.idle * 1000),
    ("CPU to idle (ms)", lambda launch: launch.cpu * 1000),
    ("RSS at idle (MiB)", lambda launch: launch.resident_kib / 1024),
)


def measure_all(programs, runs, scratch, home_files, timeout):
    """Each program's launches, the warm-up launch left out."""
    launches = {name: [] for name in programs}
    with contextlib.ExitStack() as stack:
        sessions = {}
        for name in programs:
            folder = scratch / name
            folder.mkdir()
            sessions[name] = stack.enter_context(XSession(folder / "session-home", folder))
        for run in range(runs + 1):
            for name, command in programs.items():
                home = scratch / name / f"home-{run}"
                if name in home_files:
                    shutil.copytree(home_files[name], home)
                sessions[name].home = home
                launch = watch(sessions[name], command, timeout)
                print(f"{name}, launch {run}: {launch}", file=sys.stderr, flush=True)
                if run > 0:
                    launches[name].append(launch)
                shutil.rmtree(home, ignore_errors=True)
    return launches


def medians(launches):
    """Each program's median figures, as text: a program still busy at the time limit in any
    launch has its idle and processor times marked as lower bounds."""
    table = {}
    for name, found in launches.items():
        unfinished = not all(launch.finished for launch in found)
        table[name] = [
            (">" if unfinished and heading.startswith(("idle", "CPU")) else "")
            + f"{statistics.median(figure(launch) for launch in found):.0f}"
            for heading, figure in FIGURES
        ]
    return table


def ratio(mine, theirs):
    """Mine over theirs, or "-" when either is a lower bound or theirs is zero."""
    if mine.startswith(">") or theirs.startswith(">") or float(theirs) == 0:
        return "-"
    return f"{float(mine) / float(theirs):.2f}"


def print_tables(figures, title):
    print(title)
    print("| program | " + " | ".join(heading for heading, _ in FIGURES) + " |")
    print("|---|" + "---:|" * len(FIGURES))
    for name, values in figures.items():
        print(f"| {name} | " + " | ".join(values) + " |")
    print()
    names = list(figures)
    subject = names[0]
    print("| ratio | " + " | ".join(heading.split(" (")[0] for heading, _ in FIGURES) + " |")
    print("|---|" + "---:|" * len(FIGURES))
    for reference in names[1:]:
        ratios = (ratio(mine, theirs) for mine, theirs in zip(figures[subject], figures[reference]))
        print(f"| {subject} / {reference} | " + " | ".join(ratios) + " |")
    print()


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--document", type=Path)
    parser.add_argument("--home-files", action="append", default=[], metavar="NAME=FOLDER")
    parser.add_argument("--timeout", type=float, default=180, help="seconds a launch may take")
    parser.add_argument("programs", nargs="+", metavar="NAME=COMMAND")
    arguments = parser.parse_args()
    programs = {}
    for program in arguments.programs:
        name, command = program.split("=", 1)
        programs[name] = shlex.split(command)
        if arguments.document:
            programs[name].append(str(arguments.document.resolve()))
    home_files = dict(entry.split("=", 1) for entry in arguments.home_files)
    scratch = Path(tempfile.mkdtemp(prefix="pagequill-startup-"))
    try:
        launches = measure_all(programs, arguments.runs, scratch, home_files, arguments.timeout)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    what = f"with {arguments.document.name}" if arguments.document else "with no document"
    print_tables(medians(launches), f"Start-up {what}, medians of {arguments.runs} launches")


if __name__ == "__main__":
    main()
