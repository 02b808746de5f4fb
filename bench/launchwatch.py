"""Watches one launch of a program in an X session: when its window's pixels on screen reached
the state they settle in ("painted"), when the process stopped using the processor ("idle"),
how much processor time it had used by then and how much memory it held.

Painted: every few milliseconds the program's window area is read from the screen and cut into
tiles of 32x32 pixels. Once the program is idle, a few more frames taken over more than one caret
blink give the settled picture; tiles that still change between those frames (the blinking
caret) are left out of the comparison. The window counts as painted at the first frame from
which every frame, at the window's final place and size, shows the settled picture. This is an
upper bound: the pixels may have arrived up to one polling interval earlier.

Idle: the process's user and system time (all its threads, /proc/<pid>/stat, in the kernel's
ticks of 10 ms) did not grow for IDLE_QUIET seconds. The launch-to-idle time is the moment the
last growth was seen."""

import time
from dataclasses import dataclass
from pathlib import Path

from xscreen import Screen

POLL_INTERVAL = 0.01
IDLE_QUIET = 0.3
SETTLED_FRAMES = 5
SETTLED_INTERVAL = 0.3
TILE = 32
TIMEOUT = 180.0
_TICKS_PER_SECOND = 100


@dataclass
class Launch:
    mapped: float  # seconds from launch until a window of the process is on screen
    painted: float  # ... until its pixels are the settled ones
    idle: float  # ... until its processor time stopped growing
    cpu: float  # processor seconds used by then
    resident_kib: int  # VmRSS at idle
    finished: bool = True  # False: still busy at the time limit, which idle and cpu then hold


def processor_seconds(pid):
    # The fields after the command name, which may hold spaces: utime and stime are the 12th
    # and 13th of them.
    fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / _TICKS_PER_SECOND


def resident_kib(pid):
    for line in Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith("VmRSS:"):
            return int(line.split()[1])
    raise RuntimeError(f"no VmRSS for process {pid}")


def tile_signature(data, stride):
    """One hash per tile of the picture, row of tiles by row of tiles."""
    height = len(data) // stride if stride else 0
    step = TILE * 4
    signature = []
    for top in range(0, height, TILE):
        band = [data[y * stride:(y + 1) * stride] for y in range(top, min(top + TILE, height))]
        for left in range(0, stride, step):
            signature.append(hash(b"".join(row[left:left + step] for row in band)))
    return tuple(signature)


class _Frames:
    """The frames seen, each distinct picture kept once as its tile signature."""

    def __init__(self):
        self.signatures = {}
        self.seen = []  # (seconds since launch, window area, key into signatures)

    def add(self, seconds, area, data, stride):
        key = hash(data)
        if key not in self.signatures:
            self.signatures[key] = tile_signature(data, stride)
        self.seen.append((seconds, area, key))

    def painted_at(self, settled_count):
        """The first moment from which every frame shows the settled picture, caret aside."""
        settled = self.seen[-settled_count:]
        final_area, final_key = settled[-1][1], settled[-1][2]
        final = self.signatures[final_key]
        live = {
            index
            for _, area, key in settled
            for index, (a, b) in enumerate(zip(self.signatures[key], final))
            if area == final_area and a != b
        }

        def shows_final(area, key):
            signature = self.signatures[key]
            return area == final_area and all(
                a == b or index in live for index, (a, b) in enumerate(zip(signature, final))
            )

        painted = settled[-1][0]
        for seconds, area, key in reversed(self.seen):
            if not shows_final(area, key):
                break
            painted = seconds
        return painted


def watch(session, command, timeout=TIMEOUT):
    """Starts `command` in `session` and watches it until it is idle; ends it and returns its
    Launch figures."""
    with Screen(session.display) as screen:
        started = time.monotonic()
        with session.running(command, "program") as process:
            return watch_until_idle(screen, process, started, timeout)


def watch_until_idle(screen, process, started, timeout=TIMEOUT):
    """The Launch figures of `process`, started at monotonic time `started`, once it is idle
    and its window settled, or once `timeout` seconds have passed with its window shown."""
    frames = _Frames()
    mapped = None
    cpu, cpu_changed = 0.0, 0.0
    finished = True

    def look():
        nonlocal mapped
        windows = screen.windows_of(process.pid)
        if not windows:
            return
        area = screen.geometry(windows[0])
        if area is None:
            return
        data, stride = screen.pixels(area)
        seen = time.monotonic() - started
        if mapped is None:
            mapped = seen
        frames.add(seen, area, data, stride)

    while True:
        now = time.monotonic() - started
        if process.poll() is not None:
            raise RuntimeError(f"the program ended with code {process.returncode} at start")
        used = processor_seconds(process.pid)
        if used != cpu:
            cpu, cpu_changed = used, now
        if now > timeout:
            if mapped is None:
                raise TimeoutError(f"the program showed no window in {timeout:.0f} s")
            finished, cpu_changed = False, now
            break
        look()
        if mapped is not None and now - cpu_changed >= IDLE_QUIET:
            break
        time.sleep(POLL_INTERVAL)
    memory = resident_kib(process.pid)
    for _ in range(SETTLED_FRAMES):
        time.sleep(SETTLED_INTERVAL)
        look()
    return Launch(
        mapped=mapped,
        painted=frames.painted_at(SETTLED_FRAMES),
        idle=cpu_changed,
        cpu=cpu,
        resident_kib=memory,
        finished=finished,
    )
