#!/usr/bin/env python3
"""Whole-process start-up figures: the time from launch until the program's first window is
visible, and the process's peak resident memory (VmHWM) at that moment. Each program runs
several times under its own Xvfb and openbox, each run with a fresh HOME, taking turns with
the other programs; the median is kept.

Usage: startup.py --runs N NAME=COMMAND... (the first program is the one compared)"""

import argparse
import contextlib
import shlex
import shutil
import statistics
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "e2e"))
from xsession import XSession, wait_until  # noqa: E402


def peak_rss_kib(pid):
    for line in Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith("VmHWM:"):
            return int(line.split()[1])
    raise RuntimeError(f"no VmHWM for process {pid}")


def one_start(session, command, home):
    """Seconds until a window of the new process is visible, and its peak RSS then, in KiB."""
    session.home = home
    started = time.monotonic()
    process = session.start(command, "program")
    try:
        wait_until(
            f"a window of {command[0]}",
            lambda: session.run(
                ["xdotool", "search", "--onlyvisible", "--pid", str(process.pid)], check=False
            ).strip(),
            timeout=60,
        )
        seconds = time.monotonic() - started
        return seconds, peak_rss_kib(process.pid)
    finally:
        session.end(process)
        session.processes.remove(process)


def measure_all(commands, runs, scratch):
    """The median start-up time and peak RSS of each program over `runs` starts, after one start
    each to warm the caches. The programs take turns, so that a change in the machine's load
    weighs on all of them alike."""
    starts = {name: [] for name in commands}
    with contextlib.ExitStack() as stack:
        sessions = {}
        for name in commands:
            folder = scratch / name
            folder.mkdir()
            sessions[name] = stack.enter_context(XSession(folder / "session-home", folder))
        for run in range(runs + 1):
            for name, command in commands.items():
                home = scratch / name / f"home-{run}"
                starts[name].append(one_start(sessions[name], command, home))
    return {
        name: (statistics.median(s for s, _ in found[1:]), statistics.median(k for _, k in found[1:]))
        for name, found in starts.items()
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("programs", nargs="+", metavar="NAME=COMMAND")
    arguments = parser.parse_args()
    scratch = Path(tempfile.mkdtemp(prefix="pagequill-startup-"))
    commands = {}
    for program in arguments.programs:
        name, command = program.split("=", 1)
        commands[name] = shlex.split(command)
    try:
        figures = measure_all(commands, arguments.runs, scratch)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)

    names = list(figures)
    subject = names[0]
    print(f"Start-up until the first window is visible, median of {arguments.runs} runs")
    print("| program | start-up (ms) | peak RSS (MiB) |")
    print("|---|---:|---:|")
    for name, (seconds, kib) in figures.items():
        print(f"| {name} | {seconds * 1000:.0f} | {kib / 1024:.1f} |")
    print()
    print("| ratio | start-up | peak RSS |")
    print("|---|---:|---:|")
    for reference in names[1:]:
        (seconds, kib), (ref_seconds, ref_kib) = figures[subject], figures[reference]
        print(f"| {subject} / {reference} | {seconds / ref_seconds:.2f} | {kib / ref_kib:.2f} |")


if __name__ == "__main__":
    main()
