#!/usr/bin/env python3
"""The document table generator and its check that every stream decodes
without Brotli's static dictionary.

Usage: gen_documents_test.py GENERATOR BROTLI CHECK_DECODER NOTICE_PAGE

A folder with the notice page and an English text that quality 11 encodes
with dictionary references must give streams that the dictionary-less
decoder reads back exactly; an encoder that only ever gives such a
reference-carrying stream must fail the build with no source written.
"""
import ctypes
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

# Common English words: quality 11 takes them from the static dictionary.
PROSE = (b"The application could not connect to the internet. Please check your network "
         b"settings and try again later; if the problem continues, contact your administrator.")


def decodes(lib, stream: bytes, data: bytes) -> bool:
    out = ctypes.create_string_buffer(len(data) + 1)
    size = ctypes.c_size_t(len(out))
    ok = lib.BrotliDecoderDecompress(ctypes.c_size_t(len(stream)), stream, ctypes.byref(size), out) == 1
    return ok and out.raw[:size.value] == data


def streams(source: str) -> dict:
    """The generated stream bytes by document key."""
    found = {}
    for key, body in re.findall(r'// "([^"]*)"\nconstexpr std::uint8_t stream_\d+\[\] = \{\n(.*?)\};', source, re.S):
        found[key] = bytes(int(b, 16) for b in re.findall(r"0x([0-9a-f]{2})", body))
    return found


def generate(generator, brotli, decoder, folder, out):
    return subprocess.run([sys.executable, generator, "--brotli", brotli, "--check-decoder", decoder,
                           "--input", str(folder), "--source", str(out / "table.cpp"),
                           "--header", str(out / "placeholders.hpp")], capture_output=True, text=True)


def main():
    generator, brotli, decoder, notice = sys.argv[1:5]
    lib = ctypes.CDLL(decoder)
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        tmp = pathlib.Path(tmp)
        docs = tmp / "docs"
        docs.mkdir()
        shutil.copy(notice, docs / "index.html")
        (docs / "prose.txt").write_bytes(PROSE)
        best = subprocess.run([brotli, "-q", "11", "-c", str(docs / "prose.txt")], capture_output=True).stdout
        if decodes(lib, best, PROSE):
            failures.append("the fixture needs the dictionary at quality 11, but decodes without it")

        out = tmp / "out"
        result = generate(generator, brotli, decoder, docs, out)
        if result.returncode != 0:
            failures.append("generation failed: " + result.stderr)
        else:
            got = streams((out / "table.cpp").read_text())
            for key, path in (("/index.html", docs / "index.html"), ("/prose.txt", docs / "prose.txt")):
                if key not in got or not decodes(lib, got[key], path.read_bytes()):
                    failures.append(f"{key}: the embedded stream does not decode without the dictionary")

        # An encoder whose every stream refers to the dictionary.
        fake = tmp / "brotli"
        (tmp / "best.br").write_bytes(best)
        fake.write_text(f"#!/bin/sh\nexec cat {tmp / 'best.br'}\n")
        fake.chmod(0o755)
        only_prose = tmp / "only"
        only_prose.mkdir()
        (only_prose / "prose.txt").write_bytes(PROSE)
        refused = tmp / "refused"
        result = generate(generator, str(fake), decoder, only_prose, refused)
        if result.returncode == 0 or "without the static dictionary" not in result.stderr:
            failures.append(f"a stream that needs the dictionary was accepted: {result.returncode} {result.stderr}")
        if (refused / "table.cpp").exists():
            failures.append("a refused table was still written")

    for failure in failures:
        print("FAIL:", failure)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
