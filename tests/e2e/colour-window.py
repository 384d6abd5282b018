#!/usr/bin/python3
"""A window of one solid colour covering the screen, for the end-to-end tests
to see through translucent windows stacked above it.

Usage: /usr/bin/python3 colour-window.py RRGGBB
Prints "ready" once the window is mapped; ends on SIGTERM.
"""

import signal
import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402


def main():
    colour = Gdk.RGBA()
    colour.parse("#" + sys.argv[1])
    window = Gtk.Window(title="colour below")
    window.set_decorated(False)
    screen = window.get_screen()
    window.move(0, 0)
    window.set_default_size(screen.get_width(), screen.get_height())
    window.override_background_color(Gtk.StateFlags.NORMAL, colour)

    def mapped(*_):
        # Once the server has drawn it.
        GLib.timeout_add(200, lambda: print("ready", flush=True) and False)

    window.connect("map-event", mapped)
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, Gtk.main_quit)
    window.show_all()
    Gtk.main()


if __name__ == "__main__":
    main()
