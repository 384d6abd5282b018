#!/usr/bin/python3
"""A stand-in desktop portal for the end-to-end tests: the GlobalShortcuts
interface of org.freedesktop.portal.Desktop, as a Wayland desktop offers it.

Owns org.freedesktop.portal.Desktop on the session bus. CreateSession and
BindShortcuts answer through a Request object's Response signal, as the
portal does; every call is appended to the log file as one JSON line:
  {"call": "CreateSession", "session": path, "t"}
  {"call": "BindShortcuts", "session", "shortcuts": [{"id", "description",
   "preferred_trigger"}], "t"}
A second interface, app.quib.e2e.FakePortal, lets a test press a bound
shortcut: Press(s id) emits Activated and then Deactivated for the session.

Usage: /usr/bin/python3 fake-portal.py LOG_FILE [--no-shortcuts] [ID=TRIGGER ...]
  --no-shortcuts  offer no GlobalShortcuts interface (a portal without it)
  ID=TRIGGER      bind that shortcut to another trigger, as a user may choose
Prints "ready" once the name is owned; ends on SIGTERM.
"""

import json
import sys
import time

import gi

gi.require_version("Gio", "2.0")
from gi.repository import GLib  # noqa: E402

from fake_service import serve  # noqa: E402

BUS_NAME = "org.freedesktop.portal.Desktop"
OBJECT_PATH = "/org/freedesktop/portal/desktop"
SHORTCUTS = "org.freedesktop.portal.GlobalShortcuts"
SHORTCUTS_XML = """
  <interface name="org.freedesktop.portal.GlobalShortcuts">
    <method name="CreateSession">
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="o" name="handle" direction="out"/>
    </method>
    <method name="BindShortcuts">
      <arg type="o" name="session_handle" direction="in"/>
      <arg type="a(sa{sv})" name="shortcuts" direction="in"/>
      <arg type="s" name="parent_window" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="o" name="request_handle" direction="out"/>
    </method>
    <signal name="Activated">
      <arg type="o" name="session_handle"/>
      <arg type="s" name="shortcut_id"/>
      <arg type="t" name="timestamp"/>
      <arg type="a{sv}" name="options"/>
    </signal>
    <signal name="Deactivated">
      <arg type="o" name="session_handle"/>
      <arg type="s" name="shortcut_id"/>
      <arg type="t" name="timestamp"/>
      <arg type="a{sv}" name="options"/>
    </signal>
    <property name="version" type="u" access="read"/>
  </interface>
"""
CONTROL_XML = """
  <interface name="app.quib.e2e.FakePortal">
    <method name="Press">
      <arg type="s" name="id" direction="in"/>
    </method>
  </interface>
"""


class Portal:
    def __init__(self, log_path, triggers):
        self.log = open(log_path, "a", buffering=1, encoding="utf-8")
        self.triggers = triggers
        self.session = None
        self.connection = None

    def record(self, entry):
        entry["t"] = int(time.time() * 1000)
        self.log.write(json.dumps(entry) + "\n")

    def request_path(self, sender, options):
        token = options.get("handle_token", "t%d" % int(time.time() * 1000))
        return "%s/request/%s/%s" % (OBJECT_PATH, sender[1:].replace(".", "_"), token)

    def respond(self, path, results):
        # After the method's own reply, as the portal does.
        def emit():
            self.connection.emit_signal(None, path, "org.freedesktop.portal.Request", "Response",
                                        GLib.Variant("(ua{sv})", (0, results)))
            return False
        GLib.idle_add(emit)

    def on_call(self, connection, sender, path, interface, method, params, invocation):
        self.connection = connection
        if method == "CreateSession":
            (options,) = params.unpack()
            token = options.get("session_handle_token", "s")
            self.session = "%s/session/%s/%s" % (OBJECT_PATH, sender[1:].replace(".", "_"), token)
            self.record({"call": "CreateSession", "session": self.session})
            request = self.request_path(sender, options)
            invocation.return_value(GLib.Variant("(o)", (request,)))
            self.respond(request, {"session_handle": GLib.Variant("s", self.session)})
        elif method == "BindShortcuts":
            session, shortcuts, _parent, options = params.unpack()
            listed = [{"id": sid, "description": d.get("description"),
                       "preferred_trigger": d.get("preferred_trigger")} for sid, d in shortcuts]
            self.record({"call": "BindShortcuts", "session": session, "shortcuts": listed})
            request = self.request_path(sender, options)
            invocation.return_value(GLib.Variant("(o)", (request,)))
            bound = []
            for entry in listed:
                trigger = self.triggers.get(entry["id"], entry["preferred_trigger"])
                described = trigger.replace("CTRL", "Ctrl").replace("SHIFT", "Shift")
                described = described[:-1] + described[-1].upper()
                bound.append((entry["id"], {"description": GLib.Variant("s", entry["description"] or ""),
                                            "trigger_description": GLib.Variant("s", described)}))
            self.respond(request, {"shortcuts": GLib.Variant("a(sa{sv})", bound)})
        elif method == "Press":
            (shortcut_id,) = params.unpack()
            stamp = GLib.Variant("t", int(time.time() * 1000)).unpack()
            for signal in ("Activated", "Deactivated"):
                connection.emit_signal(None, OBJECT_PATH, SHORTCUTS, signal,
                                       GLib.Variant("(osta{sv})", (self.session, shortcut_id, stamp, {})))
            invocation.return_value(None)
        else:
            invocation.return_dbus_error("org.freedesktop.DBus.Error.UnknownMethod", method)

    def on_get(self, connection, sender, path, interface, name):
        return GLib.Variant("u", 1)


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    args = sys.argv[2:]
    offers = "--no-shortcuts" not in args
    triggers = dict(a.split("=", 1) for a in args if "=" in a)
    portal = Portal(sys.argv[1], triggers)
    xml = "<node>" + (SHORTCUTS_XML if offers else "") + CONTROL_XML + "</node>"
    return serve(BUS_NAME, OBJECT_PATH, xml, portal.on_call, portal.on_get)


if __name__ == "__main__":
    sys.exit(main())
