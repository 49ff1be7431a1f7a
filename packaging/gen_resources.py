#!/usr/bin/env python3
"""Writes the executable's resource script and the files it embeds.

Usage: gen_resources.py --product NAME --version X.Y.Z --company TEXT
                        --icon icon.ico --manifest FILE --out-dir DIR

DIR receives resources.rc (plain ASCII),
icon-1.png ... icon-N.png, icon-group.bin and a copy of the manifest.

The icon group is built here rather than with the resource compiler's ICON
statement so that the images stay byte for byte as they are in icon.ico
(PNG streams, never re-encoded) and the group directory says exactly what
we mean: colour count 0, one plane, 32 bits per pixel, a 256-pixel side as
0, image ids 1..N in the file's order. Layout of the icon file and of the
group resource: Microsoft's documentation of ICONDIR and GRPICONDIR.
"""
import argparse
import pathlib
import re
import struct
import sys

GROUP_ID = 32512  # the id the shell and LoadIcon look for first
RT_ICON = 3
RT_GROUP_ICON = 14
RT_MANIFEST = 24


def fail(message: str) -> None:
    sys.exit(f"gen_resources: {message}")


def icon_images(ico: bytes) -> list[tuple[int, bytes]]:
    """The (side, PNG stream) pairs of an ICO file, in directory order."""
    if len(ico) < 6:
        fail("icon file too short")
    reserved, kind, count = struct.unpack_from("<HHH", ico, 0)
    if reserved != 0 or kind != 1 or count == 0:
        fail("not an icon file")
    images = []
    for index in range(count):
        entry = 6 + 16 * index
        if entry + 16 > len(ico):
            fail("icon directory runs past the end of the file")
        width, height, colours, _, planes, bits, size, offset = struct.unpack_from("<BBBBHHII", ico, entry)
        png = ico[offset:offset + size]
        if len(png) != size:
            fail(f"image {index + 1} runs past the end of the file")
        if png[:8] != b"\x89PNG\r\n\x1a\n" or png[12:16] != b"IHDR":
            fail(f"image {index + 1} is not a PNG stream")
        png_width, png_height, depth, colour = struct.unpack_from(">IIBB", png, 16)
        side = width or 256
        if (width or 256, height or 256) != (png_width, png_height) or png_width != png_height:
            fail(f"image {index + 1}: directory says {width}x{height}, PNG is {png_width}x{png_height}")
        if (depth, colour) != (8, 6) or bits != 32 or planes != 1 or colours != 0:
            fail(f"image {index + 1} is not a 32-bit RGBA image with colour count 0 and one plane")
        images.append((side, png))
    return images


def group_directory(images: list[tuple[int, bytes]]) -> bytes:
    out = struct.pack("<HHH", 0, 1, len(images))
    for number, (side, png) in enumerate(images, start=1):
        byte_side = 0 if side == 256 else side
        out += struct.pack("<BBBBHHIH", byte_side, byte_side, 0, 0, 1, 32, len(png), number)
    return out


def rc_string(text: str) -> str:
    """A wide string literal of the resource script. Characters outside
    ASCII become \\xHHHH escapes (exactly four digits, one UTF-16 unit
    each), so the text reaches the UTF-16 string table whatever code page
    the resource compiler assumes for the script."""
    encoded = text.encode("utf-16-le")
    out = []
    for unit in struct.unpack(f"<{len(encoded) // 2}H", encoded):
        if unit < 0x20 or unit == 0x7F:
            fail(f"control character in {text!r}")
        elif unit == ord('"'):
            out.append('""')
        elif unit == ord("\\"):
            out.append("\\\\")
        elif unit < 0x80:
            out.append(chr(unit))
        else:
            out.append(f"\\x{unit:04X}")
    return 'L"' + "".join(out) + '"'


def version_block(product: str, version: str, company: str) -> str:
    match = re.fullmatch(r"(\d+)\.(\d+)\.(\d+)", version)
    if not match or any(int(part) > 0xFFFF for part in match.groups()):
        fail(f"version {version!r} is not MAJOR.MINOR.PATCH with parts up to 65535")
    numbers = ",".join(match.groups()) + ",0"
    strings = [("CompanyName", company), ("FileDescription", product), ("FileVersion", version),
               ("ProductName", product), ("ProductVersion", version)]
    values = "\n".join(f'      VALUE "{key}", {rc_string(value)}' for key, value in strings)
    # Flags mask: debug, pre-release, patched, private build, info inferred,
    # special build. FILEOS is VOS_NT_WINDOWS32, FILETYPE VFT_APP.
    return f"""1 VERSIONINFO
FILEVERSION {numbers}
PRODUCTVERSION {numbers}
FILEFLAGSMASK 0x3F
FILEFLAGS 0x0
FILEOS 0x40004
FILETYPE 0x1
FILESUBTYPE 0x0
BEGIN
  BLOCK "StringFileInfo"
  BEGIN
    // Language neutral, code page 1200 (UTF-16).
    BLOCK "000004b0"
    BEGIN
{values}
    END
  END
  BLOCK "VarFileInfo"
  BEGIN
    VALUE "Translation", 0x0000, 0x04B0
  END
END
"""


def write_if_changed(path: pathlib.Path, data: bytes) -> None:
    if not path.exists() or path.read_bytes() != data:
        path.write_bytes(data)


def main() -> None:
    parser = argparse.ArgumentParser()
    for option in ("--product", "--version", "--company", "--icon", "--manifest", "--out-dir"):
        parser.add_argument(option, required=True)
    args = parser.parse_args()

    out = pathlib.Path(args.out_dir)
    out.mkdir(parents=True, exist_ok=True)
    try:
        images = icon_images(pathlib.Path(args.icon).read_bytes())
    except OSError as error:
        fail(f"cannot read {args.icon}: {error}")

    lines = ["// Generated by packaging/gen_resources.py. Do not edit.",
             "// Every resource is English (United States), language 1033.",
             "LANGUAGE 0x09, 0x01", ""]
    for number, (_, png) in enumerate(images, start=1):
        write_if_changed(out / f"icon-{number}.png", png)
        lines.append(f'{number} {RT_ICON} "icon-{number}.png"')
    write_if_changed(out / "icon-group.bin", group_directory(images))
    lines.append(f'{GROUP_ID} {RT_GROUP_ICON} "icon-group.bin"')
    write_if_changed(out / "app.manifest", pathlib.Path(args.manifest).read_bytes())
    lines += [f'1 {RT_MANIFEST} "app.manifest"', ""]
    lines.append(version_block(args.product, args.version, args.company))
    write_if_changed(out / "resources.rc", "\n".join(lines).encode("utf-8"))


if __name__ == "__main__":
    main()
