#!/usr/bin/python3
"""Reads a built executable as Windows would and checks its packaging.

Usage (Debian's Python, which has python3-pefile):
  /usr/bin/python3 pe_check.py --exe FILE --icon icons/icon.ico
      --product NAME --version X.Y.Z --company TEXT

Checks the image header settings, that the resources are exactly the icon
images, the icon group, the version block and the manifest, all under
language 1033, and their contents. Prints every failure, exit status 1 if
there was any.
"""
import argparse
import struct
import sys
import xml.etree.ElementTree as ET

import pefile

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24
LANG_EN_US = 1033
ASM_V1 = "{urn:schemas-microsoft-com:asm.v1}"

failures = []


def expect(what, actual, wanted):
    if actual != wanted:
        failures.append(f"{what}: got {actual!r}, expected {wanted!r}")


def ico_images(path):
    data = open(path, "rb").read()
    _, _, count = struct.unpack_from("<HHH", data, 0)
    images = []
    for i in range(count):
        entry = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
        size, offset = entry[6], entry[7]
        images.append((entry, data[offset:offset + size]))
    return images


def check_image(pe):
    fh, oh = pe.FILE_HEADER, pe.OPTIONAL_HEADER
    expect("machine", hex(fh.Machine), hex(0x8664))
    expect("optional header magic (PE32+)", hex(oh.Magic), hex(0x20B))
    expect("subsystem (Windows GUI)", oh.Subsystem, 2)
    expect("subsystem version", (oh.MajorSubsystemVersion, oh.MinorSubsystemVersion), (6, 0))
    # High-entropy VA, dynamic base, NX compatible, terminal-server aware, and nothing else.
    expect("DLL characteristics", hex(oh.DllCharacteristics), hex(0x0020 | 0x0040 | 0x0100 | 0x8000))
    expect("relocations stripped", bool(fh.Characteristics & 0x0001), False)
    expect("large address aware", bool(fh.Characteristics & 0x0020), True)
    expect("executable image", bool(fh.Characteristics & 0x0002), True)
    reloc = oh.DATA_DIRECTORY[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_BASERELOC"]]
    expect("base relocation table present (dynamic base works)", reloc.Size > 0, True)
    expect("stack reserve", hex(oh.SizeOfStackReserve), hex(0x100000))


def resources(pe):
    """{type id: {name id: (language id, bytes)}} with every language seen."""
    out = {}
    if not hasattr(pe, "DIRECTORY_ENTRY_RESOURCE"):
        failures.append("no resources")
        return out
    for type_entry in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if type_entry.name is not None:
            failures.append(f"resource type named {type_entry.name}")
            continue
        for name_entry in type_entry.directory.entries:
            if name_entry.name is not None:
                failures.append(f"resource of type {type_entry.id} named {name_entry.name}")
                continue
            langs = name_entry.directory.entries
            expect(f"languages of resource {type_entry.id}/{name_entry.id}", [l.id for l in langs], [LANG_EN_US])
            leaf = langs[0].data.struct
            data = pe.get_data(leaf.OffsetToData, leaf.Size)
            out.setdefault(type_entry.id, {})[name_entry.id] = data
    return out


def check_icons(res, icon_path):
    images = ico_images(icon_path)
    expect("icon image ids", sorted(res.get(RT_ICON, {})), list(range(1, len(images) + 1)))
    expect("icon group ids", sorted(res.get(RT_GROUP_ICON, {})), [32512])
    group = res.get(RT_GROUP_ICON, {}).get(32512, b"")
    if len(group) < 6:
        failures.append("icon group too short")
        return
    expect("group header", struct.unpack_from("<HHH", group, 0), (0, 1, len(images)))
    expect("group size", len(group), 6 + 14 * len(images))
    for i, (ico_entry, png) in enumerate(images):
        if 6 + 14 * (i + 1) > len(group):
            break
        w, h, colours, reserved, planes, bits, size, image_id = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i)
        expect(f"group entry {i + 1}", (w, h, colours, reserved, planes, bits, size, image_id),
               (ico_entry[0], ico_entry[1], 0, 0, 1, 32, len(png), i + 1))
        expect(f"icon {i + 1} bytes equal icon.ico image {i + 1}", res.get(RT_ICON, {}).get(i + 1) == png, True)
    expect("group order (widths, 0 = 256)", [group[6 + 14 * i] for i in range(len(images))],
           [32, 16, 24, 48, 64, 0])


def check_manifest(res):
    expect("manifest ids", sorted(res.get(RT_MANIFEST, {})), [1])
    text = res.get(RT_MANIFEST, {}).get(1, b"")
    try:
        root = ET.fromstring(text)
    except ET.ParseError as error:
        failures.append(f"manifest is not XML: {error}")
        return
    expect("manifest root", root.tag, ASM_V1 + "assembly")
    expect("manifest version", root.get("manifestVersion"), "1.0")
    expect("manifest root children", [child.tag for child in root], [ASM_V1 + "dependency"])
    dependent = list(root[0]) if len(root) else []
    expect("dependency children", [child.tag for child in dependent], [ASM_V1 + "dependentAssembly"])
    identity = list(dependent[0]) if dependent else []
    expect("dependentAssembly children", [child.tag for child in identity], [ASM_V1 + "assemblyIdentity"])
    if identity:
        expect("common controls dependency", dict(identity[0].attrib), {
            "type": "win32", "name": "Microsoft.Windows.Common-Controls", "version": "6.0.0.0",
            "processorArchitecture": "*", "publicKeyToken": "6595b64144ccf1df", "language": "*"})


def check_version(pe, res, product, version, company):
    expect("version block ids", sorted(res.get(RT_VERSION, {})), [1])
    if not hasattr(pe, "VS_FIXEDFILEINFO"):
        failures.append("no version block")
        return
    fixed = pe.VS_FIXEDFILEINFO[0]
    major, minor, patch = (int(part) for part in version.split("."))
    expect("fixed file version", (fixed.FileVersionMS, fixed.FileVersionLS), (major << 16 | minor, patch << 16))
    expect("fixed product version", (fixed.ProductVersionMS, fixed.ProductVersionLS),
           (major << 16 | minor, patch << 16))
    expect("flags mask", hex(fixed.FileFlagsMask), "0x3f")
    expect("flags", fixed.FileFlags, 0)
    expect("file OS", hex(fixed.FileOS), hex(0x40004))
    expect("file type", fixed.FileType, 1)
    expect("file subtype", fixed.FileSubtype, 0)
    expect("file date", (fixed.FileDateMS, fixed.FileDateLS), (0, 0))

    tables, translations = [], []
    for info in pe.FileInfo[0]:
        if info.Key == b"StringFileInfo":
            tables += info.StringTable
        elif info.Key == b"VarFileInfo":
            translations += [var.entry for var in info.Var]
    expect("string table keys", [table.LangID for table in tables], [b"000004b0"])
    if tables:
        entries = [(key.decode("utf-8"), value.decode("utf-8")) for key, value in tables[0].entries.items()]
        expect("strings, in order", entries, [
            ("CompanyName", company), ("FileDescription", product), ("FileVersion", version),
            ("ProductName", product), ("ProductVersion", version)])
    expect("translations", translations, [{b"Translation": "0x0000 0x04b0"}])
    # The company string in the block's own UTF-16, independent of pefile's decoding.
    expect("company string as UTF-16 in the version block",
           company.encode("utf-16-le") + b"\0\0" in res.get(RT_VERSION, {}).get(1, b""), True)


def main():
    parser = argparse.ArgumentParser()
    for option in ("--exe", "--icon", "--product", "--version", "--company"):
        parser.add_argument(option, required=True)
    args = parser.parse_args()
    pe = pefile.PE(args.exe)
    check_image(pe)
    res = resources(pe)
    expect("resource types", sorted(res), sorted([RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST]))
    check_icons(res, args.icon)
    check_manifest(res)
    check_version(pe, res, args.product, args.version, args.company)
    for failure in failures:
        print("FAIL", failure)
    if failures:
        sys.exit(1)
    print(f"{args.exe}: packaging as expected")


if __name__ == "__main__":
    main()
