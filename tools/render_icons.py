#!/usr/bin/env python3
"""Renders icons/icon.svg into the committed icon set.

Writes icons/icon.ico (six 32-bit images stored as PNG streams, in the
directory order 32, 16, 24, 48, 64, 256), icons/32x32.png,
icons/128x128.png and icons/icon.icns. The build never runs this: it uses
the committed outputs, so run it by hand after changing the drawing.

Needs rsvg-convert (librsvg2-bin) and png2icns (icnsutils).
"""
import pathlib
import struct
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
ICONS = ROOT / "icons"
SOURCE = ICONS / "icon.svg"

# Order matters: the first image is the one that becomes the default window
# icon, and the executable's icon group keeps this order.
ICO_SIZES = (32, 16, 24, 48, 64, 256)
ICNS_SIZES = (16, 32, 48, 128, 256)


def render(size: int, out: pathlib.Path) -> bytes:
    subprocess.run(["rsvg-convert", "--width", str(size), "--height", str(size),
                    "--format", "png", "--output", str(out), str(SOURCE)], check=True)
    data = out.read_bytes()
    # IHDR must say size x size, 8-bit RGBA (colour type 6), non-interlaced.
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        sys.exit(f"render_icons: {out} is not a PNG")
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", data[16:29])
    if (width, height, depth, colour, interlace) != (size, size, 8, 6, 0):
        sys.exit(f"render_icons: {out} is {width}x{height} depth {depth} colour {colour} "
                 f"interlace {interlace}, expected {size}x{size} 8-bit RGBA non-interlaced")
    return data


def ico(images: list[tuple[int, bytes]]) -> bytes:
    """An ICO container whose entries are PNG streams, stored unchanged."""
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    directory = b""
    for size, png in images:
        side = 0 if size == 256 else size  # one-byte field: 0 means 256
        directory += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(png), offset)
        offset += len(png)
    return header + directory + b"".join(png for _, png in images)


def main() -> None:
    with tempfile.TemporaryDirectory() as tmp:
        work = pathlib.Path(tmp)
        pngs = {size: render(size, work / f"{size}.png")
                for size in sorted(set(ICO_SIZES) | set(ICNS_SIZES) | {128})}
        (ICONS / "icon.ico").write_bytes(ico([(s, pngs[s]) for s in ICO_SIZES]))
        (ICONS / "32x32.png").write_bytes(pngs[32])
        (ICONS / "128x128.png").write_bytes(pngs[128])
        subprocess.run(["png2icns", str(ICONS / "icon.icns")]
                       + [str(work / f"{s}.png") for s in ICNS_SIZES],
                       check=True, stdout=subprocess.DEVNULL)


if __name__ == "__main__":
    main()
