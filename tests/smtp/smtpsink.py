#!/usr/bin/python3
"""The local SMTP server of the mail tests: STARTTLS with the fixture's own certificate,
a login that accepts one user, recipients beginning with "refused." refused, and each
received message written to a folder as <n>.eml with <n>.json beside it (envelope
sender, recipients, login)."""
import json
import os
import signal
import socket
import ssl
import sys
import threading

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

folder, certfile, keyfile, portfile = sys.argv[1:5]
USER, PASSWORD = b"kita", "Geheim 42!".encode()
lock = threading.Lock()
count = [0]


class Sink:
    # A recipient whose address begins with "refused." is refused, for the tests of
    # failed sends.
    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower().startswith("refused."):
            return "550 5.1.1 Mailbox unavailable"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        with lock:
            count[0] += 1
            stem = os.path.join(folder, "%06d-%d" % (count[0], os.getpid()))
        data = getattr(session, "auth_data", None)
        login = data.login.decode() if isinstance(data, LoginPassword) else ""
        with open(stem + ".eml.part", "wb") as f:
            f.write(envelope.original_content or envelope.content)
        with open(stem + ".json", "w") as f:
            json.dump({"from": envelope.mail_from, "rcpt": envelope.rcpt_tos, "login": login}, f)
        os.rename(stem + ".eml.part", stem + ".eml")
        return "250 Message accepted"


def authenticate(server, session, envelope, mechanism, auth_data):
    ok = isinstance(auth_data, LoginPassword) and auth_data.login == USER and auth_data.password == PASSWORD
    return AuthResult(success=ok, handled=False, auth_data=auth_data if ok else None)


def free_port():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
context.load_cert_chain(certfile, keyfile)
port = free_port()
controller = Controller(Sink(), hostname="127.0.0.1", port=port, tls_context=context,
                        require_starttls=True, authenticator=authenticate, auth_required=False)
controller.start()
with open(portfile + ".part", "w") as f:
    f.write(str(port))
os.rename(portfile + ".part", portfile)
stop = threading.Event()
signal.signal(signal.SIGTERM, lambda *a: stop.set())
signal.signal(signal.SIGINT, lambda *a: stop.set())
stop.wait()
controller.stop()
