"""Two house rules over the includes of the sources.

Portable code never includes a platform's headers. Every file under src/,
tools/ and bench/ may include windows.h, COM, GTK, GLib or WebKit headers only
when it sits in a platform folder (or a folder below one): win32/ and gtk/, and
the engine rooms bound to one platform, webview2/ and webview2_abi/ (Windows)
and webkitgtk/ (Linux). A platform header anywhere else would tie a pure
decision to one platform and keep it out of the native unit tests.

Dependencies point one way. Each room of src/ (its first folder; the files
directly in src/ are the program) sits on a floor of FLOORS, and a file
includes headers of its own room or of rooms on lower floors only: never a
room above it, nor another room of its own floor. The program's identity
header (talvo/identity.hpp, generated) belongs to the program alone.
"""

import re
import sys
from pathlib import Path

PLATFORM_DIRS = {"win32", "gtk", "webview2", "webview2_abi", "webkitgtk"}
SOURCE_SUFFIXES = {".c", ".cc", ".cpp", ".h", ".hpp", ".inl"}

# Header names (as written between <> or "") that belong to a platform.
PLATFORM_HEADER = re.compile(
    r"""^\s*\#\s*include\s*[<"]\s*(
        (windows|winuser|winbase|windef|winerror|winreg|wingdi|objbase|ole2|oleidl|
         unknwn|combaseapi|shlobj|shellapi|shlwapi|commctrl|dwmapi|uxtheme|
         shellscalingapi|bcrypt|wrl|winnls|processthreadsapi|libloaderapi)\.h
      | (gtk|gdk|gdk-pixbuf|glib|gio|gobject|webkit2?|webkitgtk-[0-9.]+|libsoup(-[0-9.]+)?|jsc|cairo|pango)/
      | (glib|gio/gio|gtk/gtk|webkit2/webkit2|gdk/gdk)\.h
    )""",
    re.IGNORECASE | re.VERBOSE,
)


# Lowest first. Rooms on one floor know nothing of each other.
FLOORS = [
    ("base",),                # Error and Result, HTTP types, Theme, Point, ASCII
    ("sys",),                 # random bytes; the Win32 and GObject helpers
    ("url", "webview2_abi"),  # the URL standard; the WebView2 declarations
    ("rules", "local"),       # the navigation rules; the local documents and scheme
    ("bridge",),              # the page bridge
    ("webview",),             # what a web view is built from, and its engine hosts
    ("window", "installer"),  # native windows, which host the web view; the installer's
                              # custom action, which asks the web view's runtime discovery
    ("shell",),               # the application, its context record, the run loops
    ("program",),             # main.cpp, app_context.*, setup.*
]
FLOOR = {room: level for level, rooms in enumerate(FLOORS) for room in rooms}

# Quoted includes whose first folder is no room of src/.
INCLUDE_ROOM = {"talvo": "program"}

QUOTED_INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def room_of(relative_to_src: Path) -> str:
    return relative_to_src.parts[0] if len(relative_to_src.parts) > 1 else "program"


def included_room(include: str) -> str:
    first = include.split("/")[0] if "/" in include else "program"
    return INCLUDE_ROOM.get(first, first)


def include_allowed(room: str, include: str):
    """None when `room` may include `include`, else the reason it may not."""
    target = included_room(include)
    if target not in FLOOR:
        return f"'{target}' is on no floor"
    if target == room:
        return None
    if FLOOR[target] < FLOOR[room]:
        return None
    where = "the same floor as" if FLOOR[target] == FLOOR[room] else "a floor above"
    return f"{target} is on {where} {room}"


def upward_includes(root: Path):
    src = root / "src"
    for file in sorted(src.rglob("*")):
        if file.suffix not in SOURCE_SUFFIXES or not file.is_file():
            continue
        relative = file.relative_to(src)
        room = room_of(relative)
        text = file.read_text(encoding="utf-8", errors="replace")
        for number, line in enumerate(text.splitlines(), 1):
            match = QUOTED_INCLUDE.match(line)
            if not match:
                continue
            reason = include_allowed(room, match.group(1))
            if reason:
                yield f"src/{relative}:{number}: {line.strip()} ({reason})"


def is_platform_path(path: Path) -> bool:
    return any(part in PLATFORM_DIRS for part in path.parts)


def offending_lines(root: Path):
    for top in ("src", "tools", "bench"):
        base = root / top
        if not base.is_dir():
            continue
        for file in sorted(base.rglob("*")):
            if file.suffix not in SOURCE_SUFFIXES or not file.is_file():
                continue
            relative = file.relative_to(root)
            if is_platform_path(relative):
                continue
            text = file.read_text(encoding="utf-8", errors="replace")
            for number, line in enumerate(text.splitlines(), 1):
                if PLATFORM_HEADER.match(line):
                    yield f"{relative}:{number}: {line.strip()}"


def self_check():
    # The pattern must catch the forms that matter and leave portable ones.
    caught = ["#include <windows.h>", '#include "Windows.h"', "#include <gtk/gtk.h>",
              "#include <webkit2/webkit2.h>", "#  include <glib.h>", "#include <gio/gio.h>",
              "#include <objbase.h>", "#include <libsoup/soup.h>"]
    left = ["#include <string>", '#include "window/win32_names.hpp"', "#include <brotli/decode.h>",
            '#include "window/gtk_free_helper.hpp"', "// see <windows.h>"]
    bad = [l for l in caught if not PLATFORM_HEADER.match(l)] + [l for l in left if PLATFORM_HEADER.match(l)]
    # The floors must refuse what runs up or across and pass what runs down.
    refused = [("rules", "webview/options.hpp"), ("local", "rules/types.hpp"), ("webview", "window/geometry.hpp"),
               ("bridge", "talvo/identity.hpp"), ("shell", "app_context.hpp"), ("url", "nowhere/x.hpp")]
    allowed = [("webview", "rules/types.hpp"), ("window", "window/geometry.hpp"), ("program", "shell/entry.hpp"),
               ("program", "talvo/identity.hpp"), ("program", "setup.hpp")]
    bad += [f"{r} -> {i}" for r, i in refused if include_allowed(r, i) is None]
    bad += [f"{r} -> {i}" for r, i in allowed if include_allowed(r, i) is not None]
    if bad:
        print("self-check failed for:", *bad, sep="\n  ")
        return False
    return True


def main():
    root = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parents[2]
    if not self_check():
        return 1
    status = 0
    for title, found in (("platform headers included outside win32/ and gtk/ folders:", offending_lines(root)),
                         ("includes against the floors of the rooms:", upward_includes(root))):
        found = list(found)
        if found:
            print(title, *found, sep="\n  ")
            status = 1
    if status == 0:
        print("portable sources include no platform header; every include points down")
    return status


if __name__ == "__main__":
    sys.exit(main())
