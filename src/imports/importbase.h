#pragma once

#include "data/connection.h"
#include "imports/importrecord.h"
#include "io/batchrun.h"
#include "io/importcolumns.h"
#include "io/importcounts.h"
#include "io/importxls.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace kita {

// What an import run did: rows read, records created and updated, rows refused with
// the row and the reason, and further notes naming a row. Who it counts is given when it
// is made: there is no default, so that no import of staff reports children.
struct ImportProtocol
{
    explicit ImportProtocol(ImportNoun noun) : what(std::move(noun)) {}

    int read = 0;
    int created = 0;
    int updated = 0;
    int unchanged = 0; // rows whose records were already as they say
    int refused = 0;
    bool cancelled = false;
    bool lost = false; // a commit of the run failed
    QStringList lines;
    ImportNoun what; // who is counted
    // "12 Kinder importiert" ("ein Kind importiert"), the counts of rows read, taken
    // (created, updated or already so) and refused in the words of every import, the
    // created and updated ones, then the lines. A file refused before its first row is
    // headed "Es konnten keine Kinder importiert werden!" above the lines that say why.
    QString text() const;
    // The rows read, taken (created, updated or already so) and refused in the words of
    // every import: "4 Kinder gelesen, 3 übernommen, 1 abgewiesen".
    QString countsLine() const
    {
        return importCountsLine(what, read, created + updated + unchanged, refused);
    }
    // Empty again for a new run, counting the same.
    void reset() { *this = ImportProtocol(what); }
    // The columns the sheet lacks that a row may leave empty (they read as empty), told among
    // the lines: a few by name there; more (a facility's sheet of a part of the template) by
    // their count there and by name at the end, below what the rows say.
    void tellAbsentColumns(const QStringList &columns);
    QString absentAtEnd; // the names of many absent columns, the protocol's last line

    // The counts before a run's rows, so that a commit that fails can take back what they
    // counted: only what was committed counts as imported.
    struct Mark
    {
        int created = 0;
        int updated = 0;
    };
    Mark mark() const { return {created, updated}; }
    // The run's commit failed: what it counted since the mark was not imported and counts as
    // refused; the protocol says why (line, else "Die Daten konnten nicht gespeichert werden"
    // and the error).
    void notCommitted(const Mark &from, const QString &error, const QString &line = QString());
};

// The message that closes a run: its counts (countsLine()); after a commit that failed
// also that nothing of it was taken.
void showImportCounts(const ImportProtocol &protocol);

// "Zeile 12 (Muster, Max) abgewiesen: why"; without who "Zeile 12 abgewiesen: why". An empty
// reason says that the record was not saved.
QString refusedRowLine(int row, const QString &who, const QString &why);

// What a row's writes did.
enum class RowResult { Created, Updated, Unchanged };

// How a row finds the record an earlier run made of it: made only by the names (compared by
// their keys, importNameKey, so that a list in capitals finds what was typed) or by an id the
// file states, so that an import that makes records has said how it finds them again and a
// second run of its file makes nothing twice.
class ImportKey
{
public:
    // The rows of from (a data id's table, its key field key) whose fields hold the names by
    // their keys; where and params narrow them by other fields (a birth date).
    static ImportKey byNames(const QString &dataId, const QString &from, const QString &key,
                             const QStringList &fields, const QStringList &names,
                             const QString &where = QString(), const Params &params = {});
    // The row whose id field holds the id the file states; none for an empty id or 0.
    static ImportKey byId(const QString &dataId, const QString &from, const QString &key,
                          const QString &idField, const Value &id);
    // The first record's key; 0 when there is none, nullopt, not yet told, when the records
    // cannot be read (a record made then might be one the store has).
    std::optional<qint64> find() const;

private:
    ImportKey() = default;
    QString m_dataId, m_from, m_key, m_where;
    QStringList m_fields, m_names;
    Params m_params;
    bool m_byNames = false;
};

// The record a row writes: the one its key finds, read (result Updated), else a new one
// (result Created). False, with why, when the stored records cannot be looked through, or the
// record cannot be read or made.
template <class Record>
bool recordOfRow(Record &record, const ImportKey &key, RowResult &result, QString &why)
{
    const std::optional<qint64> found = key.find();
    if (!found) {
        why = QStringLiteral("Die gespeicherten Datensätze konnten nicht gelesen werden");
        return false;
    }
    if (*found > 0 ? !record.read(Value(*found)) : !record.new_()) {
        why = record.geterror();
        return false;
    }
    result = *found > 0 ? RowResult::Updated : RowResult::Created;
    return true;
}

// A stored child or address (a guardian, a payer, a member of staff) an import writes again:
// its names (surname, first name, full name) keep the stored spelling where the row's differs
// only in case or folding and adds no letter (keptSpelling, util/namekey.h), so that a list in
// capitals does not take the letters the program was given ("YILMAZ" for "Yılmaz").
void keepStoredSpelling(xbo &record);

// The unit of a run that one row is written in. Only the row runner makes one, and hands it
// to the row's body: a function that writes a row's records takes it, so that it cannot be
// called from a loop of the import's own beside the units, where a kill or a failed commit
// would leave half of what the loop wrote. The imports hold their records as ImportedBo
// (imports/importrecord.h), which has no store of its own, store them and run their statements
// through it (write, remove, execute), so that what reaches the database has a unit of the run
// in hand: beside the units there is none to write with.
class RowUnit
{
public:
    RowUnit(const RowUnit &) = delete;
    RowUnit &operator=(const RowUnit &) = delete;
    // The run the unit stands in (its connection takes the row's writes).
    BatchRun &run() const { return m_run; }

    // The record's own write (its class's, with its hooks), in this unit. A child's or an
    // address's name the import found it by keeps its stored spelling (keepStoredSpelling).
    bool write(ImportedBo &record) const
    {
        keepStoredSpelling(record.m_bo);
        return record.m_bo.write();
    }
    bool write(ImportedBo &record, const Value &key) const
    {
        keepStoredSpelling(record.m_bo);
        return record.m_bo.write(key);
    }
    // The record's own write with its names as the import set them: for a file that is the
    // master of the names of the records it finds by their number (SAP's business partners),
    // where a difference in case is a change.
    bool writeAsGiven(ImportedBo &record) const { return record.m_bo.write(); }
    // The record's own delete, in this unit.
    bool remove(ImportedBo &record, const Value &key = Value()) const { return record.m_bo.delete_(key); }
    // A statement of the import's own on the connection, in this unit.
    bool execute(Connection &c, const QString &sql, const Params &params = {}) const;
    bool execute(Statement &statement) const;

private:
    friend class ImportRows;
    friend bool runUnit(BatchRun &run, const std::function<bool(RowUnit &unit)> &body);
    friend bool wholeRunUnit(BatchRun &run, const std::function<bool(RowUnit &unit)> &body);
    explicit RowUnit(BatchRun &run) : m_run(run) {}
    BatchRun &m_run;
};

// One unit of a run that does not go through the row runner (a record of a run over another
// program's tables, a run's one pass over its records): body writes in run.unit() and is
// handed the unit, so that the run's writers take it as the rows' writers do. False when the
// run is not open or body refused.
bool runUnit(BatchRun &run, const std::function<bool(RowUnit &unit)> &body);
// A run that writes in one pass (a set that stands or falls whole): the started run is its
// one unit, handed to body, and the run's commit or rollback ends it. What body returns;
// false without body when the run is not open.
bool wholeRunUnit(BatchRun &run, const std::function<bool(RowUnit &unit)> &body);

// The rows of one run of an import in the batch-run frame: each row is read, checked and
// written in a unit of its own, so that a refused row undoes only itself; every row is
// counted once in the protocol (created, updated or refused with its line), the progress is
// asked between rows, and the commit at the end takes back the counts of what it could not
// keep.
class ImportRows
{
public:
    ImportRows(ImportProtocol &protocol, BatchRunSetup setup);

    // Called after each row with the row and the last row; false cancels the run before
    // the next row.
    std::function<bool(int row, int lastRow)> progress;
    // Where the refusal lines go; without it into the protocol's lines.
    std::function<void(const QString &line)> tell;
    // The protocol's line when the commit fails; without it the protocol's own.
    std::function<QString(const QString &error)> notSaved;

    // Starts the run; when it cannot, every row is refused with the reason (error()).
    bool start();
    bool started() const { return m_started; }
    const QString &error() const { return m_run.error(); }
    BatchRun &run() { return m_run; }

    // One row read: when the row's check left why empty, body writes the row in a unit of
    // its own (it may set why and returns false to refuse); the row is counted by what
    // body returned. A refused row is counted with its line naming who; undo, when given,
    // takes back what the row had remembered for the rows after it. False when refused.
    using Body = std::function<bool(QString &why, RowResult &result)>;
    bool row(int nr, const QString &who, QString why, const Body &body,
             const std::function<void()> &undo = nullptr);
    // The same with the row's unit handed to body, for the writers that take it.
    using UnitBody = std::function<bool(RowUnit &unit, QString &why, RowResult &result)>;
    bool row(int nr, const QString &who, QString why, const UnitBody &body,
             const std::function<void()> &undo = nullptr);
    // A row that is refused without being written.
    void refuse(int nr, const QString &who, const QString &why);
    // After the row nr: false when the progress cancels (the protocol says so).
    bool next(int nr, int lastRow);

    // One row of a sheet as the loop below runs it: how the refusal line names it, the
    // row's check before it is written (empty: none failed), the body that writes it, what
    // a refused row takes back of what it had remembered for the rows after it, and what
    // is done after the row either way (written true when it was kept).
    struct SheetRow
    {
        QString who;
        QString check;
        Body body;
        // The body of a row whose writers take its unit; when set it is run instead of body.
        UnitBody unitBody;
        std::function<void()> undo;
        std::function<void(bool written)> done;
    };
    // The loop over the sheet's rows from its ndatarow on, while more() holds (the sheet
    // has a row there) and, with facility, the row names the facility of the first (a
    // block stops at the next facility's first row): each row is made by rowOf(), run as
    // row() and followed by next(). ndatarow is left on the first row after the loop, also
    // when the progress cancelled on the row before. The number of rows run.
    int sheetRows(xImportXLS &sheet, const std::function<bool()> &more,
                  const std::function<QString()> &facility, const std::function<SheetRow()> &rowOf);
    // Commits what the rows wrote; false, with the rows' counts taken back and the reason in
    // the protocol, when that fails. A run that did not start has nothing to commit.
    bool finish(const QString &summary = QString());

private:
    ImportProtocol &m_protocol;
    BatchRun m_run;
    ImportProtocol::Mark m_mark;
    bool m_started = false;
};

// The blocks of a sheet whose facility column spreads the rows over the clients: from the
// current row on, while more() and the row names a facility, the facility's client is made
// active and block() reads that facility's rows (leaving ndatarow on the next block's
// first row). A facility without a client ends the import with the line notFound (%1 the
// row, %2 the facility), unless unknown passes over its rows (at least the current one).
// False when the run ended there.
struct FacilityBlocks
{
    std::function<bool()> more;
    std::function<QString()> facility;
    std::function<bool(const QString &name)> activate;
    std::function<void(const QString &facility)> block;
    std::function<void(const QString &facility)> unknown;
    QString notFound = QStringLiteral("Zeile %1: Einrichtung '%2' ist keinem Mandanten zugeordnet, "
                                      "der Import endet hier.");
};
bool runFacilityBlocks(xImportXLS &sheet, ImportProtocol &protocol, const FacilityBlocks &blocks);

// A sheet import as the runner runs it: the rows from the sheet's ndatarow on, one run of
// setup over them all, or with activate one run per block of rows naming one facility,
// in that facility's client. A new import gives its columns' check and one function per
// row (row()); the loop, the facility's stop, the progress and the cancel are the runner's.
struct SheetImport
{
    BatchRunSetup setup;
    // The sheet has a row at ndatarow (its name column is filled).
    std::function<bool()> more;
    // The facility the row at ndatarow names; the rows of one facility are a block. Without
    // it the sheet is one block.
    std::function<QString()> facility;
    // Makes the facility's client the active one before its block (FacilityBlocks); a
    // facility without a client ends the import with the line notFound. Without it every
    // block goes into the active client.
    std::function<bool(const QString &name)> activate;
    QString notFound = FacilityBlocks().notFound;
    // Inside a block's run, before its rows: false, with why, passes the block's rows over
    // with the line "Zeile <n>: <why>" and undoes what the run wrote.
    std::function<bool(QString &why)> begin;
    // The row at ndatarow.
    std::function<ImportRows::SheetRow()> row;
    // Called after each row with the row and the last row; false cancels the run.
    std::function<bool(int row, int lastRow)> progress;
};
// A run that cannot start says so in the line "Zeile <n>: <error>" and refuses its rows
// with the reason. False when the import ended at a facility without a client or was
// cancelled.
bool importSheet(xImportXLS &sheet, ImportProtocol &protocol, const SheetImport &import);

// A sheet import's file, with the steps around its rows that every import of one sheet takes:
// the protocol emptied, the file's first sheet opened, its heading read from row 1 by the key
// column, the declared columns the heading lacks told (they read as empty), the rows from row 2
// given to importSheet, the file closed. A file that cannot be read, or whose heading lacks the
// key column, is told in the protocol and imports nothing: false then.
template <class Sheet>
bool importSheetFile(Sheet &sheet, ImportProtocol &protocol, const QString &file, typename Sheet::Column key,
                     const SheetImport &import)
{
    protocol.reset();
    if (!sheet.openCalcDocument(file, 1)) {
        protocol.lines
            << QStringLiteral("Die Datei '%1' kann nicht gelesen werden: %2").arg(file, sheet.error());
        return false;
    }
    if (!sheet.defineFields(1, key)) {
        protocol.lines << QStringLiteral("Die ausgewählte Datei entspricht nicht dem erwarteten Format!");
        sheet.closeDocument();
        return false;
    }
    if (const QString missing = sheet.missingColumnsLine(); !missing.isEmpty())
        protocol.lines << missing;
    sheet.ndatarow = 2;
    importSheet(sheet, protocol, import);
    sheet.closeDocument();
    return true;
}

// A spreadsheet import whose field names come from a field table: a file that names, per
// field, the heading of its column (the long questions of a web form), and whose files
// come from the source folder of an import procedure and go into its dated destination.
class xImportExtXLS : public xImportXLS
{
public:
    QString cimpverfahren;
    QString cimpdestpath;
    int ndone = 0;
    QString clogfile;

    void initFieldArray(int nMax) { m_max = nMax; }
    // Reads the field table: one "FIELD=Heading" a line; blank lines and lines beginning
    // with "#" are passed over. Only names and texts are read, nothing in it is run. False
    // when the file cannot be read, a line is not of that form, a field is named twice or
    // there are more fields than initFieldArray allows.
    bool defineFieldsTable(const QString &file);
    // Reads the header row; every field of the table whose heading is there reads that
    // column. True when the heading keyHeader is there.
    bool defineFields(int row, const QString &keyHeader);
    // Source and destination of the system ini section "Import" + cimpverfahren; the
    // destination gets today's subfolder. Shows the message itself when a folder is wrong.
    bool initImportVerzeichnisse();
    const QList<QPair<QString, QString>> &fieldTable() const { return m_table; }

private:
    int m_max = 200;
    QList<QPair<QString, QString>> m_table;
};

// The columns the base of the sheets naming children reads itself: the facility and a child's
// names and birth date, also under the prefix GESCHWISTER_ of its sibling.
inline constexpr const char *kChildSheetColumns[] = {
    "EINRICHTUNG",         "NAME", "VORNAME", "GEBDATUM", "GESCHWISTER_NAME", "GESCHWISTER_VORNAME",
    "GESCHWISTER_GEBDATUM"};

// A workbook of rows that each name children already in the program by surname, first
// name and birth date: the header row (row 1) must hold the columns of the import, each
// row is written in a transaction of its own, and the protocol counts what was read,
// changed, already so and refused (with the row and the reason).
class xChildSheetImport : public xImportXLS
{
public:
    ImportProtocol protocol{ImportNoun::kinder()};
    QString ccaption;
    // The columns the header row must hold.
    QStringList arequired;
    // Makes the client of that facility name the active one; the rows of a workbook with
    // the column EINRICHTUNG go to the client their facility names (nullptr: every row
    // into the active client, the column not read).
    std::function<bool(const QString &name)> setMandantWithName;

    // Reads the file; false, with the reason in the protocol, when it cannot be read or
    // lacks a column.
    bool importFile(const QString &file);
    // The counts (rows read, children changed, already so, rows refused) and the lines.
    QString protocolText() const;

    // The active child of the active client with that surname, first name and birth date
    // (names compared by importNameKey); 0 when none, -1 when several, nullopt, not yet told,
    // when the children cannot be read.
    static std::optional<qint64> findChild(const QString &name, const QString &vorname,
                                           const QDate &gebdatum);

protected:
    // One row, written in its unit; Changed, Unchanged or Refused (why says why).
    enum class Outcome { Changed, Unchanged, Refused };
    virtual Outcome importRow(RowUnit &unit, QString &why) = 0;
    // The columns the import reads besides the required ones that the sheet lacks (they read
    // as empty).
    virtual QStringList lackedColumns() const { return {}; }
    // The child of the row's columns prefix + NAME, VORNAME, GEBDATUM; 0 with why.
    qint64 childOfRow(const QString &prefix, QString &why) const;

private:
    using ChildColumn = ImportColumns<kChildSheetColumns>;
    // A column of the base's own by its prefix and name; empty when it declares none.
    QString childField(const QString &prefix, ChildColumn name) const;
};

// "Muster, Max (geb. 01.02.2020)": a child as the protocols name it.
QString importChildText(const QString &name, const QString &vorname, const QDate &geb);

} // namespace kita
