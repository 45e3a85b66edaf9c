#!/usr/bin/python3
"""The local peers of the portal transport tests. Three HTTPS servers on free ports of
127.0.0.1, each port written to <dir>/<name>.port:
  ws         the default web-service exchange (export.xml, import.xml below
             /api/schnittstelle/); the certificate of the fixture's authority; a client
             certificate of that authority is demanded;
  untrusted  the same behind a certificate nobody trusts;
  dz         the OAuth token endpoint and the JSON API of the parent-app service;
  kivan      the KIVAN REST service (kivanpeer.py).
  plain      the same without TLS (plain HTTP), which the program must never call.
  littlebird the Little Bird service (littlebirdpeer.py).
The answers are the recorded files of data/. Every request is appended to
<dir>/received/requests.log ("<port name> <method> <path>"), bodies of sends to numbered
files beside it."""
import json
import os
import signal
import socket
import ssl
import sys
import threading
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import divaplaner_peer  # noqa: E402

folder = sys.argv[1]
here = os.path.dirname(os.path.abspath(__file__))
received = os.path.join(folder, "received")
lock = threading.Lock()
count = [0]

TRAEGER, PASSWORT = "Traeger Nord", "Geheim & 7"
DZ_USER, DZ_PASSWORD, PARTNER_KEY = "dz-user", "Dz geheim 1", "pk-test"


def recorded(name):
    with open(os.path.join(here, "data", name), "rb") as f:
        return f.read()


def keep(kind, body):
    with lock:
        count[0] += 1
        name = os.path.join(received, "%s-%03d.txt" % (kind, count[0]))
    with open(name + ".part", "wb") as f:
        f.write(body)
    os.rename(name + ".part", name)


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    peer = ""

    def log_message(self, *args):
        pass

    def answer(self, status, body=b"", ctype="application/xml; charset=utf-8"):
        self.send_response(status)
        if body:
            self.send_header("Content-Type", ctype)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if body:
            self.wfile.write(body)

    def body(self):
        n = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(n) if n else b""

    def note(self):
        with lock:
            with open(os.path.join(received, "requests.log"), "a") as f:
                f.write("%s %s %s\n" % (self.peer, self.command, self.path))

    def do_POST(self):
        self.note()
        data = self.body()
        if self.peer == "dz":
            return self.dz_post(data)
        if self.peer == "dp":
            return divaplaner_peer.post(self, data, folder, here, keep)
        form = urllib.parse.parse_qs(data.decode("utf-8"), keep_blank_values=True)
        one = lambda k: form.get(k, [""])[0]
        if self.path == "/api/schnittstelle/export.xml":
            if one("traeger") != TRAEGER or one("passwort") != PASSWORT:
                return self.answer(200, recorded("login-refused.xml"))
            return self.answer(200, recorded("export-ok.xml"))
        if self.path == "/api/schnittstelle/import.xml":
            if one("traeger") != TRAEGER or one("passwort") != PASSWORT:
                return self.answer(200, recorded("login-refused.xml"))
            csv = one("datenImCSVFormat")
            keep("import", csv.encode("utf-8"))
            if "HTTP422" in csv:
                return self.answer(422, b"Unprocessable Entity", "text/plain")
            if "STATUS1" in csv:
                return self.answer(200, recorded("import-status1.xml"))
            if "STATUS2" in csv:
                return self.answer(200, recorded("import-status2.xml"))
            return self.answer(200, recorded("import-ok.xml"))
        self.answer(404, b"Not Found", "text/plain")

    # --- the parent-app service ---

    def bearer(self):
        auth = self.headers.get("Authorization") or ""
        return auth[len("Bearer "):] if auth.startswith("Bearer ") else ""

    def dz_post(self, data):
        if self.path == "/auth/realms/master/protocol/openid-connect/token":
            form = urllib.parse.parse_qs(data.decode("utf-8"), keep_blank_values=True)
            one = lambda k: form.get(k, [""])[0]
            keep("token", data)
            if one("client_id") != "partner":
                return self.answer(400, b'{"error":"invalid_client"}', "application/json")
            if one("grant_type") == "password" and one("username") == DZ_USER and one("password") == DZ_PASSWORD:
                return self.answer(200, recorded("token.json"), "application/json")
            if one("grant_type") == "refresh_token" and one("refresh_token") == "ref-1":
                return self.answer(200, recorded("token-refreshed.json"), "application/json")
            return self.answer(401, b'{"error":"invalid_grant"}', "application/json")
        if self.path.startswith("/dorazede-api/partner/v1/"):
            if not self.authorised():
                return
            keep("post", data)
            return self.answer(201, b'{"id":"9"}', "application/json")
        self.answer(404, b"Not Found", "text/plain")

    def authorised(self):
        if self.headers.get("x-partner-client-key") != PARTNER_KEY or self.bearer() not in ("tok-1", "tok-2"):
            self.answer(401, b'{"message":"The credentials have expired"}', "application/json")
            return False
        return True

    def do_GET(self):
        self.note()
        if self.peer != "dz" or not self.path.startswith("/dorazede-api/partner/v1/"):
            return self.answer(404, b"Not Found", "text/plain")
        if not self.authorised():
            return
        path = self.path[len("/dorazede-api/partner/v1"):]
        if path == "/whoami":
            return self.answer(200, recorded("whoami.json"), "application/json")
        if path == "/kinder":
            # The first token has run out: only the renewed one is served.
            if self.bearer() == "tok-1":
                return self.answer(401, b'{"message":"The credentials have expired"}', "application/json")
            return self.answer(200, b'[{"id":"7"}]', "application/json")
        self.answer(404, b"Not Found", "text/plain")

    def do_DELETE(self):
        self.note()
        if self.peer != "dz" or not self.authorised():
            return
        keep("delete", self.path.encode("utf-8"))
        self.answer(200, b"{}", "application/json")

    def do_PUT(self):
        self.note()
        data = self.body()
        if self.peer != "dz" or not self.authorised():
            return
        keep("put", data)
        self.answer(204)


def serve(name, cert, key, require_client, base=None, plain=False):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.minimum_version = ssl.TLSVersion.TLSv1_2
    context.load_cert_chain(os.path.join(folder, cert), os.path.join(folder, key))
    if require_client:
        context.verify_mode = ssl.CERT_REQUIRED
        context.load_verify_locations(os.path.join(folder, "ca.pem"))
    handler = type("H_" + name, (base or Handler,), {"peer": name})
    server = ThreadingHTTPServer(("127.0.0.1", 0), handler)
    server.daemon_threads = True
    if not plain:
        server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    port = server.server_address[1]
    with open(os.path.join(folder, name + ".port.part"), "w") as f:
        f.write(str(port))
    os.rename(os.path.join(folder, name + ".port.part"), os.path.join(folder, name + ".port"))
    return server


servers = [serve("ws", "server.pem", "server.key", True),
           serve("untrusted", "untrusted.pem", "untrusted.key", True),
           serve("dz", "server.pem", "server.key", False)]
sys.path.insert(0, here)
import kivanpeer  # noqa: E402
servers.append(serve("kivan", "server.pem", "server.key", False, kivanpeer.handler(Handler, recorded, folder)))
# The same KIVAN service over plain HTTP: nothing of the program may ever reach it.
servers.append(serve("plain", "server.pem", "server.key", False, kivanpeer.handler(Handler, recorded, folder),
                     plain=True))
import littlebirdpeer  # noqa: E402
servers.append(serve("littlebird", "server.pem", "server.key", False,
                     littlebirdpeer.handler(Handler, recorded, folder)))
servers.append(serve("dp", "server.pem", "server.key", True))
stop = threading.Event()
signal.signal(signal.SIGTERM, lambda *a: stop.set())
signal.signal(signal.SIGINT, lambda *a: stop.set())
stop.wait()
for s in servers:
    s.shutdown()
