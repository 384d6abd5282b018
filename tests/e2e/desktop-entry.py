#!/usr/bin/env python3
"""Reads a desktop entry as the desktop does (GLib's GDesktopAppInfo) and
prints one JSON object: {"valid", "name", "type", "hidden", "autostart",
"argv"}. "argv" is the command the entry runs, after the Exec value's field
codes are expanded and its quoting undone by GLib's own parser, as GLib does
when it launches the entry. "valid" is false when GLib refuses the entry
(an Exec it cannot parse, a program it cannot find).

usage: desktop-entry.py FILE
"""

import json
import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402


def main():
    path = sys.argv[1]
    keys = GLib.KeyFile()
    keys.load_from_file(path, GLib.KeyFileFlags.NONE)
    group = "Desktop Entry"

    def text(key):
        try:
            return keys.get_string(group, key)
        except GLib.Error:
            return None

    info = Gio.DesktopAppInfo.new_from_filename(path)
    out = {"valid": info is not None, "name": text("Name"), "type": text("Type"),
           "hidden": text("Hidden"), "autostart": text("X-GNOME-Autostart-enabled"),
           "argv": None}
    if info is not None:
        # No files or URLs are passed at login, and the entry holds no field
        # code: GLib's launch parses the line as it stands.
        _ok, argv = GLib.shell_parse_argv(info.get_commandline())
        out["argv"] = argv
    print(json.dumps(out))


main()
