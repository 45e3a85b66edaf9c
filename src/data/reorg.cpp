/*
 * Holds the list of tables a reorganisation run goes through, and the work done on one of them:
 * test, repair, pack, reindex and compact. Table texts pass through resolve, which yields a schema
 * and a bare name, and the SQL then runs on the session's SQLite connection. A repair fills a new
 * database file beside the live one, closes the session, swaps the files and reopens the session
 * before testing the table again. Salvage does the row-by-row part, reading through the session's
 * connection and writing through that of the copy. Error text and code stay in the object until a
 * later operation clears or replaces them.
 */
#include "data/reorg.h"

#include "data/catalogue.h"
#include "data/clientswap.h"
#include "data/session.h"
#include "data/sqliteconnection.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <limits>
#include <sqlite3.h>

namespace kita {

// The list is built on the first call and shared by later ones, so the returned reference stays
// valid and must not be treated as a private copy.
const QList<ReorgTable> &reorgTables()
{
    static const QList<ReorgTable> list = [] {
        struct Row
        {
            const char *table, *caption, *key, *counter;
            bool roster;
        };
        // An empty key makes pack leave the table alone, and an empty counter means there is none
        // to check: mitarb has the key adrnr but no counter. The doubled backslash is a single one
        // in the text, so resolve sees %s\sysman and picks the system schema.
        static const Row rows[] = {
            {"adressen", "Adressen", "adrnr", "ADRESSEN", false},
            {"anstell", "Anstellungen", "idnr", "ANSTELL", false},
            {"belegung", "Belegungen", "idnr", "BELEGUNG", false},
            {"erzber", "Erziehungsberechtigte", "idnr", "ERZBER", false},
            {"grultg", "Gruppenleitungen", "idnr", "GRULTG", false},
            {"gruki", "Gruppenzuordnungen", "gknr", "GRUKI", false},
            {"gruppe", "Gruppen", "grunr", "GRUPPE", false},
            {"kind", "Kinder", "kindnr", "KIND", false},
            {"mitarb", "Mitarbeiter", "adrnr", "", false},
            {"merkmal", "Merkmale", "", "", false},
            {"kategori", "Kategorien", "", "", false},
            {"termin", "Termine", "termid", "TERMIN", false},
            {"kijas", "Kinderjahresdaten", "idnr", "KIJAS", false},
            {"gemeinde", "Gemeinden", "gemnr", "GEMEINDE", false},
            {"jugamt", "Jugendämter", "janr", "JUGAMT", false},
            {"schule", "Schulen", "sunr", "SCHULE", false},
            {"archiv", "Archiv", "avnr", "ARCHIV", false},
            {"bartbetr", "Beitragsartenbeträge", "idnr", "BARTBETR", false},
            {"beitrart", "Beitragsarten", "bartnr", "BEITRART", false},
            {"beitrsma", "Beitragsschemen", "bsmanr", "BEITRSMA", false},
            {"kindbetr", "Kinderbeiträge", "idnr", "KINDBETR", false},
            {"bbeleg", "Beitragsbelege", "bgnr", "BBELEG", false},
            {"bpos", "Beitragspositionen", "bpnr", "BPOS", false},
            {"blauf", "Beitragsläufe", "blnr", "BLAUF", false},
            {"bvorlage", "Beitragsvorlagen", "idnr", "BVORLAGE", false},
            {"dta", "DTA", "dtanr", "DTA", false},
            {"zahlung", "Zahlungen", "zahlnr", "ZAHLUNG", false},
            {"szahlung", "Zahlungen", "sznr", "SZAHLUNG", false},
            {"smandat", "Mandate", "smnr", "SMANDAT", false},
            {"sepa", "SEPA", "sepanr", "SEPA", false},
            {"analyse", "Analysemodelle", "annr", "ANALYSE", false},
            {"angb", "Analysemodelle-Gebühren", "idnr", "ANGB", false},
            {"anki", "Analysemodelle-Kinder", "idnr", "ANKI", false},
            {"anpe", "Analysemodelle-Personal", "idnr", "ANPE", false},
            {"anjy", "Analysemodelle-Ergebniswerte", "idnr", "ANJY", false},
            {"portal", "Portalsätze", "ponr", "PORTAL", false},
            {"portalm", "Portalsnachrichten", "pmnr", "PORTALM", false},
            {"diensta", "Dienstarten", "idnr", "DIENSTA", true},
            {"dienstp", "Dienstpläne", "dpnr", "DIENSTP", true},
            {"dienstz", "Dienstzeiten", "dznr", "DIENSTZ", true},
            {"dienstwt", "Dienstwochentage", "dwtnr", "DIENSTWT", true},
            {"%s\\sysman", "Mandanten", "", "", false},
            {"%s\\sysmgm", "Gruppenzuordnungen", "", "", false},
            {"%s\\sysuse", "Benutzer", "", "", false},
        };
        QList<ReorgTable> out;
        for (const Row &r : rows)
            out.append({QString::fromUtf8(r.table), QString::fromUtf8(r.caption), QString::fromLatin1(r.key),
                        QString::fromLatin1(r.counter), r.roster});
        return out;
    }();
    return list;
}

namespace {

// Makes a name usable as an SQL identifier: a quote inside it is doubled, so a"b becomes "a""b".
QString quoted(const QString &name)
{
    QString n = name;
    n.replace(u'"', QStringLiteral("\"\""));
    return u'"' + n + u'"';
}

// SQLite keeps only the state of the latest call on a connection, so this must be read before
// another statement runs on the same one.
QString errorOf(sqlite3 *db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

// Runs SQL whose rows are of no interest. error must point to a string; it is written only on
// failure, so after a success it still holds whatever was there before.
bool run(sqlite3 *db, const QString &sql, QString *error)
{
    char *msg = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &msg) == SQLITE_OK)
        return true;
    *error = msg ? QString::fromUtf8(msg) : errorOf(db);
    // The message is allocated by SQLite and has to go back through its own free function, which
    // accepts null.
    sqlite3_free(msg);
    return false;
}

// A prepared statement that finalises itself.
class Stmt
{
public:
    Stmt(sqlite3 *db, const QString &sql)
    {
        // A failed prepare leaves a null statement, which callers detect through operator bool;
        // finalising null does nothing.
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &m_st, nullptr) != SQLITE_OK)
            m_st = nullptr;
    }
    ~Stmt() { sqlite3_finalize(m_st); }
    // A copy would finalise the same statement a second time.
    Stmt(const Stmt &) = delete;
    Stmt &operator=(const Stmt &) = delete;
    explicit operator bool() const { return m_st != nullptr; }
    sqlite3_stmt *get() const { return m_st; }

private:
    sqlite3_stmt *m_st = nullptr;
};

// Collects the first column of each row. Rows read before an error are still returned, so a caller
// that needs the complete list has to pass ok, which is true only when the statement ran to its
// end.
QStringList textColumn(sqlite3 *db, const QString &sql, bool *ok = nullptr)
{
    QStringList out;
    Stmt st(db, sql);
    int rc = SQLITE_ERROR;
    if (st) {
        while ((rc = sqlite3_step(st.get())) == SQLITE_ROW)
            out << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 0)));
    }
    if (ok)
        *ok = rc == SQLITE_DONE;
    return out;
}

// The columns of a table of the source, and whether one of them is its row id.
struct TableShape
{
    QStringList columns;
    bool rowidAlias = false;
    bool rowid = true;
};

// Finds out how the rows of a table can be addressed, which decides the statements Salvage
// prepares.
TableShape shapeOf(sqlite3 *db, const QString &schema, const QString &table)
{
    TableShape shape;
    Stmt info(db, QStringLiteral("PRAGMA %1.table_info(%2)").arg(quoted(schema), quoted(table)));
    int pkCount = 0;
    bool integerPk = false;
    while (info && sqlite3_step(info.get()) == SQLITE_ROW) {
        shape.columns << QString::fromUtf8(
            reinterpret_cast<const char *>(sqlite3_column_text(info.get(), 1)));
        // Column 5 of table_info is the position within the primary key, counted from 1, and 0 for
        // a column outside it.
        if (sqlite3_column_int(info.get(), 5) > 0) {
            ++pkCount;
            integerPk = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(info.get(), 2)))
                            .compare(QStringLiteral("INTEGER"), Qt::CaseInsensitive) == 0;
        }
    }
    // SQLite makes a column the row id only when it alone is the primary key and its type is
    // exactly INTEGER; INT does not count, nor does a key of two columns.
    shape.rowidAlias = pkCount == 1 && integerPk;
    // A WITHOUT ROWID table has no such column, so preparing the statement fails. The probe is
    // never stepped and therefore reads no rows.
    Stmt probe(db, QStringLiteral("SELECT rowid FROM %1.%2 LIMIT 0").arg(quoted(schema), quoted(table)));
    shape.rowid = bool(probe);
    return shape;
}

// Copies the readable rows of a table whose pages cannot all be read. A scan in
// row-id order stops at the first page it cannot read; the rows behind it are
// reached by a scan from the other end, and the rows between the two by looking
// each row id up, so that every row on a sound page is found.
class Salvage
{
public:
    // Reads through reader (a connection outside any transaction: a page that
    // cannot be read ends the writer's transaction), writes through writer.
    Salvage(sqlite3 *reader, sqlite3 *writer, const QString &table, const TableShape &shape) : m_db(writer)
    {
        sqlite3 *db = reader;
        QStringList cols;
        for (const QString &c : shape.columns)
            cols << quoted(c);
        const QString from = QStringLiteral("main.") + quoted(table);
        const QString list = cols.join(QStringLiteral(", "));
        m_withRowid = shape.rowid;
        // The constant 0 takes the place of the row id, so the table's own columns start at result
        // column 1 in both forms. Without row ids there is no range to narrow, hence no second
        // scan and no lookup.
        if (!m_withRowid) {
            m_scanUp = std::make_unique<Stmt>(db, QStringLiteral("SELECT 0, %1 FROM %2").arg(list, from));
        } else {
            // Both bounds are exclusive; scan, gap and copy all pass the ids just outside the
            // range they want.
            const QString base =
                QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid > ?1 AND rowid < ?2 ").arg(list, from);
            m_scanUp = std::make_unique<Stmt>(db, base + QStringLiteral("ORDER BY rowid"));
            m_scanDown = std::make_unique<Stmt>(db, base + QStringLiteral("ORDER BY rowid DESC"));
            m_one = std::make_unique<Stmt>(
                db, QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid = ?1").arg(list, from));
        }
        // An alias column carries the row id itself.
        const bool ownRowid = m_withRowid && !shape.rowidAlias;
        QStringList marks;
        for (int i = 0; i < shape.columns.size() + (ownRowid ? 1 : 0); ++i)
            marks << QStringLiteral("?");
        // OR IGNORE lets a row that was already copied, or that breaks a unique constraint, be
        // skipped instead of ending the copy.
        m_insert = std::make_unique<Stmt>(
            writer, QStringLiteral("INSERT OR IGNORE INTO main.%1 (%2%3) VALUES (%4)")
                        .arg(quoted(table), ownRowid ? QStringLiteral("rowid, ") : QString(), list,
                             marks.join(QStringLiteral(", "))));
        m_firstValue = ownRowid ? 0 : 1;
        // The last two statements exist only for tables with row ids; the order of the conditions
        // keeps the null pointers from being dereferenced.
        m_ok = *m_scanUp && *m_insert && (!m_withRowid || (*m_scanDown && *m_one));
    }

    // False when the statements cannot be made or a row cannot be written.
    bool copy()
    {
        if (!m_ok)
            return false;
        if (!m_withRowid) {
            // The result of the scan is dropped on purpose: stopping at an unreadable page still
            // counts as a copy, while a failed write shows in m_ok.
            scan(*m_scanUp, 0, 0);
            return m_ok;
        }
        constexpr qint64 lo = std::numeric_limits<qint64>::min(), hi = std::numeric_limits<qint64>::max();
        qint64 last = lo;
        if (scan(*m_scanUp, lo, hi, &last))
            return m_ok;
        // The downward scan is bounded by the last id already read, so it does not repeat rows. If
        // the first scan ended after id 40 and this one after id 71, gap is left with 41 to 70.
        qint64 first = hi;
        if (!scan(*m_scanDown, last, hi, &first))
            gap(last, first);
        return m_ok;
    }
    qint64 kept() const { return m_kept; }

private:
    static constexpr quint64 kLookups = 1u << 16;

    // The rows strictly between lo and hi that neither scan reached. Row ids are
    // given from 1 upwards, so the positive ones are looked up first.
    void gap(qint64 lo, qint64 hi)
    {
        // The distance is taken unsigned because the full range from lowest to highest id
        // overflows a signed number. A distance of 1 means no id lies between the two.
        if (!m_ok || hi <= lo || quint64(hi) - quint64(lo) <= 1)
            return;
        // Splits a range across zero: gap(-5, 10) becomes gap(0, 10) for ids 1 to 9, then gap(-5,
        // 1) for -4 to 0. Neither part meets this condition again.
        if (lo < 0 && hi > 1) {
            gap(0, hi);
            gap(lo, 1);
            return;
        }
        // Ids below 1 are not given by the program: only scanned, never looked up.
        if (hi > 1 && quint64(hi) - quint64(lo) - 1 <= kLookups - m_looked) {
            // The budget of 65536 lookups is shared by all gaps of the table. A gap is looked up
            // only if it fits in what is left, so the subtraction in the condition cannot wrap.
            for (qint64 id = lo + 1; id < hi && m_ok; ++id)
                lookUp(id);
            return;
        }
        // Too wide to look up each id: the two halves are scanned from their ends.
        if (++m_splits > (hi > 1 ? 4096 : 256))
            return;
        // For lo 0 and hi 65538 there are 65537 ids, one too many to look up; mid is 32769 and the
        // halves cover 1 to 32769 and 32770 to 65537. The split limit above also guarantees an
        // end: with the lookups used up, the range between 1 and 3 would yield itself as its first
        // half again and again.
        const qint64 mid = qint64(quint64(lo) + (quint64(hi) - quint64(lo)) / 2);
        for (const auto &[a, b] : {std::pair{lo, mid + 1}, std::pair{mid, hi}}) {
            qint64 last = a, first = b;
            // The upward scan comes first because it moves last, which then bounds the downward
            // one. Only when both stop early is there a smaller gap left to work on.
            if (scan(*m_scanUp, a, b, &last) || scan(*m_scanDown, last, b, &first))
                continue;
            gap(last, first);
        }
    }

    // An id that does not exist and one on an unreadable page look the same here: no row comes
    // back and the search goes on with the next id.
    void lookUp(qint64 id)
    {
        ++m_looked;
        sqlite3_stmt *st = m_one->get();
        sqlite3_reset(st);
        sqlite3_bind_int64(st, 1, id);
        if (sqlite3_step(st) == SQLITE_ROW)
            write(st);
    }

    // Reads rows from the scan into the copy; true when it ran to its end. last
    // is the row id of the last row read.
    bool scan(Stmt &scan, qint64 lo, qint64 hi, qint64 *last = nullptr)
    {
        sqlite3_stmt *st = scan.get();
        // A statement that has been stepped must be reset before it accepts new bindings.
        sqlite3_reset(st);
        if (m_withRowid) {
            sqlite3_bind_int64(st, 1, lo);
            sqlite3_bind_int64(st, 2, hi);
        }
        // Set by the first step. If m_ok is already false the loop never steps, and the return
        // below does not look at rc either.
        int rc;
        while (m_ok && (rc = sqlite3_step(st)) == SQLITE_ROW) {
            write(st);
            if (last)
                *last = sqlite3_column_int64(st, 0);
        }
        return m_ok && rc == SQLITE_DONE;
    }

    // Passes one result row to the insert with its storage types unchanged. A failed insert clears
    // m_ok, which stops the running scan and everything after it.
    void write(sqlite3_stmt *row)
    {
        sqlite3_stmt *ins = m_insert->get();
        sqlite3_reset(ins);
        const int n = sqlite3_column_count(row);
        // With two table columns and a separate row id, result columns 0 to 2 go to parameters 1
        // to 3; with an alias column, 1 and 2 go to parameters 1 and 2. Each parameter is bound
        // anew for each row, so nothing remains from the row before.
        for (int i = m_firstValue; i < n; ++i)
            sqlite3_bind_value(ins, i - m_firstValue + 1, sqlite3_column_value(row, i));
        if (sqlite3_step(ins) != SQLITE_DONE)
            m_ok = false;
        else if (sqlite3_changes(m_db) > 0)
            ++m_kept;
    }

    // The writing connection, needed for its change count: an ignored insert changes 0 rows and is
    // not counted as kept.
    sqlite3 *m_db;
    std::unique_ptr<Stmt> m_scanUp, m_scanDown, m_one, m_insert;
    bool m_withRowid = true;
    int m_firstValue = 0;
    bool m_ok = false;
    qint64 m_kept = 0;
    quint64 m_looked = 0;
    int m_splits = 0;
};

} // namespace

// Reduces a table text to its last path part, without extension and in lower case: Kind.dbf gives
// kind in main, %s\sysman gives sysman in the system schema. On false, neither output is touched.
bool TableRepair::resolve(const QString &table, QString *schema, QString *name) const
{
    QString t = table.trimmed();
    t.replace(u'\\', u'/');
    const bool system = t.startsWith(QStringLiteral("%s/"), Qt::CaseInsensitive);
    t = t.section(u'/', -1).section(u'.', 0, 0).toLower();
    if (!Catalogue::isIdentifier(t))
        return false;
    *schema = system ? QString::fromLatin1(Session::kSystemSchema) : QStringLiteral("main");
    *name = t;
    return true;
}

// Runs one statement on the session's database. The error and code are not cleared here, so each
// public method does that first.
bool TableRepair::exec(const QString &sql)
{
    if (!m_session.isOpen()) {
        m_error = QStringLiteral("Datenbank nicht geöffnet!");
        return false;
    }
    if (run(m_session.sqlite().handle(), sql, &m_error))
        return true;
    m_code = sqlite3_extended_errcode(m_session.sqlite().handle());
    return false;
}

int TableRepair::test(const QString &table)
{
    m_findings.clear();
    m_error.clear();
    QString schema, name;
    if (!m_session.isOpen() || !resolve(table, &schema, &name) ||
        !m_session.connection().tableExists(name, schema))
        return -1;
    bool ok = false;
    const QStringList result =
        textColumn(m_session.sqlite().handle(),
                   QStringLiteral("PRAGMA %1.integrity_check(%2)").arg(quoted(schema), quoted(name)), &ok);
    // A sound table gives exactly one row, ok. Anything else, including a check that broke off,
    // counts as damaged, with the rows read so far and the error text as findings.
    if (ok && result == QStringList{QStringLiteral("ok")})
        return 0;
    m_findings = result;
    if (!ok)
        m_findings << errorOf(m_session.sqlite().handle());
    return 1;
}

int TableRepair::repair(const QString &table)
{
    m_kept = 0;
    m_alsoDamaged.clear();
    m_error.clear();
    m_code = 0;
    QString schema, name;
    if (!m_session.isOpen() || !resolve(table, &schema, &name))
        return -1;
    // Only main is copied by rebuild, so a table of the system schema is turned away before any
    // file is touched.
    if (schema != u"main") {
        m_error = QStringLiteral("Die Tabelle liegt im Systemverzeichnis und wird mit den anderen Mandanten "
                                 "geteilt.");
        return 1;
    }
    if (!rebuild(name))
        return 1;
    // Runs on the reopened session, so it judges the new file. It also clears any error text left
    // by a table that had to be salvaged along the way.
    return test(table);
}

bool TableRepair::rebuild(const QString &name)
{
    // Both paths are needed to reopen the session, so they are taken while it is still open.
    const QString client = m_session.clientFolder(), system = m_session.systemFolder();
    const QString folder = clientswap::copyFolder(client);
    const QString dbName = QString::fromLatin1(Session::kDatabaseFile);
    const QString live = client + u'/' + dbName;
    // Clears what an interrupted run may have left, so that the tables are created in an empty
    // database.
    QDir(folder).removeRecursively();
    if (!QDir().mkpath(folder)) {
        m_error = QStringLiteral("Das Verzeichnis '%1' kann nicht angelegt werden.")
                      .arg(QDir::toNativeSeparators(folder));
        return false;
    }
    // The block ends the life of the copy's connection before its folder is removed or its file
    // takes the place of the live one.
    bool filled = false;
    {
        // The program's own connection, for the functions and collations its
        // indexes use.
        SqliteConnection fresh;
        if (!fresh.open(folder + u'/' + dbName)) {
            m_error = fresh.lastError();
            return false;
        }
        sqlite3 *db = fresh.handle();
        sqlite3 *reader = m_session.sqlite().handle();
        // Table by table, each in a transaction of its own: a page of the source
        // that cannot be read ends the transaction that reads it. The mark comes
        // last: only a marked copy is complete.
        auto inTransaction = [&](const std::function<bool()> &work) {
            if (!run(db, QStringLiteral("BEGIN IMMEDIATE"), &m_error))
                return false;
            if (work() && run(db, QStringLiteral("COMMIT"), &m_error))
                return true;
            // The rollback gets a string of its own: it may fail because the transaction has
            // already ended, and that must not overwrite the error that caused it.
            QString ignored;
            run(db, QStringLiteral("ROLLBACK"), &ignored);
            return false;
        };
        auto fill = [&] {
            // Unsynced while filling: the commit of the mark, synced, writes all of it
            // through before the copy counts as complete.
            if (!run(db, QStringLiteral("PRAGMA main.synchronous = OFF"), &m_error) ||
                !run(db,
                     QStringLiteral("ATTACH DATABASE '%1' AS src")
                         .arg(QString(live).replace(u'\'', QStringLiteral("''"))),
                     &m_error))
                return false;
            bool ok = false;
            // The escaped underscore restricts the exclusion to SQLite's internal names. Those
            // tables cannot be created by a statement of one's own; sqlite_sequence appears by
            // itself with the first AUTOINCREMENT table.
            const QStringList tables = textColumn(
                db,
                QStringLiteral("SELECT name FROM src.sqlite_master WHERE type = 'table' AND sql IS NOT NULL "
                               "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid"),
                &ok);
            if (!ok)
                return m_error = errorOf(db), false;
            for (const QString &t : tables) {
                // SQLite stores the creation text without a schema name, so running it on this
                // connection creates the table in main, not in src.
                const QStringList sql = textColumn(
                    db,
                    QStringLiteral("SELECT sql FROM src.sqlite_master WHERE type = 'table' AND name = '%1'")
                        .arg(QString(t).replace(u'\'', QStringLiteral("''"))));
                if (sql.size() != 1 || !run(db, sql.first(), &m_error))
                    return false;
                // A sound table goes over in one statement; the damaged one, and one
                // that cannot be read to its end, row by row.
                const bool damaged = t.compare(name, Qt::CaseInsensitive) == 0;
                // If this fails, the transaction has been rolled back and the same table is tried
                // again below through Salvage, so one unreadable page does not end the repair.
                if (!damaged && inTransaction([&] {
                        return run(db,
                                   QStringLiteral("INSERT INTO main.%1 SELECT * FROM src.%1").arg(quoted(t)),
                                   &m_error);
                    }))
                    continue;
                qint64 kept = 0;
                if (!inTransaction([&] {
                        Salvage salvage(reader, db, t, shapeOf(reader, QStringLiteral("main"), t));
                        if (!run(db, QStringLiteral("DELETE FROM main.%1").arg(quoted(t)), &m_error))
                            return false;
                        if (!salvage.copy())
                            return m_error = errorOf(db), false;
                        kept = salvage.kept();
                        return true;
                    }))
                    return false;
                if (damaged)
                    m_kept = kept;
                else
                    m_alsoDamaged << t;
            }
            // Row-id counters, then the indexes, triggers and views over the rows.
            const bool sequence =
                !textColumn(
                     db, QStringLiteral("SELECT name FROM src.sqlite_master WHERE name = 'sqlite_sequence'"))
                     .isEmpty();
            return inTransaction([&] {
                       // Filling the tables has already written counters, so they are replaced,
                       // not added to. With a stored counter of 120 and a highest row of 100, the
                       // next id stays 121 instead of falling back to 101.
                       if (sequence &&
                           (!run(db, QStringLiteral("DELETE FROM main.sqlite_sequence"), &m_error) ||
                            !run(db,
                                 QStringLiteral(
                                     "INSERT INTO main.sqlite_sequence SELECT * FROM src.sqlite_sequence"),
                                 &m_error)))
                           return false;
                       // Triggers are created only now, so they did not fire for the copied rows.
                       // Indexes behind UNIQUE or PRIMARY KEY have no SQL text and came with their
                       // tables.
                       for (const QString &sql : textColumn(
                                db, QStringLiteral(
                                        "SELECT sql FROM src.sqlite_master WHERE type IN ('index', "
                                        "'trigger', 'view') AND sql IS NOT NULL ORDER BY type = 'index' "
                                        "DESC, rowid"))) {
                           if (!run(db, sql, &m_error))
                               return false;
                       }
                       return true;
                   }) &&
                   run(db, QStringLiteral("PRAGMA main.synchronous = FULL"), &m_error) &&
                   run(db, QStringLiteral("PRAGMA main.user_version = %1").arg(clientswap::kMark), &m_error);
        };
        filled = fill();
        // The code has to be fetched here, while the copy's connection still exists.
        if (!filled)
            m_code = sqlite3_extended_errcode(db);
    }
    if (!filled) {
        QDir(folder).removeRecursively();
        return false;
    }
    // From here on the handle taken from the session above is no longer valid. The session is
    // reopened even when the swap fails, so the caller gets a usable one back; an error in
    // reopening takes precedence over that of the swap.
    m_session.closeForReplace();
    QString error;
    const bool replaced = clientswap::complete(client, &error);
    if (!m_session.openExisting(client, system)) {
        m_error = m_session.lastError();
        return false;
    }
    if (!replaced) {
        m_error = error;
        return false;
    }
    return true;
}

bool TableRepair::pack(const QString &table, const QString &keyColumn)
{
    m_error.clear();
    m_code = 0;
    QString schema, name;
    if (!resolve(table, &schema, &name))
        return false;
    const QString key = keyColumn.trimmed().toLower();
    // Tested before the identifier check, which would otherwise turn a table without a key into a
    // failure.
    if (key.isEmpty())
        return true;
    if (!Catalogue::isIdentifier(key))
        return false;
    // A missing key counts as 0 too: of rows with the keys 0, NULL and 7, only the last stays.
    return exec(QStringLiteral("DELETE FROM %1.%2 WHERE coalesce(%3, 0) = 0")
                    .arg(quoted(schema), quoted(name), quoted(key)));
}

// Naming the table rebuilds all of its indexes; the rows themselves are not changed.
bool TableRepair::reindex(const QString &table)
{
    m_error.clear();
    m_code = 0;
    QString schema, name;
    if (!resolve(table, &schema, &name))
        return false;
    return exec(QStringLiteral("REINDEX %1.%2").arg(quoted(schema), quoted(name)));
}

// Covers the client's database only, not the system schema. SQLite refuses VACUUM inside an open
// transaction, so the caller must not have one running.
bool TableRepair::compact()
{
    m_error.clear();
    m_code = 0;
    return exec(QStringLiteral("VACUUM main"));
}

} // namespace kita
