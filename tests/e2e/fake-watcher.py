#!/usr/bin/python3
"""A stand-in StatusNotifierWatcher for the end-to-end tests, so that a tray
icon registers over D-Bus instead of falling back to an XEmbed icon.

Owns org.kde.StatusNotifierWatcher at /StatusNotifierWatcher and appends every
item registration to a log file as one JSON line:
  {"service": <as passed>, "sender": <unique bus name>, "t": ms}
A test reaches the item's menu (com.canonical.dbusmenu) through "sender".

Usage: /usr/bin/python3 fake-watcher.py LOG_FILE [REFUSALS]
REFUSALS: answer that many registrations with an error first (logged with
"refused": true), as a watcher that is not ready yet does.
Prints "ready" once the name is owned; ends on SIGTERM.
"""

import json
import sys
import time

import gi

gi.require_version("Gio", "2.0")
from gi.repository import GLib  # noqa: E402

from fake_service import serve  # noqa: E402

BUS_NAME = "org.kde.StatusNotifierWatcher"
OBJECT_PATH = "/StatusNotifierWatcher"
INTERFACE_XML = """
<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem">
      <arg type="s" name="service" direction="in"/>
    </method>
    <method name="RegisterStatusNotifierHost">
      <arg type="s" name="service" direction="in"/>
    </method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
  </interface>
</node>
"""


class Watcher:
    def __init__(self, log_path, refusals):
        self.log = open(log_path, "a", buffering=1, encoding="utf-8")
        self.items = []
        self.refusals = refusals

    def on_call(self, connection, sender, path, interface, method, params, invocation):
        if method == "RegisterStatusNotifierItem":
            (service,) = params.unpack()
            if self.refusals > 0:
                self.refusals -= 1
                entry = {"service": service, "sender": sender, "t": int(time.time() * 1000), "refused": True}
                self.log.write(json.dumps(entry) + "\n")
                invocation.return_dbus_error("org.freedesktop.DBus.Error.Failed", "not ready")
                return
            # An item may pass either its bus name or its object path.
            item = service if service.startswith(":") or "." in service.split("/")[0] else sender + service
            self.items.append(item)
            entry = {"service": service, "sender": sender, "t": int(time.time() * 1000)}
            self.log.write(json.dumps(entry) + "\n")
            invocation.return_value(None)
            connection.emit_signal(None, OBJECT_PATH, BUS_NAME, "StatusNotifierItemRegistered",
                                   GLib.Variant("(s)", (item,)))
        elif method == "RegisterStatusNotifierHost":
            invocation.return_value(None)
        else:
            invocation.return_dbus_error("org.freedesktop.DBus.Error.UnknownMethod", method)

    def on_get(self, connection, sender, path, interface, name):
        if name == "RegisteredStatusNotifierItems":
            return GLib.Variant("as", self.items)
        if name == "IsStatusNotifierHostRegistered":
            return GLib.Variant("b", True)
        if name == "ProtocolVersion":
            return GLib.Variant("i", 0)
        return None


def main():
    if len(sys.argv) not in (2, 3):
        print("usage: fake-watcher.py LOG_FILE [REFUSALS]", file=sys.stderr)
        return 2
    watcher = Watcher(sys.argv[1], int(sys.argv[2]) if len(sys.argv) == 3 else 0)
    return serve(BUS_NAME, OBJECT_PATH, INTERFACE_XML, watcher.on_call, watcher.on_get)


if __name__ == "__main__":
    sys.exit(main())
