"""The main window in the real engine: title, size, minimum size, icon,
centred position; the start page requested, loaded and shown; the page's
own title never becomes the window's; closing the window ends the program
with exit code 0 and nothing on standard error."""

import time

import harness

harness.enter_namespace()

WIDTH, HEIGHT = 1140, 780
MIN_WIDTH, MIN_HEIGHT = 760, 520

with harness.Session() as s:
    f = harness.Failures()
    s.lab.routes["/"] = "start.html"
    app = s.start()
    win = s.wait_window()
    report = s.lab.wait_report(page="start", event="loaded")
    f.check(report is not None, "the start page never reported that it loaded")
    first = s.lab.requests.snapshot()[0] if s.lab.requests.snapshot() else None
    f.check(first is not None and first["host"] == s.service_host and first["method"] == "GET"
            and first["target"] == "/", f"the first request was not GET https://{s.service_host}/: {first}")

    # The page retitled itself at load; give a wrong title time to arrive.
    harness.wait_until(lambda: win.title() != harness.TITLE, 1.0)
    f.check(win.title() == harness.TITLE, f"window title {win.title()!r}")

    x, y, width, height = win.geometry()
    f.check((width, height) == (WIDTH, HEIGHT), f"window size {width}x{height}")
    screen_w, screen_h = s.screen
    # Centred on the screen (Xvfb has no window manager, so no panels: the
    # work area is the whole screen).
    f.check(abs(x - (screen_w - WIDTH) // 2) <= 1 and abs(y - (screen_h - HEIGHT) // 2) <= 1,
            f"window at {x},{y}, not centred on {screen_w}x{screen_h}")

    hints = win.normal_hints()
    f.check(hints is not None and (hints.min_width, hints.min_height) == (MIN_WIDTH, MIN_HEIGHT),
            f"minimum size hints {hints and (hints.min_width, hints.min_height)}")

    icons = win.icons()
    f.check(any(w > 0 and h > 0 and any(p >> 24 for p in pixels) for w, h, pixels in icons),
            f"no visible icon in _NET_WM_ICON (images: {[(w, h) for w, h, _ in icons]})")

    # The served page is on screen: its background fills the window (drawn
    # shortly after its load).
    deadline = time.monotonic() + 10
    while True:
        shot = s.screenshot("start-page")
        colours = s.pixels(shot, x + 20, y + 20, width - 40, height - 40)
        if (colours and colours[0][1] == "#1b6e52") or time.monotonic() > deadline:
            break
        time.sleep(0.3)
    f.check(colours and colours[0][1] == "#1b6e52",
            f"the start page's colour is not what fills the window: {colours[:3]} (see {shot})")

    s.close_window(win)
    code = app.wait()
    f.check(code == 0, f"exit code {code} after the window was closed")
    f.check(not s.titled(harness.TITLE), "the window is still there")
    f.check(app.stderr().strip() == "", f"standard error:\n{app.stderr()}")
    f.finish(f"standard error:\n{app.stderr()}")
