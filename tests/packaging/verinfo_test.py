#!/usr/bin/python3
"""Runs verinfo.exe under Wine on an executable and checks what the
Windows version API reports for it.

Usage: verinfo_test.py VERINFO_EXE EXE PRODUCT VERSION COMPANY
(WINEPREFIX and WINEDEBUG come from the environment.)
"""
import subprocess
import sys


def main():
    verinfo, exe, product, version, company = sys.argv[1:6]
    # Wine's default Z: drive is the Unix root.
    result = subprocess.run(["wine", verinfo, "Z:" + exe.replace("/", "\\")],
                            capture_output=True, timeout=120)
    if result.returncode != 0:
        sys.exit(f"verinfo failed ({result.returncode}): {result.stderr.decode(errors='replace')}")
    reported = [line.split("=", 1) for line in result.stdout.decode("utf-8").splitlines() if "=" in line]
    quad = version + ".0"
    expected = [
        ["Signature", "0xfeef04bd"], ["FileVersion", quad], ["ProductVersion", quad],
        ["FileFlagsMask", "0x3f"], ["FileFlags", "0x0"], ["FileOS", "0x40004"], ["FileType", "0x1"],
        ["FileSubtype", "0x0"], ["FileDate", "0.0.0.0"], ["Translation", "0x0 0x4b0"],
        ["String.CompanyName", company], ["String.FileDescription", product], ["String.FileVersion", version],
        ["String.ProductName", product], ["String.ProductVersion", version],
    ]
    if reported != expected:
        print("reported:", *reported, sep="\n  ")
        print("expected:", *expected, sep="\n  ")
        sys.exit(1)
    print("version block as the version API reports it: as expected")


if __name__ == "__main__":
    main()
