/*
 * Builds a minimal workbook package in the Open XML format and writes it as a zip file. The
 * content types declare the parts, the root relationship leads to the workbook, and the workbook's
 * own relationships turn each sheet's r:id into a worksheet part. These references have to agree:
 * the sheet named with rId2 is found through the Target of rId2, so a renamed part must be changed
 * in each place that mentions it.
 */
#pragma once

// A stand-in for the city's application form: its two sheets and one title cell,
// as far as the program knows the form.
#include "support/zipfiles.h"

#include <QString>

namespace kita::test {

// Wraps the given rows in a complete worksheet. They are inserted unescaped, so they must be
// well-formed XML in UTF-8, and empty rows give a valid sheet without cells.
inline QByteArray sheetXml(const QByteArray &rows)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet "
           "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" +
           rows + "</sheetData></worksheet>";
}

// Writes the package to the given path, whose folder the caller creates first. The title is stored
// as an inline string, which spares the package a shared strings part. The second sheet has no
// cells, but its name must be present for code that looks the sheet up.
inline void writeForm(const QString &file)
{
    writeZip(
        file,
        {{"[Content_Types].xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
          "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default "
          "Extension=\"rels\" "
          "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/><Default "
          "Extension=\"xml\" "
          "ContentType=\"application/xml\"/><Override PartName=\"/xl/workbook.xml\" "
          "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
          "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
          "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
          "<Override PartName=\"/xl/worksheets/sheet2.xml\" "
          "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/></"
          "Types>"},
         {"_rels/.rels",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
          "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
          "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
          "Target=\"xl/workbook.xml\"/></Relationships>"},
         {"xl/workbook.xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook "
          "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
          "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets><sheet "
          "name=\"Grunddaten_Antrag\" sheetId=\"1\" r:id=\"rId1\"/><sheet "
          "name=\"Beantragte_Differenzförderung\" "
          "sheetId=\"2\" r:id=\"rId2\"/></sheets></workbook>"},
         {"xl/_rels/workbook.xml.rels",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
          "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
          "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
          "Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" "
          "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
          "Target=\"worksheets/sheet2.xml\"/></Relationships>"},
         {"xl/worksheets/sheet1.xml",
          sheetXml("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Differenzförderung</t></is></c></row>")},
         {"xl/worksheets/sheet2.xml", sheetXml("")}});
}

} // namespace kita::test
