#include "imports/kindtemplate.h"

#include "io/calcdoc.h"

namespace kita {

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
    for (const char *p : {"EB1", "EB2", "BZ"}) {
        const QString pre = QString::fromLatin1(p) + u'_';
        for (const char *f :
             {"ANREDE",     "TITEL",         "NAME",       "VORNAME",  "ORTSTEIL",   "STRASSE",
              "HAUSNUMMER", "HAUSNUMZUSATZ", "LKZ",        "PLZ",      "ORT",        "TELEFON",
              "EMAIL",      "TELARBEIT",     "MOBIL",      "GEBDATUM", "GEBURTSORT", "BERUF",
              "KONFESSION", "STAATSANG",     "STAATSANG2", "HERKUNFT", "BEZUGZUKIND"})
            c << pre + QString::fromLatin1(f);
        if (pre != u"BZ_")
            c << pre + QStringLiteral("ALLEINSORGEBERECHTIGT") << pre + QStringLiteral("ALLEINERZIEHEND");
    }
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
    for (const char *edge : {"BETRVON_", "BETRBIS_"})
        for (const char *d : {"MO", "DI", "MI", "DO", "FR"})
            c << QLatin1String(edge) + QLatin1String(d);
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
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows.at(r).size(); ++c)
            doc.setcell(r + 1, c + 1, Value(rows.at(r).at(c)));
    if (!doc.savedocument(file)) {
        *error = QStringLiteral("Die Datei '%1' kann nicht geschrieben werden.").arg(file);
        return false;
    }
    return true;
}

} // namespace

bool writeKindGenericTemplate(const QString &file, QString *error)
{
    return writeRows(file, {kindGenericColumns()}, error);
}

QStringList kinderDatenColumns()
{
    return {QStringLiteral("Nr"),          QStringLiteral("Nachname"), QStringLiteral("Vorname"),
            QStringLiteral("Straße"),      QStringLiteral("PLZ"),      QStringLiteral("Ort"),
            QStringLiteral("Geburtsdatum")};
}

bool writeKinderDatenTemplate(const QString &file, QString *error)
{
    // The import reads neither of the first two rows nor the first column.
    return writeRows(
        file,
        {{QStringLiteral("Kinder ab Zeile 3, die erste Spalte wird nicht gelesen")}, kinderDatenColumns()},
        error);
}

} // namespace kita
