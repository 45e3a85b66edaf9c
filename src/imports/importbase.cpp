/*
 * Runs an import's rows inside batch runs and keeps the protocol of what became of each. A sheet
 * is cut into blocks of rows naming one facility by runFacilityBlocks; each block gets an
 * ImportRows of its own, which must be started before its rows and finished after them. The
 * sheet's ndatarow is the shared cursor: the callbacks for more, facility and row read at it, and
 * the loops move it on. The protocol outlives the blocks, so a failed commit takes back only what
 * was counted since that block's mark. Writers get a RowUnit, which ties their writes to the run.
 * The remaining code finds stored records again by names or id, and reads field tables and
 * children's columns.
 */
#include "imports/importbase.h"

#include "data/bo.h"
#include "data/datareader.h"
#include "imports/importmatch.h"
#include "io/importcsv.h"
#include "util/messages.h"
#include "util/namekey.h"
#include "util/prompter.h"

#include <QFile>
#include <QSet>
#include <algorithm>

namespace kita {

QString ImportProtocol::text() const
{
    QStringList out;
    // A file refused before its first row (no spreadsheet, columns missing) is headed by
    // what refused it: a count of nothing imported would read as a run that went through.
    if (read == 0 && created + updated == 0 && !cancelled && !lines.isEmpty())
        return (QStringList{QStringLiteral("Es konnten keine %1 importiert werden!").arg(what.many)} + lines +
                (absentAtEnd.isEmpty() ? QStringList() : QStringList{absentAtEnd}))
            .join(u'\n');
    // Unchanged rows are left out here but count as taken in the counts line: 2 created, 1 updated
    // and 4 unchanged give 3 in this line and 7 in the next.
    out << what.count(created + updated) + QStringLiteral(" importiert");
    out << countsLine() << QStringLiteral("%1 angelegt: %2").arg(what.many).arg(created)
        << QStringLiteral("%1 aktualisiert: %2").arg(what.many).arg(updated);
    if (cancelled)
        out << QStringLiteral("Der Import wurde abgebrochen.");
    out << lines;
    if (!absentAtEnd.isEmpty())
        out << absentAtEnd;
    return out.join(u'\n');
}

void ImportProtocol::tellAbsentColumns(const QStringList &columns)
{
    // So many are named in their line; a list of them all would bury the rows' lines.
    constexpr qsizetype kNamedInLine = 10;
    // Ten absent columns are still named in the line; from eleven on the line gives their count
    // only. An empty text, as when nothing is lacking, adds no line.
    if (columns.size() <= kNamedInLine) {
        if (const QString line = missingColumnsText(columns); !line.isEmpty())
            lines << line;
        return;
    }
    lines << QStringLiteral("Der Datei fehlen %1 Spalten, die leer sein dürfen; sie werden leer gelesen "
                            "und sind am Ende genannt.")
                 .arg(columns.size());
    absentAtEnd = QStringLiteral("Leer gelesene Spalten (%1): %2")
                      .arg(columns.size())
                      .arg(columns.join(QStringLiteral(", ")));
}

void ImportProtocol::notCommitted(const Mark &from, const QString &error, const QString &line)
{
    lost = true;
    // Must come before the counts are set back, since it needs the difference. With a mark of 2
    // created and 1 updated and counts now at 5 and 3, refused grows by 5 and the counts return to
    // 2 and 1. Rows counted as unchanged are not in the mark and stay as they are.
    refused += created - from.created + updated - from.updated;
    created = from.created;
    updated = from.updated;
    lines << (line.isEmpty() ? QStringLiteral("Die Daten konnten nicht gespeichert werden: %1").arg(error)
                             : line);
}

void showImportCounts(const ImportProtocol &protocol)
{
    if (protocol.lost)
        MsgErr(protocol.countsLine() +
               QStringLiteral("\nDie Daten konnten nicht gespeichert werden: es wurde nichts übernommen."));
    else
        MsgInfo(protocol.countsLine());
}

QString refusedRowLine(int row, const QString &who, const QString &why)
{
    const QString reason = why.isEmpty() ? QStringLiteral("Datensatz nicht gespeichert") : why;
    // Name and reason go in by one arg call, which fills both places in a single pass. Chained
    // calls would take a "%3" inside a name for a place to fill.
    return who.isEmpty() ? QStringLiteral("Zeile %1 abgewiesen: %2").arg(row).arg(reason)
                         : QStringLiteral("Zeile %1 (%2) abgewiesen: %3").arg(row).arg(who, reason);
}

ImportRows::ImportRows(ImportProtocol &protocol, BatchRunSetup setup)
    : m_protocol(protocol), m_run(std::move(setup))
{
}

bool ImportRows::start()
{
    m_started = m_run.start();
    // The protocol may already hold the counts of earlier blocks; the mark keeps those out of what
    // a failed commit of this run takes back.
    m_mark = m_protocol.mark();
    return m_started;
}

bool ImportRows::row(int nr, const QString &who, QString why, const Body &body,
                     const std::function<void()> &undo)
{
    // Counted before anything can refuse the row, so that a refused row is also a row read.
    ++m_protocol.read;
    // A run that could not start refuses every row with its reason.
    if (!m_started && !m_run.error().isEmpty())
        why = m_run.error();
    // A body that leaves result alone has its row counted as created.
    RowResult result = RowResult::Created;
    // A reason already given keeps the body from running at all. The body gets why by reference,
    // so what it sets there reaches the refusal line; if it returns false without a reason,
    // refusedRowLine puts in a general one.
    if (why.isEmpty() && m_run.unit([&] { return body(why, result); })) {
        if (result == RowResult::Created)
            ++m_protocol.created;
        else if (result == RowResult::Updated)
            ++m_protocol.updated;
        else
            ++m_protocol.unchanged;
        return true;
    }
    // Also called when the body never ran, because the check or the start of the run had failed,
    // so undo has to cope with a row that wrote nothing.
    if (undo)
        undo();
    refuse(nr, who, why);
    return false;
}

bool ImportRows::row(int nr, const QString &who, QString why, const UnitBody &body,
                     const std::function<void()> &undo)
{
    // The unit exists only while the body runs, so a body must not keep a reference to it for
    // later rows. Counting, undo and refusal are those of the other overload.
    return row(nr, who, std::move(why), Body([&](QString &reason, RowResult &result) {
                   RowUnit unit(m_run);
                   return body(unit, reason, result);
               }),
               undo);
}

bool RowUnit::execute(Connection &c, const QString &sql, const Params &params) const
{
    return c.exec(sql, params);
}

bool RowUnit::execute(Statement &statement) const
{
    return statement.exec();
}

ImportKey ImportKey::byNames(const QString &dataId, const QString &from, const QString &key,
                             const QStringList &fields, const QStringList &names, const QString &where,
                             const Params &params)
{
    // Nothing is read yet; each call of find() looks the names up anew.
    ImportKey k;
    k.m_dataId = dataId;
    k.m_from = from;
    k.m_key = key;
    k.m_fields = fields;
    k.m_names = names;
    k.m_where = where;
    k.m_params = params;
    k.m_byNames = true;
    return k;
}

ImportKey ImportKey::byId(const QString &dataId, const QString &from, const QString &key,
                          const QString &idField, const Value &id)
{
    ImportKey k;
    k.m_dataId = dataId;
    k.m_from = from;
    k.m_key = key;
    // A null, blank or "0" id leaves the condition empty, which find() answers with 0, so that
    // recordOfRow makes a new record. The trimming serves this test only: the id is bound as it
    // was given.
    if (!id.isNull() && !id.toString().trimmed().isEmpty() && id.toString().trimmed() != u"0") {
        k.m_where = idField + QStringLiteral(" = ?");
        k.m_params = {id};
    }
    return k;
}

std::optional<qint64> ImportKey::find() const
{
    if (m_byNames) {
        // With every name blank there is nothing to look for, and the store is not asked. One
        // filled name is enough to go on; an empty list of names counts as blank.
        if (std::all_of(m_names.begin(), m_names.end(),
                        [](const QString &n) { return n.trimmed().isEmpty(); }))
            return 0;
        const std::optional<QList<qint64>> keys =
            keysByNames(m_dataId, m_from, m_key, m_fields, m_names, m_where, m_params);
        if (!keys)
            return std::nullopt;
        // An empty list yields 0, the sign for no record; of several matches the first is taken.
        return keys->value(0);
    }
    if (m_where.isEmpty())
        return 0;
    QueryResult r;
    ReadOutcome read;
    {
        // The inner block ends this object's life right after the one read it is meant for.
        ReadFailuresToldByCaller told;
        read = readDataRows(m_dataId, m_from, m_key, m_where, m_params, m_key, r);
    }
    if (read == ReadOutcome::Failed)
        return std::nullopt;
    return read == ReadOutcome::Rows ? r.rows.at(0).at(0).toInt() : 0;
}

void keepStoredSpelling(xbo &record)
{
    // A new record has no stored spelling to keep, and records of other tables are written with
    // the names as given.
    if (record.lnew || (record.cprimarytable != u"kind" && record.cprimarytable != u"adressen"))
        return;
    for (const char *f : {"name", "vorname", "fname"}) {
        const QString field = QString::fromLatin1(f);
        if (!record.ds.has(field))
            continue;
        // The stored value is compared with the one the import has set in the record, so this has
        // to run after the names are set and before the write.
        const Value stored = record.readValue(field);
        const QString given = record.ds.value(field).toString();
        if (stored.isNull() || stored.toString() == given)
            continue;
        // Where keptSpelling returns the given name, the field is not set again.
        const QString kept = keptSpelling(stored.toString(), given);
        if (kept != given)
            record.ds.set(field, Value(kept));
    }
}

bool runUnit(BatchRun &run, const std::function<bool(RowUnit &unit)> &body)
{
    // The body's answer is passed on to the run's unit, so false refuses the unit as it does for a
    // row.
    return run.unit([&] {
        RowUnit unit(run);
        return body(unit);
    });
}

bool wholeRunUnit(BatchRun &run, const std::function<bool(RowUnit &unit)> &body)
{
    // As a unit of the run: nothing is written beside a transaction of the run.
    if (!run.isOpen())
        return false;
    // No unit is opened around the body here: its false undoes nothing by itself, and the caller
    // has to end the run by commit or rollback.
    RowUnit unit(run);
    return body(unit);
}

void ImportRows::refuse(int nr, const QString &who, const QString &why)
{
    // Only the refusal is counted; row() has counted the row as read before it comes here.
    ++m_protocol.refused;
    const QString line = refusedRowLine(nr, who, why);
    // The line goes to one place, not both: with tell set, the protocol's lines do not hold it.
    if (tell)
        tell(line);
    else
        m_protocol.lines << line;
}

bool ImportRows::next(int nr, int lastRow)
{
    // A cancel does not undo the rows before it: importSheet still calls finish(), which commits
    // them. The flag in the protocol also keeps runFacilityBlocks from opening another block.
    if (progress && !progress(nr, lastRow)) {
        m_protocol.cancelled = true;
        return false;
    }
    return true;
}

int ImportRows::sheetRows(xImportXLS &sheet, const std::function<bool()> &more,
                          const std::function<QString()> &facility, const std::function<SheetRow()> &rowOf)
{
    // Read once from the row the cursor stands on, so the caller must have placed ndatarow on the
    // block's first row.
    const QString block = facility ? facility() : QString();
    const int last = sheet.lastRow();
    int count = 0;
    // more() is asked first, so that the facility is read only from a row that is there.
    while (more() && (!facility || facility() == block)) {
        const SheetRow r = rowOf();
        const bool written = r.unitBody ? row(sheet.ndatarow, r.who, r.check, r.unitBody, r.undo)
                                        : row(sheet.ndatarow, r.who, r.check, r.body, r.undo);
        // Runs after the row is counted and, for a refused row, after its undo.
        if (r.done)
            r.done(written);
        ++count;
        // The progress hears of the row just run while the cursor already moves on, even if the
        // loop then breaks: on row 7 of 9 it is told 7 and 9, and ndatarow is left at 8.
        if (!next(sheet.ndatarow++, last))
            break;
    }
    return count;
}

bool ImportRows::finish(const QString &summary)
{
    // Nothing to take back here: each row of a run that did not start was refused one by one.
    if (!m_started)
        return false;
    if (m_run.commit(summary))
        return true;
    // An empty line makes the protocol use its own wording with the error.
    m_protocol.notCommitted(m_mark, m_run.error(), notSaved ? notSaved(m_run.error()) : QString());
    return false;
}

bool runFacilityBlocks(xImportXLS &sheet, ImportProtocol &protocol, const FacilityBlocks &blocks)
{
    // Each pass has to move ndatarow on, through block() or unknown(); otherwise the same facility
    // is met again and the loop does not end.
    while (!protocol.cancelled && blocks.more()) {
        const QString name = blocks.facility();
        if (blocks.activate && !blocks.activate(name)) {
            if (blocks.unknown) {
                blocks.unknown(name);
                continue;
            }
            // The rows from here on are not imported; the protocol says where and why.
            protocol.lines << blocks.notFound.arg(sheet.ndatarow).arg(name);
            return false;
        }
        blocks.block(name);
    }
    // True after a cancel as well; a caller that needs the difference looks at protocol.cancelled,
    // as importSheet does.
    return true;
}

bool importSheet(xImportXLS &sheet, ImportProtocol &protocol, const SheetImport &import)
{
    const auto block = [&] {
        ImportRows rows(protocol, import.setup);
        rows.progress = import.progress;
        QString why;
        // A failed start is told once for the block, and the rows are still run through below:
        // row() refuses each with the run's error, and the cursor reaches the next block.
        if (!rows.start()) {
            protocol.lines << QStringLiteral("Zeile %1: %2").arg(sheet.ndatarow).arg(rows.error());
        } else if (import.begin && !import.begin(why)) {
            protocol.lines << QStringLiteral("Zeile %1: %2").arg(sheet.ndatarow).arg(why);
            // The block's rows are passed over, so that the next facility's rows follow;
            // what the run wrote is undone when it ends uncommitted.
            const QString facility = import.facility ? import.facility() : QString();
            // These rows count neither as read nor as refused; the line above is all the protocol
            // says of them.
            while (import.more() && (!import.facility || import.facility() == facility))
                ++sheet.ndatarow;
            return;
        }
        rows.sheetRows(sheet, import.more, import.facility, import.row);
        // The result is not needed: a failed commit is already in the protocol, and the next
        // facility's block still gets its own run.
        rows.finish();
    };
    FacilityBlocks blocks;
    blocks.more = import.more;
    // Without a facility every row bears the same empty name, which makes the whole sheet one
    // block.
    blocks.facility = import.facility ? import.facility : [] { return QString(); };
    blocks.activate = import.activate;
    blocks.notFound = import.notFound;
    blocks.block = [&](const QString &) { block(); };
    return runFacilityBlocks(sheet, protocol, blocks) && !protocol.cancelled;
}

QString importChildText(const QString &name, const QString &vorname, const QDate &geb)
{
    // A blank first name drops the comma too, and an invalid date its bracket: "Muster" alone
    // stays "Muster".
    QString t = vorname.trimmed().isEmpty() ? name.trimmed()
                                            : name.trimmed() + QStringLiteral(", ") + vorname.trimmed();
    if (geb.isValid())
        t += QStringLiteral(" (geb. ") + geb.toString(QStringLiteral("dd.MM.yyyy")) + u')';
    return t;
}

bool xImportExtXLS::defineFieldsTable(const QString &file)
{
    // Emptied first and filled only at the end, so that a table refused halfway leaves no fields
    // behind.
    m_table.clear();
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QString text = decodeCsv(f.readAll(), false);
    QList<QPair<QString, QString>> table;
    QSet<QString> names;
    for (QString line : text.split(u'\n')) {
        // Trimming also takes off the carriage return that a Windows line end leaves after the
        // split.
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        // The first equals sign divides the line, so a heading may hold others: "FRAGE=A=B" gives
        // the field FRAGE the heading "A=B". No sign (-1) or one at the start (0) refuses the
        // whole file.
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0)
            return false;
        const QString name = line.left(eq).trimmed();
        const QString heading = line.mid(eq + 1).trimmed();
        if (name.isEmpty() || heading.isEmpty() || names.contains(importcell::key(name)))
            return false;
        names.insert(importcell::key(name));
        table.append({name, heading});
    }
    // A table without any field is refused like one with too many.
    if (table.isEmpty() || table.size() > m_max)
        return false;
    m_table = table;
    return true;
}

bool xImportExtXLS::defineFields(int row, const QString &keyHeader)
{
    // The table's names are added only once the header row is read and its key heading found. The
    // table must have been read by then, for an empty one adds no names.
    if (!xImportXLS::defineFields(row, keyHeader))
        return false;
    for (const auto &[name, heading] : m_table)
        aliasField(name, heading);
    return true;
}

bool xImportExtXLS::initImportVerzeichnisse()
{
    // The folder rules are the CSV base's: one place says what a procedure's folders are.
    xImportCSV folders;
    // The procedure must be set before the call; the paths here change only when both folders were
    // accepted.
    folders.cimpverfahren = cimpverfahren;
    if (!folders.initImportVerzeichnisse())
        return false;
    cimpsourcepath = folders.cimpsourcepath;
    cimpdestpath = folders.cimpdestpath;
    return true;
}

std::optional<qint64> xChildSheetImport::findChild(const QString &name, const QString &vorname,
                                                   const QDate &gebdatum)
{
    // Surname and birth date are both needed to tell a child; a blank first name is still looked
    // up.
    if (name.trimmed().isEmpty() || !gebdatum.isValid())
        return 0;
    const std::optional<QList<qint64>> found =
        keysByNames(QStringLiteral("ki"), QStringLiteral("%d\\kind k"), QStringLiteral("k.kindnr"),
                    {QStringLiteral("k.name"), QStringLiteral("k.vorname")}, {name, vorname},
                    QStringLiteral("k.aktiv = ? AND k.gebdatum = ?"), {Value(true), Value(gebdatum)});
    if (!found)
        return std::nullopt;
    if (found->isEmpty())
        return 0;
    // Several children are reported as -1 instead of taking the first, so that childOfRow can
    // refuse the row.
    return found->size() > 1 ? -1 : found->first();
}

QString xChildSheetImport::childField(const QString &prefix, ChildColumn name) const
{
    // The prefix and the name make the column: "GESCHWISTER_" and "NAME" give GESCHWISTER_NAME. A
    // combination that is not declared reads as empty.
    const std::optional<ChildColumn> c = ChildColumn::named(prefix + name.text());
    return c ? getField(c->text()) : QString();
}

qint64 xChildSheetImport::childOfRow(const QString &prefix, QString &why) const
{
    const QString name = childField(prefix, "NAME");
    const QString vorname = childField(prefix, "VORNAME");
    const QString born = childField(prefix, "GEBDATUM");
    const std::optional<ChildColumn> bornColumn = ChildColumn::named(prefix + QStringLiteral("GEBDATUM"));
    const QDate geb = bornColumn ? getDateField(bornColumn->text()) : QDate();
    // A date that is filled but unreadable gets a reason of its own. An empty one goes on to
    // findChild, which answers 0, and the row is refused as a child not found.
    if (!born.isEmpty() && !geb.isValid()) {
        why = QStringLiteral("%1GEBDATUM '%2' ist kein gültiges Datum").arg(prefix, born);
        return 0;
    }
    const std::optional<qint64> stored = findChild(name, vorname, geb);
    // Children not read are not told as a child missing.
    if (!stored) {
        why = QStringLiteral("Die gespeicherten Kinder konnten nicht gelesen werden");
        return 0;
    }
    const qint64 k = *stored;
    if (k == 0)
        why = QStringLiteral("Kind %1 wurde nicht gefunden").arg(importChildText(name, vorname, geb));
    else if (k < 0)
        why = QStringLiteral("Kind %1 ist mehrfach vorhanden").arg(importChildText(name, vorname, geb));
    // The -1 for several children becomes 0 here, so callers need to test for 0 only; why tells
    // the cases apart.
    return k > 0 ? k : 0;
}

bool xChildSheetImport::importFile(const QString &file)
{
    protocol.reset();
    if (!openCalcDocument(file, 1)) {
        protocol.lines << QStringLiteral("Die Datei '%1' kann nicht gelesen werden: %2").arg(file, error());
        return false;
    }
    // The result is not used, because the loop below checks every required column and can name
    // those missing.
    defineFields(1, arequired.value(0));
    QStringList missing;
    for (const QString &c : std::as_const(arequired))
        if (!getFieldIdx(c))
            missing << c;
    if (!missing.isEmpty()) {
        protocol.lines << QStringLiteral("Die ausgewählte Tabelle entspricht nicht dem erwarteten Format! Es "
                                         "fehlen die Spalten: ") +
                              missing.join(QStringLiteral(", "));
        closeDocument();
        return false;
    }
    protocol.tellAbsentColumns(lackedColumns());
    // The columns the rows must fill are the import's own (arequired); the facility is the base's.
    const ChildColumn facilityColumn("EINRICHTUNG");
    // Both are needed: the caller's function and the column. Otherwise the sheet is one block in
    // the active client.
    const bool byFacility = setMandantWithName && getFieldIdx(facilityColumn.text());
    const int last = lastRow();
    // Only the required columns decide: a row with other cells filled still counts as empty.
    // Without required columns every row would be passed over.
    const auto emptyRow = [&] {
        for (const QString &c : std::as_const(arequired))
            if (!getField(c).isEmpty())
                return false;
        return true;
    };
    const auto facilityOf = [&] { return byFacility ? getField(facilityColumn.text()) : QString(); };
    Prompter &p = prompter();
    p.statusOpen(ccaption, QString());
    ndatarow = 2;
    FacilityBlocks blocks;
    // Rows without any of the columns are passed over.
    blocks.more = [&] {
        // This check moves the cursor, so it has to run before facilityOf reads the row.
        while (ndatarow <= last && emptyRow())
            ++ndatarow;
        return ndatarow <= last;
    };
    blocks.facility = facilityOf;
    blocks.block = [&](const QString &facility) {
        // A facility without a client refuses its rows, and the next facility's follow.
        const bool known = !byFacility || setMandantWithName(facility);
        BatchRunSetup setup;
        setup.title = ccaption;
        setup.table = QStringLiteral("kind");
        ImportRows rows(protocol, setup);
        rows.progress = [&](int, int) {
            p.statusText(QStringLiteral("%1 Zeilen verarbeitet").arg(protocol.read));
            return true;
        };
        // For an unknown facility the run stays unstarted: its rows are refused with the reason
        // below, nothing goes into the client active before, and finish() returns at once.
        if (known)
            rows.start();
        // With "Nord" in rows 2 to 4, row 5 empty and "Süd" in row 6, more() steps over row 5, the
        // names differ, and the cursor waits on row 6 for the next block.
        for (; blocks.more() && facilityOf() == facility; ++ndatarow) {
            const QString why =
                known ? QString() : QStringLiteral("Einrichtung '%1' wurde nicht gefunden").arg(facility);
            rows.row(ndatarow, QString(), why, [&](RowUnit &unit, QString &reason, RowResult &result) {
                const Outcome outcome = importRow(unit, reason);
                // The shared protocol's "created" counts the rows that were already as they say.
                result = outcome == Outcome::Changed ? RowResult::Updated : RowResult::Created;
                return outcome != Outcome::Refused;
            });
            rows.next(ndatarow, last);
        }
        rows.finish();
    };
    runFacilityBlocks(*this, protocol, blocks);
    p.statusClose();
    closeDocument();
    // True means that the file was read; refused rows and failed commits show in the protocol
    // only.
    return true;
}

QString xChildSheetImport::protocolText() const
{
    // The shared protocol's "created" counts the rows that were already as they say.
    QStringList text{protocol.countsLine(), QStringLiteral("Kinder geändert: %1").arg(protocol.updated),
                     QStringLiteral("Bereits vorhanden: %1").arg(protocol.created)};
    return (text + protocol.lines).join(u'\n');
}

} // namespace kita
