/*
 * Builds two blank workbooks for importing children and the German explanations printed in the
 * larger one. A single ordered list of column names drives that workbook: it becomes the heading
 * row of the first sheet, and each name is looked up again to fill a row of the second sheet with
 * its explanation. The smaller workbook has only a note and seven headings, and goes through a
 * shared helper that writes rows of text. Both writers return false with a German message in the
 * caller's string when the document cannot be created or saved.
 */
#include "imports/kindtemplate.h"

#include "io/calcdoc.h"

#include <QHash>

namespace kita {

// Returns the 149 headings in sheet order: 30 for the child, 73 for the three persons, then 23, 10
// and 13 for payment, booking, times, mandate and fees. The import asks for cells by these same
// names, such as BZ_IBAN in addBeitrag, so a name changed here must change there too. Names read
// just for EasyKid's export, such as STUFE_VON or KIND_PKNR1, are not in the list.
QStringList kindGenericColumns()
{
    QStringList c = {QStringLiteral("EINRICHTUNG"),     QStringLiteral("BEREICH"),
                     QStringLiteral("KIND_NAME"),       QStringLiteral("KIND_VORNAME"),
                     QStringLiteral("KIND_ORTSTEIL"),   QStringLiteral("KIND_STRASSE"),
                     QStringLiteral("KIND_HAUSNUMMER"), QStringLiteral("KIND_HAUSNUMZUSATZ"),
                     QStringLiteral("KIND_PLZ"),        QStringLiteral("KIND_ORT"),
                     QStringLiteral("KIND_GESCHLECHT"), QStringLiteral("KIND_STATUS"),
                     QStringLiteral("GESCHWISTER"),     QStringLiteral("EINTRITT"),
                     QStringLiteral("AUSTRITT"),        QStringLiteral("KIND_GEBDATUM"),
                     QStringLiteral("KIND_KONFESSION"), QStringLiteral("KIND_STAATSANG"),
                     QStringLiteral("KIND_STAATSANG2"), QStringLiteral("KIND_TELEFON"),
                     QStringLiteral("ANMELDUNG"),       QStringLiteral("KIND_BEMERKUNG"),
                     QStringLiteral("SPRACHE"),         QStringLiteral("SORGERECHT"),
                     QStringLiteral("ABHOLER"),         QStringLiteral("KRANKENKASSE"),
                     QStringLiteral("KIND_ID"),         QStringLiteral("KIND_KIBIGWEB_ID"),
                     QStringLiteral("KIND_NR"),         QStringLiteral("GRUPPE")};
    // The persons share 23 fields, so the names are composed: "EB1" and "NAME" give EB1_NAME. A
    // field added to the inner list appears three times in the sheet and moves every later column
    // to the right.
    for (const char *p : {"EB1", "EB2", "BZ"}) {
        const QString pre = QString::fromLatin1(p) + u'_';
        for (const char *f :
             {"ANREDE",     "TITEL",         "NAME",       "VORNAME",  "ORTSTEIL",   "STRASSE",
              "HAUSNUMMER", "HAUSNUMZUSATZ", "LKZ",        "PLZ",      "ORT",        "TELEFON",
              "EMAIL",      "TELARBEIT",     "MOBIL",      "GEBDATUM", "GEBURTSORT", "BERUF",
              "KONFESSION", "STAATSANG",     "STAATSANG2", "HERKUNFT", "BEZUGZUKIND"})
            c << pre + QString::fromLatin1(f);
        // The two custody flags exist for the guardians alone, so EB1 and EB2 have 25 columns each
        // and BZ has 23.
        if (pre != u"BZ_")
            c << pre + QStringLiteral("ALLEINSORGEBERECHTIGT") << pre + QStringLiteral("ALLEINERZIEHEND");
    }
    // The payer's columns that no guardian has stand outside the loop above. The kind of payment,
    // mandate, debtor and object numbers of the agreement are taken from here by addBeitrag.
    for (const char *f : {"BZ_DEBITORENNUMMER",
                          "BZ_FADNR",
                          "BZ_OBJNR",
                          "BZ_BIC",
                          "BZ_IBAN",
                          "BZ_BANKNAME",
                          "BZ_KONTOINHABER",
                          "BZ_ZAHLUNGSART",
                          "BETREUUNG_VON",
                          "BETREUUNG_BIS",
                          "BETREUUNG_BEZEICHNUNG",
                          "KRIPPENKIND",
                          "SCHULKIND",
                          "MIGRATION",
                          "INTEGRATION",
                          "VORSCHULKIND",
                          "VORKURS",
                          "MITTAGSVERPFLEGUNG",
                          "KLASSE",
                          "SCHULE",
                          "BETREUUNG_WOCHENSTUNDEN",
                          "BETREUUNG_WOCHENSTUNDEN_BEREICH",
                          "BETREUUNG_WOCHENTAGE"})
        c << QString::fromLatin1(f);
    // Gives the five starts first and then the five ends: BETRVON_MO to BETRVON_FR, then
    // BETRBIS_MO to BETRBIS_FR. The hint function recognises these names by their prefix, which
    // must stay eight characters long.
    for (const char *edge : {"BETRVON_", "BETRBIS_"})
        for (const char *d : {"MO", "DI", "MI", "DO", "FR"})
            c << QLatin1String(edge) + QLatin1String(d);
    // Each fee is a pair of designation and amount. In addBeitrag the ELTERNBEITRAG pair is
    // handled even at amount 0, while the other two pairs are skipped unless their amount is above
    // 0.
    for (const char *f :
         {"BETREUUNG_ZEITVON", "BETREUUNG_ZEITBIS", "BETREUUNG_TAGESSTUNDEN", "STUFE", "BETREUUNG_BEMERKUNG",
          "MANDAT_REFERENZ", "MANDAT_GUELTIGAB", "ELTERNBEITRAG_BEZEICHNUNG", "ELTERNBEITRAG",
          "ESSENSBEITRAG_BEZEICHNUNG", "ESSENSBEITRAG", "ZUSATZBEITRAG_BEZEICHNUNG", "ZUSATZBEITRAG"})
        c << QString::fromLatin1(f);
    return c;
}

namespace {

// A workbook whose rows hold the texts given, from row 1.
bool writeRows(const QString &file, const QList<QStringList> &rows, QString *error)
{
    xcalcdocument doc;
    if (!doc.newdocument()) {
        *error = QStringLiteral("Die Vorlage kann nicht angelegt werden.");
        return false;
    }
    // The lists count from 0 and the cells from 1, so the text at rows[1][0] goes to row 2, column
    // 1. Rows may differ in length; an empty one leaves its sheet row blank.
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows.at(r).size(); ++c)
            doc.setcell(r + 1, c + 1, Value(rows.at(r).at(c)));
    // The message names the file here, unlike the one above, since this step depends on the path
    // given.
    if (!doc.savedocument(file)) {
        *error = QStringLiteral("Die Datei '%1' kann nicht geschrieben werden.").arg(file);
        return false;
    }
    return true;
}

} // namespace

// Finds the explanation by going from the particular to the general: an exact entry, the yes/no
// flags, the weekday times, then the person prefix combined with the field name. The order
// matters, as the later rules would also match names that have a better text. The result is never
// empty, because a name that matches nothing still gets the general text at the end.
QString kindGenericColumnHint(const QString &column)
{
    static const QString date = QStringLiteral("Datum TT.MM.JJJJ (oder als Datum formatierte Zelle)");
    static const QString yesNo = QStringLiteral("Ja/Nein: 1 oder \"ja\" für ja, leer oder 0 für nein");
    static const QString time = QStringLiteral("Uhrzeit HH:MM");
    static const QString amount = QStringLiteral("Betrag in Euro, z. B. 125,50");
    // Filled once, on the first call, from the format texts above, which therefore have to be
    // defined before it. The entries describe rules the import code applies, such as the choice of
    // L or B for an empty BZ_ZAHLUNGSART in addBeitrag, so a change there needs a new text here.
    static const QHash<QString, QString> hints = {
        {QStringLiteral("EINRICHTUNG"),
         QStringLiteral("Einrichtung des Kindes: Name der Einrichtung, Kürzel des Mandanten oder "
                        "Einrichtungsnummer; eine Zeile ohne Einrichtung wird abgewiesen")},
        {QStringLiteral("BEREICH"),
         QStringLiteral("Bereich der Betreuung, z. B. Kindergarten, Krippe oder Hort "
                        "(Krippe und Hort setzen Krippen- bzw. Schulkind)")},
        {QStringLiteral("KIND_NAME"), QStringLiteral("Nachname des Kindes (Pflichtfeld; die Zeilen enden mit "
                                                     "der ersten Zeile ohne Nachnamen)")},
        {QStringLiteral("KIND_GESCHLECHT"),
         QStringLiteral("w (weiblich), m (männlich) oder d (divers); leer: aus dem Vornamen bestimmt")},
        {QStringLiteral("KIND_STATUS"),
         QStringLiteral("+ (aufgenommen) oder - (nicht aufgenommen); leer: + bei einem Eintrittsdatum")},
        {QStringLiteral("GESCHWISTER"), QStringLiteral("Anzahl der Geschwister (ganze Zahl)")},
        {QStringLiteral("EINTRITT"), QStringLiteral("Aufnahmedatum, ") + date},
        {QStringLiteral("AUSTRITT"), QStringLiteral("Austrittsdatum, ") + date},
        {QStringLiteral("ANMELDUNG"),
         QStringLiteral("Anmeldedatum, ") + date + QStringLiteral("; leer: das Aufnahmedatum")},
        {QStringLiteral("KIND_ID"),
         QStringLiteral("Kind-ID (ganze Zahl); leer: das Kind erhält die nächste freie Kind-ID")},
        {QStringLiteral("GRUPPE"), QStringLiteral("Name der Gruppe; eine unbekannte Gruppe wird angelegt")},
        {QStringLiteral("BZ_ZAHLUNGSART"),
         QStringLiteral("Zahlungsart des Beitragszahlers: L (Lastschrift, braucht MANDAT_REFERENZ und "
                        "BZ_IBAN), U oder Ü (Überweisung), B (Barzahlung); leer: L mit IBAN, sonst B")},
        {QStringLiteral("BZ_IBAN"), QStringLiteral("IBAN des Beitragszahlers")},
        {QStringLiteral("BZ_DEBITORENNUMMER"), QStringLiteral("Debitorennummer (ganze Zahl)")},
        {QStringLiteral("BETREUUNG_VON"),
         QStringLiteral("Beginn der Buchung, ") + date + QStringLiteral("; leer: das Aufnahmedatum")},
        {QStringLiteral("BETREUUNG_BIS"), QStringLiteral("Ende der Buchung, ") + date},
        {QStringLiteral("BETREUUNG_WOCHENSTUNDEN"), QStringLiteral("Gebuchte Stunden je Woche (Zahl)")},
        {QStringLiteral("BETREUUNG_WOCHENSTUNDEN_BEREICH"),
         QStringLiteral("Buchungszeitkategorie als Stundenzahl (Zahl)")},
        {QStringLiteral("BETREUUNG_WOCHENTAGE"), QStringLiteral("Betreuungstage je Woche (ganze Zahl)")},
        {QStringLiteral("BETREUUNG_TAGESSTUNDEN"), QStringLiteral("Gebuchte Stunden je Tag (Zahl)")},
        {QStringLiteral("BETREUUNG_ZEITVON"), QStringLiteral("Beginn der täglichen Betreuung, ") + time},
        {QStringLiteral("BETREUUNG_ZEITBIS"), QStringLiteral("Ende der täglichen Betreuung, ") + time},
        {QStringLiteral("KLASSE"), QStringLiteral("Klasse des Schulkindes, z. B. 2 oder 2b")},
        {QStringLiteral("MANDAT_REFERENZ"), QStringLiteral("Referenz des SEPA-Mandats des Beitragszahlers")},
        {QStringLiteral("MANDAT_GUELTIGAB"), QStringLiteral("Datum der Unterschrift des Mandats, ") + date},
        {QStringLiteral("ELTERNBEITRAG"), QStringLiteral("Elternbeitrag je Monat, ") + amount},
        {QStringLiteral("ESSENSBEITRAG"), QStringLiteral("Essensgeld je Monat, ") + amount},
        {QStringLiteral("ZUSATZBEITRAG"), QStringLiteral("Weiterer Beitrag je Monat, ") + amount},
        {QStringLiteral("ELTERNBEITRAG_BEZEICHNUNG"), QStringLiteral("Bezeichnung der Beitragsart des "
                                                                     "Elternbeitrags")},
        {QStringLiteral("ESSENSBEITRAG_BEZEICHNUNG"), QStringLiteral("Bezeichnung der Beitragsart des "
                                                                     "Essensgelds")},
        {QStringLiteral("ZUSATZBEITRAG_BEZEICHNUNG"), QStringLiteral("Bezeichnung der Beitragsart des "
                                                                     "weiteren Beitrags")},
    };
    // Has to come before the prefix rules: BZ_ZAHLUNGSART would otherwise end as "Beitragszahler:
    // Text" and lose its list of letters.
    if (const auto it = hints.constFind(column); it != hints.constEnd())
        return it.value();
    for (const char *flag : {"KRIPPENKIND", "SCHULKIND", "MIGRATION", "INTEGRATION", "VORSCHULKIND",
                             "VORKURS", "MITTAGSVERPFLEGUNG"})
        if (column == QLatin1String(flag))
            return yesNo;
    // Cutting the eight characters of the prefix leaves the day: BETRBIS_MI gives "Ende der
    // Betreuung am Wochentag MI, Uhrzeit HH:MM".
    if (column.startsWith(QStringLiteral("BETRVON_")) || column.startsWith(QStringLiteral("BETRBIS_")))
        return (column.startsWith(QStringLiteral("BETRVON_")) ? QStringLiteral("Beginn")
                                                              : QStringLiteral("Ende")) +
               QStringLiteral(" der Betreuung am Wochentag ") + column.mid(8) + QStringLiteral(", ") + time;
    // The persons' columns: guardian 1, guardian 2 and the payer.
    const QString who =
        column.startsWith(QStringLiteral("EB1_"))   ? QStringLiteral("Erziehungsberechtigte/r 1")
        : column.startsWith(QStringLiteral("EB2_")) ? QStringLiteral("Erziehungsberechtigte/r 2")
        : column.startsWith(QStringLiteral("BZ_"))  ? QStringLiteral("Beitragszahler")
                                                    : QString();
    // Takes what follows the first underscore, so EB2_GEBDATUM gives GEBDATUM. For a name without
    // one, indexOf returns -1 and the whole name is kept: SPRACHE stays SPRACHE.
    const QString field = column.mid(column.indexOf(u'_') + 1);
    // An empty person means the child: KIND_GEBDATUM begins with "Geburtsdatum", EB1_GEBDATUM with
    // "Erziehungsberechtigte/r 1: Geburtsdatum".
    if (field == u"GEBDATUM")
        return (who.isEmpty() ? QStringLiteral("Geburtsdatum") : who + QStringLiteral(": Geburtsdatum")) +
               QStringLiteral(", ") + date;
    // In the column list just the two guardians have these fields, so the person is set and no
    // wording for the child is needed. The same holds for the salutation, country code and
    // relationship below.
    if (field == u"ALLEINSORGEBERECHTIGT" || field == u"ALLEINERZIEHEND")
        return who +
               (field == u"ALLEINERZIEHEND" ? QStringLiteral(": alleinerziehend, ")
                                            : QStringLiteral(": allein sorgeberechtigt, ")) +
               yesNo;
    if (field == u"LKZ")
        return who + QStringLiteral(": Länderkennzeichen, z. B. D");
    if (field == u"ANREDE")
        return who + QStringLiteral(": Anrede, z. B. Frau oder Herr");
    if (field == u"BEZUGZUKIND")
        return who + QStringLiteral(": Beziehung zum Kind, z. B. Mutter oder Vater");
    if (field == u"KONFESSION" || field == u"STAATSANG" || field == u"STAATSANG2")
        return (who.isEmpty() ? QStringLiteral("Kind") : who) +
               QStringLiteral(": Text oder Kürzel, wie in den Auswahllisten des Programms");
    // Catches all remaining names, so a column newly added to the list without an entry of its own
    // is described as plain text, which is wrong for a date, number or flag.
    return (who.isEmpty() ? QStringLiteral("Kind") : who) + QStringLiteral(": Text");
}

// Writes the large template. The error pointer is written through without a test, so callers must
// pass a valid string; it is left untouched on success.
bool writeKindGenericTemplate(const QString &file, QString *error)
{
    // The columns on the first sheet, the one the import reads; what each holds on the
    // second.
    xcalcdocument doc;
    if (!doc.newdocument({QStringLiteral("Tabelle1"), QStringLiteral("Hinweise")})) {
        *error = QStringLiteral("Die Vorlage kann nicht angelegt werden.");
        return false;
    }
    // One list serves both loops, which keeps the explanations in the order of the headings:
    // KIND_NAME, at index 2, is column 3 of Tabelle1 and row 4 of Hinweise.
    const QStringList columns = kindGenericColumns();
    for (int c = 0; c < columns.size(); ++c)
        doc.setcell(1, c + 1, Value(columns.at(c)));
    // setcell and setcolumnwidth take no sheet and work on the active one, so everything from here
    // to the next switch belongs to Hinweise.
    doc.activatesheet(QStringLiteral("Hinweise"));
    doc.setcell(1, 1, Value(QStringLiteral("Spalte")));
    doc.setcell(1, 2, Value(QStringLiteral("Inhalt und Format")));
    for (int c = 0; c < columns.size(); ++c) {
        doc.setcell(c + 2, 1, Value(columns.at(c)));
        doc.setcell(c + 2, 2, Value(kindGenericColumnHint(columns.at(c))));
    }
    // The last explanation is in row size + 1, so size + 3 leaves one blank row before the note:
    // with 149 columns, rows 150 and 152.
    doc.setcell(
        int(columns.size()) + 3, 1,
        Value(QStringLiteral("Die Kinder stehen auf dem Blatt Tabelle1 ab Zeile 2, eine Zeile je Kind; "
                             "Zeile 1 mit den Spaltennamen bleibt unverändert.")));
    doc.setcolumnwidth(1, 260);
    doc.setcolumnwidth(2, 760);
    // Makes Tabelle1 the active sheet again before saving; the widths above must be set before
    // this switch, or they would apply to the sheet of headings.
    doc.activatesheet(QStringLiteral("Tabelle1"));
    if (!doc.savedocument(file)) {
        *error = QStringLiteral("Die Datei '%1' kann nicht geschrieben werden.").arg(file);
        return false;
    }
    return true;
}

// The headings of the small template by position. The first, "Nr", fills the column the import
// passes over, so the surname has to stay second.
QStringList kinderDatenColumns()
{
    return {QStringLiteral("Nr"),          QStringLiteral("Nachname"), QStringLiteral("Vorname"),
            QStringLiteral("Straße"),      QStringLiteral("PLZ"),      QStringLiteral("Ort"),
            QStringLiteral("Geburtsdatum")};
}

// Puts the note in row 1 and the headings in row 2, so that the children begin in row 3. Dropping
// either row would move the first child into a row that is not read.
bool writeKinderDatenTemplate(const QString &file, QString *error)
{
    // The import reads neither of the first two rows nor the first column.
    return writeRows(
        file,
        {{QStringLiteral("Kinder ab Zeile 3, die erste Spalte wird nicht gelesen")}, kinderDatenColumns()},
        error);
}

} // namespace kita
