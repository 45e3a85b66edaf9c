#!/usr/bin/env python3
"""Writes the workbook template of the booking-times overview (fbpp.xlsx) into this folder.

One sheet per weekday, the half hours from 07:00 to 18:00 in the columns B to W and the
five weighting groups in the rows 3 to 7; the program fills those cells, the sums are
formulas of the template. Run it after changing the layout: python3 maketemplates.py
"""
import os
import zipfile
from xml.sax.saxutils import escape

HERE = os.path.dirname(os.path.abspath(__file__))

STYLES = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<fonts count="3"><font><sz val="10"/><name val="Arial"/></font><font><b/><sz val="10"/><name val="Arial"/></font><font><b/><sz val="13"/><name val="Arial"/></font></fonts>
<fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills>
<borders count="2"><border><left/><right/><top/><bottom/><diagonal/></border><border><left style="thin"/><right style="thin"/><top style="thin"/><bottom style="thin"/><diagonal/></border></borders>
<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>
<cellXfs count="5">
<xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>
<xf numFmtId="0" fontId="1" fillId="0" borderId="1" xfId="0" applyFont="1" applyBorder="1"/>
<xf numFmtId="1" fontId="0" fillId="0" borderId="1" xfId="0" applyNumberFormat="1" applyBorder="1"/>
<xf numFmtId="0" fontId="2" fillId="0" borderId="0" xfId="0" applyFont="1"/>
<xf numFmtId="1" fontId="1" fillId="0" borderId="1" xfId="0" applyFont="1" applyNumberFormat="1" applyBorder="1"/>
</cellXfs>
<cellStyles count="1"><cellStyle name="Standard" xfId="0" builtinId="0"/></cellStyles>
</styleSheet>"""

PLAIN, HEAD, COUNT, TITLE, SUM = range(5)
DAYS = ["MONTAG", "DIENSTAG", "MITTWOCH", "DONNERSTAG", "FREITAG"]
GROUPS = ["Regelkinder", "Kinder unter 3 Jahren", "Schulkinder", "Kinder mit Migrationshintergrund",
          "Kinder mit Behinderung"]


def colname(c):
    s = ""
    while c:
        c, r = divmod(c - 1, 26)
        s = chr(65 + r) + s
    return s


def sheet(day):
    rows = {}
    title = day.capitalize() + ": Anzahl der gebuchten Kinder je halbe Stunde"
    rows[1] = ['<c r="A1" s="%d" t="inlineStr"><is><t>%s</t></is></c>' % (TITLE, escape(title))]
    head = ['<c r="A2" s="%d" t="inlineStr"><is><t>Gewichtungsgruppe</t></is></c>' % HEAD]
    for h in range(22):
        minutes = 7 * 60 + 30 * h
        label = "%02d:%02d" % (minutes // 60, minutes % 60)
        head.append('<c r="%s2" s="%d" t="inlineStr"><is><t>%s</t></is></c>' % (colname(h + 2), HEAD, label))
    rows[2] = head
    for g, name in enumerate(GROUPS):
        r = g + 3
        row = ['<c r="A%d" s="%d" t="inlineStr"><is><t>%s</t></is></c>' % (r, HEAD, escape(name))]
        for h in range(22):
            row.append('<c r="%s%d" s="%d"><v>0</v></c>' % (colname(h + 2), r, COUNT))
        rows[r] = row
    total = ['<c r="A8" s="%d" t="inlineStr"><is><t>Summe</t></is></c>' % HEAD]
    for h in range(22):
        col = colname(h + 2)
        total.append('<c r="%s8" s="%d"><f>SUM(%s3:%s7)</f><v>0</v></c>' % (col, SUM, col, col))
    rows[8] = total
    out = ['<?xml version="1.0" encoding="UTF-8" standalone="yes"?>',
           '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">',
           '<cols><col min="1" max="1" width="34" customWidth="1"/>'
           '<col min="2" max="23" width="6.5" customWidth="1"/></cols>', "<sheetData>"]
    for r in sorted(rows):
        out.append('<row r="%d">%s</row>' % (r, "".join(rows[r])))
    out.append("</sheetData>")
    out.append('<pageMargins left="0.5" right="0.5" top="0.75" bottom="0.75" header="0.3" footer="0.3"/>')
    out.append('<pageSetup paperSize="9" orientation="landscape" fitToWidth="1" fitToHeight="0"/>')
    out.append("</worksheet>")
    return "".join(out)


def write(name):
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
    for i, day in enumerate(DAYS, 1):
        ct.append('<Override PartName="/xl/worksheets/sheet%d.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>' % i)
        wb.append('<sheet name="%s" sheetId="%d" r:id="rId%d"/>' % (day, i, i))
        rels.append('<Relationship Id="rId%d" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet%d.xml"/>' % (i, i))
    rels.append('<Relationship Id="rId%d" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>' % (len(DAYS) + 1))
    ct.append("</Types>")
    wb.append('</sheets><calcPr fullCalcOnLoad="1"/></workbook>')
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
        for i, day in enumerate(DAYS, 1):
            add("xl/worksheets/sheet%d.xml" % i, sheet(day))


if __name__ == "__main__":
    write("fbpp.xlsx")
