#!/usr/bin/python3
"""The size of talvo-desktop.exe against its goal of 800,000 bytes.

Usage: size_report.py EXE
Prints the size and its sections, then
  ratio exe_size_bytes_vs_goal <size / 800,000> goal <= 1.00 ok|OVER
Exit status 1 when the executable carries debug sections (it should ship
stripped).

Usage: size_report.py --check EXE
The build's check (cmake/TalvoSize.cmake): one line with the size, exit
status 1 when it is over the goal.
"""
import os
import sys

GOAL = 800_000
AIM = 700_000


def check(path):
    size = os.path.getsize(path)
    if size > GOAL:
        print(f"{path}: {size} bytes, over the size goal of {GOAL} bytes", file=sys.stderr)
        sys.exit(1)
    print(f"{os.path.basename(path)}: {size} bytes (goal <= {GOAL})")


def report(path):
    import pefile

    data = open(path, "rb").read()
    pe = pefile.PE(data=data, fast_load=True)
    sections = [(s.Name.rstrip(b"\0").decode(errors="replace"), s.SizeOfRawData) for s in pe.sections]
    print(f"exe: {path}: {len(data)} bytes ({len(data) / AIM:.2f} of the 700 KB aim)")
    print("exe sections: " + ", ".join(f"{name} {size}" for name, size in sections))
    debug = [name for name, _ in sections if name.startswith((".debug", ".zdebug")) or name.startswith("/")]
    print(f"ratio exe_size_bytes_vs_goal {len(data) / GOAL:.3f} goal <= 1.00 {'ok' if len(data) <= GOAL else 'OVER'}")
    if debug:
        print(f"exe: debug sections present: {' '.join(debug)}", file=sys.stderr)
        sys.exit(1)


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--check":
        check(sys.argv[2])
    elif len(sys.argv) == 2:
        report(sys.argv[1])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
