#!/usr/bin/python3
"""A stand-in desktop notification server for the end-to-end tests.

Owns org.freedesktop.Notifications on the session bus and appends every
Notify call to a log file as one JSON line:
  {"app_name", "summary", "body", "icon", "actions", "hints", "desktop_entry", "id", "t"}
where "hints" lists the hint keys, "desktop_entry" is the desktop-entry hint
(null when absent) and "t" is milliseconds since the epoch.

Usage: /usr/bin/python3 fake-notifications.py LOG_FILE [CAPABILITY...]
The capabilities are what GetCapabilities answers (default: body actions).
Prints "ready" once the name is owned; ends on SIGTERM.
"""

import json
import sys
import time

import gi

gi.require_version("Gio", "2.0")
from gi.repository import GLib  # noqa: E402

from fake_service import serve  # noqa: E402

BUS_NAME = "org.freedesktop.Notifications"
OBJECT_PATH = "/org/freedesktop/Notifications"
INTERFACE_XML = """
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" name="app_name" direction="in"/>
      <arg type="u" name="replaces_id" direction="in"/>
      <arg type="s" name="app_icon" direction="in"/>
      <arg type="s" name="summary" direction="in"/>
      <arg type="s" name="body" direction="in"/>
      <arg type="as" name="actions" direction="in"/>
      <arg type="a{sv}" name="hints" direction="in"/>
      <arg type="i" name="expire_timeout" direction="in"/>
      <arg type="u" name="id" direction="out"/>
    </method>
    <method name="GetCapabilities">
      <arg type="as" name="capabilities" direction="out"/>
    </method>
    <method name="GetServerInformation">
      <arg type="s" name="name" direction="out"/>
      <arg type="s" name="vendor" direction="out"/>
      <arg type="s" name="version" direction="out"/>
      <arg type="s" name="spec_version" direction="out"/>
    </method>
    <method name="CloseNotification">
      <arg type="u" name="id" direction="in"/>
    </method>
    <signal name="NotificationClosed">
      <arg type="u" name="id"/>
      <arg type="u" name="reason"/>
    </signal>
  </interface>
</node>
"""


class Server:
    def __init__(self, log_path, capabilities):
        self.capabilities = capabilities
        # Line-buffered so every entry reaches the file before the reply.
        self.log = open(log_path, "a", buffering=1, encoding="utf-8")
        self.next_id = 1

    def on_call(self, connection, sender, path, interface, method, params, invocation):
        if method == "Notify":
            app_name, replaces_id, icon, summary, body, actions, hints, _timeout = params.unpack()
            note_id = replaces_id or self.next_id
            if not replaces_id:
                self.next_id += 1
            entry = {
                "app_name": app_name,
                "summary": summary,
                "body": body,
                "icon": icon,
                "actions": list(actions),
                "hints": sorted(hints.keys()),
                "desktop_entry": hints["desktop-entry"] if "desktop-entry" in hints else None,
                "id": note_id,
                "t": int(time.time() * 1000),
            }
            self.log.write(json.dumps(entry, ensure_ascii=False) + "\n")
            invocation.return_value(GLib.Variant("(u)", (note_id,)))
        elif method == "GetCapabilities":
            invocation.return_value(GLib.Variant("(as)", (self.capabilities,)))
        elif method == "GetServerInformation":
            invocation.return_value(GLib.Variant("(ssss)", ("fake-notifications", "quib-e2e", "1.0", "1.2")))
        elif method == "CloseNotification":
            (note_id,) = params.unpack()
            connection.emit_signal(None, OBJECT_PATH, BUS_NAME, "NotificationClosed",
                                   GLib.Variant("(uu)", (note_id, 3)))
            invocation.return_value(None)
        else:
            invocation.return_dbus_error("org.freedesktop.DBus.Error.UnknownMethod", method)


def main():
    if len(sys.argv) < 2:
        print("usage: fake-notifications.py LOG_FILE [CAPABILITY...]", file=sys.stderr)
        return 2
    server = Server(sys.argv[1], sys.argv[2:] or ["body", "actions"])
    return serve(BUS_NAME, OBJECT_PATH, INTERFACE_XML, server.on_call)


if __name__ == "__main__":
    sys.exit(main())
