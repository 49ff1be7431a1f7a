#!/usr/bin/python3
"""The Windows packages as make_packages.sh makes them for the `package`
target.

Usage: windows_packages_test.py tables|wine MAKE_PACKAGES_SH ARGS...
(ARGS: the options the target passes, with --exe and --version.)

tables: the installer's tables read with msiinfo, the zip's contents, and
        both signed when a (throwaway) certificate is given.
wine:   msiexec under Wine installs quietly (program file, Start-menu
        shortcut, installed-programs entry), a newer version replaces the
        older one in place, and uninstalling removes the program but keeps
        the profile folder. A runtime is registered for the user first, so
        the installer fetches nothing (runtime_install_test.py covers that).
"""
import datetime
import getpass
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time
import zipfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import sign_test  # noqa: E402  (the throwaway certificates and timestamp server)
from package_checks import check, failures, finish, option  # noqa: E402

UPGRADE_CODE = "{15BB1386-2D0F-4581-A1C4-094B29F4EEFD}"
IDENTIFIER = "com.talvo-lab.desktop"


def make(script, args, out, version=None, env=None):
    args = list(args)
    if version:
        args[args.index("--version") + 1] = version
    done = subprocess.run(["bash", script, *args, "--out", str(out)], capture_output=True, text=True,
                          env=env)
    if done.returncode != 0:
        sys.exit(f"make_packages.sh failed:\n{done.stdout}{done.stderr}")
    base = f"{option(args, '--name')}-{option(args, '--version')}-{option(args, '--arch')}"
    return out / f"{base}.msi", out / f"{base}.zip"


def table(msi, name):
    """The rows of table `name` (the three header lines of the export dropped)."""
    text = subprocess.run(["msiinfo", "export", str(msi), name], capture_output=True, check=True).stdout
    lines = text.decode("utf-8").splitlines()[3:]
    return [line.split("\t") for line in lines]


def summary(msi):
    text = subprocess.run(["msiinfo", "suminfo", str(msi)], capture_output=True, check=True).stdout.decode()
    return dict(line.split(": ", 1) for line in text.splitlines() if ": " in line)


def check_tables(msi, args):
    product, version = option(args, "--product"), option(args, "--version")
    props = dict(row[:2] for row in table(msi, "Property"))
    for key, value in (("ProductName", product), ("ProductVersion", version), ("UpgradeCode", UPGRADE_CODE),
                       ("Manufacturer", "Penrow Lab · TALVO"), ("ARPPRODUCTICON", "program.ico")):
        check(props.get(key) == value, f"Property {key}: {props.get(key)!r}, wanted {value!r}")
    # Per user: no ALLUSERS, so nothing asks for elevation.
    check("ALLUSERS" not in props, f"ALLUSERS set: {props.get('ALLUSERS')!r}")
    # The runtime's custom action: the DLL from the Binary table, run as the
    # user (no msidbCustomActionTypeNoImpersonate), never failing the
    # install, after the files are in place and not on uninstall.
    actions = {r[0]: r[1:4] for r in table(msi, "CustomAction")}
    check(actions == {"InstallWebView2Runtime": ["65", "RuntimeSetup", "InstallWebView2Runtime"]},
          f"custom actions: {actions}")
    check([r[0] for r in table(msi, "Binary")] == ["RuntimeSetup"], "the custom action's DLL")
    sequence = {r[0]: (r[1], int(r[2])) for r in table(msi, "InstallExecuteSequence")}
    check(sequence.get("InstallWebView2Runtime", ("", 0))[0] == 'NOT REMOVE~="ALL"'
          and sequence["InstallWebView2Runtime"][1] > sequence["InstallFinalize"][1],
          f"the custom action's place: {sequence.get('InstallWebView2Runtime')}")
    files = [row[2] for row in table(msi, "File")]
    check(files == ["talvo-desktop.exe"], f"the package's files: {files}")
    dirs = {row[0]: (row[1], row[2]) for row in table(msi, "Directory")}
    chain, d = [], "INSTALLDIR"
    while d in dirs and dirs[d][0]:
        chain.append(dirs[d][1])
        d = dirs[d][0]
    # LocalAppDataFolder (".") \ Programs \ the product
    check(chain == [product, "Programs", "."] and dirs["INSTALLDIR"][0] == "UserProgramsFolder"
          and dirs["UserProgramsFolder"][0] == "LocalAppDataFolder", f"install folder: {chain}")
    shortcuts = [(r[1], r[2], r[4], r[8]) for r in table(msi, "Shortcut")]
    check(shortcuts == [("ProgramMenuFolder", product, "[INSTALLDIR]talvo-desktop.exe", "program.ico")],
          f"shortcuts: {shortcuts}")
    check([r[0] for r in table(msi, "Icon")] == ["program.ico"], "the shortcut's icon")
    # Every key path lives in the user's hive (root 1).
    check({r[1] for r in table(msi, "Registry")} == {"1"}, f"registry roots: {table(msi, 'Registry')}")
    # Older versions and other builds of this one are replaced (0x200: the
    # maximum included).
    upgrades = {(r[1], r[2], int(r[4]) & 0x200, r[6]) for r in table(msi, "Upgrade")}
    check(("", version, 0x200, "WIX_UPGRADE_DETECTED") in upgrades, f"no upgrade of older versions: {upgrades}")
    info = summary(msi)
    check(info.get("Template") == "x64;1033" and info.get("Author") == "Penrow Lab · TALVO"
          and info.get("Subject") == f"{product} {version}", f"summary: {info}")
    # Dated by the release date (msiinfo shows the local time of day).
    released = datetime.date.fromisoformat(option(args, "--release-date"))
    created = datetime.datetime.strptime(info.get("Created", ""), "%a %b %d %H:%M:%S %Y")
    check(abs(created - datetime.datetime.combine(released, datetime.time())) <= datetime.timedelta(hours=14),
          f"the installer's date: {info.get('Created')}, released {released}")


def check_zip(archive, exe):
    with zipfile.ZipFile(archive) as z:
        names = sorted(z.namelist())
        check(names == ["README.txt", "talvo-desktop.exe"], f"zip contents: {names}")
        if "talvo-desktop.exe" in names and exe:
            check(z.read("talvo-desktop.exe") == pathlib.Path(exe).read_bytes(), "the zip's exe is not the build's")
        if "README.txt" in names:
            text = z.read("README.txt").decode("utf-8")
            check("%LOCALAPPDATA%\\" + IDENTIFIER in text and "\r\n" in text, f"README.txt: {text!r}")


def verify_signature(path, d, what):
    done = subprocess.run(["osslsigncode", "verify", "-in", str(path), "-CAfile", str(d / "ca.pem"),
                           "-TSA-CAfile", str(d / "ca.pem")], capture_output=True, text=True)
    check(done.returncode == 0 and "Signature verification: ok" in done.stdout + done.stderr,
          f"{what} not signed:\n{done.stdout}{done.stderr}")


def tables(script, args, tmp):
    msi, archive = make(script, args, tmp / "plain")
    check_tables(msi, args)
    # The product code follows from the version and the packed files: the
    # same again for the same build, another for another version. Made again
    # (a second later), both packages are the same bytes.
    time.sleep(1)
    again, again_zip = make(script, args, tmp / "again")
    check(again.read_bytes() == msi.read_bytes(), "the installer made twice differs")
    check(again_zip.read_bytes() == archive.read_bytes(), "the zip made twice differs")
    other, _ = make(script, args, tmp / "other", version="0.99.0")
    for name, codes in (("product", [dict(row[:2] for row in table(m, "Property")).get("ProductCode")
                                     for m in (msi, again, other)]),
                        ("package", [summary(m).get("Revision number (UUID)") for m in (msi, again, other)])):
        check(codes[0] and codes[0] == codes[1] and codes[2] != codes[0], f"{name} codes: {codes}")
    check_zip(archive, option(args, "--exe"))
    with zipfile.ZipFile(archive) as z:
        z.extract("talvo-desktop.exe", tmp / "plain-exe")
    unsigned = subprocess.run(["osslsigncode", "verify", "-in", str(tmp / "plain-exe" / "talvo-desktop.exe")],
                              capture_output=True)
    check(unsigned.returncode != 0, "signed without a certificate")

    # With the publisher's settings, the installer, the exe inside it and the
    # zip's exe are all signed.
    d = tmp / "certs"
    d.mkdir()
    sign_test.make_certificates(d)
    server = sign_test.start_timestamp_server(d)
    env = {k: v for k, v in os.environ.items() if not k.startswith("TALVO_") and "proxy" not in k.lower()}
    env.update(TALVO_TIMESTAMP_URL=f"http://127.0.0.1:{server.server_port}/",
               TALVO_SIGN_CERT=str(d / "signer.pem"), TALVO_SIGN_KEY=str(d / "signer.key"))
    msi, archive = make(script, args, tmp / "signed", env=env)
    server.shutdown()
    verify_signature(msi, d, "the installer")
    subprocess.run(["msiextract", "-C", str(tmp / "msi-files"), str(msi)], capture_output=True, check=True)
    inside = list((tmp / "msi-files").rglob("talvo-desktop.exe"))
    if check(len(inside) == 1, f"the installer's exe: {inside}"):
        verify_signature(inside[0], d, "the installer's exe")
    dll = tmp / "signed-runtime-setup.dll"
    dll.write_bytes(subprocess.run(["msiinfo", "extract", str(msi), "Binary.RuntimeSetup"], capture_output=True,
                                   check=True).stdout)
    verify_signature(dll, d, "the installer's custom action DLL")
    with zipfile.ZipFile(archive) as z:
        z.extract("talvo-desktop.exe", tmp / "signed-exe")
    verify_signature(tmp / "signed-exe" / "talvo-desktop.exe", d, "the zip's exe")


# ---- under Wine ----

def wine(*args, check_rc=True):
    done = subprocess.run(["wine", *args], capture_output=True)
    if check_rc and done.returncode != 0:
        failures.append(f"wine {' '.join(args)}: exit {done.returncode} {done.stderr[-500:]!r}")
    return done.returncode


def windows_path(path):
    return "Z:" + str(pathlib.Path(path).resolve()).replace("/", "\\")


def uninstall_entries(tmp):
    """The installed-programs entries naming the product: {key: {value: data}}.
    Read from regedit's export, which keeps the text exact."""
    entries = {}
    for hive in ("HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER"):
        out = tmp / "uninstall.reg"
        out.unlink(missing_ok=True)
        wine("regedit", "/E", windows_path(out), hive + r"\Software\Microsoft\Windows\CurrentVersion\Uninstall",
             check_rc=False)
        if not out.exists():
            continue
        key = None
        for line in out.read_bytes().decode("utf-16").splitlines():
            if line.startswith("["):
                key = line.strip("[]")
                entries[key] = {}
            elif key and line.startswith('"') and '"="' in line:
                name, value = line[1:-1].split('"="', 1)
                entries[key][name] = value.replace("\\\\", "\\")
    return {k: v for k, v in entries.items() if v.get("DisplayName") == "TALVO Desktop"}


RUNTIME_KEY = r"HKCU\Software\Microsoft\EdgeUpdate\ClientState\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}"


def register_runtime(tmp):
    """A runtime as discovery sees one: a version folder with the browser's
    executable and the runtime's DLL, named in the user's updater key."""
    folder = tmp / "runtime" / "143.0.3650.58"
    (folder / "EBWebView" / "x64").mkdir(parents=True)
    (folder / "msedgewebview2.exe").write_bytes(b"")
    (folder / "EBWebView" / "x64" / "EmbeddedBrowserWebView.dll").write_bytes(b"")
    wine("reg", "add", RUNTIME_KEY, "/v", "EBWebView", "/t", "REG_SZ", "/d", windows_path(folder), "/f")


def wine_test(script, args, tmp):
    prefix = pathlib.Path(os.environ["WINEPREFIX"])
    user = prefix / "drive_c" / "users" / getpass.getuser()
    program = user / "AppData" / "Local" / "Programs" / "TALVO Desktop" / "talvo-desktop.exe"
    shortcut = user / "AppData" / "Roaming" / "Microsoft" / "Windows" / "Start Menu" / "Programs" / "TALVO Desktop.lnk"
    profile_marker = user / "AppData" / "Local" / IDENTIFIER / "kept-by-uninstall.txt"
    old, _ = make(script, args, tmp / "old")
    new, _ = make(script, args, tmp / "new", version="0.99.0")
    try:
        register_runtime(tmp)
        check(wine("msiexec", "/i", windows_path(old), "/qn") == 0, "installing")
        check(program.is_file() and program.read_bytes() == pathlib.Path(option(args, "--exe")).read_bytes(),
              f"no program at {program}")
        check(shortcut.is_file(), f"no Start-menu shortcut at {shortcut}")
        entries = uninstall_entries(tmp)
        check([(e.get("DisplayVersion"), e.get("Publisher")) for e in entries.values()]
              == [(option(args, "--version"), "Penrow Lab · TALVO")], f"installed-programs entry: {entries}")
        profile_marker.parent.mkdir(parents=True, exist_ok=True)
        profile_marker.write_text("sign-in data")

        check(wine("msiexec", "/i", windows_path(new), "/qn") == 0, "upgrading")
        entries = uninstall_entries(tmp)
        check([e.get("DisplayVersion") for e in entries.values()] == ["0.99.0"],
              f"after the upgrade, one entry of the new version: {entries}")
        check(program.is_file(), "the program went with the upgrade")

        check(wine("msiexec", "/x", windows_path(new), "/qn") == 0, "uninstalling")
        check(not program.exists() and not program.parent.exists(), f"left behind: {program.parent}")
        check(not shortcut.exists(), "the shortcut stayed")
        check(uninstall_entries(tmp) == {}, "the installed-programs entry stayed")
        check(profile_marker.is_file(), "uninstalling removed the profile folder")
    finally:
        # Leave the shared prefix as it was.
        for msi in (new, old):
            wine("msiexec", "/x", windows_path(msi), "/qn", check_rc=False)
        wine("reg", "delete", RUNTIME_KEY, "/f", check_rc=False)
        profile_marker.unlink(missing_ok=True)


def main():
    mode, script, *args = sys.argv[1:]
    for tool in ("wixl", "msiinfo", "zip", "osslsigncode"):
        if not shutil.which(tool):
            sys.exit(f"{tool} is missing: run scripts/deps.sh")
    with tempfile.TemporaryDirectory() as t:
        (tables if mode == "tables" else wine_test)(script, args, pathlib.Path(t))
    finish()


if __name__ == "__main__":
    main()
