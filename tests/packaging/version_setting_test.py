#!/usr/bin/python3
"""One setting, TALVO_VERSION, reaches every place a release's version is:
the tree configured with -DTALVO_VERSION=0.2.0 for Windows and for Linux
carries 0.2.0 into the executable's version block, the installer's
ProductVersion and the zip's name (the package command), the identity
header, the Debian package (its command) and the AppStream release.

Usage: version_setting_test.py SOURCE_DIR
"""
import pathlib
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from package_checks import check, finish  # noqa: E402

VERSION = "0.2.0"


def configure(source, build, *extra):
    done = subprocess.run(["cmake", "-S", str(source), "-B", str(build), "-G", "Ninja", f"-DTALVO_VERSION={VERSION}",
                           *extra], capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit(f"configuring with TALVO_VERSION={VERSION} failed:\n{done.stdout}{done.stderr}")


def build(build_dir, *targets):
    done = subprocess.run(["cmake", "--build", str(build_dir), "--target", *targets], capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit(f"building {targets} failed:\n{done.stdout}{done.stderr}")


def package_command(build_dir):
    """The command the `package` target runs, as the build file has it."""
    done = subprocess.run(["ninja", "-C", str(build_dir), "-t", "commands", "package"], capture_output=True, text=True)
    lines = [line for line in done.stdout.splitlines() if "make_packages.sh" in line or "make_deb.sh" in line]
    return lines[-1] if lines else ""


def main():
    source = pathlib.Path(sys.argv[1]).resolve()
    with tempfile.TemporaryDirectory(prefix="talvo-version-") as t:
        windows, linux = pathlib.Path(t) / "windows", pathlib.Path(t) / "linux"
        configure(source, windows, f"-DCMAKE_TOOLCHAIN_FILE={source}/cmake/mingw-w64-x86_64.cmake",
                  "-DCMAKE_BUILD_TYPE=Release")
        rc = windows / "packaging" / "talvo-desktop-resources" / "resources.rc"
        build(windows, str(rc.relative_to(windows)))
        text = rc.read_text(encoding="utf-8", errors="replace")
        check("FILEVERSION 0,2,0,0" in text and '"ProductVersion", L"0.2.0"' in text,
              f"the version block: {re.findall(r'.*VERSION.*', text)}")
        command = package_command(windows)
        check(f"--version {VERSION}" in command, f"the installer and zip command: {command}")

        configure(source, linux, "-DCMAKE_BUILD_TYPE=Release")
        identity = (linux / "generated" / "talvo" / "identity.hpp").read_text()
        check(f'version = "{VERSION}"' in identity and "version_minor = 2;" in identity, "the identity header")
        metainfo = (linux / "package-input" / "metainfo.xml").read_text()
        check(f'<release version="{VERSION}"' in metainfo, "the AppStream release")
        command = package_command(linux)
        check(f"--version {VERSION}" in command, f"the Debian package command: {command}")
    finish()


if __name__ == "__main__":
    main()
