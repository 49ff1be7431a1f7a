#!/usr/bin/env python3
"""The default-icon generator on synthetic icon files.

Usage: gen_default_icon_test.py GENERATOR

Good files use every PNG filter type, one per scanline group, and must
decode to the known pixels; bad files must be refused with exit status 1
and no output file.
"""
import pathlib
import re
import struct
import subprocess
import sys
import tempfile
import zlib

SIDE = 32
# Top half: deterministic noise with flat and step bands. Bottom half:
# pixel rows alternating 1, 3, 1, 3... under rows of zeros, where the Paeth
# predictor's tie between "up" and "upper left" decides the result
# (left 0, up 3, upper left 1).
def pixel(x, y, c):
    if y < SIDE // 2:
        i = (y * SIDE + x) * 4 + c
        return (((i * 1103515245 + 12345) >> 16) & 0xFF) if (i // 512) % 3 else ((i // 64) * 40) & 0xFF
    return 0 if y % 2 else (1 if x % 2 == 0 else 3)


PIXELS = bytes(pixel(x, y, c) for y in range(SIDE) for x in range(SIDE) for c in range(4))


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else (b if pb <= pc else c)


def filtered(pixels, side, filter_of_row):
    stride = side * 4
    out = bytearray()
    for y in range(side):
        row, prev = pixels[y * stride:(y + 1) * stride], pixels[(y - 1) * stride:y * stride] if y else bytes(stride)
        kind = filter_of_row(y)
        out.append(kind)
        for i in range(stride):
            a = row[i - 4] if i >= 4 else 0
            b, c = prev[i], (prev[i - 4] if i >= 4 else 0)
            predictor = [0, a, b, (a + b) // 2, paeth(a, b, c)][kind]
            out.append((row[i] - predictor) & 0xFF)
    return bytes(out)


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def png(side=SIDE, colour=6, interlace=0, data=None):
    header = struct.pack(">IIBBBBB", side, side, 8, colour, 0, 0, interlace)
    raw = data if data is not None else filtered(PIXELS, side, lambda y: y % 5)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")


def ico(image, side=SIDE, bits=32):
    return struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", side, side, 0, 0, 1, bits, len(image), 22) + image


def main():
    generator = sys.argv[1]
    good = png()
    bad_crc = bytearray(good)
    bad_crc[40] ^= 0xFF  # inside the IDAT data
    cases = {
        "every filter type": (ico(good), PIXELS),
        "16 x 16 first image": (ico(png(side=16), side=16), None),
        "RGB without alpha": (ico(png(colour=2)), None),
        "interlaced": (ico(png(interlace=1)), None),
        "unknown filter type": (ico(png(data=b"\x05" + filtered(PIXELS, SIDE, lambda y: 0)[1:])), None),
        "bad CRC": (ico(bytes(bad_crc)), None),
        "truncated stream": (ico(good[:60]), None),
        "not a PNG stream": (ico(b"BM" + bytes(100)), None),
        "not an icon file": (good, None),
        "empty file": (b"", None),
    }
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        for name, (data, expected) in cases.items():
            source, out = pathlib.Path(tmp, "in.ico"), pathlib.Path(tmp, "out.cpp")
            source.write_bytes(data)
            out.unlink(missing_ok=True)
            result = subprocess.run([sys.executable, generator, str(source), str(out)], capture_output=True, text=True)
            if expected is None:
                if result.returncode != 1 or out.exists() or "gen_default_icon:" not in result.stderr:
                    failures.append(f"{name}: not refused (status {result.returncode}, {result.stderr.strip()!r})")
                continue
            if result.returncode != 0:
                failures.append(f"{name}: failed: {result.stderr.strip()}")
                continue
            body = out.read_text().split("= {", 1)[1].split("};", 1)[0]
            got = bytes(int(h, 16) for h in re.findall(r"0x([0-9a-f]{2})", body))
            if got != expected:
                failures.append(f"{name}: decoded bytes differ")
    for failure in failures:
        print("FAIL", failure)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
