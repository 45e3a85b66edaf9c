#pragma once

// A throw-away import of children for the tests of the row runner.

#include "children/childbos.h"
#include "data/datareader.h"
#include "imports/importbase.h"
#include "imports/kindgeneric.h"
#include "io/importcolumns.h"

namespace kita::test {

// A throw-away import of children: its field mapping and the row runner are all it is.
// NACHNAME, VORNAME and GEBURTSTAG make a child; a second run finds the child by its names'
// keys and birth date (ImportKey), also in a list in capitals. A row whose remark says "ZURUECK" writes its
// child and is refused after: its write must not stay.
inline constexpr const char *kListColumns[] = {"NACHNAME", "VORNAME", "GEBURTSTAG", "EINRICHTUNG",
                                               "BEMERKUNG"};

class ListImport : public DeclaredSheet<kListColumns>
{
public:
    ImportProtocol protocol{ImportNoun::kinder()};
    std::function<bool(int row, int lastRow)> progress;
    std::function<bool(const QString &name)> setMandantWithName;

    bool importFile(const QString &file)
    {
        protocol.reset();
        if (!openCalcDocument(file, 1) || !defineFields(1, "NACHNAME"))
            return false;
        ndatarow = 2;
        SheetImport run = sheetRun();
        if (setMandantWithName && getFieldIdx("EINRICHTUNG"))
            run.activate = setMandantWithName;
        importSheet(*this, protocol, run);
        closeDocument();
        return true;
    }
    // The same list with the steps around its rows left to importSheetFile, in the active
    // client.
    bool importWholeFile(const QString &file)
    {
        return importSheetFile(*this, protocol, file, "NACHNAME", sheetRun());
    }

private:
    SheetImport sheetRun()
    {
        SheetImport run;
        run.setup.title = QStringLiteral("Kinderliste importieren");
        run.setup.table = QStringLiteral("kind");
        run.progress = progress;
        run.more = [this] { return !getField("NACHNAME").isEmpty(); };
        run.facility = [this] { return getField("EINRICHTUNG"); };
        run.row = [this] {
            ImportRows::SheetRow row;
            row.who = getField("NACHNAME") + QStringLiteral(", ") + getField("VORNAME");
            row.check = unreadableColumns(*this, {"GEBURTSTAG"}, {}, {});
            row.unitBody = [this](RowUnit &unit, QString &why, RowResult &result) {
                return writeRow(unit, why, result);
            };
            return row;
        };
        return run;
    }
    bool writeRow(RowUnit &unit, QString &why, RowResult &result)
    {
        const QString name = getField("NACHNAME").trimmed();
        const QString vorname = getField("VORNAME").trimmed();
        const QDate born = getDateField("GEBURTSTAG");
        Imported<bokind> kind;
        if (!recordOfRow(kind,
                         ImportKey::byNames(QStringLiteral("ki"), QStringLiteral("%d\\kind k"),
                                            QStringLiteral("k.kindnr"),
                                            {QStringLiteral("k.name"), QStringLiteral("k.vorname")},
                                            {name, vorname}, QStringLiteral("k.gebdatum = ?"), {Value(born)}),
                         result, why))
            return false;
        if (!putImportTexts(kind, {{"name", name, "NACHNAME"}, {"vorname", vorname, "VORNAME"}}, why))
            return false;
        kind.ds.set(QStringLiteral("gebdatum"), Value(born));
        if (!unit.write(kind)) {
            why = kind.geterror();
            return false;
        }
        if (getField("BEMERKUNG") == u"ZURUECK") {
            why = QStringLiteral("die Zeile nimmt sich zurück");
            return false;
        }
        return true;
    }
};

} // namespace kita::test
