#!/usr/bin/python3
"""Holds global key grabs on the test display, as another program that
already took a shortcut would (keybinder: XGrabKey on the root window).

Usage: /usr/bin/python3 hold-keys.py ACCELERATOR...   e.g. "<Control><Shift>M"
Prints "ready" once every grab is held (exits 1 if one fails); ends on SIGTERM.
"""

import signal
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("Keybinder", "3.0")
from gi.repository import GLib, Gtk, Keybinder  # noqa: E402


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    Gtk.init([])
    Keybinder.init()
    Keybinder.set_use_cooked_accelerators(False)
    for accelerator in sys.argv[1:]:
        if not Keybinder.bind(accelerator, lambda *_: None):
            print("could not grab " + accelerator, file=sys.stderr, flush=True)
            return 1
    print("ready", flush=True)
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, Gtk.main_quit)
    Gtk.main()
    return 0


if __name__ == "__main__":
    sys.exit(main())
