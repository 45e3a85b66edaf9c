#pragma once

// A throw-away import of children for the tests of the row runner.

#include "children/childbos.h"
#include "data/datareader.h"
#include "imports/importbase.h"
#include "imports/kindgeneric.h"

namespace kita::test {

// A throw-away import of children: its field mapping and the row runner are all it is.
// NACHNAME, VORNAME and GEBURTSTAG make a child; a second run finds the child by its names
// and birth date. A row whose remark says "ZURUECK" writes its child and is refused after:
// its write must not stay.
class ListImport : public xImportXLS
{
public:
    ImportProtocol protocol;
    std::function<bool(int row, int lastRow)> progress;
    std::function<bool(const QString &name)> setMandantWithName;

    bool importFile(const QString &file)
    {
        protocol = ImportProtocol();
        if (!openCalcDocument(file, 1) || !defineFields(1, QStringLiteral("NACHNAME")))
            return false;
        ndatarow = 2;
        if (setMandantWithName && getFieldIdx(QStringLiteral("EINRICHTUNG"))) {
            FacilityBlocks blocks;
            blocks.more = [this] { return !getField(QStringLiteral("NACHNAME")).isEmpty(); };
            blocks.facility = [this] { return getField(QStringLiteral("EINRICHTUNG")); };
            blocks.activate = setMandantWithName;
            blocks.block = [this](const QString &facility) { rows(facility); };
            runFacilityBlocks(*this, protocol, blocks);
        } else {
            rows(QString());
        }
        closeDocument();
        return true;
    }

private:
    void rows(const QString &facility)
    {
        BatchRunSetup setup;
        setup.title = QStringLiteral("Kinderliste importieren");
        setup.table = QStringLiteral("kind");
        ImportRows run(protocol, setup);
        run.progress = progress;
        run.start();
        const int last = lastRow();
        for (; !getField(QStringLiteral("NACHNAME")).isEmpty() &&
               getField(QStringLiteral("EINRICHTUNG")) == facility;
             ++ndatarow) {
            run.row(ndatarow,
                    getField(QStringLiteral("NACHNAME")) + QStringLiteral(", ") +
                        getField(QStringLiteral("VORNAME")),
                    unreadableColumns(*this, {QStringLiteral("GEBURTSTAG")}, {}, {}),
                    [this](QString &why, RowResult &result) { return writeRow(why, result); });
            if (!run.next(ndatarow, last)) {
                ++ndatarow;
                break;
            }
        }
        run.finish();
    }

    bool writeRow(QString &why, RowResult &result)
    {
        const QString name = getField(QStringLiteral("NACHNAME")).trimmed();
        const QString vorname = getField(QStringLiteral("VORNAME")).trimmed();
        const QDate born = getDateField(QStringLiteral("GEBURTSTAG"));
        QueryResult found;
        readDataRows(QStringLiteral("ki"), QStringLiteral("%d\\kind k"), QStringLiteral("k.kindnr"),
                     QStringLiteral("trim(k.name) = ? AND trim(k.vorname) = ? AND k.gebdatum = ?"),
                     {Value(name), Value(vorname), Value(born)}, QStringLiteral("k.kindnr"), found);
        bokind kind;
        const qint64 existing = found.isEmpty() ? 0 : found.rows.at(0).at(0).toInt();
        if (existing > 0 ? !kind.read(Value(existing)) : !kind.new_())
            return false;
        result = existing > 0 ? RowResult::Updated : RowResult::Created;
        if (!putImportTexts(kind, {{"name", name, "NACHNAME"}, {"vorname", vorname, "VORNAME"}}, why))
            return false;
        kind.ds.set(QStringLiteral("gebdatum"), Value(born));
        if (!kind.write()) {
            why = kind.geterror();
            return false;
        }
        if (getField(QStringLiteral("BEMERKUNG")) == u"ZURUECK") {
            why = QStringLiteral("die Zeile nimmt sich zurück");
            return false;
        }
        return true;
    }
};

} // namespace kita::test
