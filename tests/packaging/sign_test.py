#!/usr/bin/python3
"""Signs a copy of an executable with packaging/sign.sh and verifies it.

Usage: sign_test.py SIGN_SH EXE PRODUCT_NAME

A throwaway CA with a code-signing certificate and a timestamp-authority
certificate is made on the fly (openssl). The timestamp server is our own,
on the loopback interface: an RFC 3161 endpoint over HTTP whose replies
come from `openssl ts -reply`, so sign.sh runs exactly as when packaging,
with nothing leaving the machine. Both ways of giving the publisher's
identity are exercised: a certificate with its key, and a
password-protected PKCS#12 file.
"""
import http.server
import os
import pathlib
import subprocess
import sys
import tempfile
import threading

failures = []


def run(*args, env=None, check=True):
    result = subprocess.run(args, capture_output=True, text=True, env=env)
    if check and result.returncode != 0:
        sys.exit(f"{' '.join(args)} failed:\n{result.stdout}{result.stderr}")
    return result


def make_certificates(d: pathlib.Path):
    run("openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
        "-subj", "/CN=Throwaway Test CA", "-keyout", str(d / "ca.key"), "-out", str(d / "ca.pem"),
        "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    for name, usage in (("signer", "codeSigning"), ("tsa", "critical,timeStamping")):
        (d / f"{name}.ext").write_text("basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\n"
                                       f"extendedKeyUsage={usage}\n")
        run("openssl", "req", "-newkey", "rsa:2048", "-nodes", "-subj", f"/CN=Throwaway {name}",
            "-keyout", str(d / f"{name}.key"), "-out", str(d / f"{name}.csr"))
        run("openssl", "x509", "-req", "-in", str(d / f"{name}.csr"), "-CA", str(d / "ca.pem"),
            "-CAkey", str(d / "ca.key"), "-CAcreateserial", "-days", "2", "-out", str(d / f"{name}.pem"),
            "-extfile", str(d / f"{name}.ext"))
    run("openssl", "pkcs12", "-export", "-in", str(d / "signer.pem"), "-inkey", str(d / "signer.key"),
        "-passout", "pass:throwaway", "-out", str(d / "signer.p12"))
    (d / "tsa.serial").write_text("01\n")
    (d / "tsa.cnf").write_text(f"""[ tsa ]
default_tsa = throwaway
[ throwaway ]
serial = {d}/tsa.serial
signer_cert = {d}/tsa.pem
certs = {d}/ca.pem
signer_key = {d}/tsa.key
signer_digest = sha256
default_policy = 1.3.6.1.4.1.4146.2.3
digests = sha1, sha256, sha384, sha512
accuracy = secs:1
ordering = yes
tsa_name = yes
ess_cert_id_chain = no
ess_cert_id_alg = sha256
""")


def start_timestamp_server(d: pathlib.Path):
    class Handler(http.server.BaseHTTPRequestHandler):
        def do_POST(self):
            query = self.rfile.read(int(self.headers.get("Content-Length", "0")))
            (d / "query.tsq").write_bytes(query)
            reply = subprocess.run(["openssl", "ts", "-reply", "-config", str(d / "tsa.cnf"),
                                    "-queryfile", str(d / "query.tsq"), "-out", str(d / "reply.tsr")],
                                   capture_output=True)
            if reply.returncode != 0:
                self.send_error(500)
                return
            body = (d / "reply.tsr").read_bytes()
            self.send_response(200)
            self.send_header("Content-Type", "application/timestamp-reply")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, *args):
            pass

    server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def main():
    sign_sh, exe, product = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as tmp:
        d = pathlib.Path(tmp)
        make_certificates(d)
        server = start_timestamp_server(d)
        # Our own settings only, and no proxy between us and the loopback server.
        base = {k: v for k, v in os.environ.items() if not k.startswith("TALVO_") and "proxy" not in k.lower()}
        base["TALVO_TIMESTAMP_URL"] = f"http://127.0.0.1:{server.server_port}/"
        identities = {
            "certificate and key": {"TALVO_SIGN_CERT": str(d / "signer.pem"), "TALVO_SIGN_KEY": str(d / "signer.key")},
            "PKCS#12 with password": {"TALVO_SIGN_PKCS12": str(d / "signer.p12"), "TALVO_SIGN_PASSWORD": "throwaway"},
        }
        for label, settings in identities.items():
            out = d / "signed.exe"
            result = run("bash", sign_sh, exe, str(out), env={**base, **settings}, check=False)
            if result.returncode != 0:
                failures.append(f"{label}: sign.sh failed: {result.stderr}")
                continue
            verify = run("osslsigncode", "verify", "-in", str(out), "-CAfile", str(d / "ca.pem"),
                         "-TSA-CAfile", str(d / "ca.pem"), check=False)
            text = verify.stdout + verify.stderr
            for wanted in ("Signature verification: ok", "Message digest algorithm  : SHA256",
                           f"Text description: {product}", "Timestamp Server Signature verification: ok"):
                if verify.returncode != 0 or wanted not in text:
                    failures.append(f"{label}: verify status {verify.returncode}, wanted {wanted!r}:\n{text}")
                    break
            out.unlink()

        # Without a timestamp server, or without a certificate, nothing is signed.
        cert = identities["certificate and key"]
        no_timestamp = {k: v for k, v in {**base, **cert}.items() if k != "TALVO_TIMESTAMP_URL"}
        for label, env in (("no timestamp server", no_timestamp), ("no certificate", base)):
            out = d / "unsigned.exe"
            result = run("bash", sign_sh, exe, str(out), env=env, check=False)
            if result.returncode == 0 or out.exists():
                failures.append(f"{label}: sign.sh succeeded")
        server.shutdown()

    for failure in failures:
        print("FAIL", failure)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
