"""Spell checking in the real engine: a misspelt word typed into a field is
marked (the engine's red underline) and the context menu over it offers the
dictionary's suggestions; correctly spelt text is not marked."""

import time

import atspi
import harness

harness.enter_namespace()

FIELD = (40, 40, 900, 120)  # the field's place in the page (spelling.html)


def reddish(s, shot, window):
    """How many pixels of the field are red: on black text over white only
    a marker can be."""
    x, y, _, _ = window.geometry()
    left, top, width, height = FIELD
    return sum(count for count, colour in s.pixels(shot, x + left, y + top, width, height)
               if int(colour[1:3], 16) > 160 and int(colour[3:5], 16) < 110 and int(colour[5:7], 16) < 110)


def typed(s, text, since):
    s.type(text)
    report = s.lab.reports.wait_for(lambda r: r.get("event") == "typed" and r.get("value") == text, 10, since)
    return report is not None


with harness.Session(accessibility=True) as s:
    f = harness.Failures()
    s.lab.routes["/"] = "spelling.html"
    app = s.start()
    win = s.wait_window()
    f.check(s.lab.wait_report(page="spelling", event="loaded") is not None, "the page never loaded")
    s.key(window=win)

    f.check(typed(s, "Good morning to you ", 0), "the text did not reach the field")
    time.sleep(1.5)
    clean = s.screenshot("spelling-correct")
    f.check(reddish(s, clean, win) == 0, f"correct words are marked (see {clean})")

    s.key("ctrl+a", "BackSpace")
    since = len(s.lab.reports)
    f.check(typed(s, "Helo wrold ", since), "the misspelt text did not reach the field")
    marked = harness.wait_until(lambda: reddish(s, s.screenshot("spelling-misspelt"), win) > 20, 10, step=0.5)
    f.check(marked, "the misspelt words are not marked (see spelling-misspelt.png)")

    # The context menu over the first word: the dictionary's suggestions.
    s.click(win, FIELD[0] + 40, FIELD[1] + 30, button=3)
    tree = atspi.Tree(s, win)
    items = []
    harness.wait_until(lambda: items.append([n.name for n in tree.nodes() if n.role == "menu item"]) or
                       "Hello" in items[-1], 10, step=0.5)
    f.check("Hello" in items[-1], f"the context menu over 'Helo' offers no 'Hello': {items[-1]}")
    s.screenshot("spelling-menu")
    s.key("Escape")
    s.close_window(win)
    f.check(app.wait() == 0, f"exit code {app.code}")
    f.finish(f"standard error:\n{app.stderr()}")
