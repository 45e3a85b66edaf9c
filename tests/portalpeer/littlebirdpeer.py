"""The local Little Bird peer: the routes of the Little Bird service below a first path
segment that names the test ("/<tenant>/api/2.1/..."), so that test programs running side
by side keep their requests apart. The token (the path's "tokenID" segment, the query
parameter "tokenID" or the upload's form field) must be one of TOKENS. Every request is
kept as received/littlebird-<tenant>-<n>.txt: the request line, an empty line and the
body. Institute "LB-NONE" has no contracts (404 "No contracts found"), institute "LB-ERR"
gets 500 with an entry text; a tenant starting with "fail" has every upload refused."""
import json
import os
import re
import threading
import urllib.parse

TOKENS = ("lb-token-0123456789-0123456789-01",)
lock = threading.Lock()
counts = {}
tickets = {}


def form_fields(ctype, data):
    m = re.search(r'boundary=([^;]+)', ctype or "")
    if not m:
        return {}
    fields = {}
    for part in data.split(b"--" + m.group(1).encode()):
        head, _, value = part.partition(b"\r\n\r\n")
        name = re.search(rb'name="([^"]*)"', head)
        if name:
            fields[name.group(1).decode()] = value[:-2] if value.endswith(b"\r\n") else value
    return fields


def handler(base, recorded, folder):
    received = os.path.join(folder, "received")

    class LittleBird(base):
        def keep_request(self, tenant, data):
            with lock:
                counts[tenant] = counts.get(tenant, 0) + 1
                name = os.path.join(received, "littlebird-%s-%03d.txt" % (tenant, counts[tenant]))
            with open(name + ".part", "wb") as f:
                f.write(("%s %s\n\n" % (self.command, self.path)).encode("utf-8") + data)
            os.rename(name + ".part", name)

        def route(self, data):
            self.note()
            url = urllib.parse.urlsplit(self.path)
            parts = url.path.split("/", 2)
            if len(parts) < 3:
                return self.answer(404, b"")
            tenant, route = parts[1], "/" + parts[2]
            query = urllib.parse.parse_qs(url.query)
            self.keep_request(tenant, data)
            if self.command == "POST":
                return self.upload(tenant, route, form_fields(self.headers.get("Content-Type"), data))
            m = re.search(r"/Communication/all-contracts/instituteID/([^/]+)/tokenID/([^/]+)$", route)
            if not m:
                m2 = re.search(r"/institute/([^/]+)/contracts$", route)
                if m2:
                    m = (None, m2.group(1), (query.get("tokenID") or [""])[0])
            if m:
                institute, token = urllib.parse.unquote(m[1]), urllib.parse.unquote(m[2])
                if token not in TOKENS:
                    return self.answer(401, recorded("littlebird-401.xml"))
                if institute == "LB-NONE":
                    return self.answer(404, b"No contracts found", "text/plain")
                if institute == "LB-ERR":
                    return self.answer(500, recorded("littlebird-500.xml"))
                if institute == "LB-NOID":
                    return self.answer(200, recorded("littlebird-noid.xml"))
                return self.answer(200, recorded("littlebird-contracts.xml"))
            m = re.search(r"/ticket/([^/]+)$", route)
            if m:
                if "/Communication/ticket/" not in route and (query.get("tokenID") or [""])[0] not in TOKENS:
                    return self.answer(401, recorded("littlebird-401.xml"))
                ticket = tickets.get(urllib.parse.unquote(m.group(1)))
                if ticket is None:
                    return self.answer(404, b"")
                body = ('{"id":"%s","status":"finished","startDate":"2026-12-28T10:00:00",'
                        '"info":"","finishDate":"2026-12-28T10:05:30","received":%d,"imported":%d,'
                        '"additionalInfo":"import successful"}') % (m.group(1), ticket, ticket)
                return self.answer(200, body.encode("utf-8"), "application/json")
            self.answer(404, b"")

        def upload(self, tenant, route, fields):
            if fields.get("tokenID", b"").decode() not in TOKENS:
                return self.answer(401, recorded("littlebird-401.xml"))
            if "velnarkitafile" not in fields:
                return self.answer(400, b"no file")
            if tenant.startswith("fail"):
                return self.answer(500, recorded("littlebird-500.xml"))
            with lock:
                ticket = "T-%s-%d" % (tenant, counts[tenant])
                tickets[ticket] = fields["velnarkitafile"].count(b"<DATAKIND")
            if "instituteID" not in fields:
                return self.answer(200, json.dumps(ticket).encode(), "application/json")
            return self.answer(200, ("file is processed using ticketID: " + ticket).encode(), "text/plain")

        def do_GET(self):
            self.route(b"")

        def do_POST(self):
            self.route(self.body())

    return LittleBird
