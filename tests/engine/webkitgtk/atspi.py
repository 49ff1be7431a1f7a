"""The program's accessibility tree as a screen reader reads it: AT-SPI
over the accessibility bus of the program's session (a Session made with
accessibility=True). Needs Debian's gir1.2-atspi-2.0 and python3-gi.

    tree = atspi.Tree(session, window)
    tree.application_name()
    [(node.role, node.name) for node in tree.nodes()]
    tree.focused()
    with tree.focus_events() as events:
        ...                    # keys
    events.seen                # [(role, name)] of each object that got the focus

The AT-SPI library keeps one connection per process, made on first use,
while every program run has a session bus of its own: each reading runs
this file as a program of its own on the run's bus.
"""

import contextlib
import json
import os
import subprocess
import sys
import warnings
from types import SimpleNamespace

import harness


class Tree:
    def __init__(self, session, window):
        self.env = dict(PATH=os.environ["PATH"], DISPLAY=session.display_name,
                        DBUS_SESSION_BUS_ADDRESS=session.session_bus(window))
        self.pid = window.pid()

    def _read(self, timeout=harness.TIMEOUT):
        done = subprocess.run([sys.executable, __file__, str(self.pid), str(timeout)], env=self.env,
                              capture_output=True, text=True, timeout=timeout + 30)
        if done.returncode != 0:
            raise harness.HarnessError(f"reading the accessibility tree failed:\n{done.stderr}")
        return json.loads(done.stdout)

    def application_name(self):
        return self._read()["name"]

    def nodes(self):
        """Every object of the program's tree, depth first: role, name,
        text (for objects with text), focused, depth."""
        return [SimpleNamespace(**n) for n in self._read()["nodes"]]

    def focused(self):
        """The deepest object that has the focus, or None."""
        nodes = [n for n in self.nodes() if n.focused]
        return nodes[-1] if nodes else None


    @contextlib.contextmanager
    def focus_events(self):
        """Records the objects that gain the focus while the block runs, as a
        screen reader follows them (the focus events of the program's own
        widgets: the engine's page process sends none on this bus)."""
        listener = subprocess.Popen([sys.executable, __file__, str(self.pid), "listen"], env=self.env,
                                    stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        events = SimpleNamespace(seen=[])
        try:
            if listener.stdout.readline().strip() != "listening":
                raise harness.HarnessError("the focus listener did not start")
            yield events
        finally:
            out, _ = listener.communicate(timeout=30)
        events.seen = [tuple(e) for e in json.loads(out or "[]")]


def _listen():
    import gi
    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi, GLib
    seen = []

    def on_focus(event):
        if event.detail1 == 1:
            seen.append((event.source.get_role_name(), event.source.get_name() or ""))
    listener = Atspi.EventListener.new(on_focus)
    listener.register("object:state-changed:focused")
    loop = GLib.MainLoop()
    # Until the test closes standard input.
    GLib.io_add_watch(sys.stdin, GLib.PRIORITY_DEFAULT, GLib.IO_IN | GLib.IO_HUP,
                      lambda *a: loop.quit() if not sys.stdin.readline() else True)
    # Applications learn of a new listener from the registry: give them a
    # moment before the test acts.
    GLib.timeout_add(700, lambda: print("listening", flush=True) and False)
    loop.run()
    json.dump(seen, sys.stdout)


def _describe(pid, timeout):
    import gi
    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi

    def find():
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except Exception:  # an application that left meanwhile
                pass
        return None
    app = harness.wait_until(find, timeout, step=0.2)
    if app is None:
        sys.exit(f"process {pid} never joined the accessibility bus")
    nodes, stack = [], [(app, 0)]
    while stack and len(nodes) < 5000:
        accessible, depth = stack.pop()
        try:
            text = accessible.get_text_iface()
            nodes.append(dict(role=accessible.get_role_name(), name=accessible.get_name() or "",
                              text=text.get_text(0, min(text.get_character_count(), 500)) if text else "",
                              focused=accessible.get_state_set().contains(Atspi.StateType.FOCUSED),
                              depth=depth))
            children = [accessible.get_child_at_index(i) for i in range(accessible.get_child_count())]
        except Exception:  # gone while it was read
            continue
        stack.extend((c, depth + 1) for c in reversed(children) if c is not None)
    json.dump({"name": app.get_name(), "nodes": nodes}, sys.stdout)


if __name__ == "__main__":
    warnings.filterwarnings("ignore", category=DeprecationWarning)
    if sys.argv[2] == "listen":
        _listen()
    else:
        _describe(int(sys.argv[1]), float(sys.argv[2]))
