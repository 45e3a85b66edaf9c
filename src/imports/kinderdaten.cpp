// The minimal children list by column position: surname, first name, street, postcode,
// town and birth date from row 3 on.
#include "children/childbos.h"
#include "data/datareader.h"
#include "imports/baseimportconverter.h"
#include "imports/importmatch.h"
#include "imports/kindgeneric.h"

namespace kita {

bool diKinderDaten::importFile(const QString &file)
{
    protocol.reset();
    if (!openCalcDocument(file, 1)) {
        protocol.lines << QStringLiteral("Die Datei '%1' kann nicht gelesen werden: %2").arg(file, error());
        return false;
    }
    BatchRunSetup setup;
    setup.title = QStringLiteral("Kinder aus Exceltabelle importieren");
    setup.table = QStringLiteral("kind");
    ImportRows rows(protocol, setup);
    rows.progress = progress;
    if (!rows.start()) {
        protocol.lines << rows.error();
        closeDocument();
        return false;
    }
    ndatarow = 3;
    rows.sheetRows(
        *this, [this] { return !getCell(ndatarow, 2).isEmpty(); }, nullptr,
        [this] {
            ImportRows::SheetRow row;
            const QString born = getCell(ndatarow, 7);
            const QDate geb = getCellDate(ndatarow, 7);
            if (!born.isEmpty() && !geb.isValid())
                row.check = QStringLiteral("Spalte 7 '%1' ist kein gültiges Datum").arg(born);
            row.who = getCell(ndatarow, 2) + QStringLiteral(", ") + getCell(ndatarow, 3);
            row.body = [this, geb](QString &why, RowResult &result) {
                // A second run over the list finds the children of the first by their names and
                // birth date and updates them.
                // An empty birth date may be stored as NULL or as "": the date is then
                // compared with the names, as an empty text.
                const QList<qint64> found =
                    geb.isValid() ? keysByNames(QStringLiteral("ki"), QStringLiteral("%d\\kind k"),
                                                QStringLiteral("k.kindnr"),
                                                {QStringLiteral("k.name"), QStringLiteral("k.vorname")},
                                                {getCell(ndatarow, 2), getCell(ndatarow, 3)},
                                                QStringLiteral("k.gebdatum = ?"), {Value(geb)})
                                  : keysByNames(QStringLiteral("ki"), QStringLiteral("%d\\kind k"),
                                                QStringLiteral("k.kindnr"),
                                                {QStringLiteral("k.name"), QStringLiteral("k.vorname"),
                                                 QStringLiteral("k.gebdatum")},
                                                {getCell(ndatarow, 2), getCell(ndatarow, 3), QString()});
                const qint64 existing = found.isEmpty() ? 0 : found.first();
                bokind kind;
                if (existing > 0 ? !kind.read(Value(existing)) : !kind.new_())
                    return false;
                // A new child gets the next id, as a child taken in by hand does.
                kind.lgivekindid = true;
                result = existing > 0 ? RowResult::Updated : RowResult::Created;
                const struct
                {
                    const char *field;
                    int column;
                } texts[] = {{"name", 2}, {"vorname", 3}, {"strasse", 4}, {"plz", 5}, {"wohnort", 6}};
                for (const auto &t : texts)
                    if (!putImportText(kind, QString::fromLatin1(t.field), getCell(ndatarow, t.column),
                                       QStringLiteral("Spalte %1").arg(t.column), why))
                        return false;
                kind.ds.set(QStringLiteral("gebdatum"), Value(geb));
                kind.ds.set(QStringLiteral("geschlecht"),
                            Value(xBaseImportConverter::getGeschlechtByName(getCell(ndatarow, 3))));
                kind.ds.set(QStringLiteral("gemnr"), Value(xBaseImportConverter::getGemeinde(
                                                         getCell(ndatarow, 6), getCell(ndatarow, 5))));
                if (!kind.write()) {
                    why = kind.geterror();
                    return false;
                }
                return true;
            };
            return row;
        });
    if (protocol.read == 0)
        protocol.lines << QStringLiteral(
            "Die Liste enthält keine Kinder: erwartet werden ab Zeile 3 Nachname (Spalte 2), Vorname (3), "
            "Straße (4), PLZ (5), Ort (6) und Geburtsdatum (7).");
    rows.finish();
    closeDocument();
    return true;
}

} // namespace kita
