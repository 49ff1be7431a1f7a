"""Portable code never includes a platform's headers.

Every file under src/, tools/ and bench/ may include windows.h, COM, GTK,
GLib or WebKit headers only when it sits in a platform folder (or a folder
below one): win32/ and gtk/, and the engine rooms bound to one platform,
webview2/ and webview2_abi/ (Windows) and webkitgtk/ (Linux). A platform header anywhere else would tie a pure
decision to one platform and keep it out of the native unit tests.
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
    if bad:
        print("pattern self-check failed for:", *bad, sep="\n  ")
        return False
    return True


def main():
    root = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parents[2]
    if not self_check():
        return 1
    found = list(offending_lines(root))
    if found:
        print("platform headers included outside win32/ and gtk/ folders:")
        for line in found:
            print("  " + line)
        return 1
    print("portable sources include no platform header")
    return 0


if __name__ == "__main__":
    sys.exit(main())
