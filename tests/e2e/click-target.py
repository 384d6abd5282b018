#!/usr/bin/python3
"""A plain window that records the clicks it receives: the "game" below a
click-through companion window.

Usage: /usr/bin/python3 click-target.py X Y WIDTH HEIGHT
Prints "ready" once the window is shown, then one JSON line per button
press: {"button": 1, "x": root x, "y": root y}. Ends on SIGTERM.
"""

import json
import signal
import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402


def main():
    if len(sys.argv) != 5:
        print(__doc__, file=sys.stderr)
        return 2
    x, y, width, height = (int(v) for v in sys.argv[1:5])
    window = Gtk.Window(title="click target")
    window.set_decorated(False)
    window.set_default_size(width, height)
    window.move(x, y)
    window.add_events(Gdk.EventMask.BUTTON_PRESS_MASK)

    def on_press(_widget, event):
        # Two clicks within the double-click time also bring a second event,
        # GDK_2BUTTON_PRESS (and a third brings GDK_3BUTTON_PRESS): not a
        # button press of their own.
        if event.type != Gdk.EventType.BUTTON_PRESS:
            return True
        print(json.dumps({"button": event.button, "x": int(event.x_root), "y": int(event.y_root)}),
              flush=True)
        return True

    def on_mapped(*_):
        print("ready", flush=True)
        return False

    window.connect("button-press-event", on_press)
    window.connect("map-event", on_mapped)
    window.connect("destroy", Gtk.main_quit)
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, Gtk.main_quit)
    window.show_all()
    Gtk.main()
    return 0


if __name__ == "__main__":
    sys.exit(main())
