// A SEPA run of 2,000 direct debits (the due rows and their mandates read, the pain
// file written, rows, mandates, run record and change log updated) against the same
// work done directly: the rows read, the same pain document written and synced, and
// the same updates, key draws and log rows made through the SQLite C API on plain
// tables in a separate database file with SQLite's defaults, in one transaction; and
// against QXmlStreamWriter writing the same file from the rows read before, synced.
#include "benchtimes.h"
#include "data/bankkit.h"
#include "data/catalogue.h"
#include "data/clientschema.h"
#include "data/session.h"
#include "data/systables.h"
#include "sepa/xsepa.h"
#include "users/usertables.h"
#include "util/appcontext.h"
#include "util/money.h"
#include "util/scriptedprompter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamWriter>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <sqlite3.h>
#include <unistd.h>
#include <vector>

namespace kita {
namespace {

// SEPA_BENCH_DEBITS gives a smaller run for a profiler.
const int kDebits = qEnvironmentVariableIsSet("SEPA_BENCH_DEBITS")
                        ? qMax(1, qEnvironmentVariableIntValue("SEPA_BENCH_DEBITS"))
                        : 2000;
// The direct code repeats this day, and the collection day 2025-12-12, as literals in its SQL and
// in the pain document, so all of them must change together.
const QDate kToday(2025, 12, 10);
const QString kBic = QStringLiteral("BYLADEM1001");

// A German IBAN of bank code 12030000 with valid check digits.
QString iban(int account)
{
    // Account 100001 becomes 12030000 0000100001; with 131400 appended the remainder by 97 is 31,
    // and 98 - 31 gives the check digits 67.
    const QString bban = QStringLiteral("12030000") + QString::number(account).rightJustified(10, u'0');
    // DE = 13 14, check digits 00 for the computation.
    const QString digits = bban + QStringLiteral("131400");
    // Taken digit by digit, because the 24 digits do not fit a 64-bit number; the value before
    // each remainder is at most 96 * 10 + 9 = 969.
    int rest = 0;
    for (const QChar c : digits)
        rest = (rest * 10 + c.digitValue()) % 97;
    // The remainder lies between 0 and 96, so the check digits lie between 02 and 98 and need the
    // leading zero below 10.
    return QStringLiteral("DE") + QString::number(98 - rest).rightJustified(2, u'0') + bban;
}

// Most mandates recurrent, some first, a few one-off and last.
QString artOf(int i)
{
    // Of every 20 numbers 14 give W, 4 give E, one gives 1 and one gives L: 1400, 400, 100 and 100
    // of the 2,000 debits.
    const int k = i % 20;
    return k < 14    ? QStringLiteral("W")
           : k < 18  ? QStringLiteral("E")
           : k == 18 ? QStringLiteral("1")
                     : QStringLiteral("L");
}

// One client with its system tables, filled once and shared by the three benchmarks; each calls
// reset() before it reads the rows.
struct Env
{
    // Declared first and so destroyed last, after the session that has its files open in here.
    QTemporaryDir dir;
    SimpleContext ctx;
    ScriptedPrompter prompter;
    Session session;
    QString out;

    QString sys() const { return dir.path() + QStringLiteral("/system"); }
    QString client() const { return dir.path() + QStringLiteral("/client"); }
    Connection &db() { return session.connection(); }

    Env()
    {
        setAppContext(&ctx);
        setPrompter(&prompter);
        prompter.allowMessages();
        // A fixed moment; the direct code writes the same 09:30 into its timestamps, its message
        // id and the creation time of its file.
        ctx.setNow(QDateTime(kToday, QTime(9, 30)));
        ctx.setClient(QStringLiteral("K1"), 1);
        out = dir.path() + QStringLiteral("/out");
        QDir().mkpath(out);
        QDir().mkpath(sys());
        data_create_db(client());
        session.open(client(), sys());
        session.makeCurrent();
        Connection &c = db();
        createSystemTables(c);
        registerSystemTables();
        registerUserTables();
        createUserTables(c);
        Catalogue::createTable(c, *Catalogue::instance().table(QStringLiteral("sysblz")),
                               QStringLiteral("sys"));
        // The bank of the creditor and the bank of all the debtors; the second has the bank code
        // that iban() builds in and the BIC in kBic.
        c.exec(QStringLiteral(
            "INSERT INTO sys.sysblz (blz, name, bez, plz, ort, bic, pz) VALUES "
            "('37040044', 'Commerzbank Köln', 'Commerzbank', '50447', 'Köln', 'COBADEFFXXX', '13'),"
            "('12030000', 'DKB', 'DKB', '10117', 'Berlin', 'BYLADEM1001', '09')"));
        bindBankKit();
        c.exec(QStringLiteral("INSERT INTO sys.sysman (mannr, id, name, einrichtng, namedta, sepaglid, "
                              "smandfrmt, einrnummer) VALUES (1, 'K1', 'Kita Sonnenschein', "
                              "'Kita Sonnenschein', 'Kita Sonnenschein', 'DE98ZZZ09999999999', "
                              "'DIDI-[KINDID5]-[MANDATNR]', '4711')"));
        // Account number 1 is the one the run is set to and the one readDebits() binds. The IBAN
        // and BIC stand again in BM_SepaRun and in the direct code.
        c.exec(QStringLiteral("INSERT INTO sys.sysmba (banknr, mannr, lfdnr, name, blz, bic, iban) "
                              "VALUES (1, 1, 1, 'Commerzbank', '37040044', 'COBADEFFXXX', "
                              "'DE89370400440532013000')"));
        fill(c);
    }
    ~Env()
    {
        // The bank kit is unbound while the session is still open, and the global pointers are
        // cleared last, before the members they point to are destroyed.
        unbindBankKit();
        session.close();
        setPrompter(nullptr);
        setAppContext(nullptr);
    }

    // Person, mandate and debit number i belong together, so one number serves as key and as link
    // in all three tables. The copies made at the end are what reset() goes back to.
    void fill(Connection &c)
    {
        Transaction t(c, Connection::TransactionMode::Immediate);
        auto adr =
            c.prepare(QStringLiteral("INSERT INTO adressen (adrnr, name, vorname, fname, iban, bic, mnr) "
                                     "VALUES (?, ?, '', ?, ?, ?, 1)"));
        auto man = c.prepare(QStringLiteral(
            "INSERT INTO smandat (smnr, kindnr, adrnr, gueltigab, gueltig, letztels, referenz, bic, iban, "
            "art, "
            "mandnr, prevsmnr, anldat, anluser, mnr) VALUES (?, 0, ?, ?, 1, ?, ?, ?, ?, ?, 1, 0, ?, 1, 1)"));
        auto pay = c.prepare(QStringLiteral("INSERT INTO szahlung (sznr, name, bankname, bic, iban, betrag, "
                                            "verwzw, banknr, faellig, zahlart, "
                                            "sepanr, status, smnr, e2eid, laufid, anldat, anluser, mnr) "
                                            "VALUES (?, ?, '', ?, ?, ?, ?, 1, ?, 'L', "
                                            "0, 0, ?, ?, '0000012512', ?, 1, 1)"));
        const QDateTime made(QDate(2025, 11, 20), QTime(8, 0));
        for (int i = 1; i <= kDebits; ++i) {
            // The names run against the keys: debit 1 is Müller-2000 and debit 2000 is Müller-1.
            // Rows read by key are therefore not yet in the order of names that the file needs.
            const QString name = QStringLiteral("Müller-%1 Jörg").arg(kDebits + 1 - i);
            const QString account = iban(100000 + i);
            // A statement that has run must be reset before it can take new values; preparing it
            // once saves parsing the SQL for each row.
            adr->reset(true);
            adr->bindAll({i, name, name, account, kBic});
            adr->exec();
            const QString art = artOf(i);
            man->reset(true);
            // A first mandate (E) has not been collected yet and gets no last date; the others
            // were last used on 12 November.
            man->bindAll({i, i, QDate(2025, 9, 1), art == u"E" ? Value(QDate()) : Value(QDate(2025, 11, 12)),
                          QStringLiteral("DIDI-%1-1").arg(i, 5, 10, QLatin1Char('0')), kBic, account, art,
                          made});
            man->exec();
            pay->reset(true);
            // The amounts differ from row to row, from 123.46 for debit 1 to 143.45 for debit
            // 2000, so a row lost or taken twice shows in the sum. Due on 1 December, all of them
            // are due on kToday.
            pay->bindAll({i, name, kBic, account, Money::fromCents(12345 + i),
                          QStringLiteral("Beitrag 12-2025 Kind %1").arg(i), QDate(2025, 12, 1), i,
                          QStringLiteral("K%1 12-2025").arg(i), made});
            pay->exec();
        }
        t.commit();
        // The rows above brought their own keys, so the counters have to continue after them, at
        // 2001 for 2,000 debits; otherwise the first key drawn would be one already in use.
        for (const char *name : {"SMANDAT", "SZAHLUNG", "ADRESSEN"})
            c.exec(QStringLiteral("INSERT INTO ids (tablename, nextid, returnids) VALUES (?, ?, '')"),
                   {QString::fromLatin1(name), kDebits + 1});
        // What each run starts from.
        c.exec(QStringLiteral("CREATE TABLE main.bench_smandat AS SELECT * FROM main.smandat"));
        // CREATE TABLE AS takes over columns and rows but no key or index, which is enough for a
        // copy that is read back whole.
        c.exec(QStringLiteral("CREATE TABLE main.bench_szahlung AS SELECT * FROM main.szahlung"));
    }

    // A run changes mandates and debits and adds a run record, log rows and a file. All of that is
    // undone here, so each run finds the same due rows; without it the second run would find none
    // with status 0.
    void reset()
    {
        Connection &c = db();
        Transaction t(c, Connection::TransactionMode::Immediate);
        // Emptied and refilled rather than updated. SELECT * fits because the copy was made from
        // this same table and has its columns in the same order.
        c.exec(QStringLiteral("DELETE FROM main.smandat"));
        c.exec(QStringLiteral("INSERT INTO main.smandat SELECT * FROM main.bench_smandat"));
        c.exec(QStringLiteral("DELETE FROM main.szahlung"));
        c.exec(QStringLiteral("INSERT INTO main.szahlung SELECT * FROM main.bench_szahlung"));
        c.exec(QStringLiteral("DELETE FROM main.sepa"));
        c.exec(QStringLiteral("DELETE FROM sys.chlog"));
        t.commit();
        // The files of the run before are removed with their folder, which is then made again for
        // the next run.
        QDir(out).removeRecursively();
        QDir().mkpath(out);
    }
};

// Built at the first benchmark that asks for it, so its filling falls before that benchmark's loop
// and outside the measured times.
Env &env()
{
    static Env e;
    return e;
}

// The best times by name, which main reads at the end under "run", "raw" and "writer".
std::map<std::string, double> &g_seconds = bench::bestSeconds();
using bench::printRatio;
using bench::record;
using bench::since;
int g_written = 0;

void BM_SepaRun(benchmark::State &state)
{
    Env &e = env();
    for (auto _ : state) {
        // Restoring the rows is kept out of both clocks: the benchmark's own is paused, and t0 is
        // taken afterwards.
        state.PauseTiming();
        e.reset();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        // A new object for each run, made inside the timed part, so nothing read by the run before
        // can shorten this one.
        xsepa s;
        s.cpainversion = QStringLiteral("3.7");
        s.nbanknr = 1;
        s.cbankname = QStringLiteral("COMMERZBANK");
        s.cbankiban = QStringLiteral("DE89370400440532013000");
        s.cbankbic = QStringLiteral("COBADEFFXXX");
        s.cauftraggeber = QStringLiteral("KITA SONNENSCHEIN");
        // Together with bank 1 and the due date this selects all the rows that fill() made. The
        // direct query binds the same three values.
        s.czahlart = QStringLiteral("L");
        s.dfaellig = kToday;
        s.csepapath = e.out;
        s.leinzeldateien = false;
        if (!s.getfaelligezahlungen())
            state.SkipWithError("no due rows");
        s.dosepa();
        record("run", since(t0));
        g_written = s.nsepaanzahl;
        // A run that left out debits would have had less work, so it is marked as failed.
        if (s.nsepaanzahl != kDebits)
            state.SkipWithError("the run did not write every debit");
    }
}

// ---- the same work directly ----

struct Raw
{
    sqlite3 *db = nullptr;
    QString file;

    // Errors are not passed on; rows that did not arrive show in the row counts the benchmarks
    // check.
    void exec(const char *sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
    // The caller owns the statement and must finalize it before this object is destroyed.
    sqlite3_stmt *prepare(const char *sql)
    {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        return st;
    }
    // SQLITE_TRANSIENT makes SQLite copy the bytes. Callers pass temporaries such as art.toUtf8(),
    // which are gone before the statement is stepped.
    static void text(sqlite3_stmt *st, int i, const QByteArray &v)
    {
        sqlite3_bind_text(st, i, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    }

    explicit Raw(const QString &path) : file(path)
    {
        // The tables are created without IF NOT EXISTS, so a file left by an earlier call in the
        // same directory has to go first.
        QFile::remove(path);
        sqlite3_open(QFile::encodeName(path).constData(), &db);
    }
    // sqlite3_close refuses while statements are still open, so each of them must be finalized by
    // then.
    ~Raw() { sqlite3_close(db); }

    // Plain tables of the project's columns, the key an INTEGER PRIMARY KEY, and the
    // rows of szahlung and smandat copied once.
    void copyFrom(Connection &c)
    {
        exec("BEGIN");
        // Only the debits and mandates bring rows along; the run records and the log start empty
        // and are filled by the run itself.
        const struct
        {
            const char *table, *schema, *key;
            bool rows;
        } tables[] = {{"szahlung", "main", "sznr", true},
                      {"smandat", "main", "smnr", true},
                      {"sepa", "main", "sepanr", false},
                      {"chlog", "sys", "idnr", false}};
        for (const auto &t : tables) {
            const QList<ColumnInfo> cols =
                c.tableColumns(QString::fromLatin1(t.table), QString::fromLatin1(t.schema));
            QByteArray create = QByteArray("CREATE TABLE ") + t.table + " (";
            for (int i = 0; i < cols.size(); ++i) {
                const ColumnInfo &ci = cols.at(i);
                const QByteArray name = ci.name.toLower().toUtf8();
                create += (i ? ", \"" : "\"") + name + "\" " +
                          (name == t.key                        ? "INTEGER PRIMARY KEY"
                           : ci.type == u'I' || ci.type == u'L' ? "INTEGER"
                           : ci.type == u'N' || ci.type == u'Y' ? "REAL"
                                                                : "TEXT");
            }
            exec((create + ")").constData());
            if (!t.rows)
                continue;
            // WHERE 0 takes over the columns without any row; the rows go into this copy, and the
            // table itself stays empty until reset().
            exec((QByteArray("CREATE TABLE bench_") + t.table + " AS SELECT * FROM " + t.table + " WHERE 0")
                     .constData());
            QueryResult r;
            // The values are bound by position, so this query has to give the columns in the order
            // in which tableColumns() listed them.
            c.query(QStringLiteral("SELECT * FROM main.") + QString::fromLatin1(t.table), {}, r);
            QByteArray sql = QByteArray("INSERT INTO bench_") + t.table + " VALUES (";
            for (int i = 0; i < cols.size(); ++i)
                sql += i ? ", ?" : "?";
            sql += ")";
            sqlite3_stmt *st = prepare(sql.constData());
            for (const auto &row : r.rows) {
                sqlite3_reset(st);
                for (int i = 0; i < row.size(); ++i) {
                    const Value &v = row.at(i);
                    // Null comes first, and whole numbers come before isNumeric() so that keys are
                    // stored as integers and not as doubles. Dates become ISO text, whose order as
                    // text is their order in time; the query for due rows relies on that.
                    if (v.isNull())
                        sqlite3_bind_null(st, i + 1);
                    else if (v.isInt() || v.isBool())
                        sqlite3_bind_int64(st, i + 1, v.isBool() ? v.toBool() : v.toInt());
                    else if (v.isNumeric())
                        sqlite3_bind_double(st, i + 1, v.toDouble());
                    else if (v.isDate())
                        text(st, i + 1, v.toDate().toString(Qt::ISODate).toUtf8());
                    else if (v.isDateTime())
                        text(st, i + 1,
                             v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8());
                    else
                        text(st, i + 1, v.toString().toUtf8());
                }
                sqlite3_step(st);
            }
            sqlite3_finalize(st);
        }
        // The two counters the direct run draws from. reset() leaves them alone, so the keys go on
        // rising from run to run while the rows that used them are deleted.
        exec("CREATE TABLE ids (name TEXT PRIMARY KEY, nextid INTEGER)");
        exec("INSERT INTO ids VALUES ('SEPA', 1), ('CHLOG', 1)");
        exec("COMMIT");
    }

    // Must be called once after copyFrom() before anything is read, since that fills only the
    // bench_ tables. One transaction covers all the statements.
    void reset()
    {
        exec("BEGIN");
        exec("DELETE FROM szahlung; INSERT INTO szahlung SELECT * FROM bench_szahlung; DELETE FROM smandat; "
             "INSERT INTO smandat SELECT * FROM bench_smandat; DELETE FROM sepa; DELETE FROM chlog");
        exec("COMMIT");
    }
};

// One due row with its mandate. The amount is held in whole cents, so the sums for the file and
// the run record are exact.
struct Debit
{
    qint64 sznr, smnr;
    QString name, verwzw, iban, bic, e2eid, art, referenz, letztels;
    QDate gueltigab;
    qint64 cents;
    QString seq; // the file's sequence type
};

// Adds one to the named counter and gives the value from before: a counter at 1 is stored as 2 and
// returns 1. An unknown name matches no row and gives 0.
qint64 drawKey(sqlite3_stmt *st, const char *counter)
{
    sqlite3_reset(st);
    sqlite3_bind_text(st, 1, counter, -1, SQLITE_STATIC);
    qint64 k = 0;
    if (sqlite3_step(st) == SQLITE_ROW)
        k = sqlite3_column_int64(st, 0);
    // Stepped to its end, so the update is finished before the statement is used for the next key.
    while (sqlite3_step(st) == SQLITE_ROW) {
    }
    return k;
}

// The text is fetched before its length, because the first call may convert the value and so
// change the number of bytes. NULL comes back as an empty string.
QString column(sqlite3_stmt *st, int i)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)),
                             sqlite3_column_bytes(st, i));
}

// 12346 becomes "123.46" and 12305 becomes "123.05"; without the padding the second would read
// "123.5". Meant for amounts that are not negative.
QString cents(qint64 c)
{
    return QString::number(c / 100) + u'.' + QString::number(c % 100).rightJustified(2, u'0');
}

// The pain.008.001.08 document of the debits, batches by sequence type.
void writePain(QXmlStreamWriter &x, const std::vector<Debit> &rows, const QString &msgId)
{
    x.setAutoFormatting(true);
    x.setAutoFormattingIndent(2);
    const QString ns = QStringLiteral("urn:iso:std:iso:20022:tech:xsd:pain.008.001.08");
    x.writeStartDocument();
    x.writeStartElement(QStringLiteral("Document"));
    // Written right after the start of Document, so the namespace is declared on that element and
    // holds for everything inside it.
    x.writeDefaultNamespace(ns);
    x.writeStartElement(QStringLiteral("CstmrDrctDbtInitn"));
    // The header comes before the debits but carries their total, so the amounts are added up in a
    // pass of their own.
    qint64 sum = 0;
    for (const Debit &d : rows)
        sum += d.cents;
    x.writeStartElement(QStringLiteral("GrpHdr"));
    x.writeTextElement(QStringLiteral("MsgId"), msgId);
    x.writeTextElement(QStringLiteral("CreDtTm"), QStringLiteral("2025-12-10T09:30:00"));
    x.writeTextElement(QStringLiteral("NbOfTxs"), QString::number(rows.size()));
    x.writeTextElement(QStringLiteral("CtrlSum"), cents(sum));
    x.writeStartElement(QStringLiteral("InitgPty"));
    x.writeTextElement(QStringLiteral("Nm"), QStringLiteral("KITA SONNENSCHEIN"));
    x.writeEndElement();
    x.writeEndElement();
    int n = 0;
    // The sequence type is stated once for a whole PmtInf block, so each type needs a block of its
    // own with its own count and sum.
    for (const char *seq : {"OOFF", "FRST", "RCUR", "FNAL"}) {
        // Pointers into rows, which stays unchanged while they are in use; sorting them moves no
        // Debit.
        std::vector<const Debit *> batch;
        qint64 bsum = 0;
        for (const Debit &d : rows)
            if (d.seq == QLatin1String(seq))
                batch.push_back(&d), bsum += d.cents;
        // A type without debits writes no block and uses no number, so the blocks are numbered 1,
        // 2, 3 without gaps.
        if (batch.empty())
            continue;
        // Sorted by name under the rules of the locale, which also place umlauts; debits of the
        // same name stay in the order they were read.
        std::stable_sort(batch.begin(), batch.end(), [](const Debit *a, const Debit *b) {
            return a->name.localeAwareCompare(b->name) < 0;
        });
        x.writeStartElement(QStringLiteral("PmtInf"));
        x.writeTextElement(QStringLiteral("PmtInfId"), msgId + u'-' + QString::number(++n));
        x.writeTextElement(QStringLiteral("PmtMtd"), QStringLiteral("DD"));
        x.writeTextElement(QStringLiteral("NbOfTxs"), QString::number(batch.size()));
        x.writeTextElement(QStringLiteral("CtrlSum"), cents(bsum));
        x.writeStartElement(QStringLiteral("PmtTpInf"));
        x.writeStartElement(QStringLiteral("SvcLvl"));
        x.writeTextElement(QStringLiteral("Cd"), QStringLiteral("SEPA"));
        x.writeEndElement();
        x.writeStartElement(QStringLiteral("LclInstrm"));
        x.writeTextElement(QStringLiteral("Cd"), QStringLiteral("CORE"));
        x.writeEndElement();
        x.writeTextElement(QStringLiteral("SeqTp"), QString::fromLatin1(seq));
        x.writeEndElement();
        // The collection day, which also goes into the run record and into the mandates as their
        // last use.
        x.writeTextElement(QStringLiteral("ReqdColltnDt"), QStringLiteral("2025-12-12"));
        x.writeStartElement(QStringLiteral("Cdtr"));
        x.writeTextElement(QStringLiteral("Nm"), QStringLiteral("KITA SONNENSCHEIN"));
        x.writeEndElement();
        x.writeStartElement(QStringLiteral("CdtrAcct"));
        x.writeStartElement(QStringLiteral("Id"));
        x.writeTextElement(QStringLiteral("IBAN"), QStringLiteral("DE89370400440532013000"));
        x.writeEndElement();
        x.writeEndElement();
        x.writeStartElement(QStringLiteral("CdtrAgt"));
        x.writeStartElement(QStringLiteral("FinInstnId"));
        x.writeTextElement(QStringLiteral("BICFI"), QStringLiteral("COBADEFFXXX"));
        x.writeEndElement();
        x.writeEndElement();
        x.writeTextElement(QStringLiteral("ChrgBr"), QStringLiteral("SLEV"));
        x.writeStartElement(QStringLiteral("CdtrSchmeId"));
        x.writeStartElement(QStringLiteral("Id"));
        x.writeStartElement(QStringLiteral("PrvtId"));
        x.writeStartElement(QStringLiteral("Othr"));
        x.writeTextElement(QStringLiteral("Id"), QStringLiteral("DE98ZZZ09999999999"));
        x.writeStartElement(QStringLiteral("SchmeNm"));
        x.writeTextElement(QStringLiteral("Prtry"), QStringLiteral("SEPA"));
        // These five ends close SchmeNm, Othr, PrvtId, Id and CdtrSchmeId. With one too few, the
        // debits would be nested inside the creditor's identification.
        x.writeEndElement();
        x.writeEndElement();
        x.writeEndElement();
        x.writeEndElement();
        x.writeEndElement();
        for (const Debit *d : batch) {
            x.writeStartElement(QStringLiteral("DrctDbtTxInf"));
            x.writeStartElement(QStringLiteral("PmtId"));
            x.writeTextElement(QStringLiteral("EndToEndId"), d->e2eid);
            x.writeEndElement();
            x.writeStartElement(QStringLiteral("InstdAmt"));
            // An attribute can be added only while the start tag is open, so the currency must
            // come before the amount.
            x.writeAttribute(QStringLiteral("Ccy"), QStringLiteral("EUR"));
            x.writeCharacters(cents(d->cents));
            x.writeEndElement();
            x.writeStartElement(QStringLiteral("DrctDbtTx"));
            x.writeStartElement(QStringLiteral("MndtRltdInf"));
            x.writeTextElement(QStringLiteral("MndtId"), d->referenz);
            x.writeTextElement(QStringLiteral("DtOfSgntr"), d->gueltigab.toString(Qt::ISODate));
            x.writeEndElement();
            x.writeEndElement();
            x.writeStartElement(QStringLiteral("DbtrAgt"));
            x.writeStartElement(QStringLiteral("FinInstnId"));
            x.writeTextElement(QStringLiteral("BICFI"), d->bic);
            x.writeEndElement();
            x.writeEndElement();
            x.writeStartElement(QStringLiteral("Dbtr"));
            x.writeTextElement(QStringLiteral("Nm"), d->name);
            x.writeEndElement();
            x.writeStartElement(QStringLiteral("DbtrAcct"));
            x.writeStartElement(QStringLiteral("Id"));
            x.writeTextElement(QStringLiteral("IBAN"), d->iban);
            x.writeEndElement();
            x.writeEndElement();
            x.writeStartElement(QStringLiteral("RmtInf"));
            x.writeTextElement(QStringLiteral("Ustrd"), d->verwzw);
            x.writeEndElement();
            x.writeEndElement();
        }
        x.writeEndElement();
    }
    x.writeEndElement();
    x.writeEndElement();
    x.writeEndDocument();
}

// Builds the whole document in memory, so the direct run can put it on the disk with a single
// write; BM_XmlStreamWriterFile lets the writer work on the file instead.
QByteArray painDocument(const std::vector<Debit> &rows, const QString &msgId)
{
    QByteArray out;
    QXmlStreamWriter x(&out);
    writePain(x, rows, msgId);
    return out;
}

// The due rows with their mandates, as the run reads them.
std::vector<Debit> readDebits(Raw &raw)
{
    // The inner join leaves out a debit whose mandate is missing. A finished run sets status to 1,
    // so a second read without reset() would find nothing.
    sqlite3_stmt *sel = raw.prepare(
        "SELECT z.sznr, z.name, z.verwzw, z.betrag, z.iban, z.bic, z.smnr, z.e2eid, m.art, m.referenz, "
        "m.letztels, m.gueltigab FROM szahlung z JOIN smandat m ON m.smnr = z.smnr WHERE z.status = 0 "
        "AND "
        "z.banknr = ? AND z.faellig <= ? AND z.zahlart = ? ORDER BY z.faellig, z.sznr");
    sqlite3_bind_int64(sel, 1, 1);
    sqlite3_bind_text(sel, 2, "2025-12-10", -1, SQLITE_STATIC);
    sqlite3_bind_text(sel, 3, "L", -1, SQLITE_STATIC);
    std::vector<Debit> rows;
    while (sqlite3_step(sel) == SQLITE_ROW) {
        Debit d;
        d.sznr = sqlite3_column_int64(sel, 0);
        d.name = column(sel, 1).trimmed();
        d.verwzw = column(sel, 2).trimmed();
        // A double may hold 123.46 as slightly less, and the product would then be cut to 12345;
        // rounding gives 12346.
        d.cents = qRound64(sqlite3_column_double(sel, 3) * 100);
        d.iban = column(sel, 4).trimmed();
        d.bic = column(sel, 5).trimmed();
        d.smnr = sqlite3_column_int64(sel, 6);
        d.e2eid = column(sel, 7).trimmed();
        d.art = column(sel, 8).trimmed();
        d.referenz = column(sel, 9).trimmed();
        d.letztels = column(sel, 10);
        // The first ten characters are the date, even if a time of day follows.
        d.gueltigab = QDate::fromString(column(sel, 11).left(10), Qt::ISODate);
        // The mandate's kind decides the block in the file: 1 is one-off, E first, L last, and
        // anything else counts as recurrent.
        d.seq = d.art == u"1"   ? QStringLiteral("OOFF")
                : d.art == u"E" ? QStringLiteral("FRST")
                : d.art == u"L" ? QStringLiteral("FNAL")
                                : QStringLiteral("RCUR");
        rows.push_back(d);
    }
    sqlite3_finalize(sel);
    return rows;
}

void BM_SqliteCApiRun(benchmark::State &state)
{
    Env &e = env();
    // BM_SepaRun leaves the mandates and debits changed, so they are restored before being copied
    // into the plain database.
    e.reset();
    Raw raw(e.dir.path() + QStringLiteral("/raw.db"));
    raw.copyFrom(e.db());
    const QString file = e.dir.path() + QStringLiteral("/raw-SEPA-L.XML");
    for (auto _ : state) {
        state.PauseTiming();
        raw.reset();
        QFile::remove(file);
        state.ResumeTiming();
        // From here to the commit the steps match those of the SEPA run: read, write the file,
        // record it.
        const auto t0 = std::chrono::steady_clock::now();
        const std::vector<Debit> rows = readDebits(raw);

        // The file, complete on the disk before the transaction that records it.
        const QByteArray doc = painDocument(rows, QStringLiteral("DIDI-20251210-0930-1-1"));
        QFile f(file);
        // flush() hands Qt's buffer to the system and fsync() then waits for the disk; the other
        // way round, the last part of the file could still be in the buffer. The chain stops at
        // the first step that fails.
        if (!f.open(QIODevice::WriteOnly) || f.write(doc) != doc.size() || !f.flush() ||
            ::fsync(f.handle()) != 0)
            state.SkipWithError("file not written");
        f.close();

        // IMMEDIATE takes the write lock at once rather than at the first update.
        raw.exec("BEGIN IMMEDIATE");
        sqlite3_stmt *key =
            raw.prepare("UPDATE ids SET nextid = nextid + 1 WHERE name = ? RETURNING nextid - 1");
        sqlite3_stmt *run = raw.prepare("INSERT INTO sepa (sepanr, datum, ausfdatum, banknr, bank, iban, "
                                        "bic, name, zahlart, status, parentnr, "
                                        "zahlungen, gesbetrag, anldat, aendat, anluser, aenuser, mnr) VALUES "
                                        "(?, '2025-12-10', '2025-12-12', 1, "
                                        "'COMMERZBANK', 'DE89370400440532013000', 'COBADEFFXXX', 'KITA "
                                        "SONNENSCHEIN', 'L', 'lokal', 0, ?, ?, "
                                        "'2025-12-10 09:30:00', '2025-12-10 09:30:00', 1, 1, 1)");
        sqlite3_stmt *man =
            raw.prepare("UPDATE smandat SET art = ?, gueltig = ?, letztels = '2025-12-12', "
                        "vletztels = ?, aendat = '2025-12-10 09:30:00', aenuser = 1 WHERE smnr = ?");
        sqlite3_stmt *log = raw.prepare("INSERT INTO chlog (idnr, refkey, ref2key, type, value, anldat, "
                                        "anluser, mnr) VALUES (?, ?, '', 'FCH', "
                                        "?, '2025-12-10 09:30:00', 1, 1)");
        sqlite3_stmt *pay =
            raw.prepare("UPDATE szahlung SET sepanr = ?, lsart = ?, ausfdatum = '2025-12-10', "
                        "status = 1, aendat = '2025-12-10 09:30:00', aenuser = 1 WHERE sznr = ?");
        // The key is drawn before the loop because each debit stores it, while the run record
        // itself is inserted after the loop, when the sum is known.
        const qint64 runKey = drawKey(key, "SEPA");
        qint64 sum = 0;
        for (const Debit &d : rows) {
            // One-off and last mandates end with this collection: 1 and L keep their kind and
            // become invalid. A first one turns recurrent, E to W, and stays valid like the W
            // ones.
            const bool ends = d.art == u"1" || d.art == u"L";
            const QString art = d.art == u"E" ? QStringLiteral("W") : d.art;
            sqlite3_reset(man);
            Raw::text(man, 1, art.toUtf8());
            sqlite3_bind_int(man, 2, ends ? 0 : 1);
            // The date of the previous collection moves to vletztels, while the statement puts the
            // new day into letztels.
            Raw::text(man, 3, d.letztels.toUtf8());
            sqlite3_bind_int64(man, 4, d.smnr);
            sqlite3_step(man);
            // For a first mandate there is no earlier date, and the old value in the log stays
            // empty.
            const QString diff = QStringLiteral("<SMANDAT><letztels><old>") + d.letztels.left(10) +
                                 QStringLiteral("</old><new>2025-12-12</new></letztels></SMANDAT>");
            sqlite3_reset(log);
            sqlite3_bind_int64(log, 1, drawKey(key, "CHLOG"));
            Raw::text(log, 2, QStringLiteral("sm%1").arg(d.smnr).toUtf8());
            Raw::text(log, 3, diff.toUtf8());
            sqlite3_step(log);
            sqlite3_reset(pay);
            sqlite3_bind_int64(pay, 1, runKey);
            // The debit keeps the kind it was collected under, so a first one stays E here
            // although its mandate has already moved on to W.
            Raw::text(pay, 2, (d.art == u"1" ? QStringLiteral("1") : d.art).toUtf8());
            sqlite3_bind_int64(pay, 3, d.sznr);
            sqlite3_step(pay);
            sum += d.cents;
        }
        sqlite3_bind_int64(run, 1, runKey);
        sqlite3_bind_int64(run, 2, qint64(rows.size()));
        // Added up in cents and divided once at the end, so no rounding errors gather over the
        // 2,000 amounts.
        sqlite3_bind_double(run, 3, double(sum) / 100);
        sqlite3_step(run);
        // Finalized here because the statements are prepared anew in each iteration, and the
        // database cannot be closed while one is open.
        for (sqlite3_stmt *st : {key, run, man, log, pay})
            sqlite3_finalize(st);
        // With SQLite's defaults the commit waits for the disk, so it has to lie inside the
        // measured time.
        raw.exec("COMMIT");
        record("raw", since(t0));
        if (int(rows.size()) != kDebits)
            state.SkipWithError("not every row read");
    }
}

// The same pain file written by QXmlStreamWriter straight to the file from the rows
// read before, and synced: the writer alone.
void BM_XmlStreamWriterFile(benchmark::State &state)
{
    Env &e = env();
    e.reset();
    Raw raw(e.dir.path() + QStringLiteral("/writer.db"));
    // The plain tables serve here only to read the same debits as the direct run does; this and
    // the reading happen before the loop and are not timed.
    raw.copyFrom(e.db());
    raw.reset();
    const std::vector<Debit> rows = readDebits(raw);
    // Checked once before the loop, since all the iterations write these same rows.
    if (int(rows.size()) != kDebits) {
        state.SkipWithError("not every row read");
        return;
    }
    const QString file = e.dir.path() + QStringLiteral("/writer-SEPA-L.XML");
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(file);
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        QFile f(file);
        bool ok = f.open(QIODevice::WriteOnly);
        // The writer sends its output to the file as it goes, without the document in memory that
        // the direct run builds first.
        QXmlStreamWriter x(&f);
        writePain(x, rows, QStringLiteral("DIDI-20251210-0930-1-1"));
        // hasError() tells of a write that failed somewhere in the document; flush and fsync then
        // bring the rest to the disk, as in the direct run.
        ok = ok && !x.hasError() && f.flush() && ::fsync(f.handle()) == 0;
        f.close();
        record("writer", since(t0));
        if (!ok) {
            state.SkipWithError("file not written");
            break;
        }
    }
}

// Each benchmark restores its rows before reading them, so they can run in any order, or alone by
// a filter.
BENCHMARK(BM_SepaRun)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SqliteCApiRun)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_XmlStreamWriterFile)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
} // namespace kita

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const auto &m = kita::g_seconds;
    // Gives 0 for a benchmark that a filter left out, and the ratio to the C API is then not
    // printed if that time is the missing one.
    auto get = [&m](const char *k) { return m.count(k) ? m.at(k) : 0.0; };
    std::printf("best of the runs: SEPA run of %d debits %.3f s, the same through the SQLite C API %.3f s\n",
                kita::g_written, get("run"), get("raw"));
    if (get("raw") > 0)
        std::printf("SEPA run / C API: %.2f (aim <= 5)\n", get("run") / get("raw"));
    kita::printRatio("SEPA run / QXmlStreamWriter writing the same file", "run", "writer", "5");
    return 0;
}
