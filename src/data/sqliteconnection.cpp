#include "data/sqliteconnection.h"

#include "data/odbc.h"
#include "data/record.h"
#include "data/session.h"
#include "data/sqlitebind_p.h"
#include "data/translator.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/options.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kita {

QString sqliteLockMessage()
{
    return QStringLiteral("Die Daten sind zurzeit von einem anderen Arbeitsplatz gesperrt.\n"
                          "Bitte versuchen Sie es in einem Augenblick noch einmal.");
}

void keepLocalTimeZone()
{
#ifdef Q_OS_UNIX
    // Only where the C library looks at the zone file again for every local time.
    static const char kZoneFile[] = "/etc/localtime";
    if (qEnvironmentVariableIsSet("TZ") || !QFileInfo::exists(QString::fromLatin1(kZoneFile)))
        return;
    qputenv("TZ", QByteArray(":") + kZoneFile);
    tzset();
#endif
}

namespace {

QString columnText(sqlite3_stmt *st, int col)
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st, col));
    return QString::fromUtf8(p, sqlite3_column_bytes(st, col));
}

// The general readers of stored dates and times, for every text the fixed
// layouts below do not cover (other layouts, damaged values, odd years).
QDate parseDate(const QString &t)
{
    if (t.size() < 10)
        return QDate();
    return QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
}

QDateTime parseDateTime(const QString &t)
{
    if (t.isEmpty())
        return QDateTime();
    if (t.size() >= 19) {
        QDateTime dt = QDateTime::fromString(t.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!dt.isValid())
            dt = QDateTime::fromString(t.left(19), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
        return dt;
    }
    const QDate d = parseDate(t);
    return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
}

// n digits at p as a number; -1 when one of them is no digit.
int digits(const char *p, int n)
{
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return -1;
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

// "yyyy-mm-dd" at p (10 characters there); an invalid date when it is not.
QDate fixedDate(const char *p)
{
    if (p[4] != '-' || p[7] != '-')
        return QDate();
    const int y = digits(p, 4), m = digits(p + 5, 2), d = digits(p + 8, 2);
    if (y < 0 || m < 0 || d < 0)
        return QDate();
    return QDate(y, m, d);
}

} // namespace

// Every stored date is read with each row: the fixed layout is read by hand, and
// only a text that does not follow it goes through fromString. A result of the
// fixed layout is taken only when valid, so that every other text reads exactly
// as before.
QDate sqliteStoredDate(const char *text, qsizetype size)
{
    if (size < 10)
        return QDate();
    const QDate d = fixedDate(text);
    if (d.isValid())
        return d;
    return parseDate(QString::fromUtf8(text, size));
}

QDateTime sqliteStoredDateTime(const char *text, qsizetype size)
{
    if (size <= 0)
        return QDateTime();
    if (size >= 19) {
        const QDate d = fixedDate(text);
        if (d.isValid() && (text[10] == ' ' || text[10] == 'T') && text[13] == ':' && text[16] == ':') {
            const int h = digits(text + 11, 2), m = digits(text + 14, 2), s = digits(text + 17, 2);
            if (h >= 0 && m >= 0 && s >= 0 && QTime::isValid(h, m, s)) {
                // A local time in the gap of a change to summer time is invalid: read as before.
                QDateTime dt(d, QTime(h, m, s));
                if (dt.isValid())
                    return dt;
            }
        }
    } else if (size >= 10) {
        const QDate d = fixedDate(text);
        if (d.isValid())
            return QDateTime(d, QTime(0, 0));
    }
    return parseDateTime(QString::fromUtf8(text, size));
}

namespace {

// Reads a column as the field type says; type '\0' reads by storage class.
Value readValue(sqlite3_stmt *st, int col, QChar type)
{
    const int storage = sqlite3_column_type(st, col);
    if (storage == SQLITE_NULL)
        return Value();
    switch (type.unicode()) {
    case 'C':
    case 'X':
        return Value(columnText(st, col));
    case 'M':
        return Value::memo(columnText(st, col));
    case 'I':
        if (storage == SQLITE_FLOAT)
            return Value(qint64(std::llround(sqlite3_column_double(st, col))));
        if (storage == SQLITE_TEXT)
            return Value(Value(columnText(st, col)).toInt());
        return Value(qint64(sqlite3_column_int64(st, col)));
    case 'N':
        if (storage == SQLITE_INTEGER)
            return Value(qint64(sqlite3_column_int64(st, col)));
        if (storage == SQLITE_TEXT)
            return Value(Value(columnText(st, col)).toDouble());
        return Value(sqlite3_column_double(st, col));
    case 'Y':
        // Amounts are kept in 1/10000 units; a computed REAL is rounded to a unit.
        if (storage == SQLITE_INTEGER)
            return Value(Money::fromUnits(sqlite3_column_int64(st, col)));
        if (storage == SQLITE_FLOAT) {
            const double u = sqlite3_column_double(st, col);
            return Value(Money::fromUnits(qint64(u < 0 ? -std::floor(-u + 0.5) : std::floor(u + 0.5))));
        }
        return Value(Money::parse(columnText(st, col)).value_or(Money()));
    case 'D':
        if (storage != SQLITE_TEXT)
            return Value(QDate());
        return Value(sqliteStoredDate(reinterpret_cast<const char *>(sqlite3_column_text(st, col)),
                                      sqlite3_column_bytes(st, col)));
    case 'T':
        if (storage != SQLITE_TEXT)
            return Value(QDateTime());
        return Value(sqliteStoredDateTime(reinterpret_cast<const char *>(sqlite3_column_text(st, col)),
                                          sqlite3_column_bytes(st, col)));
    case 'L':
        if (storage == SQLITE_TEXT)
            return Value(Value(columnText(st, col)).toBool());
        return Value(sqlite3_column_double(st, col) != 0.0);
    default:
        break;
    }
    switch (storage) {
    case SQLITE_INTEGER:
        return Value(qint64(sqlite3_column_int64(st, col)));
    case SQLITE_FLOAT:
        return Value(sqlite3_column_double(st, col));
    default:
        return Value(columnText(st, col));
    }
}

ColumnInfo columnInfo(sqlite3_stmt *st, int col)
{
    ColumnInfo ci;
    ci.name = QString::fromUtf8(sqlite3_column_name(st, col));
    const char *decl = sqlite3_column_decltype(st, col);
    if (decl)
        ci.type = fieldTypeOfDeclared(QString::fromUtf8(decl), &ci.width, &ci.decimals);
    return ci;
}

// False only for a text that the connection's shape check would pass over anyway: one
// statement beginning with a letter other than those of ALTER, ATTACH, CREATE, DROP,
// DETACH and RENAME.
bool mayChangeShape(const QString &sql)
{
    if (sql.contains(u';'))
        return true;
    for (const QChar ch : sql) {
        if (ch.isSpace())
            continue;
        const char16_t c = ch.toLower().unicode();
        return !ch.isLetter() || c == u'a' || c == u'c' || c == u'd' || c == u'r';
    }
    return false;
}

class SqliteStatement : public Statement
{
public:
    SqliteStatement(SqliteConnection &c, sqlite3_stmt *st, const QString &sql)
        : m_c(c), m_st(st), m_sql(sql), m_mayChangeShape(mayChangeShape(sql))
    {
        if (m_st) {
            readColumns();
            m_texts.resize(size_t(std::max(0, sqlite3_bind_parameter_count(m_st))));
        }
    }
    void readColumns()
    {
        m_cols.clear();
        const int n = sqlite3_column_count(m_st);
        for (int i = 0; i < n; ++i)
            m_cols.append(columnInfo(m_st, i));
    }
    // A statement may outlive its connection (held past the session's close): it does not
    // reach back to it here. A drop that waited for it is done by the connection's next
    // statement or cursor.
    ~SqliteStatement() override { sqlite3_finalize(m_st); }
    sqlite3_stmt *handle() const { return m_st; }

    bool isValid() const override { return m_st != nullptr; }

    bool bind(int place, const Value &v) override { return bindPlaces(place, &v, 1); }

    bool bindPlaces(int first, const Value *values, int n) override
    {
        if (!m_st)
            return false;
        if (m_ran)
            reset(false);
        bool ok = true;
        for (int i = 0; i < n; ++i) {
            const int place = first + i;
            // A statement run for row after row binds its texts from buffers of its own.
            BoundText *kept =
                place >= 1 && size_t(place) <= m_texts.size() ? &m_texts[size_t(place) - 1] : nullptr;
            if (kept && kept->holds && holdsAlready(*kept, values[i]))
                continue;
            const int rc = bindValue(m_st, place, values[i], kept);
            if (rc != SQLITE_OK) {
                m_c.noteResult(rc, m_sql);
                ok = false;
            }
        }
        if (ok)
            m_c.clearError();
        return ok;
    }

    bool bind(const QString &name, const Value &v) override
    {
        if (!m_st)
            return false;
        for (const char *prefix : {":", "@", "$"}) {
            const int idx = sqlite3_bind_parameter_index(m_st, (prefix + name).toUtf8().constData());
            if (idx > 0)
                return bind(idx, v);
        }
        return false;
    }

    bool exec() override
    {
        if (!m_st)
            return false;
        if (m_ran)
            sqlite3_reset(m_st);
        m_ran = true;
        m_atRow = false;
        m_pending = false;
        m_stepFailed = false;
        const int rc = sqlite3_step(m_st);
        if (m_mayChangeShape)
            m_c.noteStatementText(m_sql);
        // A statement kept between uses is prepared again by the engine when the schema
        // changed; a "*" may then stand for other columns.
        if (sqlite3_column_count(m_st) != m_cols.size())
            readColumns();
        if (rc == SQLITE_ROW) {
            m_pending = true;
            m_c.clearError();
            return true;
        }
        if (rc == SQLITE_DONE) {
            m_changes = sqlite3_changes64(m_c.handle());
            m_c.noteChanges(m_changes);
            m_c.clearError();
            m_c.settlePendingDrops();
            return true;
        }
        // The error code of a failed step comes from reset.
        const int rc2 = sqlite3_reset(m_st);
        const bool readInRun = sqlite3_stmt_readonly(m_st) && m_c.runOpen();
        m_c.noteResult(rc2 != SQLITE_OK ? rc2 : rc, m_sql);
        // A read of a run that fails before its first row has read less than the run writes
        // for, as one stopped later has, whatever its caller makes of the failure.
        if (readInRun)
            m_c.noteStepFailure(rc2 != SQLITE_OK ? rc2 : rc, m_sql);
        m_c.settlePendingDrops();
        return false;
    }

    bool next() override
    {
        if (!m_st || !m_ran)
            return false;
        if (m_pending) {
            m_pending = false;
            m_atRow = true;
            return true;
        }
        if (!m_atRow)
            return false;
        const int rc = sqlite3_step(m_st);
        if (rc == SQLITE_ROW)
            return true;
        m_atRow = false;
        if (rc != SQLITE_DONE) {
            const int rc2 = sqlite3_reset(m_st);
            m_c.noteResult(rc2 != SQLITE_OK ? rc2 : rc, m_sql);
            m_c.noteStepFailure(rc2 != SQLITE_OK ? rc2 : rc, m_sql);
            m_stepFailed = true;
        }
        m_c.settlePendingDrops();
        return false;
    }

    bool stepFailed() const override { return m_stepFailed; }

    Value value(int col) const override
    {
        if (!m_st || !m_atRow || col < 0 || col >= m_cols.size())
            return Value();
        return readValue(m_st, col, m_cols[col].type);
    }

    Value valueAs(int col, QChar type) const override
    {
        if (!m_st || !m_atRow || col < 0 || col >= m_cols.size())
            return Value();
        return readValue(m_st, col, type.toUpper());
    }

    int columnCount() const override { return int(m_cols.size()); }
    ColumnInfo column(int col) const override
    {
        return col >= 0 && col < m_cols.size() ? m_cols[col] : ColumnInfo();
    }

    void reset(bool clearBindings) override
    {
        if (!m_st)
            return;
        // A statement that has not run since it was reset (or made) is reset already.
        if (m_ran)
            sqlite3_reset(m_st);
        if (clearBindings) {
            sqlite3_clear_bindings(m_st);
            for (BoundText &t : m_texts)
                t.holds = 0;
        }
        m_ran = false;
        m_atRow = false;
        m_pending = false;
        m_stepFailed = false;
        m_c.settlePendingDrops();
    }

    qint64 changes() const override { return m_changes; }

private:
    SqliteConnection &m_c;
    sqlite3_stmt *m_st;
    QString m_sql;
    QList<ColumnInfo> m_cols;
    // The bytes of the texts bound, by place, where the engine reads them: made once
    // with the statement, so that each stays where it is until its place is bound anew.
    std::vector<BoundText> m_texts;
    // Whether the text may create, alter or drop a table (told to the connection at
    // each run); a statement run for row after row is a query or a write.
    bool m_mayChangeShape;
    bool m_ran = false;
    bool m_atRow = false;
    bool m_pending = false;
    bool m_stepFailed = false;
    qint64 m_changes = 0;
};

// The texts of a column read so far, for a result's rows to share them.
struct TextPool
{
    struct Hash
    {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    static constexpr size_t kLongest = 40;
    static constexpr size_t kMost = 512;
    std::unordered_map<std::string, Value, Hash, std::equal_to<>> texts;
    bool on = true;
    qint64 asked = 0;
    qint64 found = 0;

    Value value(std::string_view text)
    {
        ++asked;
        if (auto it = texts.find(text); it != texts.end()) {
            ++found;
            return it->second;
        }
        Value v(QString::fromUtf8(text.data(), qsizetype(text.size())));
        if (text.size() <= kLongest && texts.size() < kMost)
            texts.emplace(std::string(text), v);
        if (asked == 1000 && found < 500)
            on = false;
        return v;
    }
};

enum class Savepoint { Set, Release, Undo };

// The texts of the savepoints by depth, made once: every record written sets and
// releases one.
const QString &savepointSql(Savepoint kind, int depth)
{
    static QList<QString> texts[3];
    QList<QString> &list = texts[int(kind)];
    while (list.size() <= depth) {
        const int n = int(list.size());
        list.append(kind == Savepoint::Set ? QStringLiteral("SAVEPOINT kita_sp%1").arg(n)
                    : kind == Savepoint::Release
                        ? QStringLiteral("RELEASE kita_sp%1").arg(n)
                        : QStringLiteral("ROLLBACK TO kita_sp%1; RELEASE kita_sp%1").arg(n));
    }
    return list.at(depth);
}

QString quoteIdent(const QString &name)
{
    QString n = name;
    n.replace(u'"', QStringLiteral("\"\""));
    return u'"' + n + u'"';
}

} // namespace

Value sqliteColumnValue(sqlite3_stmt *st, int column, QChar type)
{
    return readValue(st, column, type);
}

SqliteConnection::SqliteConnection() = default;

SqliteConnection::~SqliteConnection()
{
    close();
    SqliteLockToldOnce::forget(this);
}

bool SqliteConnection::open(const QString &file)
{
    close();
    clearError();
    keepLocalTimeZone();
    // No count of the engine's memory in use: nothing reads it, and keeping it
    // takes a lock at every allocation, thousands for a list's rows. Only possible
    // before the engine's first use in the process; later calls change nothing.
    static const int memoryCount = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    Q_UNUSED(memoryCount);
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(file.toUtf8().constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        m_error = QStringLiteral("Die Datenbank '%1' kann nicht geöffnet werden: %2")
                      .arg(file, db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::number(rc));
        m_errorKind = ErrorKind::Other;
        sqlite3_close(db);
        return false;
    }
    m_db = db;
    m_file = file;
    const Value opt = opt::sqlitebusytimeout.value();
    if (!opt.isNull() && opt.toInt() > 0)
        m_busyMs = int(opt.toInt());
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, m_lockQuiet ? 0 : m_busyMs);
    registerSqliteFunctions(m_db);
    // Rollback journal: one transaction may span the attached system database,
    // and the files may lie on a network folder where WAL does not work.
    // The cursors are TEMP tables: they stay in memory, never in a file of the
    // temporary folder (they hold personal data, and a list fills one at every search).
    // A large run raises the page cache for its own time (BatchRun).
    if (!exec(QStringLiteral("PRAGMA main.journal_mode=DELETE")) ||
        !exec(QStringLiteral("PRAGMA temp_store=MEMORY"))) {
        const QString err = m_error;
        close();
        m_error = err;
        m_errorKind = ErrorKind::Other;
        return false;
    }
    return true;
}

bool SqliteConnection::attach(const QString &file, const QString &schema)
{
    if (!m_db)
        return false;
    if (!exec(QStringLiteral("ATTACH DATABASE ? AS %1").arg(quoteIdent(schema)), {file}))
        return false;
    return exec(QStringLiteral("PRAGMA %1.journal_mode=DELETE").arg(quoteIdent(schema)));
}

bool SqliteConnection::detach(const QString &schema)
{
    return exec(QStringLiteral("DETACH DATABASE %1").arg(quoteIdent(schema)));
}

void SqliteConnection::setBusyTimeout(int ms)
{
    m_busyMs = ms < 0 ? 0 : ms;
    if (m_db && !m_lockQuiet)
        sqlite3_busy_timeout(m_db, m_busyMs);
}

void SqliteConnection::close()
{
    forgetTableShapes();
    if (!m_db)
        return;
    clearExecCache();
    clearStatementCache();
    if (!sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    // Statements the caller still holds are finalized by their owners; v2 defers
    // the close until then.
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_depth = 0;
    m_pendingDrops.clear(); // the temp tables went with the connection
}

bool SqliteConnection::readsStepping() const
{
    if (!m_db)
        return false;
    for (sqlite3_stmt *st = sqlite3_next_stmt(m_db, nullptr); st; st = sqlite3_next_stmt(m_db, st))
        if (sqlite3_stmt_busy(st))
            return true;
    return false;
}

void SqliteConnection::dropWhenReadsEnd(const QString &qualifiedName)
{
    const QString name = qualifiedName.toLower();
    if (!m_pendingDrops.contains(name))
        m_pendingDrops.append(name);
}

bool SqliteConnection::dropPending(const QString &qualifiedName) const
{
    return m_pendingDrops.contains(qualifiedName.toLower());
}

void SqliteConnection::dropWaiting()
{
    // Not from the drops' own statements, and not while another statement still reads.
    if (m_dropping || !m_db || readsStepping())
        return;
    m_dropping = true;
    const QStringList names = std::exchange(m_pendingDrops, QStringList());
    for (const QString &name : names) {
        const QString sql = QStringLiteral("DROP TABLE IF EXISTS ") + name;
        // Straight to the engine: the connection's error stays that of the statement which
        // just ended, for its caller to read.
        char *msg = nullptr;
        const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &msg);
        if (rc != SQLITE_OK)
            qCWarning(lcData,
                      "Die Tabelle %s konnte nach dem Ende der Abfrage nicht entfernt werden (%d: %s)",
                      qUtf8Printable(name), rc, msg ? msg : sqlite3_errstr(rc));
        sqlite3_free(msg);
        noteStatementText(sql);
    }
    m_dropping = false;
}

void SqliteConnection::clearExecCache()
{
    for (const ExecEntry &e : std::as_const(m_execCache))
        sqlite3_finalize(e.st);
    m_execCache.clear();
}

void SqliteConnection::noteResult(int rc, const QString &sql)
{
    if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE) {
        clearError();
        return;
    }
    const int primary = rc & 0xff;
    if (primary == SQLITE_BUSY) {
        m_errorKind = ErrorKind::Busy;
        m_error = sqliteLockMessage();
        if (m_showLock && SqliteLockToldOnce::tellLock(this))
            MsgErr(m_error);
        else if (m_lockQuiet)
            qCWarning(lcData, "Die Datenbank bleibt von einem anderen Arbeitsplatz gesperrt: %s",
                      qUtf8Printable(sql.simplified().left(300)));
    } else {
        m_errorKind = primary == SQLITE_CONSTRAINT ? ErrorKind::Constraint : ErrorKind::Other;
        m_error = QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc));
        if (!sql.isEmpty())
            m_error += QStringLiteral(" [") + sql.simplified().left(300) + u']';
    }
    // SQLite may end a transaction on its own after some errors (disk full,
    // interrupted); the nesting count follows.
    if (m_db && m_depth > 0 && sqlite3_get_autocommit(m_db))
        m_depth = 0;
}

void SqliteConnection::noteStepFailure(int rc, const QString &sql)
{
    m_stepFailure.code = rc;
    m_stepFailure.text = QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc));
    m_stepFailure.sql = sql.simplified().left(300);
    qCWarning(lcData, "Eine Abfrage wurde beim Lesen abgebrochen (%d: %s): %s", rc,
              qUtf8Printable(m_stepFailure.text), qUtf8Printable(m_stepFailure.sql));
}

QString stepFailureRefusal(const StepFailure &why)
{
    // The engine's text and the statement go to the log; the user reads what happened.
    qCWarning(lcData, "Commit abgelehnt: die Abfrage wurde beim Lesen abgebrochen (%d: %s): %s", why.code,
              qUtf8Printable(why.text), qUtf8Printable(why.sql));
    return QStringLiteral("Die Änderungen wurden nicht gespeichert: eine Abfrage des Laufs wurde beim "
                          "Lesen ihrer Daten abgebrochen, der Lauf ist nicht vollständig.");
}

bool SqliteConnection::exec(const QString &sql, const Params &params)
{
    const bool ok = execText(sql, params);
    noteStatementText(sql);
    return ok;
}

bool SqliteConnection::execText(const QString &sql, const Params &params)
{
    if (!m_db) {
        m_error = QStringLiteral("Keine Verbindung zur Datenquelle");
        m_errorKind = ErrorKind::Other;
        return false;
    }
    clearError();
    const QByteArray utf8 = sql.toUtf8();
    const char *tail = utf8.constData();
    const char *end = tail + utf8.size();
    int next = 0;
    m_changes = 0;
    constexpr qsizetype kCacheSize = 64;
    while (tail < end) {
        sqlite3_stmt *st = nullptr;
        const char *rest = nullptr;
        int rc = SQLITE_OK;
        // A text that is one whole statement is kept prepared for the next call.
        bool cacheable = false;
        if (tail == utf8.constData()) {
            if (auto it = m_execCache.find(utf8); it != m_execCache.end()) {
                st = it->st;
                m_execCache.erase(it); // taken out while it runs: a nested call prepares its own
                rest = end;
                cacheable = true;
            }
        }
        if (!st) {
            rc = sqlite3_prepare_v2(m_db, tail, int(end - tail), &st, &rest);
            if (rc != SQLITE_OK) {
                noteResult(rc, sql);
                return false;
            }
            cacheable = st && tail == utf8.constData() && rest == end;
        }
        tail = rest;
        if (!st)
            continue; // blank or comment
        const int n = sqlite3_bind_parameter_count(st);
        for (int i = 1; i <= n; ++i) {
            rc = bindValue(st, i, next < params.size() ? params[next] : Value());
            ++next;
            if (rc != SQLITE_OK) {
                noteResult(rc, sql);
                sqlite3_finalize(st);
                return false;
            }
        }
        do {
            rc = sqlite3_step(st);
        } while (rc == SQLITE_ROW);
        if (rc != SQLITE_DONE) {
            const int rc2 = sqlite3_reset(st);
            sqlite3_finalize(st);
            noteResult(rc2 != SQLITE_OK ? rc2 : rc, sql);
            return false;
        }
        m_changes = sqlite3_changes64(m_db);
        if (cacheable && !m_execCache.contains(utf8)) {
            if (m_execCache.size() >= kCacheSize) {
                auto oldest = m_execCache.begin();
                for (auto it = m_execCache.begin(); it != m_execCache.end(); ++it)
                    if (it->used < oldest->used)
                        oldest = it;
                sqlite3_finalize(oldest->st);
                m_execCache.erase(oldest);
            }
            sqlite3_reset(st);
            sqlite3_clear_bindings(st);
            m_execCache.insert(utf8, ExecEntry{st, ++m_execClock});
        } else {
            sqlite3_finalize(st);
        }
    }
    if (next < params.size()) {
        m_error = QStringLiteral("Mehr Werte als Platzhalter [") + sql.simplified().left(300) + u']';
        m_errorKind = ErrorKind::Other;
        return false;
    }
    return true;
}

namespace {

// The rows of a statement run already, each value read by its column's type.
void collectRows(Statement &st, QueryResult &result)
{
    const int n = st.columnCount();
    for (int i = 0; i < n; ++i)
        result.columns.append(st.column(i));
    // Equal short texts of a column share one string: a list repeats its groups,
    // places and states row after row. A column whose texts seldom repeat stops
    // looking them up.
    auto *raw = static_cast<SqliteStatement &>(st).handle();
    std::vector<TextPool> pools(static_cast<size_t>(n));
    while (st.next()) {
        QList<Value> row;
        row.reserve(n);
        for (int i = 0; i < n; ++i) {
            const QChar type = result.columns.at(i).type;
            TextPool &pool = pools[size_t(i)];
            if (pool.on && (type == u'C' || type == u'X') && sqlite3_column_type(raw, i) == SQLITE_TEXT) {
                const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(raw, i));
                const std::string_view text(p, size_t(sqlite3_column_bytes(raw, i)));
                row.append(pool.value(text));
                continue;
            }
            row.append(readValue(raw, i, type));
        }
        result.rows.append(std::move(row));
    }
}

} // namespace

bool SqliteConnection::query(const QString &sql, const Params &params, QueryResult &result)
{
    result = QueryResult();
    auto st = prepare(sql);
    if (!st->isValid() || !st->bindAll(params) || !st->exec())
        return false;
    collectRows(*st, result);
    return m_errorKind == ErrorKind::None;
}

bool SqliteConnection::queryCached(const QString &sql, const Params &params, QueryResult &result)
{
    result = QueryResult();
    CachedStatement st = cached(sql);
    if (!st.isValid() || !st->bindAll(params) || !st->exec())
        return false;
    collectRows(*st, result);
    return m_errorKind == ErrorKind::None;
}

std::unique_ptr<Statement> SqliteConnection::prepare(const QString &sql)
{
    sqlite3_stmt *st = nullptr;
    if (!m_db) {
        m_error = QStringLiteral("Keine Verbindung zur Datenquelle");
        m_errorKind = ErrorKind::Other;
    } else {
        const QByteArray utf8 = sql.toUtf8();
        const int rc = sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &st, nullptr);
        if (rc != SQLITE_OK) {
            noteResult(rc, sql);
            sqlite3_finalize(st);
            st = nullptr;
        } else if (!st) {
            m_error = QStringLiteral("Leere Anweisung");
            m_errorKind = ErrorKind::Other;
        } else {
            clearError();
        }
    }
    return std::make_unique<SqliteStatement>(*this, st, sql);
}

bool SqliteConnection::begin(TransactionMode mode)
{
    if (!m_db)
        return false;
    if (m_depth == 0) {
        // A run begun while none is open anywhere has read nothing yet.
        if (!runOpen())
            clearStepFailure();
        const char *sql = mode == TransactionMode::Immediate   ? "BEGIN IMMEDIATE"
                          : mode == TransactionMode::Exclusive ? "BEGIN EXCLUSIVE"
                                                               : "BEGIN DEFERRED";
        if (!exec(QString::fromLatin1(sql)))
            return false;
    } else if (!exec(savepointSql(Savepoint::Set, m_depth))) {
        return false;
    }
    ++m_depth;
    return true;
}

bool SqliteConnection::runOpen() const
{
    if (m_depth > 0)
        return true;
    // The session's connection is part of a run still open on the server.
    Session *s = currentSession();
    const bool ownSession = s && s->isOpen() && &s->sqlite() == this;
    Connection *server = ownSession ? serverConnection() : nullptr;
    return server && server->transactionDepth() > 0;
}

bool SqliteConnection::commit()
{
    if (!m_db || m_depth == 0)
        return false;
    if (m_depth > 1) {
        if (!exec(savepointSql(Savepoint::Release, m_depth - 1)))
            return false;
        --m_depth;
        return true;
    }
    if (m_stepFailure.isSet()) {
        // A query of the run stopped before its last row: what the run wrote rests on
        // rows it never read.
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        m_depth = 0;
        m_error = stepFailureRefusal(m_stepFailure);
        m_errorKind = ErrorKind::Other;
        return false;
    }
    if (exec(QStringLiteral("COMMIT"))) {
        m_depth = 0;
        return true;
    }
    // A commit that cannot get its lock leaves nothing half done: roll back.
    const QString err = m_error;
    const ErrorKind kind = m_errorKind;
    sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    m_depth = 0;
    m_error = err;
    m_errorKind = kind;
    return false;
}

bool SqliteConnection::rollback()
{
    if (!m_db || m_depth == 0)
        return false;
    if (m_depth > 1) {
        const int sp = m_depth - 1;
        --m_depth;
        return exec(savepointSql(Savepoint::Undo, sp));
    }
    m_depth = 0;
    if (sqlite3_get_autocommit(m_db))
        return true; // SQLite ended it already
    return exec(QStringLiteral("ROLLBACK"));
}

qint64 SqliteConnection::lastInsertId() const
{
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

QString SqliteConnection::preparecmd(const QString &text) const
{
    return translateToSqlite(text);
}

bool SqliteConnection::tableExists(const QString &table, const QString &schema)
{
    if (!m_db)
        return false;
    QStringList schemas;
    if (schema.isEmpty()) {
        QueryResult r;
        if (!query(QStringLiteral("PRAGMA database_list"), {}, r))
            return false;
        for (const auto &row : r.rows)
            schemas.append(row.value(1).toString());
    } else {
        schemas.append(schema);
    }
    for (const QString &s : schemas) {
        const QString master = s.compare(u"temp", Qt::CaseInsensitive) == 0
                                   ? QStringLiteral("temp.sqlite_master")
                                   : quoteIdent(s) + QStringLiteral(".sqlite_master");
        QueryResult r;
        if (query(QStringLiteral("SELECT 1 FROM %1 WHERE type IN ('table','view') AND lower(name) = lower(?)")
                      .arg(master),
                  {table}, r) &&
            !r.isEmpty())
            return true;
    }
    return false;
}

QList<ColumnInfo> SqliteConnection::tableColumns(const QString &table, const QString &schema)
{
    QList<ColumnInfo> cols;
    QueryResult r;
    const QString sql = schema.isEmpty() ? QStringLiteral("SELECT name, type FROM pragma_table_info(?)")
                                         : QStringLiteral("SELECT name, type FROM pragma_table_info(?, ?)");
    Params p{table};
    if (!schema.isEmpty())
        p.append(schema);
    if (!query(sql, p, r))
        return cols;
    for (const auto &row : r.rows) {
        ColumnInfo ci;
        ci.name = row.value(0).toString();
        ci.type = fieldTypeOfDeclared(row.value(1).toString(), &ci.width, &ci.decimals);
        cols.append(ci);
    }
    return cols;
}

} // namespace kita
