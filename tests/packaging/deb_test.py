#!/usr/bin/python3
"""The Debian package as make_deb.sh makes it for the `package` target: the
control fields, the files and their modes, dependencies computed from the
binary, and the verdicts of lintian, appstreamcli and desktop-file-validate.

Usage: deb_test.py MAKE_DEB_SH ARGS...   (the target's options, with --binary)
"""
import pathlib
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from package_checks import check, finish, option  # noqa: E402


def run(*command):
    return subprocess.run(command, capture_output=True, text=True)


def main():
    script, *args = sys.argv[1:]
    for tool in ("dpkg-deb", "dpkg-shlibdeps", "lintian", "appstreamcli", "desktop-file-validate"):
        if not shutil.which(tool):
            sys.exit(f"{tool} is missing: run scripts/deps.sh")
    name, version, identifier = option(args, "--name"), option(args, "--version"), option(args, "--identifier")
    arch = run("dpkg", "--print-architecture").stdout.strip()
    with tempfile.TemporaryDirectory() as t:
        tmp = pathlib.Path(t)
        made = run("bash", script, *args, "--out", str(tmp))
        deb = tmp / f"{name}_{version}_{arch}.deb"
        if not check(made.returncode == 0 and deb.is_file(), f"make_deb.sh: {made.stdout}{made.stderr}"):
            finish()

        fields = {}
        for line in run("dpkg-deb", "-f", str(deb)).stdout.splitlines():
            if not line.startswith(" ") and ": " in line:
                key, value = line.split(": ", 1)
                fields[key] = value
        for key, value in (("Package", name), ("Version", version), ("Architecture", arch),
                           ("Maintainer", option(args, "--maintainer")),
                           ("Description", option(args, "--summary"))):
            check(fields.get(key) == value, f"control {key}: {fields.get(key)!r}, wanted {value!r}")
        # From the binary's shared libraries, not a hand-kept list.
        depends = fields.get("Depends", "")
        for library in ("libc6 (>=", "libgtk-3-0", "libwebkit2gtk-4.1-0"):
            check(library in depends, f"Depends lacks {library}: {depends!r}")
        check("hunspell-en-us | hunspell-dictionary" in depends, f"Depends lacks a dictionary: {depends!r}")

        listing = {}
        for line in run("dpkg-deb", "-c", str(deb)).stdout.splitlines():
            parts = line.split(None, 5)
            listing[parts[5].removeprefix(".")] = (parts[0], parts[1])
        icons = "/usr/share/icons/hicolor"
        wanted = {
            f"/usr/bin/{name}": "-rwxr-xr-x",
            f"/usr/share/applications/{identifier}.desktop": "-rw-r--r--",
            f"/usr/share/metainfo/{identifier}.metainfo.xml": "-rw-r--r--",
            f"{icons}/32x32/apps/{identifier}.png": "-rw-r--r--",
            f"{icons}/128x128/apps/{identifier}.png": "-rw-r--r--",
            f"{icons}/256x256/apps/{identifier}.png": "-rw-r--r--",
            f"{icons}/scalable/apps/{identifier}.svg": "-rw-r--r--",
            f"/usr/share/doc/{name}/copyright": "-rw-r--r--",
        }
        for path, mode in wanted.items():
            check(listing.get(path) == (mode, "root/root"), f"{path}: {listing.get(path)}")

        root = tmp / "root"
        run("dpkg-deb", "-x", str(deb), str(root))
        png = (root / f"usr/share/icons/hicolor/256x256/apps/{identifier}.png").read_bytes()
        check(png[:8] == b"\x89PNG\r\n\x1a\n" and int.from_bytes(png[16:20], "big") == 256,
              "the 256-pixel icon is not a 256-pixel PNG")
        entry = (root / f"usr/share/applications/{identifier}.desktop").read_text()
        for line in (f"Exec={name}", f"Icon={identifier}", "Name=TALVO Desktop"):
            check(line in entry.splitlines(), f"desktop entry lacks {line!r}:\n{entry}")

        # With the informational tags: the program is built with Debian's
        # hardening flags (no hardening-no-fortify-functions, -no-bindnow...).
        lint = run("lintian", "-I", "--tag-display-limit", "0", str(deb))
        errors = [line for line in lint.stdout.splitlines() if line.startswith("E:")]
        check(lint.returncode == 0 and not errors, f"lintian: {lint.stdout}{lint.stderr}")
        hardening = [line for line in lint.stdout.splitlines() if " hardening-" in line]
        check(not hardening, f"lintian's hardening tags: {hardening}")
        metainfo = root / f"usr/share/metainfo/{identifier}.metainfo.xml"
        check(f'<release version="{version}"' in metainfo.read_text(), f"the AppStream release is not {version}")
        verdict = run("appstreamcli", "validate", "--no-net", str(metainfo))
        check(verdict.returncode == 0, f"appstreamcli validate: {verdict.stdout}{verdict.stderr}")
        verdict = run("desktop-file-validate", str(root / f"usr/share/applications/{identifier}.desktop"))
        check(verdict.returncode == 0 and not verdict.stdout.strip(),
              f"desktop-file-validate: {verdict.stdout}{verdict.stderr}")

    finish()


if __name__ == "__main__":
    main()
