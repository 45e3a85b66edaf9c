/*
 * Writes Excel workbooks with libxlsxwriter as input for tests of a children import. writeSheet()
 * puts a table of texts into one sheet, and writeSiblingsSheet() uses it for a small fixed family
 * case. writeChildTemplate() builds a wider sheet of its own, with real date and number cells,
 * whose content follows from the row number alone. Values find their column by position in the
 * first two functions and by header name in the third. The file is written when the workbook is
 * closed, so that call has to come last.
 */
#pragma once

#include <QDate>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <xlsxwriter.h>

namespace kita::test {

// A workbook of one sheet of texts, the first row the header.
inline void writeSheet(const QString &file, const QList<QStringList> &rows)
{
    lxw_workbook *wb = workbook_new(QFile::encodeName(file).constData());
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Tabelle1");
    // The inner loop follows the length of each row, so rows may differ in length. An empty text
    // without a format writes no cell at all, so it reads back as a missing cell.
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), rows[r][c].toUtf8().constData(), nullptr);
    workbook_close(wb);
}

// Two siblings of one mother in rows that do not follow each other, a child of another
// family between them; the second sibling's row names the mother in capitals. The mother
// pays for both by direct debit under one mandate.
inline void writeSiblingsSheet(const QString &file)
{
    // The rows below are plain lists in this order of 15 columns. A column added here needs a
    // value at the same place in becker and in the Acker row.
    const QStringList header = {"KIND_NAME", "KIND_VORNAME",    "KIND_GEBDATUM",   "EINTRITT",
                                "EB1_NAME",  "EB1_VORNAME",     "EB1_STRASSE",     "EB1_PLZ",
                                "EB1_ORT",   "EB1_EMAIL",       "EB1_BEZUGZUKIND", "BZ_BEZUGZUKIND",
                                "BZ_IBAN",   "MANDAT_REFERENZ", "MANDAT_GUELTIGAB"};
    const auto becker = [](const char *name, const char *first, const char *child, const char *born) {
        // name fills both the child's and the guardian's surname, so the capitals of the second
        // sibling appear in KIND_NAME as well. Address, account and mandate are the same for both
        // siblings.
        return QStringList{name,
                           child,
                           born,
                           "01.09.2025",
                           name,
                           first,
                           "Weg 1",
                           "93047",
                           "Regensburg",
                           "anna@example.org",
                           "Mutter",
                           "Mutter",
                           "DE89 3704 0044 0532 0130 00",
                           "M-1",
                           "01.09.2025"};
    };
    // Lena is in sheet row 2, Tom in row 3 and Paul in row 4. Tom's row leaves the e-mail, account
    // and mandate cells empty.
    writeSheet(file, {header,
                      becker("Becker", "Anna", "Lena", "03.04.2021"),
                      {"Acker", "Tom", "05.05.2021", "01.09.2025", "Acker", "Bernd", "Weg 2", "93047",
                       "Regensburg", "", "Vater", "Vater", "", "", ""},
                      becker("BECKER", "ANNA", "Paul", "04.05.2022")});
}

// The children's template as a facility fills it, rows children (sheet rows 2 on):
// sheet rows 2k and 2k+1 are siblings of family k with the same two guardians; odd
// families name the payer by relation (guardian 1), even ones have a payer of their own;
// every third family pays in cash, the others by direct debit with a mandate. Rows 2 to 5
// carry the category rules (5 hours a day, band "4-5", 25 and 22 weekly hours), row 2 a
// Monday's times. The row badDateRow (0: none) has an admission date that does not exist.
inline void writeChildTemplate(const QString &file, int children, int badDateRow = 0)
{
    lxw_workbook *wb = workbook_new(QFile::encodeName(file).constData());
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Kinder");
    // Excel stores a date as a number, and only the cell format marks it as a date. The date cells
    // below therefore need this format.
    lxw_format *date = workbook_add_format(wb);
    format_set_num_format(date, "dd.mm.yyyy");
    const QStringList header = {"KIND_NAME",
                                "KIND_VORNAME",
                                "KIND_GEBDATUM",
                                "KIND_STRASSE",
                                "KIND_HAUSNUMMER",
                                "KIND_PLZ",
                                "KIND_ORT",
                                "KIND_GESCHLECHT",
                                "EINTRITT",
                                "GRUPPE",
                                "EB1_ANREDE",
                                "EB1_NAME",
                                "EB1_VORNAME",
                                "EB1_STRASSE",
                                "EB1_PLZ",
                                "EB1_ORT",
                                "EB1_BEZUGZUKIND",
                                "EB2_ANREDE",
                                "EB2_NAME",
                                "EB2_VORNAME",
                                "EB2_STRASSE",
                                "EB2_PLZ",
                                "EB2_ORT",
                                "BZ_NAME",
                                "BZ_VORNAME",
                                "BZ_STRASSE",
                                "BZ_BEZUGZUKIND",
                                "BZ_IBAN",
                                "BZ_KONTOINHABER",
                                "BZ_ZAHLUNGSART",
                                "MANDAT_REFERENZ",
                                "MANDAT_GUELTIGAB",
                                "BETREUUNG_TAGESSTUNDEN",
                                "STUFE",
                                "BETREUUNG_WOCHENSTUNDEN",
                                "BETREUUNG_WOCHENSTUNDEN_BEREICH",
                                "BETRVON_MO",
                                "BETRBIS_MO",
                                "BETREUUNG_ZEITVON",
                                "BETREUUNG_ZEITBIS",
                                "ELTERNBEITRAG_BEZEICHNUNG",
                                "ELTERNBEITRAG",
                                "ESSENSBEITRAG"};
    for (int c = 0; c < header.size(); ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), header[c].toUtf8().constData(), nullptr);
    // The name has to stand in the header: indexOf() gives -1 for an unknown one, which is no
    // valid column.
    const auto col = [&header](const char *name) {
        return lxw_col_t(header.indexOf(QString::fromLatin1(name)));
    };
    for (int i = 0; i < children; ++i) {
        // i = 0 is sheet row 2, index 1 in the library, family 1; i = 1 is row 3, again family 1;
        // i = 2 is row 4, family 2. With an odd number of children the last family has one child
        // only.
        const int row = i + 2; // the sheet's row
        const lxw_row_t r = lxw_row_t(i + 1);
        const int family = row / 2;
        const auto text = [&](const char *c, const QString &v) {
            worksheet_write_string(ws, r, col(c), v.toUtf8().constData(), nullptr);
        };
        const auto number = [&](const char *c, double v) {
            worksheet_write_number(ws, r, col(c), v, nullptr);
        };
        const auto day = [&](const char *c, int y, int m, int d) {
            lxw_datetime dt = {y, m, d, 0, 0, 0};
            worksheet_write_datetime(ws, r, col(c), &dt, date);
        };
        const QString fam = QStringLiteral("Fam%1").arg(family);
        const QString street = QStringLiteral("Lindenweg %1").arg(family);
        // Children are named by row and guardians by family, Kind2 and Kind3 under Fam1. Siblings
        // therefore share no surname and can only be recognised by their guardians.
        text("KIND_NAME", QStringLiteral("Kind%1").arg(row));
        text("KIND_VORNAME", QStringLiteral("Lena"));
        // The day stays within 1 to 28 and so exists in any month. i = 13 gives 14 February 2021.
        day("KIND_GEBDATUM", 2021, 1 + i % 12, 1 + i % 28);
        text("KIND_STRASSE", QStringLiteral("Lindenweg"));
        // The child's house number has a numeric cell of its own, while the guardians' street
        // holds both in one text, such as "Lindenweg 1".
        number("KIND_HAUSNUMMER", family);
        text("KIND_PLZ", QStringLiteral("80331"));
        text("KIND_ORT", QStringLiteral("München"));
        text("KIND_GESCHLECHT", QStringLiteral("weiblich"));
        // Written as text, so that a date which does not exist can stand in the sheet. Rows start
        // at 2, so the default 0 never matches.
        if (row == badDateRow)
            text("EINTRITT", QStringLiteral("31.02.2024"));
        else
            day("EINTRITT", 2024, 9, 1);
        text("GRUPPE", QStringLiteral("Bären"));
        // Both guardians get the same surname and address and differ in salutation and first name
        // alone. The prefix, such as "EB1_", selects their block of columns.
        for (const auto &[p, anrede, vorname] :
             {std::tuple{"EB1", "Frau", "Anna"}, std::tuple{"EB2", "Herr", "Bernd"}}) {
            const QString pre = QString::fromLatin1(p) + u'_';
            const auto put = [&](const char *f, const QString &v) {
                worksheet_write_string(ws, r, lxw_col_t(header.indexOf(pre + QLatin1String(f))),
                                       v.toUtf8().constData(), nullptr);
            };
            put("ANREDE", QString::fromLatin1(anrede));
            put("NAME", fam);
            put("VORNAME", QString::fromLatin1(vorname));
            put("STRASSE", street);
            put("PLZ", QStringLiteral("80331"));
            put("ORT", QStringLiteral("München"));
        }
        text("EB1_BEZUGZUKIND", QStringLiteral("Mutter"));
        // The relation is in lower case here and capitalised in EB1_BEZUGZUKIND, so finding the
        // payer takes a comparison that ignores case. Even families name a separate payer with a
        // name and street of its own, F2 for family 2.
        if (family % 2) {
            text("BZ_BEZUGZUKIND", QStringLiteral("mutter"));
        } else {
            text("BZ_NAME", QStringLiteral("Zahlstelle"));
            text("BZ_VORNAME", QStringLiteral("F%1").arg(family));
            text("BZ_STRASSE", QStringLiteral("Am Markt 1"));
            text("BZ_BEZUGZUKIND", QStringLiteral("Großmutter"));
        }
        text("BZ_KONTOINHABER", fam);
        text("BZ_IBAN", QStringLiteral("DE89370400440532013000"));
        // Family 3, rows 6 and 7, pays in cash through its guardian, and family 6, rows 12 and 13,
        // through its own payer, so cash meets both kinds. Cash rows keep account holder and IBAN
        // but have no mandate.
        if (family % 3 == 0) {
            text("BZ_ZAHLUNGSART", QStringLiteral("Bar"));
        } else {
            text("BZ_ZAHLUNGSART", QStringLiteral("Lastschrift"));
            // The reference follows the row and not the family: siblings in rows 2 and 3 have
            // KITA-2 and KITA-3 for the same payer.
            text("MANDAT_REFERENZ", QStringLiteral("KITA-%1").arg(row));
            day("MANDAT_GUELTIGAB", 2024, 9, 1);
        }
        // Rows 2 to 5 each fill a different way of stating the hours of care, and the other
        // columns for hours stay empty there.
        switch (row) {
        case 2:
            number("BETREUUNG_TAGESSTUNDEN", 5);
            text("BETRVON_MO", QStringLiteral("07:30"));
            text("BETRBIS_MO", QStringLiteral("12:30"));
            break;
        case 3:
            text("STUFE", QStringLiteral("4-5"));
            break;
        case 4:
            number("BETREUUNG_WOCHENSTUNDEN", 25);
            break;
        case 5:
            number("BETREUUNG_WOCHENSTUNDEN", 22);
            break;
        default:
            number("BETREUUNG_WOCHENSTUNDEN_BEREICH", 20);
            // The start time is the number 730 and the end time the text "16:00", so one row
            // carries both notations.
            number("BETREUUNG_ZEITVON", 730);
            text("BETREUUNG_ZEITBIS", QStringLiteral("16:00"));
        }
        text("ELTERNBEITRAG_BEZEICHNUNG", QStringLiteral("Grundbeitrag"));
        number("ELTERNBEITRAG", 150);
        number("ESSENSBEITRAG", 60);
    }
    // Writes the file and frees the workbook with its sheet and format. With children = 0 the
    // sheet holds the header alone.
    workbook_close(wb);
}

} // namespace kita::test
