"""The browser keys in the real engine, pressed as a user presses them
(XTEST): reload and reload past the cache, a page that keeps a key for
itself, print, the find bar and its keys, back and forward (keys and mouse
buttons), and no zoom. Each row is one run of the program on the served
keys page; each ends with the window closed, exit code 0, no other window
and nothing on standard error."""

import os
import subprocess
import sys
import time
from urllib.parse import urlencode

import harness

harness.enter_namespace()

PAGE = "/keys/page.html"
WAIT = 10


def page_requests(s):
    return [r for r in s.lab.requests.snapshot() if r["path"] == PAGE]


def shown(s, name, since):
    return s.lab.wait_report(event="shown", name=name, since=since, timeout=WAIT)


def reloaded(cache_control):
    """The page is requested once more (the server sees it) and shows again;
    a reload past the cache says so in its request (the server lets nothing
    be cached, so a plain reload asks for nothing)."""
    def check(s, keys, first, start):
        before, since = len(page_requests(s)), len(s.lab.reports)
        s.key(*keys)
        again = harness.wait_until(lambda: page_requests(s)[before:], WAIT)
        if not again:
            return ["no second request of the page"]
        failures = []
        header = again[0]["headers"].get("Cache-Control", "")
        if header != cache_control:
            failures.append(f"the reload sent Cache-Control {header!r}, not {cache_control!r}")
        if not shown(s, "page", since):
            failures.append("the reloaded page never showed")
        return failures
    return check


def kept_by(name, key):
    """The page `name` prevents the default of `key` (a keydown's key value):
    the key reaches it and nothing else happens, no request, no other page."""
    def check(s, keys, first, start):
        if not shown(s, name, start):
            return [f"page {name} never showed"]
        before, since = len(page_requests(s)), len(s.lab.reports)
        s.key(*keys)
        failures = []
        if not s.lab.wait_report(event="keydown", key=key, prevented=True, since=since, timeout=WAIT):
            failures.append(f"the page never saw its {key}")
        time.sleep(2)
        if page_requests(s)[before:] or s.lab.wait_report(event="shown", since=since, timeout=0):
            failures.append(f"the page did not keep {key}: it was requested or shown again")
        return failures
    return check


def no_zoom(s, keys, first, start):
    """Zoom keys and Ctrl+wheel reach the page and change nothing: the page's
    size in CSS pixels and its pixel ratio stay."""
    since = len(s.lab.reports)
    s.key(*keys)
    subprocess.run(["xdotool", "keydown", "ctrl", "click", "4", "click", "4", "click", "5", "keyup", "ctrl"],
                   env={"DISPLAY": s.display_name, "PATH": os.environ["PATH"]}, check=True, timeout=30)
    time.sleep(1)
    s.key("x")
    after = s.lab.wait_report(event="keydown", key="x", since=since, timeout=WAIT)
    seen = [r.get("key") for r in s.lab.reports.snapshot()[since:] if r.get("event") == "keydown"]
    failures = [] if "+" in seen else [f"Ctrl+plus never reached the page (keys seen: {seen})"]
    keep = ("innerWidth", "innerHeight", "ratio", "scale")
    if after is None or any(after.get(k) != first.get(k) for k in keep):
        failures.append(f"the page changed from {[first.get(k) for k in keep]} to "
                        f"{after and [after.get(k) for k in keep]}")
    return failures


def print_dialog(s, keys, first, start):
    """The engine's print dialog opens as a window of its own; closing it
    leaves the program's window as it was."""
    s.key(*keys)
    dialog = harness.wait_until(lambda: s.titled("Print"), WAIT)
    if not dialog:
        return [f"no print dialog (windows: {[w.title() for w in s.windows()]})"]
    s.screenshot("keys-print-dialog")
    s.close_window(dialog[0])
    if not harness.wait_until(lambda: not s.titled("Print"), WAIT):
        return ["the print dialog did not close"]
    return []


def find_in_page(s, keys, first, start):
    """Ctrl+F and a word: the letters go to the find bar, not to the page's
    focused field, and the first of the word's two places is the current
    match (the colour behind it is neither the page's white nor the other
    place's); Enter and F3 go to the next, Shift+Enter and Shift+F3 to the
    previous. Escape closes the bar: the marks go, and typing reaches the
    field again."""
    win = s.wait_window()
    x, y, _, _ = win.geometry()
    regions = [(x + int(left), y + int(top), int(width), int(height)) for left, top, width, height in first["words"]]

    def behind_the_words(name):
        shot = s.screenshot(name)
        # None until drawn: the word's letters are there.
        return [colours[0][1] if len(colours) > 2 else None for colours in (s.pixels(shot, *r) for r in regions)]

    def marked(name, which):
        """Place `which` has a colour behind it of its own (the engine marks
        the current match apart from the others); None: all are white."""
        def holds():
            colours = behind_the_words(name)
            if which is None or None in colours:
                return colours == ["#ffffff"] * len(regions)
            current = colours[which]
            return current != "#ffffff" and colours.count(current) == 1
        return harness.wait_until(holds, WAIT, step=0.5)

    if not marked("keys-find-before", None):
        return ["the words never showed on white (see keys-find-before.png)"]
    s.key(*keys)
    s.type("quince")
    failures = []
    for step, which in [(None, 0), ("Return", 1), ("shift+Return", 0), ("F3", 1), ("shift+F3", 0)]:
        if step:
            s.key(step)
        if not marked("keys-find-match", which):
            failures.append(f"after {step or 'typing'} place {which + 1} is not the one marked (see keys-find-match.png)")
    typed = [r for r in s.lab.reports.snapshot()[start:] if r.get("event") == "input"]
    if typed:
        failures.append(f"the page's field got the search's keys: {typed[-1].get('value')!r}")
    s.key("Escape")
    s.type("abc")
    if not s.lab.wait_report(event="input", value="abc", since=start, timeout=WAIT):
        failures.append("after Escape typing did not reach the page's field")
    if not marked("keys-find-closed", None):
        failures.append("a mark stayed after the find bar closed (see keys-find-closed.png)")
    return failures


def history(s, keys, first, start):
    """The page went from "one" to "two" by script; Alt+Left and Alt+Right, and
    the mouse's back and forward buttons, go to the previous and the next
    page."""
    failures = []
    if not shown(s, "two", start):
        return ["the page never went on to its second page"]
    win = s.wait_window()
    steps = [("alt+Left", "one"), ("alt+Right", "two"), ("button 8", "one"), ("button 9", "two")]
    for step, name in steps:
        since = len(s.lab.reports)
        if step.startswith("button"):
            s.click(win, 570, 500, button=int(step.split()[1]))
        else:
            s.key(step)
        if not shown(s, name, since):
            failures.append(f"{step} did not show page {name}")
    return failures


def page(name="page", **query):
    return PAGE + "?" + urlencode({"name": name, **query})


# name, the page's address, the keys pressed, what must follow
ROWS = [
    ("F5 reloads", page(), ["F5"], reloaded("")),
    ("Ctrl+R reloads", page(), ["ctrl+r"], reloaded("")),
    ("Ctrl+F5 reloads past the cache", page(), ["ctrl+F5"], reloaded("no-cache")),
    ("Ctrl+Shift+R reloads past the cache", page(), ["ctrl+shift+r"], reloaded("no-cache")),
    ("a page that prevents F5 keeps it", page(prevent="F5"), ["F5"], kept_by("page", "F5")),
    ("a page that prevents Alt+Left keeps it", page("one", next=page("two", prevent="ArrowLeft")), ["alt+Left"],
     kept_by("two", "ArrowLeft")),
    ("Ctrl+P opens the print dialog", page(), ["ctrl+p"], print_dialog),
    ("Ctrl+F finds, Escape closes", page(), ["ctrl+f"], find_in_page),
    ("Alt+Left and Alt+Right go back and forward", page("one", next=page("two")), [], history),
    ("no zoom keys", page(), ["ctrl+plus", "ctrl+equal", "ctrl+minus", "ctrl+0"], no_zoom),
]

with harness.Session() as s:
    results = []
    for name, address, keys, check in ROWS:
        s.lab.routes["/"] = lambda request, address=address: (302, [("Location", address)], b"")
        since = len(s.lab.reports)
        app = s.start()
        win = s.wait_window()
        first = s.lab.wait_report(event="shown", since=since, timeout=harness.TIMEOUT)
        if first is None:
            failures = ["the page never showed"]
        else:
            s.key(window=win)
            failures = check(s, keys, first, since)
        if app.running():
            others = [w.title() for w in s.windows() if w.id != win.id]
            if others:
                failures.append(f"other windows: {others}")
            s.close_window(win)
            code = app.wait()
            if code != 0:
                failures.append(f"exit code {code}")
        # The print dialog looks for printers over the system bus, which the
        # test's world does not have: GTK says so, and that is all it may say.
        said = [line for line in app.stderr().splitlines()
                if line.strip() and "Couldn't connect to D-Bus system bus" not in line]
        if said:
            failures.append("standard error: " + "\n".join(said)[-500:])
        results.append((name, failures))
    width = max(len(name) for name, _ in results)
    for name, failures in results:
        print(f"{name:<{width}}  {'FAIL' if failures else 'ok'}  " + "; ".join(failures))
    if any(failures for _, failures in results):
        sys.exit(1)
