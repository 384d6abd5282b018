#!/usr/bin/python3
"""Drives a StatusNotifierItem (a tray icon) over D-Bus, as a panel would.

Usage: /usr/bin/python3 tray-menu.py BUS_NAME ITEM_PATH COMMAND [ARG]
  properties        the item's properties as JSON (Id, Title, Status, Menu, ...)
  layout            the menu as a JSON list of entries:
                    {"id", "label", "type", "toggleType", "toggleState", "enabled", "visible"}
                    ("type" is "separator" or "standard")
  click ID          sends the menu's "clicked" event for entry ID
  activate          a primary click on the icon (Activate)
  secondary         a middle click on the icon (SecondaryActivate)
"""

import json
import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

ITEM = "org.kde.StatusNotifierItem"
MENU = "com.canonical.dbusmenu"
TIMEOUT_MS = 5000


def call(bus, name, path, interface, method, args, reply_type=None):
    reply = bus.call_sync(name, path, interface, method, args,
                          GLib.VariantType.new(reply_type) if reply_type else None,
                          Gio.DBusCallFlags.NONE, TIMEOUT_MS, None)
    return reply.unpack() if reply is not None else None


def properties(bus, name, path):
    (props,) = call(bus, name, path, "org.freedesktop.DBus.Properties", "GetAll",
                    GLib.Variant("(s)", (ITEM,)), "(a{sv})")
    return props


def flatten(node, out):
    entry_id, props, children = node
    if entry_id != 0:
        out.append({
            "id": entry_id,
            "label": props.get("label", ""),
            "type": props.get("type", "standard"),
            "toggleType": props.get("toggle-type", ""),
            "toggleState": props.get("toggle-state", -1),
            "enabled": props.get("enabled", True),
            "visible": props.get("visible", True),
        })
    for child in children:
        flatten(child, out)
    return out


def layout(bus, name, menu_path):
    _revision, root = call(bus, name, menu_path, MENU, "GetLayout",
                           GLib.Variant("(iias)", (0, -1, [])), "(u(ia{sv}av))")
    return flatten(root, [])


def main():
    if len(sys.argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    name, path, command = sys.argv[1:4]
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    if command == "properties":
        print(json.dumps(properties(bus, name, path), ensure_ascii=False))
    elif command == "layout":
        menu_path = properties(bus, name, path)["Menu"]
        print(json.dumps(layout(bus, name, menu_path), ensure_ascii=False))
    elif command == "click":
        menu_path = properties(bus, name, path)["Menu"]
        call(bus, name, menu_path, MENU, "Event",
             GLib.Variant("(isvu)", (int(sys.argv[4]), "clicked", GLib.Variant("i", 0), 0)))
    elif command in ("activate", "secondary"):
        method = "Activate" if command == "activate" else "SecondaryActivate"
        call(bus, name, path, ITEM, method, GLib.Variant("(ii)", (0, 0)))
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except GLib.Error as error:
        print(error.message, file=sys.stderr)
        sys.exit(1)
