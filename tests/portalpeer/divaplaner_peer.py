"""DivaPlaner's web service for the portal peer (port name "dp", a client certificate
demanded): /api/schnittstelle/export.xml answers the children of the facility named by
divaIdExtern from data/divaplaner-<id>.csv; /api/schnittstelle/import.xml keeps the CSV it
receives ("dp-import-NNN.txt") and answers how many rows it took. While the file
<dir>/dp.down exists every request is answered 503, as a service that is down; while
<dir>/dp.slow exists every request is answered only after five seconds.
Every request is noted in requests.log like the other peers' ("dp POST <path>")."""
import os
import time
import urllib.parse
from xml.sax.saxutils import escape

TRAEGER, PASSWORT = "Traeger Nord", "Geheim & 7"


def answer_xml(status, nachricht, fehlermeldung="", extra=""):
    return ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><antwort><fehlermeldung>%s</fehlermeldung>"
            "<status>%d</status><nachricht>%s</nachricht>%s</antwort>"
            % (escape(fehlermeldung), status, escape(nachricht), extra)).encode("utf-8")


def post(handler, data, folder, here, keep):
    if os.path.exists(os.path.join(folder, "dp.slow")):
        time.sleep(5)
    if os.path.exists(os.path.join(folder, "dp.down")):
        return handler.answer(503, b"Service Unavailable", "text/plain")
    form = urllib.parse.parse_qs(data.decode("utf-8"), keep_blank_values=True)
    one = lambda k: form.get(k, [""])[0]
    if one("traeger") != TRAEGER or one("passwort") != PASSWORT:
        return handler.answer(200, answer_xml(1, "Anmeldung fehlgeschlagen", "Träger oder Passwort falsch"))
    if handler.path == "/api/schnittstelle/export.xml":
        name = os.path.join(here, "data", "divaplaner-%s.csv" % os.path.basename(one("divaIdExtern")))
        if not os.path.exists(name):
            return handler.answer(200, answer_xml(1, "Einrichtung unbekannt", one("divaIdExtern")))
        with open(name, "r", encoding="utf-8", newline="") as f:
            csv = f.read()
        rows = max(0, len(csv.splitlines()) - 1)
        extra = "<anzahlDatensaetze>%d</anzahlDatensaetze><datenImCSVFormat>%s</datenImCSVFormat>" % (
            rows, escape(csv))
        return handler.answer(200, answer_xml(0, "%d Datensätze bereitgestellt" % rows, "", extra))
    if handler.path == "/api/schnittstelle/import.xml":
        csv = one("datenImCSVFormat")
        keep("dp-import", csv.encode("utf-8"))
        if "ZWEIFEHLER" in csv:
            items = ("<fehlermeldungen><fehlermeldung><name>Anna Maier</name><fehlermeldung>Geburtsdatum fehlt"
                     "</fehlermeldung></fehlermeldung><fehlermeldung><name>Ben &amp; Co</name><zeile>3</zeile>"
                     "<fehlermeldung>Status &lt;unbekannt&gt;</fehlermeldung></fehlermeldung></fehlermeldungen>")
            return handler.answer(200, answer_xml(2, "Import mit Hinweisen", "", items))
        lines = [l for l in csv.split("\r\n")[1:] if l]
        extra = "<anzahlDatensaetze>%d</anzahlDatensaetze><anzahlDatensaetzeImportiert>%d" \
                "</anzahlDatensaetzeImportiert>" % (len(lines), len(lines))
        return handler.answer(200, answer_xml(0, "Import erfolgreich", "", extra))
    return handler.answer(404, b"Not Found", "text/plain")
