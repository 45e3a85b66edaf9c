#include "io/backupxml.h"

#include "app/xprofile.h"
#include "data/boenv.h"
#include "data/connection.h"
#include "data/dataenv.h"
#include "data/session.h"
#include "data/sqliteconnection.h"
#include "io/backupxml_p.h"
#include "io/safefile.h"
#include "io/zip.h"
#include "io/zipdeflate_p.h"
#include "util/appcontext.h"
#include "util/escape.h"
#include "util/messages.h"
#include "util/prompter.h"

#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <deque>
#include <limits>
#include <memory>
#include <mutex>
#include <sqlite3.h>
#include <string>
#include <thread>
#include <vector>

namespace kita {

using namespace backupxmldetail;

namespace {

using C = BackupCond;
using R = BackupRows;

const QString kDecl1252 =
    QStringLiteral("<?xml version=\"1.0\" encoding=\"Windows-1252\" standalone=\"yes\" ?>");
const QString kDeclUtf8 = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>");
const QString kCrLf = QStringLiteral("\r\n");

// A file of the set written in pieces: the text is gathered in a buffer and
// encoded and written once per piece, so a large table needs neither its whole
// text nor its whole bytes in memory. The file appears only when commit succeeds.
class SetFile
{
public:
    static constexpr qsizetype kChunk = 1 << 16;

    SetFile(const QString &path, bool utf8)
        : m_path(path), m_utf8(utf8),
          m_enc(utf8 ? QStringEncoder(QStringEncoder::Utf8) : QStringEncoder("windows-1252"))
    {
        m_text.reserve(kChunk + 4096);
    }
    QString &text() { return m_text; }
    void add(const QString &s) { m_text += s; }
    bool open()
    {
        m_file.setFileName(m_path);
        if (!m_file.open())
            return failed();
        m_open = true;
        return true;
    }
    // Writes the buffer once it is full; false (after a message) on a write error.
    bool flushIfFull() { return m_text.size() < kChunk || flush(false); }
    bool write()
    {
        if (!m_open && !open())
            return false;
        if (!flush(true) || !m_file.commit())
            return failed();
        return true;
    }

private:
    bool failed()
    {
        if (!m_failed)
            MsgErr(QStringLiteral("Datei ") + m_path + u'\r' +
                   QStringLiteral("konnte nicht erzeugt werden!"));
        m_failed = true;
        return false;
    }
    bool flush(bool all)
    {
        if (m_failed)
            return false;
        if (!m_open && !open())
            return false;
        // A pair of surrogates is never parted between two pieces.
        qsizetype n = m_text.size();
        if (!all && n > 0 && m_text.at(n - 1).isHighSurrogate())
            --n;
        const QByteArray bytes = encode(QStringView(m_text).left(n));
        if (!m_file.write(bytes))
            return failed();
        m_text.remove(0, n);
        return true;
    }

    // ASCII and the Latin-1 letters from U+00A0 on are the same bytes in
    // Windows-1252; a piece holding anything else goes through the codec, where a
    // character the code page lacks becomes its reference.
    QByteArray encode(QStringView text)
    {
        if (m_utf8)
            return m_enc.encode(text);
        QByteArray out(text.size(), Qt::Uninitialized);
        char *o = out.data();
        for (QChar ch : text) {
            const char16_t c = ch.unicode();
            if (c > 0xFF || (c >= 0x80 && c < 0xA0))
                return xml1252Bytes(text);
            *o++ = char(c);
        }
        return out;
    }

    QString m_path;
    bool m_utf8;
    QStringEncoder m_enc;
    QString m_text;
    SafeFile m_file;
    bool m_open = false;
    bool m_failed = false;
};

QString folderOf(const QString &p)
{
    QString f = p;
    f.replace(u'\\', u'/');
    if (!f.endsWith(u'/'))
        f += u'/';
    return f;
}

// The condition that picks the client's rows of a system table.
QString rowCondition(R rows)
{
    switch (rows) {
    case R::ManRow:
    case R::ManBanks:
    case R::ManTasks:
        return QStringLiteral(" WHERE mannr = ?");
    case R::ManAreas:
        return QStringLiteral(" WHERE parentnr = ?");
    case R::ManProfile:
        return QStringLiteral(" WHERE mnr = ?");
    case R::Client:
        break;
    }
    return QString();
}

// Where the clients share one database (an SQL server, or one local database for
// all of them), a client's set holds only the client's rows of the tables divided
// by client, as the data reader shows them; base data that all clients share is
// written whole.
bool clientRowsOnly(const BackupTable &t, const QList<ColumnInfo> &cols)
{
    if (t.rows != R::Client || (!appContext().serverMode() && boMultipleDatabases()) || !ismantable(t.dataid))
        return false;
    for (const ColumnInfo &ci : cols)
        if (ci.name.compare(QStringLiteral("mnr"), Qt::CaseInsensitive) == 0)
            return ci.type == u'I' || ci.type == u'N';
    return false;
}

// The condition of the rows a table's file holds: its rows and its own filter.
// byClient: the client table's rows of the client only (see clientRowsOnly).
QString rowsWhere(const BackupTable &t, bool byClient = false)
{
    const QString rows = byClient ? QStringLiteral(" WHERE mnr = ?") : rowCondition(t.rows);
    if (t.filter.isEmpty())
        return rows;
    return (rows.isEmpty() ? QStringLiteral(" WHERE (") : rows + QStringLiteral(" AND (")) + t.filter + u')';
}

// Read connections that help the session's connection with a local set.
constexpr int kBackupReaders = 3;

// The local tables are read straight from SQLite and written as bytes: each
// cell goes from the column's storage into the output buffer in the file's
// encoding, with no value object or text conversion in between. Cells whose
// storage or text the byte path does not cover (texts with characters beyond
// Latin-1 in Windows-1252 sets, control characters, dates stored in another
// form, numbers stored as text, ...) take the way of every value, so both ways
// write the same bytes.
//
// A file of a set written from such bytes, in pieces; it appears only when
// write succeeds.
class ByteSetFile
{
public:
    static constexpr size_t kChunk = size_t(1) << 20;

    // scratch: the file goes into the archive at once and is removed then, so it
    // need not be synced to the disk on the way.
    ByteSetFile(const QString &path, bool scratch) : m_path(path), m_file(path)
    {
        m_file.setSynced(!scratch);
        m_buf.reserve(kChunk + 65536);
    }
    // The text of the failure ("" while none).
    const QString &error() const { return m_error; }
    std::string &buf() { return m_buf; }
    bool open() { return m_file.open() || failed(); }
    bool flushIfFull() { return m_buf.size() < kChunk || flush(); }
    // The file appears only when this succeeds.
    bool write()
    {
        if (!flush() || !m_file.commit())
            return failed();
        return true;
    }

private:
    bool failed()
    {
        if (!m_failed)
            m_error =
                QStringLiteral("Datei ") + m_path + u'\r' + QStringLiteral("konnte nicht erzeugt werden!");
        m_failed = true;
        return false;
    }
    bool flush()
    {
        if (m_failed)
            return false;
        if (!m_buf.empty() && !m_file.write(m_buf.data(), qint64(m_buf.size())))
            return failed();
        m_buf.clear();
        return true;
    }

    QString m_path;
    std::string m_buf;
    SafeFile m_file;
    bool m_failed = false;
    QString m_error;
};

// Texts of the program and values written the general way, in a set's encoding.
struct SetEncoder
{
    explicit SetEncoder(bool utf8)
        : utf8(utf8), enc(utf8 ? QStringEncoder(QStringEncoder::Utf8) : QStringEncoder("windows-1252"))
    {
    }
    // ASCII and the Latin-1 letters from U+00A0 on are the same bytes in
    // Windows-1252; a text holding anything else goes through the codec.
    void append(std::string &dst, QStringView text)
    {
        if (!utf8) {
            bool single = true;
            for (QChar ch : text) {
                const char16_t c = ch.unicode();
                if (c > 0xFF || (c >= 0x80 && c < 0xA0)) {
                    single = false;
                    break;
                }
            }
            if (single) {
                const size_t at = dst.size();
                dst.resize(at + size_t(text.size()));
                char *o = dst.data() + at;
                for (QChar ch : text)
                    *o++ = char(ch.unicode());
                return;
            }
        }
        const QByteArray b = utf8 ? enc.encode(text) : xml1252Bytes(text);
        dst.append(b.constData(), size_t(b.size()));
    }
    std::string bytes(const QString &text)
    {
        std::string out;
        append(out, text);
        return out;
    }
    bool utf8;
    QStringEncoder enc;
};

// One table of a set: its query and file (made on the session's connection),
// the parts it is read in, and what writing it gave. The parts cover ranges of
// row ids in their order, so that together they give the rows of the table in
// the order of one scan; their bytes reach the file in that order, each part's
// as soon as all parts before it are written. Nothing here touches the prompter
// or the zip object, so that parts may run on connections and threads of their
// own.
struct TableJob
{
    struct Part
    {
        qint64 from = 0, to = -1; // row ids; to < from: the whole table
        std::deque<std::string> pieces;
        bool done = false;
        zipdeflate::Deflated deflated; // this part's entry data
    };

    const BackupTable *table = nullptr;
    QString sql;           // empty: the table is missing here and gives no file
    bool byClient = false; // the query's first parameter is the client's number
    QList<ColumnInfo> cols;
    QString file;
    std::vector<Part> parts;

    std::mutex mutex;
    size_t current = 0; // the part whose bytes go to the file now
    std::unique_ptr<ByteSetFile> out;
    std::atomic<bool> done{false};
    bool ok = true;
    bool wrote = false;
    QString error;
    zipdeflate::Deflated deflated;
};

// The query of a table on the session's connection.
void planTable(Connection &c, const BackupTable &t, const QString &cPath, TableJob &job)
{
    job.table = &t;
    job.parts.resize(1);
    const QString schema = t.system() ? QString::fromLatin1(Session::kSystemSchema) : QStringLiteral("main");
    if (!c.tableExists(t.table, schema))
        return; // a table this installation does not have holds no rows
    job.cols = c.tableColumns(t.table, schema);
    if (job.cols.isEmpty())
        return;
    QString sql = QStringLiteral("SELECT ");
    for (int i = 0; i < job.cols.size(); ++i)
        sql += (i ? QStringLiteral(", \"") : QStringLiteral("\"")) + job.cols.at(i).name + u'"';
    job.byClient = clientRowsOnly(t, job.cols);
    job.sql = sql + QStringLiteral(" FROM ") + schema + u'.' + t.table + rowsWhere(t, job.byClient);
    job.file = folderOf(cPath) + t.file.toLower();
}

// Rows per part below which a client table is not shared out.
constexpr qint64 kPartRows = 4000;

// Shares a client table out into ranges of row ids, when its query is a plain
// scan of the table in row-id order (no index) and it is large enough.
void splitTable(SqliteConnection &c, TableJob &job, int ways)
{
    if (ways < 2 || job.table->system())
        return;
    sqlite3 *db = c.handle();
    const QByteArray plan = ("EXPLAIN QUERY PLAN " + job.sql).toUtf8();
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, plan.constData(), int(plan.size()), &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return;
    }
    int steps = 0;
    bool scan = false;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const auto *d = reinterpret_cast<const char *>(sqlite3_column_text(st, 3));
        const QByteArray detail(d ? d : "");
        scan = ++steps == 1 && detail.startsWith("SCAN ") && !detail.contains("INDEX");
    }
    sqlite3_finalize(st);
    if (!scan || steps != 1)
        return;
    const QByteArray range =
        ("SELECT min(rowid), max(rowid) FROM main.\"" + job.table->table + "\"").toUtf8();
    if (sqlite3_prepare_v2(db, range.constData(), int(range.size()), &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return;
    }
    qint64 lo = 0, hi = -1;
    if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) == SQLITE_INTEGER) {
        lo = sqlite3_column_int64(st, 0);
        hi = sqlite3_column_int64(st, 1);
    }
    sqlite3_finalize(st);
    if (hi < lo || hi - lo < 2 * kPartRows || hi - lo > (qint64(1) << 60))
        return;
    const qint64 n = std::min<qint64>(ways, (hi - lo + 1) / kPartRows);
    const qint64 step = (hi - lo + 1) / n + 1;
    job.parts.clear();
    for (qint64 from = lo; from <= hi; from += step)
        job.parts.push_back({from, std::min(hi, from + step - 1), {}, false, {}});
    job.parts.front().from = std::numeric_limits<qint64>::min();
    job.parts.back().to = std::numeric_limits<qint64>::max();
    job.sql +=
        (job.table->filter.isEmpty() && !job.byClient ? QStringLiteral(" WHERE") : QStringLiteral(" AND")) +
        QStringLiteral(" rowid BETWEEN ? AND ?");
}

// The lines before and after the records of a table's file.
QString headText(const BackupTable &t, bool utf8)
{
    return (utf8 ? kDeclUtf8 : kDecl1252) + kCrLf + u'<' + t.root + u'>' + kCrLf;
}
QString tailText(const BackupTable &t)
{
    return QStringLiteral("</") + t.root + u'>' + kCrLf;
}

void failJob(TableJob &job, const QString &error)
{
    if (job.ok)
        job.error = error;
    job.ok = false;
}

// Hands a piece of part p to the table (done: the part's last); writes what is
// due in order. The job's mutex is held.
void deliverPiece(TableJob &job, size_t p, std::string piece, bool done, bool utf8, bool compress)
{
    if (!piece.empty())
        job.parts[p].pieces.push_back(std::move(piece));
    job.parts[p].done = done;
    while (job.current < job.parts.size()) {
        TableJob::Part &cur = job.parts[job.current];
        while (!cur.pieces.empty()) {
            if (job.ok && !job.out) {
                job.out = std::make_unique<ByteSetFile>(job.file, compress);
                if (!job.out->open())
                    failJob(job, job.out->error());
                SetEncoder enc(utf8);
                enc.append(job.out->buf(), headText(*job.table, utf8));
            }
            if (job.ok) {
                job.out->buf() += cur.pieces.front();
                if (!job.out->flushIfFull())
                    failJob(job, job.out->error());
            }
            cur.pieces.pop_front();
        }
        if (!cur.done)
            return;
        ++job.current;
    }
    // Every part is in: the file is closed (or, after a failure, left unwritten).
    if (job.ok && job.out) {
        SetEncoder enc(utf8);
        enc.append(job.out->buf(), tailText(*job.table));
        if (job.out->write()) {
            job.wrote = true;
            if (compress) {
                // Every part was compressed by its own thread, header and end included.
                for (TableJob::Part &part : job.parts)
                    zipdeflate::append(job.deflated, part.deflated);
                if (job.deflated.size != quint64(QFileInfo(job.file).size()))
                    job.deflated = zipdeflate::Deflated();
            }
        } else {
            failJob(job, job.out->error());
        }
    }
    job.out.reset();
    job.done = true;
}

// The rows of one part of a local table.
void runSqlitePart(SqliteConnection &c, TableJob &job, size_t p, bool utf8, qint64 mannr, bool clean,
                   bool compress)
{
    const BackupTable &t = *job.table;
    const QList<ColumnInfo> &cols = job.cols;
    const qint64 from = job.parts[p].from, to = job.parts[p].to;
    QString error;
    std::string buf;
    // This part's entry data, compressed beside the reading; the first part's
    // begins with the lines before the records, the last part's ends with the
    // closing line.
    const bool lastPart = p + 1 == job.parts.size();
    std::unique_ptr<zipdeflate::StreamDeflater> deflater;
    if (compress) {
        deflater = std::make_unique<zipdeflate::StreamDeflater>(xzip::kCompressionLevel, lastPart);
        if (p == 0)
            deflater->feed(SetEncoder(utf8).bytes(headText(t, utf8)));
    }
    auto deliver = [&](bool last) {
        if (deflater) {
            deflater->feed(buf);
            if (last) {
                if (lastPart)
                    deflater->feed(SetEncoder(utf8).bytes(tailText(t)));
                const zipdeflate::Deflated d = deflater->finish();
                std::lock_guard<std::mutex> lock(job.mutex);
                job.parts[p].deflated = d;
            }
        }
        std::lock_guard<std::mutex> lock(job.mutex);
        if (!error.isEmpty())
            failJob(job, error);
        deliverPiece(job, p, std::move(buf), last, utf8, compress);
        buf = std::string();
    };
    sqlite3_stmt *st = nullptr;
    const QByteArray sqlBytes = job.sql.toUtf8();
    int rc = sqlite3_prepare_v2(c.handle(), sqlBytes.constData(), int(sqlBytes.size()), &st, nullptr);
    if (rc != SQLITE_OK || !st) {
        sqlite3_finalize(st);
        c.noteResult(rc != SQLITE_OK ? rc : SQLITE_ERROR, job.sql);
        error = c.lastError();
        return deliver(true);
    }
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> guard(st, sqlite3_finalize);
    int at = 1;
    if (t.rows != R::Client || job.byClient)
        sqlite3_bind_int64(st, at++, mannr);
    if (t.rows == R::Client && to >= from) {
        sqlite3_bind_int64(st, at, from);
        sqlite3_bind_int64(st, at + 1, to);
    }

    SetEncoder enc(utf8);
    const int n = int(cols.size());
    std::vector<std::string> opens, closes;
    std::vector<char> types;
    for (const ColumnInfo &ci : cols) {
        const QString tag = ci.name.toUpper();
        opens.push_back(enc.bytes(QStringLiteral("  <") + tag + u'>'));
        closes.push_back(enc.bytes(QStringLiteral("</") + tag + QStringLiteral(">\r")));
        const char16_t u = ci.type.unicode();
        types.push_back(u > 0 && u < 128 ? char(u) : '\0');
    }
    const std::string recOpen = enc.bytes(u'<' + t.record + u'>' + u'\r');
    const std::string recClose = enc.bytes(QStringLiteral("</") + t.record + u'>' + kCrLf);
    QString scratch;
    buf.reserve(ByteSetFile::kChunk + 65536);
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        buf += recOpen;
        for (int i = 0; i < n; ++i) {
            const size_t k = size_t(i);
            sqlite3_value *v = sqlite3_column_value(st, i);
            const int storage = sqlite3_value_type(v);
            if (storage == SQLITE_NULL) {
                // A null gives an element without content.
                buf += opens[k];
                buf += closes[k];
                continue;
            }
            if (types[k] && appendCellBytes(buf, v, storage, types[k], opens[k], closes[k], utf8, clean) >= 0)
                continue;
            // The general way, as every other source goes.
            const QChar declared = cols.at(i).type;
            const Value value = sqliteColumnValue(st, i, declared);
            const QChar type = declared.isNull() ? value.type() : declared;
            scratch.clear();
            if (!appendValueText(scratch, value, type, utf8, clean))
                continue;
            buf += opens[k];
            enc.append(buf, scratch);
            buf += closes[k];
        }
        buf += recClose;
        if (buf.size() >= ByteSetFile::kChunk) {
            deliver(false);
            buf.reserve(ByteSetFile::kChunk + 65536);
        }
    }
    // A read that broke off must not pass for the end of the table.
    if (rc != SQLITE_DONE) {
        const int rc2 = sqlite3_reset(st);
        c.noteResult(rc2 != SQLITE_OK ? rc2 : rc, job.sql);
        error = c.lastError();
    }
    deliver(true);
}

// What a finished table means for the user and the zip object: its file in the
// status window, its compressed data handed on; false after the message of a
// failure.
bool finishJob(TableJob &job, xzip *zipAhead)
{
    if (job.wrote)
        prompter().statusText(QStringLiteral("Datei: ") + job.file);
    if (!job.ok)
        return MsgErr(job.error);
    if (zipAhead && job.deflated.ok)
        zipAhead->setprecompressed(job.file, job.deflated.data, job.deflated.crc, job.deflated.size);
    job.deflated = zipdeflate::Deflated();
    return true;
}

// The tables of a local set. The client tables (large ones in parts) are shared
// out between the session's connection and a few more read connections to the
// client's database, each in a thread of its own; the system tables stay with
// the session's connection. The session's read transaction holds the shared
// lock of the database for the whole run, and under the rollback journal no
// other connection can commit while it is held, so every connection reads the
// same state. A connection that cannot get its shared lock at once takes no part.
bool writeLocalTables(SqliteConnection &c, const QList<BackupTable> &tables, const QString &path, bool utf8,
                      qint64 mannr, xzip *zipAhead, bool helpers)
{
    const bool clean = !utf8 && cleanXml();
    const bool compress = zipAhead != nullptr;

    std::vector<std::unique_ptr<SqliteConnection>> readers;
    if (helpers && !c.fileName().isEmpty()) {
        const int want = std::min<int>(kBackupReaders, std::max(0, QThread::idealThreadCount() - 1));
        for (int k = 0; k < want; ++k) {
            auto r = std::make_unique<SqliteConnection>();
            r->setShowLockMessage(false);
            if (!r->open(c.fileName()))
                break;
            sqlite3_busy_timeout(r->handle(), 0);
            if (sqlite3_exec(r->handle(), "BEGIN DEFERRED; SELECT count(*) FROM main.sqlite_master", nullptr,
                             nullptr, nullptr) != SQLITE_OK)
                break;
            sqlite3_busy_timeout(r->handle(), r->busyTimeout());
            readers.push_back(std::move(r));
        }
    }

    std::vector<std::unique_ptr<TableJob>> jobs;
    for (const BackupTable &t : tables) {
        auto j = std::make_unique<TableJob>();
        planTable(c, t, path, *j);
        if (j->sql.isEmpty())
            continue;
        if (!readers.empty())
            splitTable(c, *j, int(readers.size()) + 1);
        jobs.push_back(std::move(j));
    }
    std::vector<std::pair<TableJob *, size_t>> work; // parts of the client tables
    std::vector<TableJob *> client, system;
    for (const auto &j : jobs) {
        (j->table->system() ? system : client).push_back(j.get());
        if (!j->table->system())
            for (size_t p = 0; p < j->parts.size(); ++p)
                work.emplace_back(j.get(), p);
    }

    std::atomic<size_t> next{0};
    auto pull = [&](SqliteConnection &conn) {
        for (size_t i; (i = next.fetch_add(1)) < work.size();)
            runSqlitePart(conn, *work[i].first, work[i].second, utf8, mannr, clean, compress);
    };
    std::vector<std::thread> threads;
    if (readers.size() > 0 && work.size() > 1) {
        for (auto &r : readers) {
            try {
                threads.emplace_back([&pull, conn = r.get()] { pull(*conn); });
            } catch (...) {
                break; // the others do its share
            }
        }
    }
    // The session's connection works along, and tells the files done so far.
    bool ok = true;
    size_t told = 0;
    auto tell = [&](bool all) {
        while (told < client.size() && (all || client[told]->done))
            ok = finishJob(*client[told++], zipAhead) && ok;
    };
    for (size_t i; (i = next.fetch_add(1)) < work.size();) {
        runSqlitePart(c, *work[i].first, work[i].second, utf8, mannr, clean, compress);
        tell(false);
    }
    for (std::thread &th : threads)
        th.join();
    for (auto &r : readers)
        sqlite3_exec(r->handle(), "COMMIT", nullptr, nullptr, nullptr);
    readers.clear();
    tell(true);
    for (TableJob *j : system) {
        if (!ok)
            break;
        runSqlitePart(c, *j, 0, utf8, mannr, clean, compress);
        ok = finishJob(*j, zipAhead);
    }
    return ok;
}

bool tableOn2xml(Session *s, const BackupTable &t, const QString &cPath, bool utf8, qint64 mannr,
                 xzip *zipAhead);

bool writeTables(Session *s, const QList<BackupTable> &tables, const QString &path, bool utf8, qint64 mannr,
                 xzip *zipAhead, bool helpers = false)
{
    if (auto *local = s && s->isOpen() ? dynamic_cast<SqliteConnection *>(&s->connection()) : nullptr)
        return writeLocalTables(*local, tables, path, utf8, mannr, zipAhead, helpers);
    for (const BackupTable &t : tables)
        if (!tableOn2xml(s, t, path, utf8, mannr, zipAhead))
            return false;
    return true;
}

// The contract file of the migration set, one contract per child.
bool vertrag2xml(Connection &c, const QString &path)
{
    if (!c.tableExists(QStringLiteral("kind"), QStringLiteral("main")))
        return true;
    QueryResult kids;
    if (!c.query(
            QStringLiteral("SELECT kindnr, anmdat, aufndat, austrdat, aufnvdat, aufnvrueck, status, wlnotiz, "
                           "austrgrund, mnr FROM main.kind"),
            {}, kids))
        return MsgErr(c.lastError());
    if (kids.isEmpty())
        return true;
    const QString file = folderOf(path) + QStringLiteral("vertrag.xml");
    prompter().statusText(QStringLiteral("Datei: ") + file);
    struct Map
    {
        const char *field;
        const char *from;
        QChar type;
    };
    static const Map kMap[] = {{"kindnr", "kindnr", u'I'},         {"anmeldung", "anmdat", u'D'},
                               {"vertragvon", "aufndat", u'D'},    {"vertragbis", "austrdat", u'D'},
                               {"gedruckt", "aufnvdat", u'D'},     {"rueckgabe", "aufnvrueck", u'D'},
                               {"status", "status", u'C'},         {"bemerk", "wlnotiz", u'M'},
                               {"austrgrund", "austrgrund", u'C'}, {"mnr", "mnr", u'I'}};
    SetFile out(file, true);
    out.add(kDeclUtf8 + kCrLf + QStringLiteral("<VERTRAEGE>") + kCrLf);
    for (int r = 0; r < kids.size(); ++r) {
        QString block =
            QStringLiteral("<VERTRAG>\r  <VGNR>") + QString::number(r + 1) + QStringLiteral("</VGNR>\r");
        for (const Map &m : kMap) {
            Value v = kids.value(r, QString::fromLatin1(m.from));
            if (QLatin1String(m.field) == QLatin1String("status") && v.toString().trimmed().isEmpty())
                v = Value(QStringLiteral("+"));
            const QString text = backupValueText(v, m.type, true);
            if (text.isNull())
                continue;
            const QString tag = QString::fromLatin1(m.field).toUpper();
            block += QStringLiteral("  <") + tag + u'>' + text + QStringLiteral("</") + tag +
                     QStringLiteral(">\r");
        }
        block += QStringLiteral("</VERTRAG>");
        out.add(block + kCrLf);
    }
    out.add(QStringLiteral("</VERTRAEGE>") + kCrLf);
    return out.write();
}

QString fiveEntities(const QString &s)
{
    return fsXMLUTF8(Value(s));
}

bool runSet(const QString &cPath, const QString &caption, bool migrate, xzip *zipAhead, const DataEnv *env)
{
    const DataEnv e = env ? *env : currentDataEnv();
    Session *s = e.session;
    if (!s || !s->isOpen())
        return MsgErr(QStringLiteral("Keine Datenbank geöffnet!"));
    Connection &c = s->connection();
    const BackupSwitches sw = BackupSwitches::current();
    const bool utf8 = migrate || sw.lutf8backup;
    const qint64 mannr = e.clientNumber;

    // One read transaction over the client's and the system database: the shared
    // locks of both are taken at once, so every table shows the same moment.
    // Other connections may only help when this one has no changes of its own
    // pending, which they would not see.
    const bool ownTransaction = c.transactionDepth() == 0;
    Transaction t(c, Connection::TransactionMode::Deferred);
    if (!t.isActive())
        return MsgErr(c.lastError());
    bool ok = c.selectValue(QStringLiteral("SELECT count(*) FROM main.sqlite_master")).isNull() == false &&
              c.selectValue(QStringLiteral("SELECT count(*) FROM ") +
                            QString::fromLatin1(Session::kSystemSchema) + QStringLiteral(".sqlite_master"))
                      .isNull() == false;
    if (!ok) {
        const QString e = c.lastError();
        t.rollback();
        return MsgErr(e);
    }
    prompter().statusOpen(caption, QStringLiteral("XML-Format"));
    const QList<BackupTable> &all = backupTables();
    auto part = [&](int from, int to) {
        QList<BackupTable> l;
        for (int i = from - 1; i < to && i < all.size(); ++i)
            if (sw.holds(all.at(i).cond))
                l << all.at(i);
        return l;
    };
    if (!migrate) {
        ok = writeTables(s, part(1, int(all.size())), cPath, utf8, mannr, zipAhead, ownTransaction);
    } else {
        ok = writeTables(s, part(1, 21), cPath, true, mannr, zipAhead) && vertrag2xml(c, cPath) &&
             writeTables(s, part(22, 34), cPath, true, mannr, zipAhead) &&
             writeTables(s, part(38, 44), cPath, true, mannr, zipAhead) &&
             writeTables(s, part(45, 46), cPath, true, mannr, zipAhead) &&
             writeTables(s, part(35, 37), cPath, true, mannr, zipAhead) &&
             writeTables(s, part(47, 55), cPath, true, mannr, zipAhead) &&
             writeTables(s, part(56, int(all.size())), cPath, true, mannr, zipAhead) &&
             settings2xml(QStringLiteral("SETTINGS"), appContext().folder(u's'), cPath);
    }
    prompter().statusClose();
    t.commit();
    return ok;
}

bool tableOn2xml(Session *s, const BackupTable &t, const QString &cPath, bool utf8, qint64 mannr,
                 xzip *zipAhead)
{
    if (!s || !s->isOpen())
        return false;
    Connection &c = s->connection();
    if (auto *local = dynamic_cast<SqliteConnection *>(&c)) {
        TableJob job;
        planTable(c, t, cPath, job);
        if (job.sql.isEmpty())
            return true;
        runSqlitePart(*local, job, 0, utf8, mannr, !utf8 && cleanXml(), zipAhead != nullptr);
        return finishJob(job, zipAhead);
    }
    const QString schema = t.system() ? QString::fromLatin1(Session::kSystemSchema) : QStringLiteral("main");
    if (!c.tableExists(t.table, schema))
        return true; // a table this installation does not have holds no rows
    const QList<ColumnInfo> cols = c.tableColumns(t.table, schema);
    if (cols.isEmpty())
        return true;
    QString sql = QStringLiteral("SELECT ");
    for (int i = 0; i < cols.size(); ++i)
        sql += (i ? QStringLiteral(", \"") : QStringLiteral("\"")) + cols.at(i).name + u'"';
    const bool byClient = clientRowsOnly(t, cols);
    sql += QStringLiteral(" FROM ") + schema + u'.' + t.table + rowsWhere(t, byClient);
    const QString file = folderOf(cPath) + t.file.toLower();

    std::unique_ptr<Statement> st = c.prepare(sql);
    if (!st || !st->isValid())
        return MsgErr(c.lastError());
    if (t.rows != R::Client || byClient)
        st->bind(1, Value(mannr));
    if (!st->exec())
        return MsgErr(c.lastError());

    // The begin and end tag of every column, made once for the table.
    QList<QString> opens, closes;
    QList<QChar> types;
    for (const ColumnInfo &ci : cols) {
        const QString tag = ci.name.toUpper();
        opens << QStringLiteral("  <") + tag + u'>';
        closes << QStringLiteral("</") + tag + QStringLiteral(">\r");
        types << ci.type;
    }
    const QString open = u'<' + t.record + u'>' + u'\r';
    const QString close = QStringLiteral("</") + t.record + u'>' + kCrLf;
    const bool clean = !utf8 && cleanXml();
    std::unique_ptr<SetFile> out;
    const int n = int(cols.size());
    while (st->next()) {
        if (!out) {
            prompter().statusText(QStringLiteral("Datei: ") + file);
            out = std::make_unique<SetFile>(file, utf8);
            if (!out->open())
                return false;
            out->add((utf8 ? kDeclUtf8 : kDecl1252) + kCrLf + u'<' + t.root + u'>' + kCrLf);
        }
        QString &text = out->text();
        text += open;
        for (int i = 0; i < n; ++i) {
            if (types.at(i) == u'D') {
                // A stored date "yyyy-MM-dd" is rewritten as it stands; other
                // texts go the way of every value.
                const Value raw = st->valueAs(i, u'C');
                if (raw.isString()) {
                    const int r =
                        appendStoredDate(text, std::get<QString>(raw.storage()), opens.at(i), closes.at(i));
                    if (r >= 0)
                        continue;
                }
            }
            const Value v = st->value(i);
            const QChar type = types.at(i).isNull() ? v.type() : types.at(i);
            const qsizetype mark = text.size();
            text += opens.at(i);
            if (appendValueText(text, v, type, utf8, clean))
                text += closes.at(i);
            else
                text.truncate(mark);
        }
        text += close;
        if (!out->flushIfFull())
            return false;
    }
    // A read that broke off must not pass for the end of the table.
    if (!c.lastError().isEmpty())
        return MsgErr(c.lastError());
    if (!out)
        return true;
    out->add(QStringLiteral("</") + t.root + u'>' + kCrLf);
    return out->write();
}

} // namespace

bool table2xml(const BackupTable &t, const QString &cPath, bool utf8, qint64 mannr, xzip *zipAhead)
{
    return tableOn2xml(currentSession(), t, cPath, utf8, mannr, zipAhead);
}

bool all2xml(const QString &cPath, const QString &cMsg, xzip *zipAhead, const DataEnv *env)
{
    if (BackupSwitches::current().lutf8backup)
        return migrate2xml(cPath, cMsg, zipAhead, env);
    return runSet(cPath, cMsg.isEmpty() ? QStringLiteral("Daten exportieren") : cMsg, false, zipAhead, env);
}

bool migrate2xml(const QString &cPath, const QString &, xzip *zipAhead, const DataEnv *env)
{
    return runSet(cPath, QStringLiteral("Daten migrieren"), true, zipAhead, env);
}

bool mab2xml(const QString &cPath, const DataEnv *env)
{
    const DataEnv e = env ? *env : currentDataEnv();
    Session *s = e.session;
    if (!s || !s->isOpen())
        return MsgErr(QStringLiteral("Keine Datenbank geöffnet!"));
    QList<BackupTable> tables;
    for (const char *bo : {"boAdresse", "boAnstell", "boMitarb", "boTermin"})
        if (const BackupTable *t = backupTableOfBo(QString::fromLatin1(bo)))
            tables << *t;
    if (tables.size() != 4 || tables.first().table != u"adressen")
        return false;
    tables.first().filter = QStringLiteral("mitarb <> 0"); // the staff's addresses only
    // One read transaction: the four files show the same moment.
    Connection &c = s->connection();
    Transaction t(c, Connection::TransactionMode::Deferred);
    if (!t.isActive())
        return MsgErr(c.lastError());
    prompter().statusOpen(QStringLiteral("Mitarbeiter exportieren"), QStringLiteral("XML-Format"));
    const bool ok =
        writeTables(s, tables, cPath, BackupSwitches::current().lutf8backup, e.clientNumber, nullptr);
    prompter().statusClose();
    t.commit();
    return ok;
}

bool settings2xml(const QString &cMainNode, const QString &cIniPath, const QString &cPath)
{
    // UTF-8 as the profile writes it, the Windows code page of older installations.
    QStringList lines;
    if (!ini::readLines(folderOf(cIniPath) + QStringLiteral("diva.ini"), lines))
        return true;
    SetFile out(folderOf(cPath) + QStringLiteral("settings.xml"), true);
    out.add(kDeclUtf8 + kCrLf + u'<' + cMainNode + u'>' + kCrLf);
    QString section;
    for (QString line : lines) {
        line = line.trimmed();
        if (line.startsWith(u'[')) {
            if (!section.isEmpty())
                out.add(QStringLiteral("  </") + section + u'>' + kCrLf);
            section = line.mid(1, line.size() - 2).trimmed().toUpper();
            out.add(QStringLiteral("  <") + section + u'>' + kCrLf);
            continue;
        }
        if (line.startsWith(u'#') || line.startsWith(u'*'))
            continue;
        const int eq = int(line.indexOf(u'='));
        if (eq < 1)
            continue;
        const QString key = line.left(eq).trimmed(), value = line.mid(eq + 1).trimmed();
        if (key.isEmpty() || value.isEmpty())
            continue;
        out.add((section.isEmpty() ? QStringLiteral("  ") : QStringLiteral("    ")) +
                QStringLiteral("<PARAM KEY=\"") + fiveEntities(key) + QStringLiteral("\">") +
                fiveEntities(value) + QStringLiteral("</PARAM>") + kCrLf);
    }
    if (!section.isEmpty())
        out.add(QStringLiteral("  </") + section + u'>' + kCrLf);
    out.add(QStringLiteral("</") + cMainNode + u'>' + kCrLf);
    return out.write();
}

} // namespace kita
