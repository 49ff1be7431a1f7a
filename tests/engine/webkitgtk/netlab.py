"""The network a real-engine test runs in, all on 127.0.0.1:

- a test certificate authority and one server certificate for the service
  host and the third-party host, made with the openssl command at test time;
- a TLS server that answers both hosts (served pages, reports, redirects,
  downloads, cookies) and logs every request;
- an HTTP proxy (the program gets it as https_proxy and http_proxy) that
  tunnels CONNECT to port 443 of those hosts and of any host under
  elsewhere.test (the hosts pages must never reach: tunnelled, so that a
  connection the engine opens ahead is told apart from a request sent over
  it) to the TLS server, and logs and refuses everything else;
- sinks on ports 80, 443 and 8443 of the loopback addresses that log any
  connection made around the proxy.

So a test can assert that a request was never made: it appears in no log.
"""

import http.server
import json
import os
import select
import socket
import socketserver
import ssl
import subprocess
import threading
import time
from pathlib import Path
from urllib.parse import parse_qs, urlsplit

THIRD_PARTY = "third-party.test"
ELSEWHERE = "elsewhere.test"


def make_pki(folder, hosts):
    """Writes ca.pem, server.pem and server.key into `folder`; returns the
    paths of the CA certificate, the server certificate and its key."""
    folder = Path(folder)
    ca_key, ca_pem = folder / "ca.key", folder / "ca.pem"
    key, csr, pem = folder / "server.key", folder / "server.csr", folder / "server.pem"
    ext = folder / "server.ext"
    ec = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
    run = lambda *args: subprocess.run(["openssl", *args], check=True, capture_output=True, timeout=60)
    run("req", "-x509", *ec, "-keyout", ca_key, "-out", ca_pem, "-days", "2",
        "-subj", "/CN=Test CA of the engine tests",
        "-addext", "basicConstraints=critical,CA:TRUE",
        "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    run("req", "-new", *ec, "-keyout", key, "-out", csr, "-subj", f"/CN={hosts[0]}")
    ext.write_text("basicConstraints=critical,CA:FALSE\n"
                   "keyUsage=critical,digitalSignature\n"
                   "extendedKeyUsage=serverAuth\n"
                   "subjectAltName=" + ",".join(f"DNS:{h}" for h in hosts) + "\n")
    run("x509", "-req", "-in", csr, "-CA", ca_pem, "-CAkey", ca_key, "-CAcreateserial",
        "-days", "2", "-extfile", ext, "-out", pem)
    return ca_pem, pem, key


class Log:
    """A thread-safe list of entries with a wait for one that matches."""

    def __init__(self):
        self.entries = []
        self.cond = threading.Condition()

    def add(self, entry):
        with self.cond:
            self.entries.append(entry)
            self.cond.notify_all()

    def snapshot(self):
        with self.cond:
            return list(self.entries)

    def __len__(self):
        with self.cond:
            return len(self.entries)

    def wait_for(self, predicate, timeout, since=0):
        """The first entry from index `since` on that matches, waiting at
        most `timeout` seconds; None when none came."""
        deadline = time.monotonic() + timeout
        with self.cond:
            while True:
                for entry in self.entries[since:]:
                    if predicate(entry):
                        return entry
                left = deadline - time.monotonic()
                if left <= 0:
                    return None
                self.cond.wait(left)


class Request(dict):
    """One request the TLS server saw: host, method, path, query, headers, body."""

    def __str__(self):
        return f"{self['method']} https://{self['host']}{self['target']}"


class _Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "talvo-test"

    def log_message(self, *args):
        pass

    def do_GET(self):
        self._serve()

    def do_POST(self):
        self._serve()

    def do_HEAD(self):
        self._serve()

    def do_OPTIONS(self):
        self._serve()

    def _serve(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        parts = urlsplit(self.path)
        host = (self.headers.get("Host") or "").split(":")[0].lower()
        request = Request(host=host, method=self.command, target=self.path, path=parts.path,
                          query=parse_qs(parts.query), headers=dict(self.headers.items()),
                          cookie=self.headers.get("Cookie", ""), body=body, time=time.monotonic())
        self.server.lab.requests.add(request)
        status, headers, content = self.server.lab.answer(request)
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(content)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(content)


class _TlsServer(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True

    def __init__(self, lab, context):
        self.lab = lab
        self.context = context
        super().__init__(("127.0.0.1", 0), _Handler)

    def get_request(self):
        sock, addr = self.socket.accept()
        sock.settimeout(30)
        return sock, addr

    def finish_request(self, request, client_address):
        # The handshake runs on the request's own thread, so that a client
        # that never finishes it cannot hold up the others.
        try:
            request = self.context.wrap_socket(request, server_side=True)
        except (ssl.SSLError, OSError) as error:
            self.lab.tls_errors.add(str(error))
            return
        super().finish_request(request, client_address)


CONTENT_TYPES = {".html": "text/html; charset=utf-8", ".js": "text/javascript",
                 ".css": "text/css", ".json": "application/json", ".txt": "text/plain",
                 ".png": "image/png", ".svg": "image/svg+xml"}


class _ProxyHandler(socketserver.BaseRequestHandler):
    def handle(self):
        sock = self.request
        sock.settimeout(30)
        head = b""
        try:
            while b"\r\n\r\n" not in head and len(head) < 65536:
                chunk = sock.recv(4096)
                if not chunk:
                    break
                head += chunk
        except OSError:
            return
        line = head.split(b"\r\n", 1)[0].decode("latin-1")
        lab = self.server.lab
        parts = line.split(" ")
        if len(parts) == 3 and parts[0] == "CONNECT" and lab.tunnelled(parts[1].lower()):
            lab.proxy.add({"line": line, "tunnelled": True})
            self._tunnel(sock, head.split(b"\r\n\r\n", 1)[1])
            return
        lab.proxy.add({"line": line, "tunnelled": False})
        try:
            sock.sendall(b"HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")
        except OSError:
            pass

    def _tunnel(self, client, rest):
        lab = self.server.lab
        if lab.refuse_service == "502":
            # What a proxy answers when it cannot reach the host.
            client.sendall(b"HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")
            return
        if lab.refuse_service:
            return  # the connection is closed without an answer

        try:
            upstream = socket.create_connection(("127.0.0.1", lab.tls_port), timeout=30)
        except OSError:
            return
        with upstream:
            client.sendall(b"HTTP/1.1 200 Connection established\r\n\r\n")
            if rest:
                upstream.sendall(rest)
            pair = {client: upstream, upstream: client}
            while not lab.stopping.is_set():
                ready, _, _ = select.select(list(pair), [], [], 0.5)
                for sock in ready:
                    try:
                        data = sock.recv(65536)
                    except OSError:
                        data = b""
                    if not data:
                        return
                    pair[sock].sendall(data)


class _ThreadingTcp(socketserver.ThreadingMixIn, socketserver.TCPServer):
    daemon_threads = True
    allow_reuse_address = True


class _SinkHandler(socketserver.BaseRequestHandler):
    def handle(self):
        self.request.settimeout(2)
        try:
            first = self.request.recv(512)
        except OSError:
            first = b""
        self.server.lab.sinks.add({"port": self.server.server_address[1],
                                   "address": self.server.server_address[0],
                                   "first": first[:80]})


class Lab:
    """The TLS server, the proxy and the sinks of one test session.

    `routes` maps a path (or (host, path)) to a function(request) -> (status,
    headers, body bytes) or to a served file name under `pages`; anything
    else is looked up as a file under `pages` and answered 404 when missing.
    """

    def __init__(self, folder, service_host, pages):
        self.service_host = service_host
        self.pages = Path(pages)
        self.routes = {}
        self.requests = Log()
        self.reports = Log()
        self.proxy = Log()
        self.sinks = Log()
        self.tls_errors = Log()
        self.stopping = threading.Event()
        # None: the service host is tunnelled; "502": the proxy answers that it
        # cannot reach it; "close": the proxy drops the connection.
        self.refuse_service = None
        self.tunnels = {f"{service_host}:443", f"{THIRD_PARTY}:443"}
        hosts = [service_host, THIRD_PARTY, f"*.{ELSEWHERE}"]
        self.ca, cert, key = make_pki(folder, hosts)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        self.servers = []
        self.tls = _TlsServer(self, context)
        self.trusted_context = context
        self.tls_port = self.tls.server_address[1]
        self._serve(self.tls)
        self.proxy_server = _ThreadingTcp(("127.0.0.1", 0), _ProxyHandler)
        self.proxy_server.lab = self
        self.proxy_port = self.proxy_server.server_address[1]
        self._serve(self.proxy_server)
        self.sink_ports = []

    def present_untrusted_certificate(self):
        """From now on the TLS server shows a certificate of a CA nobody
        trusts (for the right names)."""
        folder = Path(self.ca).parent / "untrusted"
        folder.mkdir(exist_ok=True)
        _, cert, key = make_pki(folder, [self.service_host])
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        self.tls.context = context

    def open_sinks(self, ports=(80, 443, 8443)):
        """Listens on the given loopback ports (only possible in the test's own
        network namespace, where they are free)."""
        for port in ports:
            sink = _ThreadingTcp(("127.0.0.1", port), _SinkHandler)
            sink.lab = self
            self.sink_ports.append(port)
            self._serve(sink)

    def _serve(self, server):
        self.servers.append(server)
        threading.Thread(target=server.serve_forever, kwargs={"poll_interval": 0.2},
                         daemon=True).start()

    def close(self):
        self.stopping.set()
        for server in self.servers:
            server.shutdown()
            server.server_close()

    def tunnelled(self, authority):
        host, _, port = authority.rpartition(":")
        return authority in self.tunnels or (port == "443" and host.endswith("." + ELSEWHERE))

    @property
    def proxy_url(self):
        return f"http://127.0.0.1:{self.proxy_port}"

    # ---- answers ----

    def answer(self, request):
        route = self.routes.get((request["host"], request["path"])) or self.routes.get(request["path"])
        if callable(route):
            return route(request)
        if request["host"].endswith("." + ELSEWHERE):
            # A host no page may reach: served nothing, so that a page that
            # got there anyway goes no further.
            return 404, [("Content-Type", "text/plain")], b"a host pages must never reach\n"
        if isinstance(route, str):
            return self.file(route)
        if request["path"] == "/report":
            return self._report(request)
        if request["path"].startswith("/redirect/"):
            return self._redirect(request)
        if request["path"].startswith("/download/"):
            return self._download(request)
        return self.file(request["path"].lstrip("/"))

    def file(self, name, extra_headers=()):
        path = (self.pages / name).resolve()
        if self.pages.resolve() not in path.parents or not path.is_file():
            return 404, [("Content-Type", "text/plain")], b"not found\n"
        kind = CONTENT_TYPES.get(path.suffix, "application/octet-stream")
        return 200, [("Content-Type", kind), *extra_headers], path.read_bytes()

    def _report(self, request):
        try:
            data = json.loads(request["body"] or b"{}")
        except ValueError:
            data = {"unreadable": request["body"][:200].decode("latin-1")}
        if not isinstance(data, dict):
            data = {"value": data}
        data["_host"] = request["host"]
        self.reports.add(data)
        return 204, [("Access-Control-Allow-Origin", "*")], b""

    def _redirect(self, request):
        # /redirect/<status>?to=<address>
        status = int(request["path"].rsplit("/", 1)[1])
        target = request["query"].get("to", ["/"])[0]
        return status, [("Location", target)], b""

    def _download(self, request):
        # /download/<name>: an attachment whose body counts the downloads
        # of that name, so that every saved file can be told apart.
        name = request["path"].rsplit("/", 1)[1]
        count = sum(1 for r in self.requests.snapshot() if r["path"] == request["path"])
        return 200, [("Content-Type", "application/octet-stream"),
                     ("Content-Disposition", f'attachment; filename="{name}"')], \
            f"download {count} of {name}\n".encode()

    # ---- what was seen ----

    def wait_report(self, timeout=30, since=0, **match):
        """The first report from index `since` on whose members equal `match`."""
        return self.reports.wait_for(lambda r: all(r.get(k) == v for k, v in match.items()), timeout, since)

    def requested(self, marker):
        """Every request that contains `marker`: of the server's requests the
        host and the path (a query may name an address without requesting
        it), requests the proxy refused, and connections to the sinks."""
        lines = [f"{r['method']} https://{r['host']}{r['path']}" for r in self.requests.snapshot()]
        lines += [p["line"] for p in self.proxy.snapshot() if not p["tunnelled"]]
        lines += [f"connection to sink {s['address']}:{s['port']}: {s['first']!r}" for s in self.sinks.snapshot()]
        return [line for line in lines if marker in line]

    def connected(self, marker):
        """Tunnels opened to a host that contains `marker`."""
        return [p["line"] for p in self.proxy.snapshot() if p["tunnelled"] and marker in p["line"]]

    def strays(self):
        """Every request that went around the service and the third-party
        host: to a host under elsewhere.test, refused by the proxy, or to
        a sink."""
        lines = [str(r) for r in self.requests.snapshot() if r["host"].endswith("." + ELSEWHERE)]
        lines += [p["line"] for p in self.proxy.snapshot() if not p["tunnelled"]]
        lines += [f"connection to sink {s['address']}:{s['port']}" for s in self.sinks.snapshot()]
        return lines
