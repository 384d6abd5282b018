#!/usr/bin/python3
"""Takes a screenshot of an area of a KWin Wayland session through KWin's
ScreenShot2 D-Bus interface (KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 must be
set for KWin) and writes it as a binary PPM file.

Usage: /usr/bin/python3 kwin-screenshot.py OUT.ppm X Y WIDTH HEIGHT
"""

import os
import sys
import threading

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402


def main():
    out, x, y, width, height = sys.argv[1], *(int(v) for v in sys.argv[2:6])
    read_end, write_end = os.pipe()
    chunks = []

    def drain():
        with os.fdopen(read_end, "rb") as pipe:
            while True:
                chunk = pipe.read(1 << 16)
                if not chunk:
                    break
                chunks.append(chunk)

    reader = threading.Thread(target=drain)
    reader.start()
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    fds = Gio.UnixFDList.new()
    index = fds.append(write_end)
    os.close(write_end)
    reply, _ = bus.call_with_unix_fd_list_sync(
        "org.kde.KWin", "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2", "CaptureArea",
        GLib.Variant("(iiuua{sv}h)", (x, y, width, height, {"native-resolution": GLib.Variant("b", True)}, index)),
        GLib.VariantType("(a{sv})"), Gio.DBusCallFlags.NONE, 20000, fds, None)
    del fds
    reader.join(20)
    (results,) = reply.unpack()
    data = b"".join(chunks)
    w, h, stride = results["width"], results["height"], results["stride"]
    # QImage's 32-bit formats, little endian: blue, green, red, alpha/unused.
    rgb = bytearray()
    for row in range(h):
        line = data[row * stride:row * stride + w * 4]
        for i in range(0, len(line), 4):
            rgb += bytes((line[i + 2], line[i + 1], line[i]))
    with open(out, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (w, h))
        f.write(bytes(rgb))
    print(results.get("format"), w, h)


if __name__ == "__main__":
    sys.exit(main())
