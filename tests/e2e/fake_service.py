"""What the stand-in D-Bus services of the end-to-end tests share: owning a
name on the session bus, serving one object, and running until SIGTERM."""

import signal
import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402


def serve(bus_name, object_path, interface_xml, on_call, on_get=None):
    """Serves the object's interfaces under `bus_name`; prints "ready" once
    the name is owned. Returns the exit status."""
    loop = GLib.MainLoop()
    node = Gio.DBusNodeInfo.new_for_xml(interface_xml)
    connection = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    for interface in node.interfaces:
        connection.register_object(object_path, interface, on_call, on_get, None)

    def on_acquired(*_):
        print("ready", flush=True)

    def on_lost(*_):
        print("could not own " + bus_name, file=sys.stderr, flush=True)
        loop.quit()

    Gio.bus_own_name_on_connection(connection, bus_name, Gio.BusNameOwnerFlags.NONE, on_acquired, on_lost)
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, loop.quit)
    loop.run()
    return 0
