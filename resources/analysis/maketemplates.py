#!/usr/bin/env python3
"""Writes the workbook templates of the analysis module (.xlsx) into this folder.

The templates hold the labels, the number formats and the frames; the program fills
the figure cells. Run it after changing a layout: python3 maketemplates.py
"""
import os
import zipfile
from xml.sax.saxutils import escape

HERE = os.path.dirname(os.path.abspath(__file__))

# Styles: 0 plain, 1 bold label, 2 number 0.00 framed, 3 text framed, 4 bold title,
# 5 date framed, 6 wrapped text.
STYLES = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<numFmts count="1"><numFmt numFmtId="164" formatCode="#,##0.00"/></numFmts>
<fonts count="3"><font><sz val="10"/><name val="Arial"/></font><font><b/><sz val="10"/><name val="Arial"/></font><font><b/><sz val="13"/><name val="Arial"/></font></fonts>
<fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills>
<borders count="2"><border><left/><right/><top/><bottom/><diagonal/></border><border><left style="thin"/><right style="thin"/><top style="thin"/><bottom style="thin"/><diagonal/></border></borders>
<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>
<cellXfs count="7">
<xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>
<xf numFmtId="0" fontId="1" fillId="0" borderId="0" xfId="0" applyFont="1"/>
<xf numFmtId="164" fontId="0" fillId="0" borderId="1" xfId="0" applyNumberFormat="1" applyBorder="1"/>
<xf numFmtId="0" fontId="0" fillId="0" borderId="1" xfId="0" applyBorder="1"/>
<xf numFmtId="0" fontId="2" fillId="0" borderId="0" xfId="0" applyFont="1"/>
<xf numFmtId="14" fontId="0" fillId="0" borderId="1" xfId="0" applyNumberFormat="1" applyBorder="1"/>
<xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0" applyAlignment="1"><alignment wrapText="1" vertical="top"/></xf>
</cellXfs>
<cellStyles count="1"><cellStyle name="Standard" xfId="0" builtinId="0"/></cellStyles>
</styleSheet>"""

PLAIN, BOLD, NUM, TEXT, TITLE, DATE, WRAP = range(7)


def colname(c):
    s = ""
    while c:
        c, r = divmod(c - 1, 26)
        s = chr(65 + r) + s
    return s


class Sheet:
    def __init__(self, name, widths=None):
        self.name = name
        self.cells = {}
        self.widths = widths or {}

    def text(self, row, col, value, style=PLAIN):
        self.cells[(row, col)] = (value, style)

    def frame(self, row, col, style=NUM):
        self.cells.setdefault((row, col), (None, style))

    def xml(self):
        rows = {}
        for (r, c), v in self.cells.items():
            rows.setdefault(r, {})[c] = v
        out = ['<?xml version="1.0" encoding="UTF-8" standalone="yes"?>',
               '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">']
        if self.widths:
            out.append("<cols>")
            for c in sorted(self.widths):
                out.append('<col min="%d" max="%d" width="%s" customWidth="1"/>' % (c, c, self.widths[c]))
            out.append("</cols>")
        out.append("<sheetData>")
        for r in sorted(rows):
            out.append('<row r="%d">' % r)
            for c in sorted(rows[r]):
                value, style = rows[r][c]
                ref = colname(c) + str(r)
                if value is None:
                    out.append('<c r="%s" s="%d"/>' % (ref, style))
                else:
                    out.append('<c r="%s" s="%d" t="inlineStr"><is><t xml:space="preserve">%s</t></is></c>'
                               % (ref, style, escape(value)))
            out.append("</row>")
        out.append("</sheetData>")
        out.append('<pageMargins left="0.5" right="0.5" top="0.75" bottom="0.75" header="0.3" footer="0.3"/>')
        out.append('<pageSetup paperSize="9" orientation="landscape" fitToWidth="1" fitToHeight="0"/>')
        out.append("</worksheet>")
        return "".join(out)


def write(name, sheets):
    path = os.path.join(HERE, name)
    ct = ['<?xml version="1.0" encoding="UTF-8" standalone="yes"?>',
          '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">',
          '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>',
          '<Default Extension="xml" ContentType="application/xml"/>',
          '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>',
          '<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>']
    wb = ['<?xml version="1.0" encoding="UTF-8" standalone="yes"?>',
          '<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
          'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>']
    rels = ['<?xml version="1.0" encoding="UTF-8" standalone="yes"?>',
            '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">']
    for i, s in enumerate(sheets, 1):
        ct.append('<Override PartName="/xl/worksheets/sheet%d.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>' % i)
        wb.append('<sheet name="%s" sheetId="%d" r:id="rId%d"/>' % (s.name, i, i))
        rels.append('<Relationship Id="rId%d" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet%d.xml"/>' % (i, i))
    rels.append('<Relationship Id="rId%d" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>' % (len(sheets) + 1))
    ct.append("</Types>")
    wb.append("</sheets></workbook>")
    rels.append("</Relationships>")
    root = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
            '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
            '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>'
            '</Relationships>')
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        def add(n, data):
            info = zipfile.ZipInfo(n, date_time=(2024, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            z.writestr(info, data)
        add("[Content_Types].xml", "".join(ct))
        add("_rels/.rels", root)
        add("xl/workbook.xml", "".join(wb))
        add("xl/_rels/workbook.xml.rels", "".join(rels))
        add("xl/styles.xml", STYLES)
        for i, s in enumerate(sheets, 1):
            add("xl/worksheets/sheet%d.xml" % i, s.xml())


def survey_sheet():
    s = Sheet("Tabelle1", {1: 14, 2: 16, 3: 18, 4: 30, 5: 12, 6: 6, 7: 12, 8: 14, 9: 6})
    s.text(1, 1, "ERHEBUNGSBOGEN", TITLE)
    s.frame(2, 1, TEXT)
    s.text(5, 1, "1. Angaben zur Einrichtung", BOLD)
    s.text(7, 7, "EDV-Nr.:", BOLD)
    s.frame(7, 8, TEXT)
    for i, label in enumerate(["Name der Einrichtung", "Namenszusatz", "Straße", "PLZ", "Ort",
                               "Telefon", "Fax", "E-Mail"]):
        s.text(9 + i, 3, label)
        s.frame(9 + i, 4, TEXT)
    s.text(18, 1, "2. Träger", BOLD)
    s.text(19, 2, "Rechtsform:")
    s.text(19, 5, "e. V.")
    s.frame(19, 6, TEXT)
    s.text(19, 8, "Kirchenstiftung")
    s.frame(19, 9, TEXT)
    s.text(21, 1, "Träger:")
    s.frame(21, 2, TEXT)
    s.text(23, 3, "Ansprechpartner")
    s.frame(23, 4, TEXT)
    for i, label in enumerate(["Straße", "PLZ", "Ort", "Telefon", "Fax", "Mobil", "E-Mail"]):
        s.text(25 + i, 3, label)
        s.frame(25 + i, 4, TEXT)
    s.frame(35, 1, BOLD)
    s.text(35, 7, "EDV-Nr.:", BOLD)
    s.frame(35, 8, TEXT)
    s.text(54, 1, "3. Belegte Plätze zum Stichtag", BOLD)
    s.text(55, 2, "Jahr", BOLD)
    for c in (4, 6, 8):
        s.text(55, c, "Monat", BOLD)
    for r in (56, 58):
        for c in (2, 4, 6, 8):
            s.frame(r, c, TEXT)
        for c in (5, 7, 9):
            s.frame(r, c, NUM)
    write("erhebungsbogen.xlsx", [s])


def budget_plan(kind, printing):
    b1 = Sheet("Blatt1", {1: 40, 2: 16, 3: 20})
    b1.text(1, 1, "EDV-Nr.:", BOLD)
    b1.frame(1, 2, TEXT)
    b1.text(3, 1, "Jahresrechnung, Haushaltsplan und Liquiditätsplanung", TITLE)
    b1.text(5, 1, "Rechtsform: " + ("eingetragener Verein" if kind == "Verein" else "Kirchenstiftung"))
    b1.text(7, 1, "Stand:")
    b1.frame(7, 3, TEXT)
    b1.text(8, 1, "Träger:", BOLD)
    for r in (9, 10, 11):
        b1.frame(r, 1, TEXT)
    b3 = Sheet("Blatt3", {1: 10, 2: 28, 3: 12, 4: 10, 5: 18, 6: 9, 7: 4, 8: 11, 9: 18, 10: 14})
    b3.text(1, 1, "Personalkosten", TITLE)
    b3.frame(3, 1, TEXT)
    for c, label in enumerate(["Pers.-Nr.", "Name", "Geb.-Datum", "Berufsgr.", "Bezeichnung",
                               "Tarifgr.", "", "Wochenstd.", "Austritt / Unterbr.", "Personalkosten"], 1):
        if label:
            b3.text(6, c, label, BOLD)
    for r in range(7, 17):
        for c in range(1, 10):
            if c != 7:
                b3.frame(r, c, TEXT if c != 8 else NUM)
        b3.frame(r, 10, NUM)
    b3.text(20, 9, "Summe Personalkosten", BOLD)
    b3.frame(20, 10, NUM)
    b9 = Sheet("Blatt9", {1: 60})
    b9.frame(1, 1, BOLD)
    b9.text(3, 1, "Liquiditätsplanung", TITLE)
    name = "Vorlage_JR_HHP_LIQ_" + kind + ("_p" if printing else "") + ".xlsx"
    write(name, [b1, b3, b9])


MONTHS = ["Sep.", "Okt.", "Nov.", "Dez.", "Jan.", "Feb.", "März", "Apr.", "Mai", "Juni", "Juli", "Aug."]


def analysis_sheet(calendar_year_kind):
    a = Sheet("Analyse", dict([(1, 34), (2, 14)] + [(c, 11) for c in range(3, 16)]))
    a.frame(1, 1, BOLD)
    a.frame(1, 15, TEXT)
    a.frame(3, 1, TITLE)
    for m in range(12):
        a.text(6, m + 3, MONTHS[m], BOLD)
    a.text(6, 15, "Jahr", BOLD)
    rows = {7: "Regelkinder", 8: "Schulkinder", 9: "Kinder mit Migrationshintergrund",
            10: "Kinder unter 3 Jahren", 11: "Integrative Kinder", 12: "Kinder mit Buchung",
            13: "Buchungsstunden täglich", 14: "Gewichtete Buchungsstunden",
            16: "Wochenstunden Fach- und Ergänzungskräfte", 17: "Anstellungsschlüssel",
            18: "Mindest-Anstellungsschlüssel", 19: "Fachkraftquote in %",
            23: "Elternbeiträge (Hochrechnung)", 24: "Staatliche Förderung", 25: "Personalkosten",
            28: "Beiträge Regelkinder", 29: "Beiträge Krippenkinder", 30: "Beiträge Schulkinder",
            31: "Elternbeiträge (Beitragstabelle)"}
    for r, label in rows.items():
        a.text(r, 1, label)
        for c in range(3, 16):
            a.frame(r, c, NUM)
    a.text(27, 1, "Buchungszeitkategorie", BOLD)
    for c in range(1, 13):
        a.text(27, c + 2, str(c), BOLD)
    a.text(27, 15, "Ermäßigung", BOLD)
    a.frame(33, 1, TITLE)
    a.text(34, 8, "Bemerkung:")
    a.frame(34, 9, WRAP)
    a.text(36, 6, "Rücklagenpauschale")
    a.frame(36, 7, NUM)
    if calendar_year_kind:
        left = {37: "Zuschuss Gemeinde", 39: "Erstattung Essen", 40: "Sonstige Einnahmen"}
    else:
        left = {37: "Qualitätsbonus", 38: "Zuschlag Kinder unter 3 Jahren", 39: "Förderung Vorkurse",
                40: "Förderung Ferienbuchungen", 42: "Bundesmittel", 43: "Elternbeitragszuschuss"}
    for r, label in left.items():
        a.text(r, 1, label)
        a.frame(r, 2, NUM)
    a.text(37, 6, "Lebensmittel")
    a.frame(37, 7, NUM)
    a.text(38, 6, "Sachkosten")
    a.frame(38, 7, NUM)
    a.text(51, 6, "Stand:")
    a.frame(51, 7, TEXT)
    return a


def staff_sheet():
    p = Sheet("Personal", dict([(1, 6), (2, 28), (3, 14), (4, 9)] + [(c, 8) for c in range(5, 17)] +
                                [(17, 13), (18, 12), (19, 12), (20, 18)]))
    p.frame(1, 1, BOLD)
    p.frame(1, 20, TEXT)
    p.frame(3, 1, TITLE)
    for m in range(12):
        p.text(5, m + 5, MONTHS[m], BOLD)
    for c, label in [(2, "Name"), (3, "Berufsgruppe"), (4, "Tarifgr."), (17, "Personalkosten"),
                     (18, "Unterbrechung"), (19, "Befristung"), (20, "Kündigungsfrist")]:
        p.text(5, c, label, BOLD)
    blocks = [(6, "Fachkräfte", range(7, 20)), (22, "Ergänzungskräfte", range(23, 37)),
              (37, "Zusatzkräfte", range(38, 41)), (41, "Sonstige", range(42, 52))]
    for head, label, rows in blocks:
        p.text(head, 1, label, BOLD)
        for r in rows:
            for c in range(2, 21):
                p.frame(r, c, NUM if 5 <= c <= 17 else TEXT)
    p.text(20, 2, "Mindeststunden Fachkräfte", BOLD)
    for c in range(5, 17):
        p.frame(20, c, NUM)
    return p


def old_analysis():
    t = Sheet("Tabelle1", dict([(1, 30), (2, 6), (3, 16), (4, 12)] + [(c, 12) for c in range(5, 16)]))
    t.frame(1, 1, BOLD)
    t.frame(1, 15, TEXT)
    t.text(3, 1, "Einrichtungsart:")
    t.frame(3, 3, TEXT)
    for c, label in enumerate(["Kinder", "Buchungsstd.", "Gew. Std.", "Wochenstd. FK+EK", "Wochenstd. FK",
                               "Mindeststd. FK", "Anst.-Schlüssel", "FK-Quote", "Personalkosten",
                               "Elternbeiträge", "Förderung"], 5):
        t.text(6, c, label, BOLD)
    for m in range(12):
        t.text(m + 8, 4, MONTHS[m], BOLD)
        for c in range(5, 16):
            t.frame(m + 8, c, NUM)
    for c, label in [(5, "Fachkräfte"), (8, "Ergänzungskräfte"), (11, "Zusatzkräfte"), (14, "Sonstige")]:
        t.text(23, c, label, BOLD)
    for r in range(24, 34):
        for c in range(5, 16):
            t.frame(r, c, TEXT)
    for r, label in [(35, "Kindergarten"), (36, "Krippe"), (37, "Hort")]:
        t.text(r, 3, label)
        for c in range(4, 16):
            t.frame(r, c, NUM)
    t.text(47, 5, "Stand:")
    t.frame(47, 6, TEXT)
    write("analyse.xlsx", [t])


if __name__ == "__main__":
    survey_sheet()
    for kind in ("Verein", "KiSti"):
        for printing in (False, True):
            budget_plan(kind, printing)
    write("analyse-lumo15.xlsx", [analysis_sheet(False), staff_sheet()])
    write("analyse-lumo.xlsx", [analysis_sheet(True), staff_sheet()])
    old_analysis()
