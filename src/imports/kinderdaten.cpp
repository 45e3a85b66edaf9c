// The minimal children list by column position: surname, first name, street, postcode,
// town and birth date from row 3 on.
#include "children/childbos.h"
#include "data/connection.h"
#include "data/datareader.h"
#include "data/odbc.h"
#include "imports/baseimportconverter.h"
#include "imports/importchildnames.h"
#include "imports/importmatch.h"
#include "imports/kindgeneric.h"
#include "util/options.h"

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
    // The client's children by their name keys, read once for the run's rows.
    ImportChildNames names;
    if (!names.load()) {
        protocol.lines << QStringLiteral("Die Kinder des Mandanten können nicht gelesen werden.");
        rows.finish();
        closeDocument();
        return false;
    }
    // The next id of a new child, counted by the run instead of every new child reading the
    // highest again: locally the run holds the database's write lock, on the server its reads
    // see the state its transaction began with and its own rows.
    qint64 nextId = 0, idBefore = 0;
    // The towns the rows name, found once for the run (the same reads as the kept id).
    ImportRunLookups lookups;
    if (!opt::kindidmanuell()) {
        // Children that cannot be read give no id: it may be another child's.
        bokind k;
        const std::optional<qint64> next = nextChildId(k);
        if (!next) {
            protocol.lines << QStringLiteral("Die Kinder des Mandanten können nicht gelesen werden.");
            rows.finish();
            closeDocument();
            return false;
        }
        nextId = *next;
    }
    ndatarow = 3;
    rows.sheetRows(
        *this, [this] { return !getCell(ndatarow, 2).isEmpty(); }, nullptr,
        [this, &names, &nextId, &idBefore, &lookups] {
            ImportRows::SheetRow row;
            idBefore = nextId;
            const QString born = getCell(ndatarow, 7);
            const QDate geb = getCellDate(ndatarow, 7);
            if (!born.isEmpty() && !geb.isValid())
                row.check = QStringLiteral("Spalte 7 '%1' ist kein gültiges Datum").arg(born);
            row.who = getCell(ndatarow, 2) + QStringLiteral(", ") + getCell(ndatarow, 3);
            row.unitBody = [this, geb, &names, &nextId](RowUnit &unit, QString &why, RowResult &result) {
                // A second run over the list finds the children of the first by their names and
                // birth date and updates them; an empty birth date finds one stored empty.
                const qint64 existing = names.findSameDate(getCell(ndatarow, 2), getCell(ndatarow, 3), geb);
                Imported<bokind> kind;
                if (existing > 0 ? !kind.read(Value(existing)) : !kind.new_())
                    return false;
                // A new child gets the next id, as a child taken in by hand does.
                kind.in(unit).lgivekindid = true;
                if (existing == 0 && nextId > 0)
                    kind.ds.set(QStringLiteral("kindid"), Value(nextId));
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
                                                         unit, getCell(ndatarow, 6), getCell(ndatarow, 5))));
                if (!unit.write(kind)) {
                    why = kind.geterror();
                    return false;
                }
                if (nextId > 0)
                    nextId = qMax(nextId, kind.ds.value(QStringLiteral("kindid")).toInt() + 1);
                names.note(kind);
                return true;
            };
            row.undo = [&names, &nextId, &idBefore, &lookups] {
                names.undo();
                lookups.undo();
                nextId = idBefore;
            };
            row.done = [&names](bool written) {
                if (written)
                    names.keep();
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
