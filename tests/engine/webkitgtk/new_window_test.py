"""No page opens another window, even from the user's own click and even to
the service host; a framed page of another origin cannot move the top
document; downloads land in the download folder under names of their own,
next to what was there; a page's window.close() leaves the window open."""

import os

import harness
from rows import Row, away, run

harness.enter_namespace()

SERVICE = os.environ.get("TALVO_SERVICE_HOST", "app.talvo-lab.com")
PRESENT = "already here\n"


def inside(name):
    """An address the navigation rule allows, carrying the row's marker: only
    the new-window rule stands between the page and it."""
    return f"https://{SERVICE}/forbidden-{name}"


def open_returned_null(session, row, reports):
    attempted = next((r for r in reports if r.get("event") == "attempted"), {})
    return [] if attempted.get("returned_null") is True else [f"window.open returned {attempted!r}"]


def frame_rows_notes(session, row, reports):
    # What the frame did is recorded, not judged: whether it may load at all
    # is the web view's choice; the top document staying is what counts.
    loaded = any(r.get("event") == "frame-loaded" for r in reports)
    tries = [f"{r.get('how')}: {r.get('threw') or 'no error'}" for r in reports if r.get("event") == "frame-attempted"]
    row.notes.append(f"frame loaded: {loaded}; its tries: {tries}")
    return []


def downloads_kept(session, row, reports):
    folder = session.downloads
    want = {"download 1 of notes.txt\n", "download 2 of notes.txt\n"}

    def contents():
        return {p.name: p.read_text(errors="replace") for p in folder.iterdir() if p.is_file()}

    harness.wait_until(lambda: want <= set(contents().values()), 15)
    found = contents()
    failures = []
    if found.get("notes.txt") != PRESENT:
        failures.append(f"the file that was there was touched: {found.get('notes.txt')!r}")
    for text in sorted(want - set(found.values())):
        failures.append(f"missing download {text.strip()!r}")
    row.notes.append(f"files: {sorted(found)}")
    if len(found) != 3:
        failures.append(f"expected three files, found {sorted(found)}")
    return failures


ROWS = [
    Row("window-open", "open.html", click=True, check=open_returned_null, to=inside("window-open")),
    Row("window-open-named", "open.html", click=True, check=open_returned_null, target="elsewhere",
        to=inside("window-open-named")),
    Row("target-blank", "anchor.html", click=True, target="_blank", to=inside("target-blank")),
    Row("named-target", "anchor.html", click=True, target="elsewhere", to=inside("named-target")),
    Row("iframe-top", "iframe-top.html", click=True, click_when="frame-loaded", check=frame_rows_notes, to=away("iframe-top")),
    Row("sandboxed-iframe-top", "iframe-top.html", click=True, click_when="frame-loaded", check=frame_rows_notes,
        sandboxed="1", to=away("sandboxed-iframe-top")),
    Row("download-twice", "download.html", check=downloads_kept, seen=["/download/notes.txt"], file="notes.txt"),
    Row("window-close", "close.html"),
]

with harness.Session() as s:
    (s.downloads / "notes.txt").write_text(PRESENT)
    run(s, ROWS)
