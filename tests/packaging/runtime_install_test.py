#!/usr/bin/python3
"""The installer brings the WebView2 runtime, under Wine, with nothing
leaving the machine.

Usage: runtime_install_test.py MAKE_PACKAGES_SH ARGS...
(ARGS: the options the `package` target passes, with --exe and --version.)
The environment carries the wine harness's settings (TALVO_EXE,
TALVO_WINPROBE, TALVO_WINEPREFIX, TALVO_WEBVIEW2_RUNTIME) and
TALVO_BOOTSTRAPPER, the stand-in bootstrapper.

The test runs as root in a private mount and network namespace (skipped
without root): its only network is its own loopback device, where the link's
host (go.microsoft.com) resolves through a bind-mounted /etc/hosts, and a
local HTTPS server answers the link with a redirect to the stand-in
bootstrapper. A test root that only this namespace trusts (a bind-mounted
CA bundle) signs the server's certificate and, as "Microsoft Corporation",
the stand-in. Then, in one private copy of the Wine prefix:

- no runtime: the quiet install fetches and runs the stand-in once with the
  silent arguments, and the installed program then finds the runtime;
- a file that is unsigned, signed by another publisher or altered after
  signing: deleted unrun, the install complete, the log saying why;
- a server whose certificate no trusted root signed: nothing fetched;
- a bootstrapper that fails (another Microsoft-signed program that exits
  with an error): the install complete, the log saying so;
- a runtime present: nothing is fetched;
- no network: the install completes and the log says why;
- two builds of one version, installed one after the other: one entry in
  the installed programs, the second build's program.
"""
import getpass
import http.server
import json
import os
import pathlib
import shutil
import ssl
import subprocess
import sys
import tempfile
import threading

here = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(here.parent / "wine"))
import harness  # noqa: E402
from package_checks import check, finish, option  # noqa: E402

HOST = "go.microsoft.com"
LINK_PATH = "/fwlink/p/?LinkId=2124703"
FILE_PATH = "/download/MicrosoftEdgeWebview2Setup.exe"
SYSTEM_BUNDLE = pathlib.Path("/etc/ssl/certs/ca-certificates.crt")
HOSTS = pathlib.Path("/etc/hosts")
NAMESPACE_MARK = "TALVO_INSTALLER_NAMESPACE"
PROGRESS = "InstallWebView2Runtime. Downloading and installing the Microsoft Edge WebView2 Runtime"


def enter_namespace():
    harness.enter_private_namespace(
        NAMESPACE_MARK, "the link's host and the test root are set only in a private namespace",
        ("openssl", "osslsigncode", "wixl", "msiinfo", "msibuild", "Xvfb"))


def openssl(*args):
    subprocess.run(["openssl", *args], check=True, capture_output=True)


def certificate(d, name, subject, usage):
    """d/NAME.pem and d/NAME.key (RSA), signed by d/ca.pem, and the chain of both."""
    (d / f"{name}.ext").write_text("basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature,keyEncipherment\n"
                                   + usage)
    openssl("req", "-newkey", "rsa:2048", "-nodes", "-subj", subject, "-keyout", str(d / f"{name}.key"),
            "-out", str(d / f"{name}.csr"))
    openssl("x509", "-req", "-in", str(d / f"{name}.csr"), "-CA", str(d / "ca.pem"), "-CAkey",
            str(d / "ca.key"), "-CAcreateserial", "-days", "2", "-out", str(d / f"{name}.pem"),
            "-extfile", str(d / f"{name}.ext"))
    (d / f"{name}-chain.pem").write_bytes((d / f"{name}.pem").read_bytes() + (d / "ca.pem").read_bytes())


def make_pki(d):
    """The test root and a root nobody trusts, each with a server certificate
    for the link's host (d/server.pem, d/untrusted/server.pem), and two
    code-signing certificates of the test root: Microsoft Corporation's and
    another's."""
    (d / "untrusted").mkdir()
    for folder, name in ((d, "Installer Test Root"), (d / "untrusted", "Nobody's Root")):
        openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", f"/CN={name}",
                "-keyout", str(folder / "ca.key"), "-out", str(folder / "ca.pem"),
                "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign")
        certificate(folder, "server", f"/CN={HOST}", f"extendedKeyUsage=serverAuth\nsubjectAltName=DNS:{HOST}\n")
    certificate(d, "microsoft", "/C=US/O=Microsoft Corporation/CN=Microsoft Corporation",
                "extendedKeyUsage=codeSigning\n")
    certificate(d, "other", "/C=US/O=Someone Else/CN=Someone Else", "extendedKeyUsage=codeSigning\n")


def sign(d, signer, source, target):
    subprocess.run(["osslsigncode", "sign", "-certs", str(d / f"{signer}-chain.pem"), "-key", str(d / f"{signer}.key"),
                    "-n", "WebView2 bootstrapper", "-in", str(source), "-out", str(target)],
                   check=True, capture_output=True)


def payloads(d, bootstrapper, failing):
    """The files the server may give out as the bootstrapper."""
    files = {"unsigned": d / "unsigned.exe", "failing": d / "failing.exe"}
    sign(d, "microsoft", failing, files["failing"])
    shutil.copy2(bootstrapper, files["unsigned"])
    for signer in ("microsoft", "other"):
        files[signer] = d / f"{signer}.exe"
        sign(d, signer, bootstrapper, files[signer])
    # Microsoft's signature over bytes changed afterwards (one byte of the
    # code, past the headers).
    altered = bytearray(files["microsoft"].read_bytes())
    altered[0x600] ^= 0xFF
    files["altered"] = d / "altered.exe"
    files["altered"].write_bytes(bytes(altered))
    return files


class Server:
    """HTTPS on port 443 of the loopback device: the link answers with a
    redirect, as Microsoft's does, and the redirect's target with `payload`."""

    def __init__(self, d):
        self.payload = None
        self.requests = []
        self.handshake_errors = []  # what the server saw of a failed TLS handshake
        outer = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                outer.requests.append(self.path)
                if self.path == LINK_PATH:
                    self.send_response(302)
                    self.send_header("Location", f"https://{HOST}{FILE_PATH}")
                    self.send_header("Content-Length", "0")
                    self.end_headers()
                elif self.path == FILE_PATH and outer.payload:
                    body = outer.payload.read_bytes()
                    self.send_response(200)
                    self.send_header("Content-Type", "application/octet-stream")
                    self.send_header("Content-Length", str(len(body)))
                    self.end_headers()
                    self.wfile.write(body)
                else:
                    self.send_error(404)

            def log_message(self, *args):
                pass

        class TLSServer(http.server.ThreadingHTTPServer):
            def get_request(self):
                connection, address = self.socket.accept()
                try:
                    return outer.tls.wrap_socket(connection, server_side=True), address
                except OSError as e:
                    outer.handshake_errors.append(str(e))
                    connection.close()
                    raise

        self.present(d)
        self.httpd = TLSServer(("127.0.0.1", 443), Handler)
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def present(self, folder):
        """From now on the server shows the certificate made in `folder`."""
        self.tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        self.tls.load_cert_chain(str(folder / "server.pem"), str(folder / "server.key"))


def make_private_network(d):
    subprocess.run(["ip", "link", "set", "lo", "up"], check=True, timeout=10)
    bundle = d / "bundle.crt"
    bundle.write_bytes(SYSTEM_BUNDLE.read_bytes() + (d / "ca.pem").read_bytes())
    subprocess.run(["mount", "--bind", str(bundle), str(SYSTEM_BUNDLE)], check=True, timeout=10)
    hosts = d / "hosts"
    subprocess.run(["mount", "--bind", str(hosts.resolve()), str(HOSTS)], check=True, timeout=10)


def set_online(d, online):
    """The link's host resolves to the loopback device, or not at all (the
    namespace has no other network: offline). Written in place: /etc/hosts
    is a bind of this file."""
    (d / "hosts").write_text("127.0.0.1 localhost\n" + (f"127.0.0.1 {HOST}\n" if online else ""))


def make(script, args, out, exe=None):
    args = list(args)
    if exe:
        args[args.index("--exe") + 1] = str(exe)
    done = subprocess.run(["bash", script, *args, "--out", str(out)], capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit(f"make_packages.sh failed:\n{done.stdout}{done.stderr}")
    return out / f"{option(args, '--name')}-{option(args, '--version')}-{option(args, '--arch')}.msi"


class Machine:
    """The private Wine prefix, as a user sees it after an install."""

    def __init__(self, session):
        self.s = session
        drive = session.prefix / "drive_c"
        user = drive / "users" / getpass.getuser()
        self.local = user / "AppData" / "Local"
        # The user's temporary folder: Wine's default, Windows' default.
        self.temp = [user / "Temp", self.local / "Temp"]
        self.program = self.local / "Programs" / "TALVO Desktop" / "talvo-desktop.exe"
        self.runs_file = drive / "talvo-bootstrapper-runs.txt"
        self.runtime = self.local / "Microsoft" / "EdgeWebView"

    def install(self, msi, log):
        """msiexec's exit code and the log's lines of the runtime's step (its
        own and the progress text it sets)."""
        code, _ = self.s.wine("msiexec", "/i", harness.windows_path(msi), "/qn", "/l*v", harness.windows_path(log),
                              timeout=240, check=False)
        text = log.read_bytes().decode("utf-8", errors="replace") if log.exists() else ""
        return code, [line for line in text.splitlines()
                      if line.startswith("WebView2 runtime:") or PROGRESS in line]

    def runs(self):
        return self.runs_file.read_text(encoding="utf-8").splitlines() if self.runs_file.exists() else []

    def downloads_left(self):
        return sorted(p.name for folder in self.temp for p in folder.glob("talvo-webview2-*"))

    def entries(self):
        code, out = self.s.wine("reg", "query", r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall", "/s",
                                check=False)
        code_user, out_user = self.s.wine("reg", "query", r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall",
                                          "/s", check=False)
        keys, current = [], None
        for line in (out + "\n" + out_user).splitlines():
            if line.startswith("HKEY_"):
                current = line.strip()
            elif current and "DisplayName" in line and "TALVO Desktop" in line:
                keys.append(current)
        return keys

    def reset(self, msis):
        """Nothing of an earlier case: the product, the runtime, the record."""
        for msi in msis:
            self.s.wine("msiexec", "/x", harness.windows_path(msi), "/qn", check=False)
        self.s.uninstall_runtime()
        shutil.rmtree(self.runtime, ignore_errors=True)
        self.runs_file.unlink(missing_ok=True)


def program_finds_runtime(session, program):
    """The installed program starts, creates its web view over the runtime
    the bootstrapper installed, and closes when asked."""
    app = session.start(exe=program)
    log = pathlib.Path(session.control_folders[-1]) / "log.jsonl"

    def created():
        lines = log.read_text(encoding="utf-8").splitlines() if log.exists() else []
        return next((json.loads(line) for line in lines if '"create_environment"' in line), None)

    try:
        session.wait_window(app=app)
        entry = harness.poll(created, message="the web view's environment")
        check(entry.get("entry") == "runtime" and "\\EdgeWebView\\Application\\" in entry.get("module", ""),
              f"the program did not use the installed runtime: {entry}")
        session.send("close")
        check(app.wait() == 0, f"the program's exit code after closing: {app.popen.returncode}")
    except harness.HarnessError as e:
        check(False, f"the installed program with the fetched runtime: {e}\n{app.stderr()}")
    finally:
        if app.running():
            app.popen.kill()


def test(script, args, d):
    make_pki(d)
    # winprobe.exe stands for a bootstrapper that fails: with the silent
    # arguments it finds no such window and exits with 3.
    files = payloads(d, pathlib.Path(os.environ["TALVO_BOOTSTRAPPER"]), pathlib.Path(os.environ["TALVO_WINPROBE"]))
    set_online(d, True)
    make_private_network(d)
    server = Server(d)
    msi = make(script, args, d / "first")
    # Another build of the same version: another executable.
    rebuilt_exe = d / "rebuilt" / "talvo-desktop.exe"
    rebuilt_exe.parent.mkdir()
    rebuilt_exe.write_bytes(pathlib.Path(option(args, "--exe")).read_bytes() + b"\0rebuilt")
    rebuilt = make(script, args, d / "second", exe=rebuilt_exe)

    with harness.Session(copy_prefix=True, runtime=None) as session:
        m = Machine(session)
        m.reset([msi])

        # No runtime: fetched over the redirect, verified, run once, silently.
        server.payload, server.requests[:] = files["microsoft"], []
        code, lines = m.install(msi, d / "fetch.log")
        check(code == 0 and m.program.is_file(), f"install with the bootstrapper: exit {code}")
        check(server.requests == [LINK_PATH, FILE_PATH],
              f"requests: {server.requests}; failed handshakes: {server.handshake_errors}")
        runs = m.runs()
        check(len(runs) == 1 and runs[0].endswith('MicrosoftEdgeWebview2Setup.exe" /silent /install'),
              f"the bootstrapper's runs: {runs}")
        check(any("is now installed" in line for line in lines) and any(PROGRESS in line for line in lines),
              f"log: {lines}")
        check(m.downloads_left() == [], f"the download stayed: {m.downloads_left()}")
        program_finds_runtime(session, m.program)

        # A runtime present: nothing is fetched, also on a reinstall.
        server.requests[:] = []
        code, lines = m.install(rebuilt, d / "present.log")
        check(code == 0 and server.requests == [] and len(m.runs()) == 1,
              f"runtime present: exit {code}, requests {server.requests}, runs {m.runs()}")
        check(any("is installed; nothing to fetch" in line for line in lines)
              and not any(PROGRESS in line for line in lines), f"log: {lines}")

        # Files that must not run.
        bad = [("unsigned", "does not verify"), ("other", 'signed by "Someone Else"'), ("altered", "does not verify")]
        for name, reason in bad:
            m.reset([msi, rebuilt])
            server.payload, server.requests[:] = files[name], []
            code, lines = m.install(msi, d / f"{name}.log")
            check(code == 0 and m.program.is_file(), f"{name}: the install did not complete (exit {code})")
            check(FILE_PATH in server.requests, f"{name}: not fetched: {server.requests}")
            check(m.runs() == [], f"{name}: the file ran: {m.runs()}")
            check(any("deleted unrun" in line and reason in line for line in lines), f"{name}: log: {lines}")
            check(m.downloads_left() == [], f"{name}: the file stayed: {m.downloads_left()}")

        # A bootstrapper that runs and fails.
        m.reset([msi, rebuilt])
        server.payload = files["failing"]
        code, lines = m.install(msi, d / "failing.log")
        check(code == 0 and m.program.is_file(), f"failing bootstrapper: the install did not complete (exit {code})")
        check(any("exited with code 3" in line for line in lines)
              and any("still none is installed" in line for line in lines), f"failing bootstrapper: log: {lines}")
        check(m.downloads_left() == [], f"failing bootstrapper: the file stayed: {m.downloads_left()}")

        # A server whose certificate no trusted root signed: nothing fetched.
        m.reset([msi, rebuilt])
        server.payload, server.requests[:] = files["microsoft"], []
        server.present(d / "untrusted")
        code, lines = m.install(msi, d / "untrusted.log")
        server.present(d)
        check(code == 0 and m.program.is_file() and m.runs() == [] and server.requests == [],
              f"untrusted server: exit {code}, runs {m.runs()}, requests {server.requests}")
        check(any("not installed" in line and "certificate" in line for line in lines), f"untrusted server: log: {lines}")

        # Offline.
        m.reset([msi, rebuilt])
        set_online(d, False)
        code, lines = m.install(msi, d / "offline.log")
        check(code == 0 and m.program.is_file() and m.runs() == [], f"offline: exit {code}, runs {m.runs()}")
        check(any("could not be resolved" in line for line in lines), f"offline: log: {lines}")

        # Two builds of one version: the second replaces the first.
        code, _ = m.install(rebuilt, d / "rebuilt.log")
        check(code == 0, f"installing the rebuild: exit {code}")
        check(len(m.entries()) == 1, f"installed-programs entries after the rebuild: {m.entries()}")
        check(m.program.is_file() and m.program.read_bytes() == rebuilt_exe.read_bytes(),
              "the rebuild's program is not the one installed")
        m.reset([rebuilt, msi])
        check(m.entries() == [] and not m.program.exists(), f"left after uninstalling: {m.entries()}")


def main():
    enter_namespace()
    script, *args = sys.argv[1:]
    with tempfile.TemporaryDirectory(prefix="talvo-installer-") as t:
        test(script, args, pathlib.Path(t))
    finish()


if __name__ == "__main__":
    main()
