"""A desktop notification service of the test's own on the program's
session bus (org.freedesktop.Notifications, the Desktop Notifications
Specification 1.2): it keeps every notification it is given and activates
one as a user's click on it does (ActionInvoked with the "default" action).
Needs Debian's python3-gi.

    with notifications.Service(session.session_bus(window)) as service:
        shown = service.wait()         # {"id", "app_name", "summary", "body", "actions"}
        service.activate(shown["id"])
"""

import threading

import harness

NAME = "org.freedesktop.Notifications"
PATH = "/org/freedesktop/Notifications"
INTERFACE = f"""
<node><interface name="{NAME}">
  <method name="GetCapabilities"><arg direction="out" type="as"/></method>
  <method name="GetServerInformation">
    <arg direction="out" type="s"/><arg direction="out" type="s"/>
    <arg direction="out" type="s"/><arg direction="out" type="s"/>
  </method>
  <method name="Notify">
    <arg direction="in" type="s"/><arg direction="in" type="u"/><arg direction="in" type="s"/>
    <arg direction="in" type="s"/><arg direction="in" type="s"/><arg direction="in" type="as"/>
    <arg direction="in" type="a{{sv}}"/><arg direction="in" type="i"/><arg direction="out" type="u"/>
  </method>
  <method name="CloseNotification"><arg direction="in" type="u"/></method>
  <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
  <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
</interface></node>
"""


class Service:
    def __init__(self, address):
        import gi
        gi.require_version("Gio", "2.0")
        from gi.repository import Gio, GLib
        self.Gio, self.GLib = Gio, GLib
        self.address = address
        self.shown = []
        self.cond = threading.Condition()
        self.context = GLib.MainContext.new()
        self.loop = GLib.MainLoop.new(self.context, False)
        self.connection = None
        self.failure = None
        self.ready = threading.Event()

    def __enter__(self):
        threading.Thread(target=self._run, daemon=True).start()
        if not self.ready.wait(harness.TIMEOUT) or self.failure:
            raise harness.HarnessError(f"the notification service did not start: {self.failure}")
        return self

    def __exit__(self, *exc):
        self.context.invoke_full(self.GLib.PRIORITY_DEFAULT, lambda: self.loop.quit())
        return False

    def _run(self):
        Gio, GLib = self.Gio, self.GLib
        self.context.push_thread_default()
        try:
            flags = Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION
            self.connection = Gio.DBusConnection.new_for_address_sync(self.address, flags, None, None)
            info = Gio.DBusNodeInfo.new_for_xml(INTERFACE).interfaces[0]
            self.connection.register_object(PATH, info, self._call, None, None)
            reply = self.connection.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                              "org.freedesktop.DBus", "RequestName",
                                              GLib.Variant("(su)", (NAME, 4)), None, 0, -1, None)
            if reply.unpack()[0] != 1:
                raise RuntimeError(f"{NAME} is taken on the program's bus")
        except Exception as error:  # reported by __enter__
            self.failure = error
            self.ready.set()
            return
        self.ready.set()
        self.loop.run()

    def _call(self, connection, sender, path, interface, method, parameters, invocation):
        GLib = self.GLib
        if method == "GetCapabilities":
            invocation.return_value(GLib.Variant("(as)", (["actions", "body"],)))
        elif method == "GetServerInformation":
            invocation.return_value(GLib.Variant("(ssss)", ("test", "TALVO tests", "1", "1.2")))
        elif method == "Notify":
            app_name, _, _, summary, body, actions, _, _ = parameters.unpack()
            with self.cond:
                self.shown.append(dict(id=len(self.shown) + 1, app_name=app_name, summary=summary, body=body,
                                       actions=actions))
                self.cond.notify_all()
                number = len(self.shown)
            invocation.return_value(GLib.Variant("(u)", (number,)))
        else:
            invocation.return_value(None)

    def wait(self, timeout=harness.TIMEOUT):
        """The first notification shown, once there is one (or None)."""
        with self.cond:
            self.cond.wait_for(lambda: self.shown, timeout)
            return self.shown[0] if self.shown else None

    def activate(self, number):
        """What the desktop sends when the user clicks the notification."""
        self.connection.emit_signal(None, PATH, NAME, "ActionInvoked", self.GLib.Variant("(us)", (number, "default")))
        self.connection.flush_sync(None)
