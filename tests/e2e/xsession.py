"""A private X display with a window manager, and the key presses, clicks and window look-ups
that drive a program inside it through xdotool, as a user at a desktop would."""

import contextlib
import os
import re
import subprocess
import time
from pathlib import Path

WINDOW_TIMEOUT = 30.0
POLL_INTERVAL = 0.1


class TimedOut(AssertionError):
    pass


def wait_until(what, condition, timeout=WINDOW_TIMEOUT):
    """Polls `condition` until it returns something true, and returns that."""
    deadline = time.monotonic() + timeout
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() > deadline:
            raise TimedOut(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(POLL_INTERVAL)


def free_display_number():
    """The first display number with neither a socket nor a lock file."""
    for number in range(90, 200):
        if not Path(f"/tmp/.X11-unix/X{number}").exists() and not Path(
            f"/tmp/.X{number}-lock"
        ).exists():
            return number
    raise RuntimeError("no free X display number between 90 and 199")


class XSession:
    """Xvfb and openbox on a free display; every process started here is ended by its PID."""

    def __init__(self, home, log_folder):
        self.display = None
        self.home = Path(home)
        self.log_folder = Path(log_folder)
        self.processes = []

    def __enter__(self):
        try:
            self.start_display()
        except BaseException:
            self.__exit__()
            raise
        return self

    def start_display(self):
        # Another program may take the same free number at the same moment: then try the next.
        for _ in range(5):
            self.display = f":{free_display_number()}"
            # Without -noreset the server resets when its first client leaves, and turns away
            # whoever connects meanwhile.
            xvfb = self.start(
                ["Xvfb", self.display, "-screen", "0", "1280x800x24", "-nolisten", "tcp",
                 "-noreset"],
                "xvfb",
            )
            if wait_until("the X server", lambda: self.x_server_state(xvfb)) == "ready":
                break
            self.processes.remove(xvfb)
        else:
            raise RuntimeError("Xvfb did not start on any free display")
        openbox = self.start(["openbox"], "openbox")
        wait_until("the window manager", lambda: self.window_manager_runs(openbox))

    def __exit__(self, *exception):
        for process in reversed(self.processes):
            self.end(process)

    def environment(self):
        runtime = self.home / "runtime"
        runtime.mkdir(mode=0o700, parents=True, exist_ok=True)
        environment = {
            key: value
            for key, value in os.environ.items()
            if key not in ("WAYLAND_DISPLAY", "SESSION_MANAGER", "DBUS_SESSION_BUS_ADDRESS")
        }
        environment.update(
            DISPLAY=self.display,
            HOME=str(self.home),
            XDG_RUNTIME_DIR=str(runtime),
            XDG_CONFIG_HOME=str(self.home / ".config"),
            XDG_STATE_HOME=str(self.home / ".local" / "state"),
            QT_QPA_PLATFORM="xcb",
            LC_ALL="C.UTF-8",
        )
        # The engine's sandbox does not run as root; an ordinary user keeps it, as users do.
        if os.geteuid() == 0:
            environment.update(QTWEBENGINE_DISABLE_SANDBOX="1")
        return environment

    def start(self, command, log_name, cwd=None):
        log = open(self.log_folder / f"{log_name}.log", "ab")
        process = subprocess.Popen(
            command, env=self.environment(), cwd=cwd, stdout=log, stderr=subprocess.STDOUT
        )
        log.close()
        self.processes.append(process)
        return process

    @contextlib.contextmanager
    def running(self, command, log_name, cwd=None):
        """Starts `command` for the length of a `with` block, and ends it when the block ends."""
        process = self.start(command, log_name, cwd)
        try:
            yield process
        finally:
            self.end(process)
            self.processes.remove(process)

    @staticmethod
    def end(process):
        if process.poll() is None:
            process.terminate()
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()

    def x_server_state(self, xvfb):
        if xvfb.poll() is not None:
            return "ended"
        answer = subprocess.run(
            ["xprop", "-root", "-display", self.display], capture_output=True, check=False
        )
        return "ready" if answer.returncode == 0 else None

    def window_manager_runs(self, openbox):
        if openbox.poll() is not None:
            raise RuntimeError("openbox ended at start")
        root = self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False)
        return "window id" in root

    # xdotool and friends

    def run(self, command, check=True):
        completed = subprocess.run(
            command, env=self.environment(), capture_output=True, text=True, check=False
        )
        if check and completed.returncode != 0:
            raise RuntimeError(f"{' '.join(command)} failed: {completed.stderr.strip()}")
        return completed.stdout

    def windows_named(self, title):
        """The visible windows whose title is exactly `title`."""
        pattern = "^" + re.escape(title) + "$"
        found = self.run(["xdotool", "search", "--onlyvisible", "--name", pattern], check=False)
        return [int(window) for window in found.split()]

    def wait_for_window(self, title, other_than=()):
        return wait_until(
            f'a window titled "{title}"',
            lambda: next((w for w in self.windows_named(title) if w not in other_than), None),
        )

    def wait_until_gone(self, title, window):
        wait_until(f'the window "{title}" to close', lambda: window not in self.windows_named(title))

    def active_window(self):
        active = self.run(["xdotool", "getactivewindow"], check=False).strip()
        return int(active) if active else None

    def wait_until_active(self, window, what):
        wait_until(f"{what} to take the focus", lambda: self.active_window() == window)

    def key(self, *keys):
        self.run(["xdotool", "key", "--delay", "60", *keys])

    def type(self, text):
        self.run(["xdotool", "type", "--delay", "30", "--", text])

    def click(self, window, x, y):
        """A left click at a place inside the window, relative to its top left corner."""
        self.run(["xdotool", "mousemove", "--window", str(window), str(x), str(y), "click", "1"])

    def click_close_box(self, window):
        """A click on the close box that the window manager draws at the right of the title."""
        left, top, width, _ = self.frame_geometry(window)
        title = self.frame_extents(window)[2]
        x, y = left + width - title // 2 - 1, top + title // 2
        self.run(["xdotool", "mousemove", str(x), str(y), "click", "1"])

    def frame_extents(self, window):
        """The frame's width on the left, right, top (the title bar) and bottom of the window."""
        extents = self.run(["xprop", "-id", str(window), "_NET_FRAME_EXTENTS"])
        return tuple(int(n) for n in re.findall(r"\d+", extents.split("=")[1]))

    def frame_geometry(self, window):
        """Where the window lies on the screen with the frame the window manager puts round it:
        left, top, width, height."""
        geometry = self.run(["xwininfo", "-id", str(window)])
        left, top, width, height = (
            int(re.search(pattern + r":\s+(-?\d+)", geometry).group(1))
            for pattern in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")
        )
        frame_left, frame_right, frame_top, frame_bottom = self.frame_extents(window)
        return (left - frame_left, top - frame_top, width + frame_left + frame_right,
                height + frame_top + frame_bottom)

    def screenshot(self, path, window=None):
        """The whole screen, or only the window with its frame."""
        crop = []
        if window is not None:
            left, top, width, height = self.frame_geometry(window)
            crop = ["-crop", f"{width}x{height}+{left}+{top}", "+repage"]
        self.run(["import", "-window", "root", *crop, str(path)])

    def window_area(self, window):
        geometry = self.run(["xwininfo", "-id", str(window)], check=False)
        sizes = re.findall(r"(?:Width|Height):\s+(\d+)", geometry)
        return int(sizes[0]) * int(sizes[1]) if len(sizes) == 2 else 0

    def screen_pixels(self):
        """The whole screen's pixels as raw bytes, to tell when painting has settled."""
        return subprocess.run(
            ["import", "-window", "root", "rgb:-"],
            env=self.environment(),
            capture_output=True,
            check=True,
        ).stdout

    def wait_until_painted(self, settle=1.0, timeout=WINDOW_TIMEOUT):
        """Waits until nothing on the screen has changed for `settle` seconds."""
        last = {"pixels": self.screen_pixels(), "since": time.monotonic()}

        def settled():
            now = self.screen_pixels()
            if now != last["pixels"]:
                last.update(pixels=now, since=time.monotonic())
            return time.monotonic() - last["since"] >= settle

        wait_until("the screen's painting to settle", settled, timeout)
