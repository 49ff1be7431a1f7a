#!/usr/bin/python3
"""Signs a copy of an executable with packaging/sign.sh and verifies it.

Usage: sign_test.py SIGN_SH EXE PRODUCT_NAME

A throwaway CA, code-signing certificate and timestamp-authority
certificate are made on the fly (openssl); the timestamp comes from
osslsigncode's built-in timestamp authority, so nothing touches the
network. Both ways of giving the publisher's identity are exercised: a
certificate with its key, and a password-protected PKCS#12 file.
"""
import os
import pathlib
import subprocess
import sys
import tempfile

failures = []


def run(*args, env=None, check=True):
    result = subprocess.run(args, capture_output=True, text=True, env=env)
    if check and result.returncode != 0:
        sys.exit(f"{' '.join(args)} failed:\n{result.stdout}{result.stderr}")
    return result


def make_certificates(d: pathlib.Path):
    def ext(name, text):
        (d / name).write_text(text)
        return str(d / name)

    run("openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
        "-subj", "/CN=Throwaway Test CA", "-keyout", str(d / "ca.key"), "-out", str(d / "ca.pem"),
        "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    for name, usage in (("signer", "codeSigning"), ("tsa", "critical,timeStamping")):
        run("openssl", "req", "-newkey", "rsa:2048", "-nodes", "-subj", f"/CN=Throwaway {name}",
            "-keyout", str(d / f"{name}.key"), "-out", str(d / f"{name}.csr"))
        run("openssl", "x509", "-req", "-in", str(d / f"{name}.csr"), "-CA", str(d / "ca.pem"),
            "-CAkey", str(d / "ca.key"), "-CAcreateserial", "-days", "2", "-out", str(d / f"{name}.pem"),
            "-extfile", ext(f"{name}.ext", f"basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\n"
                                           f"extendedKeyUsage={usage}\n"))
    chain = (d / "tsa.pem").read_text() + (d / "ca.pem").read_text()
    (d / "tsa-chain.pem").write_text(chain)
    run("openssl", "pkcs12", "-export", "-in", str(d / "signer.pem"), "-inkey", str(d / "signer.key"),
        "-passout", "pass:throwaway", "-out", str(d / "signer.p12"))


def main():
    sign_sh, exe, product = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as tmp:
        d = pathlib.Path(tmp)
        make_certificates(d)
        tsa = ["--tsa-certs", str(d / "tsa-chain.pem"), "--tsa-key", str(d / "tsa.key")]
        base = {k: v for k, v in os.environ.items() if not k.startswith("TALVO_")}
        identities = {
            "certificate and key": {"TALVO_SIGN_CERT": str(d / "signer.pem"), "TALVO_SIGN_KEY": str(d / "signer.key")},
            "PKCS#12 with password": {"TALVO_SIGN_PKCS12": str(d / "signer.p12"), "TALVO_SIGN_PASSWORD": "throwaway"},
        }
        for label, settings in identities.items():
            out = d / "signed.exe"
            result = run("bash", sign_sh, *tsa, exe, str(out), env={**base, **settings}, check=False)
            if result.returncode != 0:
                failures.append(f"{label}: sign.sh failed: {result.stderr}")
                continue
            verify = run("osslsigncode", "verify", "-in", str(out), "-CAfile", str(d / "ca.pem"),
                         "-TSA-CAfile", str(d / "ca.pem"), check=False)
            text = verify.stdout + verify.stderr
            if verify.returncode != 0 or "Signature verification: ok" not in text:
                failures.append(f"{label}: signature does not verify:\n{text}")
            for wanted in ("Message digest algorithm  : SHA256", f"Text description: {product}",
                           "Timestamp Server Signature verification: ok"):
                if wanted not in text:
                    failures.append(f"{label}: verify output lacks {wanted!r}:\n{text}")
            out.unlink()

        # Without a timestamp setting, or without a certificate, nothing is signed.
        cert = identities["certificate and key"]
        for label, args, env in (("no timestamp", [], cert), ("no certificate", tsa, {})):
            out = d / "unsigned.exe"
            result = run("bash", sign_sh, *args, exe, str(out), env={**base, **env}, check=False)
            if result.returncode == 0 or out.exists():
                failures.append(f"{label}: sign.sh succeeded")

    for failure in failures:
        print("FAIL", failure)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
