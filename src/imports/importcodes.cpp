// A sheet's texts and codes put into a record's fields: a text longer than its field and a
// code its table does not know are refused with the column named, never cut or left empty.
#include "data/bo.h"
#include "data/datareader.h"
#include "imports/baseimportconverter.h"
#include "imports/kindgeneric.h"

namespace kita {

// Stops at the first text refused. The fields before it are already set in the record by then, so
// after false it is only partly filled and why speaks of that one column.
bool putImportTexts(ImportedBo &bo, std::initializer_list<ImportText> texts, QString &why)
{
    for (const ImportText &t : texts)
        if (!putImportText(bo, QString::fromLatin1(t.field), t.value, QString::fromLatin1(t.column), why))
            return false;
    return true;
}

// Four results have to be told apart: nullopt when the table could not be read, an empty string
// with *found true for a blank cell, an empty string with *found false for an unknown text, and
// otherwise the code as stored, trimmed.
std::optional<QString> importCodeOf(const QString &dataId, const QString &table, const QString &text,
                                    bool *found)
{
    const QString t = text.trimmed();
    if (found)
        *found = t.isEmpty();
    if (t.isEmpty())
        return QString();
    // A confession is read as the import converter reads it, abbreviations included.
    if (table == u"konfess") {
        const QString code = xBaseImportConverter::getKonfessionID(t);
        if (found)
            *found = !code.isEmpty();
        return code;
    }
    // A run reads a code table once: its rows add none.
    ImportRunLookups *run = ImportRunLookups::current();
    // The key holds the data id and the table, so two fields that draw on the same table, as
    // staatsang and doppstaat do, share one read.
    const QString lookup = run ? QStringLiteral("codes\x1f%1\x1f%2").arg(dataId, table) : QString();
    QueryResult read;
    const QueryResult *kept = run ? run->rows(lookup) : nullptr;
    if (!kept) {
        ReadOutcome outcome;
        {
            ReadFailuresToldByCaller told;
            outcome =
                readDataRows(dataId, QStringLiteral("%d\\") + table + QStringLiteral(" t"),
                             QStringLiteral("t.id, t.bez"), QString(), {}, QStringLiteral("t.id"), read);
        }
        // Only a failed read ends here, and nothing is kept of it, so the next call reads again. A
        // table without rows goes on, is kept for the run and finds nothing.
        if (outcome == ReadOutcome::Failed)
            return std::nullopt;
        if (run)
            run->keepRows(lookup, read);
        kept = &read;
    }
    const QueryResult &r = *kept;
    for (int i = 0; i < r.size(); ++i) {
        const QString id = r.value(i, QStringLiteral("id")).toString().trimmed();
        // The text may be the code or its name, in any case: "d" finds the row with id "D" and
        // gives back "D". The first match in the order of t.id wins, whichever of the two matched.
        if (id.compare(t, Qt::CaseInsensitive) == 0 ||
            r.value(i, QStringLiteral("bez")).toString().trimmed().compare(t, Qt::CaseInsensitive) == 0) {
            if (found)
                *found = true;
            return id;
        }
    }
    return QString();
}

QString importCodesUnread(const QString &table)
{
    return QStringLiteral("Die Einträge der Tabelle %1 konnten nicht gelesen werden").arg(table);
}

bool putImportCode(ImportedBo &bo, const QString &field, const QString &dataId, const QString &table,
                   const QString &column, const xImportXLS &sheet, QString &why)
{
    const QString text = sheet.getField(column);
    bool found = false;
    const std::optional<QString> code = importCodeOf(dataId, table, text, &found);
    if (!code) {
        why = importCodesUnread(table);
        return false;
    }
    // A blank cell counts as found, so it is not refused and sets the field to an empty string.
    if (!found) {
        why = QStringLiteral("%1 '%2' ist nicht bekannt").arg(column, text);
        return false;
    }
    bo.ds.set(field, Value(*code));
    return true;
}

bool putImportCodes(ImportedBo &bo, const xImportXLS &sheet, const QString &prefix, QString &why)
{
    return putImportCode(bo, QStringLiteral("konfess"), QStringLiteral("ko"), QStringLiteral("konfess"),
                         prefix + QStringLiteral("KONFESSION"), sheet, why) &&
           putImportCode(bo, QStringLiteral("staatsang"), QStringLiteral("st"), QStringLiteral("stangeh"),
                         prefix + QStringLiteral("STAATSANG"), sheet, why) &&
           putImportCode(bo, QStringLiteral("doppstaat"), QStringLiteral("st"), QStringLiteral("stangeh"),
                         prefix + QStringLiteral("STAATSANG2"), sheet, why);
}

// The limit holds only for fields of type C with a known length: at length 30 a text of 30 passes
// and one of 31 is refused. The value is not trimmed first, so blanks at its end count too.
bool putImportText(ImportedBo &bo, const QString &field, const QString &value, const QString &column,
                   QString &why)
{
    const int len = bo.getfieldlen(field);
    const QChar type = bo.getfieldtype(field);
    if (type == u'C' && len > 0 && value.size() > len) {
        why = QStringLiteral("%1 ist länger als %2 Zeichen").arg(column).arg(len);
        return false;
    }
    bo.ds.set(field, Value(value));
    return true;
}

} // namespace kita
