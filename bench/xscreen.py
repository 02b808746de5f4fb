"""What the X server shows and where, read straight from it through Xlib (ctypes), so that a
benchmark can look at the screen every few milliseconds without starting a process each time:
the top-level windows of a process, their place on the screen, the pixels there, and key presses
sent as a keyboard would (XTest)."""

import ctypes
import ctypes.util
import time
from ctypes import POINTER, byref, c_char_p, c_int, c_long, c_uint, c_ulong, c_void_p

_x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
_xtst = ctypes.CDLL(ctypes.util.find_library("Xtst"))

_ZPIXMAP = 2
_ALL_PLANES = c_ulong(0xFFFFFFFF)
_IS_VIEWABLE = 2
_XA_CARDINAL = 6
_XA_WINDOW = 33


class _XImage(ctypes.Structure):
    _fields_ = [
        ("width", c_int), ("height", c_int), ("xoffset", c_int), ("format", c_int),
        ("data", c_void_p), ("byte_order", c_int), ("bitmap_unit", c_int),
        ("bitmap_bit_order", c_int), ("bitmap_pad", c_int), ("depth", c_int),
        ("bytes_per_line", c_int), ("bits_per_pixel", c_int),
    ]


class _XWindowAttributes(ctypes.Structure):
    _fields_ = [
        ("x", c_int), ("y", c_int), ("width", c_int), ("height", c_int), ("border_width", c_int),
        ("depth", c_int), ("visual", c_void_p), ("root", c_ulong), ("class_", c_int),
        ("bit_gravity", c_int), ("win_gravity", c_int), ("backing_store", c_int),
        ("backing_planes", c_ulong), ("backing_pixel", c_ulong), ("save_under", c_int),
        ("colormaps", c_ulong), ("map_installed", c_int), ("map_state", c_int),
        ("all_event_masks", c_long), ("your_event_mask", c_long),
        ("do_not_propagate_mask", c_long), ("override_redirect", c_int), ("screen", c_void_p),
    ]


_ERROR_HANDLER = ctypes.CFUNCTYPE(c_int, c_void_p, c_void_p)
# A window may vanish between two requests; Xlib's default answer to that error ends the process.
_ignore_errors = _ERROR_HANDLER(lambda display, event: 0)

_x11.XOpenDisplay.restype = c_void_p
_x11.XOpenDisplay.argtypes = [c_char_p]
_x11.XCloseDisplay.argtypes = [c_void_p]
_x11.XDefaultRootWindow.restype = c_ulong
_x11.XDefaultRootWindow.argtypes = [c_void_p]
_x11.XInternAtom.restype = c_ulong
_x11.XInternAtom.argtypes = [c_void_p, c_char_p, c_int]
_x11.XGetWindowProperty.argtypes = [
    c_void_p, c_ulong, c_ulong, c_long, c_long, c_int, c_ulong, POINTER(c_ulong), POINTER(c_int),
    POINTER(c_ulong), POINTER(c_ulong), POINTER(c_void_p),
]
_x11.XFree.argtypes = [c_void_p]
_x11.XGetWindowAttributes.argtypes = [c_void_p, c_ulong, POINTER(_XWindowAttributes)]
_x11.XTranslateCoordinates.argtypes = [
    c_void_p, c_ulong, c_ulong, c_int, c_int, POINTER(c_int), POINTER(c_int), POINTER(c_ulong),
]
_x11.XGetImage.restype = POINTER(_XImage)
_x11.XGetImage.argtypes = [c_void_p, c_ulong, c_int, c_int, c_uint, c_uint, c_ulong, c_int]
_x11.XDestroyImage.argtypes = [POINTER(_XImage)]
_x11.XSync.argtypes = [c_void_p, c_int]
_x11.XFlush.argtypes = [c_void_p]
_x11.XKeysymToKeycode.restype = ctypes.c_ubyte
_x11.XKeysymToKeycode.argtypes = [c_void_p, c_ulong]
_x11.XStringToKeysym.restype = c_ulong
_x11.XStringToKeysym.argtypes = [c_char_p]
_xtst.XTestFakeKeyEvent.argtypes = [c_void_p, c_uint, c_int, c_ulong]
_x11.XSetErrorHandler(_ignore_errors)


class Screen:
    """One connection to the X display `display` (such as ":91")."""

    def __init__(self, display):
        self._display = _x11.XOpenDisplay(display.encode())
        if not self._display:
            raise RuntimeError(f"cannot open the X display {display}")
        self._root = _x11.XDefaultRootWindow(self._display)
        self._client_list = _x11.XInternAtom(self._display, b"_NET_CLIENT_LIST", 0)
        self._pid = _x11.XInternAtom(self._display, b"_NET_WM_PID", 0)
        root = _XWindowAttributes()
        _x11.XGetWindowAttributes(self._display, self._root, byref(root))
        self.size = root.width, root.height

    def close(self):
        if self._display:
            _x11.XCloseDisplay(self._display)
            self._display = None

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.close()

    def _property(self, window, atom, kind):
        actual_type, actual_format = c_ulong(), c_int()
        count, remaining, data = c_ulong(), c_ulong(), c_void_p()
        status = _x11.XGetWindowProperty(
            self._display, window, atom, 0, 4096, 0, kind, byref(actual_type),
            byref(actual_format), byref(count), byref(remaining), byref(data),
        )
        if status != 0 or not data.value:
            return []
        # Xlib hands 32-bit items back as C longs.
        values = list(ctypes.cast(data, POINTER(c_ulong))[: count.value])
        _x11.XFree(data)
        return values

    def windows_of(self, pid):
        """The managed top-level windows of process `pid` that are on screen."""
        return [
            window
            for window in self._property(self._root, self._client_list, _XA_WINDOW)
            if self._property(window, self._pid, _XA_CARDINAL) == [pid]
            and self.geometry(window) is not None
        ]

    def geometry(self, window):
        """Where the window's own area (without the frame) lies on the screen, as
        (left, top, width, height), or None when it is not on screen."""
        attributes = _XWindowAttributes()
        if not _x11.XGetWindowAttributes(self._display, window, byref(attributes)):
            return None
        if attributes.map_state != _IS_VIEWABLE:
            return None
        left, top, child = c_int(), c_int(), c_ulong()
        if not _x11.XTranslateCoordinates(
            self._display, window, self._root, 0, 0, byref(left), byref(top), byref(child)
        ):
            return None
        return left.value, top.value, attributes.width, attributes.height

    def pixels(self, area):
        """The screen's pixels in `area` (left, top, width, height) as rows of 32-bit pixels,
        clipped to the screen; (bytes, bytes per row)."""
        left, top, width, height = area
        right, bottom = min(left + width, self.size[0]), min(top + height, self.size[1])
        left, top = max(left, 0), max(top, 0)
        image = _x11.XGetImage(
            self._display, self._root, left, top, right - left, bottom - top, _ALL_PLANES,
            _ZPIXMAP,
        )
        if not image:
            return b"", 0
        contents = image.contents
        data = ctypes.string_at(contents.data, contents.bytes_per_line * contents.height)
        stride = contents.bytes_per_line
        _x11.XDestroyImage(image)
        return data, stride

    def press(self, *keys):
        """Presses the keys together, in order, and releases them in reverse, like
        xdotool key ctrl+Tab; returns once the server has taken them."""
        codes = [
            _x11.XKeysymToKeycode(self._display, _x11.XStringToKeysym(key.encode())) for key in keys
        ]
        for code in codes:
            _xtst.XTestFakeKeyEvent(self._display, code, 1, 0)
        for code in reversed(codes):
            _xtst.XTestFakeKeyEvent(self._display, code, 0, 0)
        _x11.XSync(self._display, 0)


def pixels_differing(before, after, stride):
    """How many pixels differ between two pictures of the same place."""
    count = 0
    for top in range(0, len(before), stride):
        row_before, row_after = before[top:top + stride], after[top:top + stride]
        if row_before != row_after:
            count += sum(row_before[x:x + 4] != row_after[x:x + 4] for x in range(0, stride, 4))
    return count


def seconds_until_changed(screen, area, before, since, pixels, timeout, poll=0.005):
    """Seconds from `since` until `area` differs from the picture `before` in more than `pixels`
    pixels, looking every `poll` seconds."""
    while True:
        data, stride = screen.pixels(area)
        now = time.monotonic()
        if pixels_differing(before, data, stride) > pixels:
            return now - since
        if now - since > timeout:
            raise TimeoutError("the screen did not change")
        time.sleep(poll)
