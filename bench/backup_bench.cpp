// Backup and restore of a client of 2,000 children with their bookings and
// vouchers: the backup against a plain zip of the same XML files through libzip,
// the restore against parsing the same XML files with QXmlStreamReader and
// inserting their records through the SQLite C API into plain tables of a
// separate database file with SQLite's defaults, in one transaction.
#include "admin/backup.h"
#include "admin/restore.h"
#include "benchtimes.h"
#include "data/clientschema.h"
#include "data/session.h"
#include "data/systables.h"
#include "io/zip.h"
#include "util/appcontext.h"
#include "util/money.h"
#include "util/scriptedprompter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <sqlite3.h>
#include <vector>
#include <zip.h>

namespace kita {
namespace {

// BACKUP_BENCH_CHILDREN gives a smaller client for a profiler run.
const int kChildren = qEnvironmentVariableIsSet("BACKUP_BENCH_CHILDREN")
                          ? qMax(1, qEnvironmentVariableIntValue("BACKUP_BENCH_CHILDREN"))
                          : 2000;
// With 2,000 children these factors give 4,000 bookings, 24,000 vouchers and 48,000 voucher
// positions, so the positions make up the bulk of the rows.
constexpr int kBookings = 2;  // per child
constexpr int kVouchers = 12; // per child, a year of monthly vouchers
constexpr int kPositions = 2; // per voucher

// The client being backed up, with the context it needs. The folder is declared first and so
// destroyed last, after the session whose database lies in it.
struct Env
{
    QTemporaryDir dir;
    SimpleContext ctx;
    ScriptedPrompter prompter;
    Session session;
    QString dest;

    QString sys() const { return dir.path() + QStringLiteral("/system"); }
    QString client() const { return dir.path() + QStringLiteral("/data/K01"); }

    // Context and prompter are installed before the database is made and the session made current,
    // and the data is filled in last, when the tables exist. The client number 1 set here returns
    // in the sysman record, in the mnr of the filled rows and in the rows chosen for the restore.
    Env()
    {
        setAppContext(&ctx);
        setPrompter(&prompter);
        prompter.allowMessages();
        ctx.setNow(QDateTime(QDate(2025, 12, 24), QTime(10, 0)));
        ctx.setClient(QStringLiteral("K01"), 1);
        // BM_Backup collects the XML files from temp/xml below this folder, so the two paths have
        // to change together.
        ctx.setFolder(u'u', dir.path() + QStringLiteral("/user"));
        dest = dir.path() + QStringLiteral("/ziel");
        QDir().mkpath(dest);
        data_create_db(client());
        session.open(client(), sys());
        session.makeCurrent();
        Connection &c = session.connection();
        createSystemTables(c);
        c.exec(
            QStringLiteral("CREATE TABLE IF NOT EXISTS sys.sysman (mannr INTEGER PRIMARY KEY, id CHAR(10), "
                           "einrichtng CHAR(80), parentnr INTEGER DEFAULT 0)"));
        c.exec(
            QStringLiteral("INSERT INTO sys.sysman (mannr, id, einrichtng) VALUES (1, 'K01', 'Kita Bank')"));
        fill(c);
    }

    // Fills the tables in one transaction with six statements prepared once and reset for each
    // row. Running single inserts without the transaction would commit each row on its own and
    // make the setup far slower.
    void fill(Connection &c)
    {
        Transaction t(c, Connection::TransactionMode::Immediate);
        auto kind =
            c.prepare(QStringLiteral("INSERT INTO kind (kindnr, name, vorname, gebdatum, aufndat, aktiv, "
                                     "abholer, mnr) VALUES (?, ?, ?, ?, ?, ?, ?, 1)"));
        auto adr =
            c.prepare(QStringLiteral("INSERT INTO adressen (adrnr, name, vorname, strasse, wohnort, iban, "
                                     "bemerkung, mnr) VALUES (?, ?, ?, ?, ?, ?, ?, 1)"));
        auto erz = c.prepare(
            QStringLiteral("INSERT INTO erzber (idnr, adrnr, kindnr, erzber, mnr) VALUES (?, ?, ?, 1, 1)"));
        auto bel = c.prepare(QStringLiteral("INSERT INTO belegung (idnr, kindnr, mnr) VALUES (?, ?, 1)"));
        auto bg =
            c.prepare(QStringLiteral("INSERT INTO bbeleg (bgnr, kindnr, btyp, mnr) VALUES (?, ?, 'M', 1)"));
        auto bp =
            c.prepare(QStringLiteral("INSERT INTO bpos (bpnr, parentnr, text, menge, ebetrag, faellig, mnr) "
                                     "VALUES (?, ?, ?, ?, ?, ?, 1)"));
        // Running keys across all children. bg_ also serves as the parentnr of the positions, so a
        // voucher's positions must be written before the next voucher raises it.
        qint64 bel_ = 0, bg_ = 0, bp_ = 0;
        for (int k = 1; k <= kChildren; ++k) {
            kind->reset(true);
            // The texts carry umlauts, a line break and, in the address remark, an ampersand and
            // angle brackets, which XML has to encode or escape; both sides therefore pay for that
            // work. Even-numbered children get a true aktiv.
            kind->bindAll({k, QStringLiteral("Müller %1").arg(k), QStringLiteral("Jörg"),
                           QDate(2020, 1, 1).addDays(k), QDate(2023, 9, 1), k % 2 == 0,
                           QStringLiteral("Oma Käthe\r\nOpa Fritz")});
            kind->exec();
            adr->reset(true);
            adr->bindAll({k, QStringLiteral("Müller %1").arg(k), QStringLiteral("Anna"),
                          QStringLiteral("Hauptstraße 1"), QStringLiteral("München"),
                          QStringLiteral("DE02120300000000202051"),
                          QStringLiteral("Bemerkung & Notiz <%1>").arg(k)});
            adr->exec();
            erz->reset(true);
            // Link, address and child share the number k, so each child has exactly one guardian
            // record.
            erz->bindAll({k, k, k});
            erz->exec();
            for (int b = 0; b < kBookings; ++b) {
                bel->reset(true);
                bel->bindAll({++bel_, k});
                bel->exec();
            }
            for (int v = 0; v < kVouchers; ++v) {
                bg->reset(true);
                bg->bindAll({++bg_, k});
                bg->exec();
                for (int p = 0; p < kPositions; ++p) {
                    bp->reset(true);
                    // The amounts use all four decimal places: 1234567 units are 123.4567, and the
                    // second position has 123.4568. The due dates run from 1 September 2024 for v
                    // = 0 to 1 August 2025 for v = 11, while the text counts the months from 1 to
                    // 12.
                    bp->bindAll({++bp_, bg_, QStringLiteral("Elternbeitrag Monat %1").arg(v + 1), 1.0,
                                 Money::fromUnits(1234567 + p), QDate(2024, 9, 1).addMonths(v)});
                    bp->exec();
                }
            }
        }
        t.commit();
    }
};

Env &env()
{
    static Env e;
    return e;
}

// Refers to the shared map and copies nothing, so what record() stores is what main reads. The map
// is a static inside a function and thus exists before this reference is bound.
std::map<std::string, double> &g_seconds = bench::bestSeconds();
using bench::printRatio;
using bench::record;
using bench::since;
// The path of the latest backup, set by BM_Backup and read by BM_Restore, which does not start a
// restore while it is empty.
QString g_set;
// The XML files of the set, kept beside it for the plain zip and the C-API side.
QString g_xml;

// Besides timing the backup, this supplies the input of the other three benchmarks: the archive
// path in g_set and, after the loop, the copied XML files in g_xml.
void BM_Backup(benchmark::State &state)
{
    Env &e = env();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        xbackup b;
        if (!b.backupactivemandant(e.dest, true))
            state.SkipWithError("backup failed");
        record("backup", since(t0));
        g_set = e.dest + u'/' + b.cbackupfilename;
    }
    const QString from = e.dir.path() + QStringLiteral("/user/temp/xml/");
    g_xml = e.dir.path() + QStringLiteral("/xmlset/");
    // QFile::copy does not overwrite, and a file left from an earlier call would be taken for part
    // of the set, so the folder is emptied first.
    QDir(g_xml).removeRecursively();
    QDir().mkpath(g_xml);
    for (const QString &f : QDir(from).entryList({QStringLiteral("*.xml")}, QDir::Files))
        QFile::copy(from + f, g_xml + f);
}

// Gives bare file names sorted by name; callers put g_xml in front to open them and use the name
// itself as archive entry or table name.
QStringList xmlFiles()
{
    return QDir(g_xml).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
}

// The XML files the backup wrote, zipped by libzip alone at the backup's level.
void BM_PlainZipOfTheXmlFiles(benchmark::State &state)
{
    Env &e = env();
    const QByteArray archive = QFile::encodeName(e.dir.path() + QStringLiteral("/plain.zip"));
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        int err = 0;
        // Truncating makes each round start with an empty archive. Otherwise the second round
        // would meet entries of the same names, which zip_file_add refuses without its overwrite
        // flag.
        zip_t *za = zip_open(archive.constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        bool ok = za != nullptr;
        for (const QString &f : xmlFiles()) {
            if (!ok)
                break;
            // Start 0 and length -1 mean the whole file. libzip reads the source when the archive
            // is closed, so these calls merely queue the work.
            zip_source_t *src = zip_source_file(za, QFile::encodeName(g_xml + f).constData(), 0, -1);
            const zip_int64_t i = src ? zip_file_add(za, f.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) : -1;
            if (i < 0) {
                // Once added, a source belongs to the archive; it is released here just because
                // the add did not take it over.
                zip_source_free(src);
                ok = false;
            } else {
                ok = zip_set_file_compression(za, zip_uint64_t(i), ZIP_CM_DEFLATE, xzip::kCompressionLevel) ==
                     0;
            }
        }
        // Reading, compressing and writing happen in zip_close, so it has to lie inside the
        // measured span. It stands before ok in the condition so that an opened archive is closed
        // even after a failed add.
        ok = za && zip_close(za) == 0 && ok;
        if (!ok)
            state.SkipWithError("zip failed");
        record("zip", since(t0));
    }
}

// One file of the set: its table's columns from its first record, its records'
// element texts bound by column.
struct RawTable
{
    QString file;
    QString record; // the record element
    QStringList columns;
    std::vector<char> numeric;     // 'I' whole, 'R' decimal, 'T' text
    QHash<QString, int> byElement; // column of an element name as the file spells it
    // Prepared once per file and finalised at the end of the benchmark. The struct has no
    // destructor, so copying it into the vector merely copies the pointer and does not release the
    // statement twice.
    sqlite3_stmt *insert = nullptr;
};

// The set's XML parsed by QXmlStreamReader and inserted through the C API.
void BM_ParseAndInsertThroughTheCApi(benchmark::State &state)
{
    // Works in two phases: the tables and their insert statements are derived from the XML files
    // and the client's schema before the clock runs, then each round empties the tables and times
    // parsing plus inserting.
    Env &e = env();
    sqlite3 *db = nullptr;
    const QString dbFile = e.dir.path() + QStringLiteral("/raw.db");
    // A database left from an earlier call would already hold the tables, and CREATE TABLE would
    // fail on them.
    QFile::remove(dbFile);
    sqlite3_open(QFile::encodeName(dbFile).constData(), &db);
    // The plain tables, with the columns and affinities of the client's own.
    std::vector<RawTable> tables;
    Connection &c = e.session.connection();
    for (const QString &f : xmlFiles()) {
        QFile in(g_xml + f);
        if (!in.open(QIODevice::ReadOnly))
            continue;
        QXmlStreamReader x(&in);
        RawTable t;
        t.file = f;
        int depth = 0;
        // The root element has depth 1, a record 2 and its fields 3. The first condition raises
        // depth for each start element and the second merely reads it, so nothing is counted
        // twice. The loop stops at the first field name found, or at the end of a record that has
        // none.
        while (!x.atEnd() && t.columns.isEmpty()) {
            const auto tok = x.readNext();
            if (tok == QXmlStreamReader::StartElement && ++depth == 2)
                t.record = x.name().toString();
            else if (tok == QXmlStreamReader::StartElement && depth == 3)
                t.columns << x.name().toString().toLower();
            if (tok == QXmlStreamReader::EndElement && depth-- == 2)
                break;
        }
        // The elements of the first record: a table of a few records may leave
        // some out; the client's table gives the rest.
        const QString table = f.chopped(4);
        // Names are compared in lower case, so a column already taken from the file, or present in
        // both schemas, is not created twice.
        for (const ColumnInfo &ci :
             c.tableColumns(table, QStringLiteral("main")) + c.tableColumns(table, QStringLiteral("sys")))
            if (!t.columns.contains(ci.name.toLower()))
                t.columns << ci.name.toLower();
        if (t.columns.isEmpty())
            continue;
        // The types come from the client's own table, and from the system database when the client
        // has no table of that name.
        QList<ColumnInfo> cols = c.tableColumns(table, QStringLiteral("main"));
        if (cols.isEmpty())
            cols = c.tableColumns(table, QStringLiteral("sys"));
        QByteArray create = "CREATE TABLE \"" + table.toUtf8() + "\" (";
        QByteArray insert = "INSERT INTO \"" + table.toUtf8() + "\" VALUES (";
        for (int i = 0; i < t.columns.size(); ++i) {
            char kind = 'T';
            for (const ColumnInfo &ci : cols)
                if (ci.name.compare(t.columns.at(i), Qt::CaseInsensitive) == 0)
                    kind = ci.type == u'I' || ci.type == u'L'   ? 'I'
                           : ci.type == u'N' || ci.type == u'Y' ? 'R'
                                                                : 'T';
            t.numeric.push_back(kind);
            // The key is in capitals while the timed loop looks names up unchanged, so an element
            // spelled otherwise finds no column and is not bound.
            t.byElement.insert(t.columns.at(i).toUpper(), i);
            // Two columns, kindnr whole and name text, give "kindnr" INTEGER, "name" TEXT here and
            // ?, ? in the insert; the closing brackets are added when the statements are used. The
            // position i is thus the same in table, placeholders, numeric and byElement.
            create += (i ? ", \"" : "\"") + t.columns.at(i).toUtf8() + "\" " +
                      (kind == 'I'   ? "INTEGER"
                       : kind == 'R' ? "REAL"
                                     : "TEXT");
            insert += i ? ", ?" : "?";
        }
        sqlite3_exec(db, (create + ")").constData(), nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db, (insert + ")").constData(), -1, &t.insert, nullptr);
        tables.push_back(t);
    }
    for (auto _ : state) {
        state.PauseTiming();
        // Each round inserts into empty tables, as otherwise they would grow from round to round.
        // The deletes run before t0 is taken and with the library's clock paused, so neither
        // measurement contains them.
        for (const RawTable &t : tables)
            sqlite3_exec(db, ("DELETE FROM \"" + t.file.chopped(4).toUtf8() + "\"").constData(), nullptr,
                         nullptr, nullptr);
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        // One transaction around all files; without it SQLite would commit after each record and
        // the file syncs would outweigh the parsing.
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        qint64 rows = 0;
        for (RawTable &t : tables) {
            QFile in(g_xml + t.file);
            if (!in.open(QIODevice::ReadOnly))
                continue;
            QXmlStreamReader x(&in);
            int depth = 0, column = -1, place = 0;
            // The elements come in the same order in every record: their columns by place.
            std::vector<std::pair<QString, int>> seen;
            while (!x.atEnd()) {
                switch (x.readNext()) {
                case QXmlStreamReader::StartElement:
                    ++depth;
                    if (depth == 2) {
                        // sqlite3_reset keeps the bound values. Without clearing them, a field
                        // missing from this record would be stored with the value of the record
                        // before.
                        sqlite3_reset(t.insert);
                        sqlite3_clear_bindings(t.insert);
                        place = 0;
                    } else if (depth == 3) {
                        const QStringView name = x.name();
                        // While the order holds, a comparison replaces the hash lookup and the
                        // string made for it. If a record leaves out a field, the names from that
                        // place on differ, are looked up again and overwrite their entries. place
                        // never passes the size of seen, because an unknown place is appended.
                        if (size_t(place) < seen.size() && seen[size_t(place)].first == name) {
                            column = seen[size_t(place)].second;
                        } else {
                            column = t.byElement.value(name.toString(), -1);
                            if (size_t(place) < seen.size())
                                seen[size_t(place)] = {name.toString(), column};
                            else
                                seen.emplace_back(name.toString(), column);
                        }
                        ++place;
                        // readElementText also consumes the field's end element, so the EndElement
                        // case never sees it and depth has to be lowered here; otherwise it would
                        // grow with each field and the record's end would be missed.
                        const QString text = x.readElementText();
                        --depth;
                        // Leaves the switch, not the loop: an element without a column is skipped
                        // after its text has been read and its place counted.
                        if (column < 0)
                            break;
                        const char kind = t.numeric[size_t(column)];
                        if (kind == 'I') {
                            // Text that is no whole number, the empty one included, becomes 0.
                            sqlite3_bind_int64(t.insert, column + 1, text.toLongLong());
                        } else if (kind == 'R') {
                            sqlite3_bind_double(t.insert, column + 1,
                                                text.contains(u',')
                                                    ? QString(text).replace(u',', u'.').trimmed().toDouble()
                                                    : text.trimmed().toDouble());
                        } else {
                            const QByteArray u = text.toUtf8();
                            // SQLite must take its own copy, because u is gone at the end of this
                            // block, well before the record's end runs the insert.
                            sqlite3_bind_text(t.insert, column + 1, u.constData(), int(u.size()),
                                              SQLITE_TRANSIENT);
                        }
                    }
                    break;
                case QXmlStreamReader::EndElement:
                    // The test uses the depth before lowering it, so 2 is the end of a record and
                    // 1 the end of the root, which inserts nothing.
                    if (depth-- == 2) {
                        sqlite3_step(t.insert);
                        ++rows;
                    }
                    break;
                default:
                    break;
                }
            }
            // A parse error also makes atEnd() true, so the loop's end alone does not show whether
            // the file was read to its end.
            if (x.hasError())
                state.SkipWithError("XML not read");
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        record("raw", since(t0));
        // There is one kind record per child, so a whole set holds at least this many records.
        if (rows < kChildren)
            state.SkipWithError("records missing");
    }
    // sqlite3_close refuses to close a connection that still has unfinalised statements.
    for (RawTable &t : tables)
        sqlite3_finalize(t.insert);
    sqlite3_close(db);
}

// Restores the archive named by g_set into the same client, with the dialogs answered by script.
void BM_Restore(benchmark::State &state)
{
    Env &e = env();
    for (auto _ : state) {
        // Scripted anew in each round, ahead of the restore that asks for it.
        e.prompter.expectConfirm(QStringLiteral("Datenrücksicherung"), true);
        xrestore r;
        // Takes the place of the selection dialog: marks each backup found as chosen, directs it
        // to client number 1 and returns how many were chosen.
        r.selectbackups = [](xrestore &x) {
            for (BackupRow &row : x.abackups) {
                row.chosen = true;
                row.mannr = 1;
            }
            return int(x.abackups.size());
        };
        const auto t0 = std::chrono::steady_clock::now();
        if (g_set.isEmpty() || !r.restore(g_set))
            state.SkipWithError("restore failed");
        record("restore", since(t0));
    }
}

// Benchmarks run in the order they are registered. The backup has to come first, since the others
// need its archive or its XML files.
BENCHMARK(BM_Backup)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PlainZipOfTheXmlFiles)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Restore)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ParseAndInsertThroughTheCApi)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
} // namespace kita

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const auto &m = kita::g_seconds;
    // A side that was not run reads as 0.0, which below leaves out the ratio that would divide by
    // it.
    auto get = [&m](const char *k) { return m.count(k) ? m.at(k) : 0.0; };
    std::printf("best of the runs: backup %.3f s, plain zip of the same XML files %.3f s, restore %.3f s, "
                "the same XML parsed and inserted through the SQLite C API %.3f s\n",
                get("backup"), get("zip"), get("restore"), get("raw"));
    if (get("zip") > 0)
        std::printf("backup / plain zip: %.2f (aim <= 1.5)\n", get("backup") / get("zip"));
    if (get("raw") > 0)
        std::printf("restore / parse and insert through the C API: %.2f (aim <= 1.3)\n",
                    get("restore") / get("raw"));
    return 0;
}
