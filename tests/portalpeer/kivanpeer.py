"""The local KIVAN peer: the REST routes of the KIVAN web service below a first path
segment that names the test ("/<tenant>/Betreuungsvertrag", ...), so that test programs
running side by side keep their requests apart. Every request must carry the API key
"kv-key-1" or "kv-key-2" in the header "X-Kivan-ApiKey" and accept XML; every request is
kept as received/kivan-<tenant>-<n>.txt: the request line, the three headers, an empty
line and the body. The answers are the recorded files data/kivan-*.
Tenants that fail the lists (GET): "fail500" answers 500, "failredirect" 302, "failcut"
a body cut off before its announced length, "failsilent" nothing for a minute, "failhuge"
an endless chunked body (until the caller hangs up), "failempty" an empty list.
A change (aenderung) of a child named "Einmal500" is answered 500 the first time.
The tenant "merkt" lists as its new contracts (GET Betreuungsvertrag/neu/<day>) the basic
contracts it accepted, each as it was posted with the number it was given."""
import os
import re
import threading
import time

API_KEYS = ("kv-key-1", "kv-key-2")
lock = threading.Lock()
counts = {}
failed_once = set()
accepted = {}


def handler(base, recorded, folder):
    received = os.path.join(folder, "received")

    class Kivan(base):
        def keep_request(self, tenant, data):
            with lock:
                counts[tenant] = counts.get(tenant, 0) + 1
                name = os.path.join(received, "kivan-%s-%03d.txt" % (tenant, counts[tenant]))
            head = "%s %s\nAccept: %s\nContent-Type: %s\nX-Kivan-ApiKey: %s\n\n" % (
                self.command, self.path, self.headers.get("Accept") or "",
                self.headers.get("Content-Type") or "", self.headers.get("X-Kivan-ApiKey") or "")
            with open(name + ".part", "wb") as f:
                f.write(head.encode("utf-8") + data)
            os.rename(name + ".part", name)

        def route(self, data):
            self.note()
            parts = self.path.split("/", 2)
            if len(parts) < 3:
                return self.answer(404, recorded("kivan-404.xml"))
            tenant, route = parts[1], parts[2]
            self.keep_request(tenant, data)
            if self.headers.get("X-Kivan-ApiKey") not in API_KEYS:
                return self.answer(401, recorded("kivan-401.json"), "application/json")
            if self.command == "GET":
                if tenant.startswith("fail"):
                    return self.fail(tenant)
                return self.get(tenant, route)
            return self.post(tenant, route, data.decode("utf-8"))

        def fail(self, tenant):
            if tenant == "fail500":
                return self.answer(500, b"<Fehler>Interner Fehler</Fehler>")
            if tenant == "failredirect":
                self.send_response(302)
                self.send_header("Location", "https://127.0.0.1:1/anderswo")
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            if tenant == "failempty":
                return self.answer(200, b'<ArrayOfBetreuungsvertragModel xmlns:xsd="http://www.w3.org/2001/'
                                   b'XMLSchema"></ArrayOfBetreuungsvertragModel>')
            if tenant == "failcut":
                body = recorded("kivan-vertraege.xml")
                self.send_response(200)
                self.send_header("Content-Type", "application/xml")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body[:len(body) // 2])
                self.wfile.flush()
                self.close_connection = True
                self.connection.shutdown(2)
                return
            if tenant == "failhalf":
                # Half of the list, delivered as a complete answer.
                body = recorded("kivan-vertraege.xml")
                return self.answer(200, body[:len(body) // 2], "application/xml")
            if tenant == "failsilent":
                for _ in range(600):
                    time.sleep(0.1)
                self.close_connection = True
                return
            if tenant == "failhuge":
                self.send_response(200)
                self.send_header("Content-Type", "application/xml")
                self.send_header("Transfer-Encoding", "chunked")
                self.end_headers()
                chunk = b"<x>" + b"y" * (1024 * 1024 - 7) + b"</x>"
                try:
                    for _ in range(8 * 1024):
                        self.wfile.write(b"%x\r\n%s\r\n" % (len(chunk), chunk))
                except (BrokenPipeError, ConnectionResetError, OSError):
                    pass
                self.close_connection = True
                return
            return self.answer(404, recorded("kivan-404.xml"))

        def get(self, tenant, route):
            if re.fullmatch(r"Betreuungsvertrag/neu/\d{4}-\d\d-\d\d", route) and tenant == "merkt":
                with lock:
                    kept = list(accepted.get(tenant, []))
                return self.answer(200, ("<ArrayOfBetreuungsvertragModel>%s</ArrayOfBetreuungsvertragModel>"
                                         % "".join(kept)).encode("utf-8"))
            if re.fullmatch(r"Betreuungsvertrag/neu/\d{4}-\d\d-\d\d", route):
                return self.answer(200, recorded("kivan-vertraege.xml"))
            if route == "Bedarfsmeldung/Aktive":
                return self.answer(200, recorded("kivan-bedarfsmeldungen.xml"))
            if route.startswith("Betreuungsvertrag/Kette/"):
                return self.answer(200, recorded("kivan-kette.xml"))
            self.answer(404, recorded("kivan-404.xml"))

        def contract(self, number, status="Entwurf"):
            body = recorded("kivan-vertrag.xml").decode("utf-8")
            return self.answer(200, body.replace("{nummer}", number).replace("{status}", status).encode("utf-8"))

        def post(self, tenant, route, body):
            number = re.search(r"<Vorgangsnummer>([^<]*)</Vorgangsnummer>", body)
            number = number.group(1) if number else ""
            if route == "Betreuungsvertrag":
                if "<Nachname>Fehler</Nachname>" in body:
                    return self.answer(400, recorded("kivan-400.xml"))
                if "<Nachname>Json</Nachname>" in body:
                    return self.answer(400, recorded("kivan-400.json"), "application/json")
                with lock:
                    counts["contract"] = counts.get("contract", 1000) + 1
                    given = "KV-V-%d" % counts["contract"]
                    record = body[body.find("<BetreuungsvertragModel"):]
                    accepted.setdefault(tenant, []).append(record.replace(
                        "<Vorgangsnummer></Vorgangsnummer>", "<Vorgangsnummer>%s</Vorgangsnummer>" % given))
                    return self.contract(given)
            if route == "Betreuungsvertrag/aenderung":
                if "<Nachname>Einmal500</Nachname>" in body:
                    with lock:
                        first = (tenant, number) not in failed_once
                        failed_once.add((tenant, number))
                    if first:
                        return self.answer(500, b"<Fehler>Interner Fehler</Fehler>")
                if "<Nachname>Gleich</Nachname>" in body:
                    return self.answer(422, recorded("kivan-422.xml"))
                return self.contract(number, "Geaendert")
            m = re.fullmatch(r"Bedarfsmeldung/Vertrag/(.+)", route)
            if m:
                return self.contract(m.group(1).replace("-M-", "-V-"))
            if re.fullmatch(r"Bedarfsmeldung/Ablehnen(/.+)?", route):
                return self.answer(200)
            m = re.fullmatch(r"Betreuungsvertrag/(unterschreiben|kuendigen)/(.+)", route)
            if m:
                if "404" in m.group(2):
                    return self.answer(404, recorded("kivan-404.xml"))
                status = "Unterschrieben" if m.group(1) == "unterschreiben" else "Gekuendigt"
                return self.answer(200, ("<StatusModel><Status>%s</Status></StatusModel>" % status).encode())
            self.answer(404, recorded("kivan-404.xml"))

        def do_GET(self):
            self.route(b"")

        def do_POST(self):
            self.route(self.body())

    return Kivan
