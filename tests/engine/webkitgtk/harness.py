"""Real-engine harness of the Linux build: talvo-desktop on a private Xvfb
under dbus-run-session, its network through the test proxy of netlab.py,
driven and observed only from outside the program.

The test's CMake registration passes through the environment:

    TALVO_DESKTOP       the program
    TALVO_SERVICE_HOST  the service host compiled into it
    TALVO_PAGES         the served pages (tests/engine/pages)

Each test file calls enter_namespace() first. It runs the test again as root
in a private mount and network namespace: the system CA bundle can be
replaced there by one that also holds the test CA (so the unchanged program
trusts the test server), and the only network is a loopback device of the
test's own, so nothing can leave the machine and the well-known ports are
free for the sinks. Without root the test is skipped (exit 77).

Typical use:

    with Session() as s:
        s.lab.routes["/"] = "start.html"
        app = s.start()
        win = s.wait_window()
        ...
        s.close_window(win)
        assert app.wait() == 0

Everything a session started is gone when the `with` block ends.
"""

import importlib.util
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import types
from pathlib import Path

import netlab

TITLE = "TALVO Desktop"
TIMEOUT = 30.0
SCREEN = (1920, 1080)
SYSTEM_BUNDLE = Path("/etc/ssl/certs/ca-certificates.crt")
SAME = 200  # differing pixels still counted as the same picture (text antialiasing)
_NS_MARK = "TALVO_ENGINE_NAMESPACE"


class HarnessError(AssertionError):
    pass


def skip(reason):
    _wine_harness.skip(reason)


def _engine_checks():
    try:
        import Xlib  # noqa: F401
    except ImportError:
        skip("python3-xlib is not installed (scripts/deps.sh installs it)")
    if not os.environ.get("TALVO_DESKTOP"):
        raise HarnessError("TALVO_DESKTOP is not set (run the test through ctest)")


def enter_namespace():
    """Re-runs this test inside its own mount and network namespace (once)."""
    _wine_harness.enter_private_namespace(
        _NS_MARK, "the test CA is trusted only through a CA bundle bind-mounted in a private mount namespace",
        ("Xvfb", "dbus-run-session", "openssl", "import"), _engine_checks)


def _folders_to_keep_in_tmp():
    """The folders right below /tmp that hold what the test needs: the
    checkout (these scripts and the served pages) and the build (the program,
    the screenshots). A checkout may well live under /tmp."""
    paths = [Path(__file__).resolve(), Path.cwd().resolve()]
    for name in ("TALVO_DESKTOP", "TALVO_PAGES", "TALVO_SCREENSHOTS", "TALVO_NOTICE_PAGE"):
        if os.environ.get(name):
            paths.append(Path(os.environ[name]).resolve())
    tops = set()
    for path in paths:
        try:
            parts = path.relative_to("/tmp").parts
        except ValueError:
            continue
        if parts:
            tops.add(parts[0])
    return sorted(tops)


XKB_OUTPUT = Path("/var/lib/xkb")


def _make_private_world():
    """The namespace's own loopback device, and a /tmp of its own: the X
    server's socket and lock files and the test's folders stay out of reach
    of anything else on the machine. What the test needs from the machine's
    /tmp (a checkout or build there) is bound into the new one at the same
    place."""
    subprocess.run(["ip", "link", "set", "lo", "up"], check=True, timeout=10)
    keep = _folders_to_keep_in_tmp()
    host_tmp = Path("/run") / f"talvo-engine-tmp-{os.getpid()}"
    if keep:
        host_tmp.mkdir(parents=True)
        subprocess.run(["mount", "--bind", "/tmp", str(host_tmp)], check=True, timeout=10)
    subprocess.run(["mount", "-t", "tmpfs", "-o", "mode=1777", "tmpfs", "/tmp"], check=True, timeout=10)
    if keep:
        for top in keep:
            (Path("/tmp") / top).mkdir()
            subprocess.run(["mount", "--bind", str(host_tmp / top), f"/tmp/{top}"], check=True, timeout=10)
        # The binds stand on their own; the view of the whole old /tmp goes.
        subprocess.run(["umount", str(host_tmp)], check=True, timeout=10)
        host_tmp.rmdir()
    # The X server compiles its keymap into /var/lib/xkb/server-<display>.xkm
    # and deletes it once loaded. Every private world's server is display 0,
    # so two tests starting at once would read and delete each other's file
    # and one server would exit: each world gets that folder of its own too.
    if XKB_OUTPUT.is_dir():
        subprocess.run(["mount", "-t", "tmpfs", "-o", "mode=0755", "tmpfs", str(XKB_OUTPUT)], check=True, timeout=10)


def wait_until(predicate, timeout, step=0.05):
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() >= deadline:
            return value
        time.sleep(step)


def _load_wine_harness():
    # The Wine tests' harness has the same process record; it needs nothing
    # but the standard library, so it is loaded here by its path.
    path = Path(__file__).resolve().parents[2] / "wine" / "harness.py"
    spec = importlib.util.spec_from_file_location("wine_harness", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


_wine_harness = _load_wine_harness()


class App(_wine_harness.App):
    """One run of the program (under dbus-run-session): wait() for its exit
    code, running(), stderr(); its standard output is not kept."""

    def __init__(self, popen, stderr_path):
        super().__init__(popen, stderr_path, Path(os.devnull))

    def kill(self):
        if self.running():
            try:
                os.killpg(self.popen.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self.code = self.popen.wait(timeout=TIMEOUT)


class Window:
    """What the X server knows of one top-level window."""

    def __init__(self, display, xwin):
        self.display = display
        self.xwin = xwin

    @property
    def id(self):
        return self.xwin.id

    def _atom(self, name):
        return self.display.intern_atom(name)

    def title(self):
        """The window's title; None once the window is gone."""
        from Xlib.error import XError
        try:
            return self._title()
        except XError:
            return None

    def _title(self):
        prop = self.xwin.get_full_property(self._atom("_NET_WM_NAME"), self._atom("UTF8_STRING"))
        if prop is not None:
            return bytes(prop.value).decode("utf-8", "replace")
        name = self.xwin.get_wm_name()
        return name.decode("latin-1") if isinstance(name, bytes) else name

    def geometry(self):
        """(x, y, width, height) of the window on the screen."""
        geo = self.xwin.get_geometry()
        pos = self.xwin.translate_coords(self.display.screen().root, 0, 0)
        return (-pos.x, -pos.y, geo.width, geo.height)

    def normal_hints(self):
        return self.xwin.get_wm_normal_hints()

    def icons(self):
        """The images of _NET_WM_ICON as (width, height, ARGB pixels)."""
        from Xlib import X
        prop = self.xwin.get_full_property(self._atom("_NET_WM_ICON"), X.AnyPropertyType)
        if prop is None:
            return []
        values, images = list(prop.value), []
        while len(values) >= 2:
            width, height = values[0], values[1]
            images.append((width, height, values[2:2 + width * height]))
            values = values[2 + width * height:]
        return images

    def pid(self):
        from Xlib import X
        prop = self.xwin.get_full_property(self._atom("_NET_WM_PID"), X.AnyPropertyType)
        return prop.value[0] if prop is not None else None

    def is_dialog(self):
        """Whether the window says it is a dialog (_NET_WM_WINDOW_TYPE); False
        once it is gone."""
        from Xlib import X
        from Xlib.error import XError
        try:
            prop = self.xwin.get_full_property(self._atom("_NET_WM_WINDOW_TYPE"), X.AnyPropertyType)
        except XError:
            return False
        return prop is not None and self._atom("_NET_WM_WINDOW_TYPE_DIALOG") in prop.value

    def transient_for(self):
        """The id of the window this one is transient for, or None."""
        from Xlib import X
        prop = self.xwin.get_full_property(self._atom("WM_TRANSIENT_FOR"), X.AnyPropertyType)
        return prop.value[0] if prop is not None and len(prop.value) else None

    def states(self):
        """The names of the window's _NET_WM_STATE atoms."""
        from Xlib import X
        prop = self.xwin.get_full_property(self._atom("_NET_WM_STATE"), X.AnyPropertyType)
        return {self.display.get_atom_name(a) for a in prop.value} if prop is not None else set()

    def mapped(self):
        from Xlib import X
        return self.xwin.get_attributes().map_state == X.IsViewable


class Session:
    """`accessibility`: the program joins the session's accessibility bus
    (started on demand), so that a test can read its tree (see atspi.py)."""

    def __init__(self, screen=SCREEN, accessibility=False):
        if os.environ.get(_NS_MARK) != "in":
            raise HarnessError("call harness.enter_namespace() first")
        self.program = Path(os.environ["TALVO_DESKTOP"])
        self.service_host = os.environ.get("TALVO_SERVICE_HOST", "app.talvo-lab.com")
        self.pages = Path(os.environ.get("TALVO_PAGES", Path(__file__).resolve().parents[1] / "pages"))
        self.screen = screen
        self.accessibility = accessibility
        self.apps = []
        self.xvfb = None
        self.display = None
        self.lab = None
        self.tmp = None
        self.mounted = False

    # ---- set-up and tear-down ----

    def __enter__(self):
        _make_private_world()
        self.tmp = Path(tempfile.mkdtemp(prefix="talvo-engine-"))
        try:
            self.lab = netlab.Lab(self.tmp, self.service_host, self.pages)
            self.lab.open_sinks()
            self._trust_test_ca()
            self._make_user_dirs()
            self._start_xvfb()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        for app in self.apps:
            app.kill()
        self._kill_strays()
        if self.display is not None:
            try:
                self.display.close()
            except Exception:  # the X server may be gone already
                pass
        if self.xvfb and self.xvfb.poll() is None:
            self.xvfb.terminate()
            try:
                self.xvfb.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.xvfb.kill()
                self.xvfb.wait(timeout=10)
        if self.lab:
            self.lab.close()
        if self.mounted:
            subprocess.run(["umount", str(SYSTEM_BUNDLE)], timeout=10)
        if self.tmp and not os.environ.get("TALVO_KEEP_TMP"):
            shutil.rmtree(self.tmp, ignore_errors=True)
        return False

    def _kill_strays(self):
        # Whatever still runs in this test's network namespace besides the
        # test itself was started by it (the program's helper processes).
        own = os.readlink("/proc/self/ns/net")
        for entry in Path("/proc").iterdir():
            if not entry.name.isdigit() or int(entry.name) in (os.getpid(), getattr(self.xvfb, "pid", -1)):
                continue
            try:
                if os.readlink(entry / "ns/net") == own:
                    os.kill(int(entry.name), signal.SIGKILL)
            except OSError:
                pass

    def _trust_test_ca(self):
        bundle = self.tmp / "ca-bundle.crt"
        bundle.write_bytes(SYSTEM_BUNDLE.read_bytes() + b"\n" + Path(self.lab.ca).read_bytes())
        subprocess.run(["mount", "--bind", str(bundle), str(SYSTEM_BUNDLE)], check=True, timeout=10)
        self.mounted = True

    def _make_user_dirs(self):
        self.home = self.tmp / "home"
        self.data_home = self.home / ".local/share"
        self.cache_home = self.home / ".cache"
        self.config_home = self.home / ".config"
        self.downloads = self.home / "Downloads"
        self.runtime_dir = self.tmp / "runtime"
        for folder in (self.data_home, self.cache_home, self.config_home, self.downloads):
            folder.mkdir(parents=True)
        self.runtime_dir.mkdir(mode=0o700)
        # GLib reads the special folders from user-dirs.dirs.
        (self.config_home / "user-dirs.dirs").write_text(f'XDG_DOWNLOAD_DIR="{self.downloads}"\n')

    def _start_xvfb(self):
        # The Wine harness's start of a private Xvfb (-displayfd), on a record
        # with just what it reads and writes.
        server = types.SimpleNamespace(screen="{}x{}x24".format(*self.screen), env={})
        _wine_harness.Session._start_xvfb(server)
        self.xvfb, self.display_name = server.xvfb, server.display
        from Xlib import display
        self.display = display.Display(self.display_name)

    def env(self):
        keep = {k: v for k, v in os.environ.items() if k in ("PATH", "LANG", "TZ")}
        # Without accessibility no such bus is started, and GTK would warn,
        # at random, that it cannot reach one.
        quiet = {} if self.accessibility else {"NO_AT_BRIDGE": "1"}
        return dict(keep, **quiet, HOME=str(self.home), XDG_DATA_HOME=str(self.data_home),
                    XDG_CACHE_HOME=str(self.cache_home), XDG_CONFIG_HOME=str(self.config_home),
                    XDG_RUNTIME_DIR=str(self.runtime_dir), XDG_DOWNLOAD_DIR=str(self.downloads),
                    DISPLAY=self.display_name, LANG=os.environ.get("LANG", "C.UTF-8"),
                    https_proxy=self.lab.proxy_url, http_proxy=self.lab.proxy_url,
                    HTTPS_PROXY=self.lab.proxy_url, HTTP_PROXY=self.lab.proxy_url)

    # ---- the program ----

    def start(self, env=None):
        """Starts the program; `env` changes its environment (a value of
        None removes the variable)."""
        run = len(self.apps)
        environment = self.env()
        for name, value in (env or {}).items():
            if value is None:
                environment.pop(name, None)
            else:
                environment[name] = value
        stderr_path = self.tmp / f"stderr-{run}.txt"
        stderr_path.touch()
        # The program's standard error apart from the session bus daemon's
        # own messages.
        with open(self.tmp / f"dbus-{run}.txt", "wb") as bus_log:
            popen = subprocess.Popen(["dbus-run-session", "--", "/bin/sh", "-c", 'exec "$0" 2>"$1"',
                                      str(self.program), str(stderr_path)], env=environment,
                                     cwd=self.home, stdin=subprocess.DEVNULL,
                                     stdout=subprocess.DEVNULL, stderr=bus_log, start_new_session=True)
        app = App(popen, stderr_path)
        self.apps.append(app)
        return app

    def session_bus(self, window):
        """The address of the session bus the program of `window` runs on."""
        pid = window.pid()
        environ = Path(f"/proc/{pid}/environ").read_bytes().split(b"\0")
        for entry in environ:
            if entry.startswith(b"DBUS_SESSION_BUS_ADDRESS="):
                return entry.split(b"=", 1)[1].decode()
        raise HarnessError(f"process {pid} has no session bus")

    # ---- windows ----

    def windows(self):
        """The mapped top-level windows."""
        from Xlib.error import XError
        self.display.sync()
        root = self.display.screen().root
        found = []
        for child in root.query_tree().children:
            window = Window(self.display, child)
            try:
                if window.mapped():
                    found.append(window)
            except XError:  # gone since the tree was read
                pass
        return found

    def titled(self, title):
        return [w for w in self.windows() if w.title() == title]

    def wait_window(self, title=TITLE, timeout=TIMEOUT):
        found = wait_until(lambda: self.titled(title), timeout)
        if not found:
            names = [w.title() for w in self.windows()]
            raise HarnessError(f"no window titled {title!r} within {timeout} s (mapped: {names})")
        return found[0]

    def wait_dialog(self, timeout=TIMEOUT):
        """The first mapped dialog window; None when none came in time."""
        found = wait_until(lambda: [w for w in self.windows() if w.is_dialog()], timeout)
        return found[0] if found else None

    @staticmethod
    def processes(app, name):
        """The process ids of `app`'s descendants whose name (comm, at most 15
        characters) is `name`: the program's helper processes, also those in
        a sandbox of their own."""
        parents, names = {}, {}
        for entry in Path("/proc").iterdir():
            try:
                if entry.name.isdigit():
                    stat = (entry / "stat").read_text()
                    names[int(entry.name)] = stat[stat.index("(") + 1:stat.rindex(")")]
                    parents[int(entry.name)] = int(stat[stat.rindex(")") + 2:].split()[1])
            except (OSError, ValueError):
                pass

        def descends(pid):
            while pid > 1:
                pid = parents.get(pid, 0)
                if pid == app.popen.pid:
                    return True
            return False

        return [pid for pid, comm in names.items() if comm == name and descends(pid)]

    def close_window(self, window):
        """Asks the window to close as a window manager does for the close
        button: a WM_DELETE_WINDOW client message."""
        from Xlib import X
        from Xlib.protocol import event
        protocols = self.display.intern_atom("WM_PROTOCOLS")
        delete = self.display.intern_atom("WM_DELETE_WINDOW")
        if delete not in (window.xwin.get_wm_protocols() or []):
            raise HarnessError("the window does not take WM_DELETE_WINDOW")
        message = event.ClientMessage(window=window.xwin, client_type=protocols,
                                      data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        window.xwin.send_event(message, event_mask=X.NoEventMask)
        self.display.flush()

    def click(self, window, x, y, button=1):
        """A real pointer click (XTEST) at window coordinates (button 3: the
        right one)."""
        subprocess.run(["xdotool", "mousemove", "--window", str(window.id), str(x), str(y),
                        "click", str(button)], env={"DISPLAY": self.display_name, "PATH": os.environ["PATH"]},
                       check=True, timeout=10)

    def key(self, *keys, window=None):
        """Real key presses (XTEST), e.g. key("alt+a"), after giving the
        input focus to `window` (there is no window manager to do it)."""
        env = {"DISPLAY": self.display_name, "PATH": os.environ["PATH"]}
        if window is not None:
            subprocess.run(["xdotool", "windowfocus", "--sync", str(window.id)], env=env, check=True, timeout=10)
        if keys:
            subprocess.run(["xdotool", "key", "--delay", "80", *keys], env=env, check=True, timeout=30)

    def type(self, text):
        """Real typing (XTEST) into whatever has the focus."""
        subprocess.run(["xdotool", "type", "--delay", "60", text],
                       env={"DISPLAY": self.display_name, "PATH": os.environ["PATH"]}, check=True, timeout=60)

    def screenshot(self, name):
        """Saves the screen as build/engine-screenshots/NAME.png (next to the
        test's working folder) and returns the path."""
        folder = Path(os.environ.get("TALVO_SCREENSHOTS", Path.cwd() / "screenshots"))
        folder.mkdir(parents=True, exist_ok=True)
        path = folder / f"{name}.png"
        subprocess.run(["import", "-window", "root", str(path)], check=True, timeout=30,
                       env={"DISPLAY": self.display_name, "PATH": os.environ["PATH"]})
        return path

    def crop(self, path, window, name):
        """The window's part of a screenshot, saved beside it as NAME.png."""
        x, y, width, height = window.geometry()
        out = path.parent / f"{name}.png"
        subprocess.run(["convert", str(path), "-crop", f"{width}x{height}+{x}+{y}", "+repage", str(out)],
                       check=True, timeout=30)
        return out

    def picture(self, window, name, like=None, least=3.0, timeout=15.0):
        """The window's picture once it shows `like` (an earlier picture,
        up to SAME differing pixels), or, without one, once it has stopped
        changing and is no blank page, after at least `least` seconds (time
        for a page to replace what is shown)."""
        start, previous = time.monotonic(), None
        while True:
            shot = self.crop(self.screenshot(name), window, name)
            waited = time.monotonic() - start
            if like is not None and self.differing_pixels(like, shot) <= SAME:
                return shot
            if like is None and previous is not None and waited >= least and len(self.colours(shot)) > 1 \
                    and self.differing_pixels(previous, shot) == 0:
                return shot
            if waited > timeout:
                return shot
            previous = shot.with_name(f"{name}-previous.png")
            shot.replace(previous)
            time.sleep(0.5)

    @staticmethod
    def differing_pixels(a, b):
        """How many pixels of two images of one size differ noticeably."""
        done = subprocess.run(["compare", "-metric", "AE", "-fuzz", "10%", str(a), str(b), "null:"],
                              capture_output=True, text=True, timeout=30)
        return int(float(done.stderr.split()[0]))

    def colours(self, path):
        """The distinct colours of a whole image (see pixels)."""
        out = subprocess.run(["identify", "-format", "%w %h", str(path)], check=True, capture_output=True,
                             text=True, timeout=30).stdout.split()
        return self.pixels(path, 0, 0, int(out[0]), int(out[1]))

    def pixels(self, path, x, y, width, height):
        """The distinct colours of a screen region of a screenshot, most
        frequent first, as (count, '#rrggbb')."""
        out = subprocess.run(["convert", str(path), "-crop", f"{width}x{height}+{x}+{y}", "+repage",
                              "-format", "%c", "histogram:info:-"],
                             check=True, capture_output=True, text=True, timeout=30).stdout
        colours = []
        for line in out.splitlines():
            count, _, rest = line.strip().partition(":")
            hexcode = next((t for t in rest.split() if t.startswith("#")), None)
            if count.strip().isdigit() and hexcode:
                colours.append((int(count), hexcode[:7].lower()))
        return sorted(colours, reverse=True)


class Failures:
    """Collects a test's failed checks and reports them all at the end."""

    def __init__(self):
        self.items = []

    def check(self, ok, message):
        if not ok:
            self.items.append(message)
        return ok

    def finish(self, context=""):
        if self.items:
            text = "\n".join(f"FAIL: {m}" for m in self.items)
            print(text + (f"\n{context}" if context else ""), file=sys.stderr)
            sys.exit(1)
        print("ok")
