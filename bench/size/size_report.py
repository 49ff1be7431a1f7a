#!/usr/bin/python3
"""The size of talvo-desktop.exe against its goal of 1,000,000 bytes.

Usage: size_report.py EXE
Prints the size and its sections, then
  ratio exe_size_bytes_vs_goal <size / 1,000,000> goal <= 1.00 ok|OVER
Exit status 1 when the executable carries debug sections (it should ship
stripped).
"""
import sys

import pefile

GOAL = 1_000_000
AIM = 700_000


def main():
    path = sys.argv[1]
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


if __name__ == "__main__":
    main()
