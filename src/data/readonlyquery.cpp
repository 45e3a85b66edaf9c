#include "data/readonlyquery.h"

#include "app/appsettings.h"
#include "app/xprofile.h"
#include "data/datasettings.h"
#include "data/odbc.h"
#include "data/odbcconnection.h"
#include "data/readonlyquerystream.h"
#include "data/session.h"
#include "data/sqliteconnection.h"
#include "util/appcontext.h"
#include "util/scramble.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <atomic>
#include <chrono>
#include <sqlite3.h>
#include <thread>

namespace kita {

namespace {

const QString kOneStatement = QStringLiteral("Es kann nur eine Anweisung auf einmal ausgeführt werden.");
const QString kNoWrite =
    QStringLiteral("Die Anweisung würde Daten ändern und wird nicht ausgeführt: Abfragen können nur lesen.");
const QString kNamed =
    QStringLiteral("Die Anweisung verwendet %1 und wird nicht ausgeführt: Abfragen können nur lesen.");

// Whether what follows the first statement is only blanks, line ends and semicolons.
bool onlyEnd(const char *tail)
{
    for (; tail && *tail; ++tail) {
        const char c = *tail;
        if (c != ';' && c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return false;
    }
    return true;
}

enum class Gate { Empty, Read, Write, Several, Named };

// The blanks both engines skip between words: the ASCII space and the controls from tab to
// carriage return. Any other character, a Unicode space among them, belongs to a name or
// stands for itself.
bool blank(QChar c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// What a name may hold: ASCII letters and digits, "_", "$" and every character beyond
// ASCII, as the server and the local engine read an unquoted name.
bool nameChar(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' ||
           c == u'$' || c.unicode() >= 0x80;
}

// After "--", what makes the server read a comment: the end of the text, a blank or an
// ASCII control character. A Unicode space or control after it does not; the two dashes are
// then two minus signs.
bool serverCommentAfterDashes(const QString &sql, qsizetype at)
{
    if (at >= sql.size())
        return true;
    const char16_t c = sql.at(at).unicode();
    return c <= 0x20 || c == 0x7f;
}

struct Verdict
{
    Gate gate = Gate::Empty;
    QString name; // with Gate::Named: what was found, as the message names it
};

// How the text is lexed: as SQLite reads it, or as the server reads it in the session's
// sql_mode (a backslash escapes inside quotes unless NO_BACKSLASH_ESCAPES; "..." is a
// name, not a literal, under ANSI_QUOTES).
struct Lexing
{
    bool server = false;
    bool backslash = false;
    bool ansiQuotes = false;
};

// What the text asks of the engine, read before it reaches one: a plain read is one
// statement that begins as a read (SELECT, WITH, VALUES, SHOW, ...) and holds no word
// that writes or locks anywhere (a CTE before a DELETE, SELECT ... INTO OUTFILE,
// ... FOR UPDATE). A word followed by "(" is a function (REPLACE(), INSERT()), read unless
// it is one of the functions refused by name. Literals, quoted names and comments are
// skipped; MariaDB's executable comments ("/*! ... */") are read as the statement they are.
Verdict gate(const QString &sql, const Lexing &lex)
{
    static const QSet<QString> reads{QStringLiteral("SELECT"), QStringLiteral("WITH"),
                                     QStringLiteral("VALUES"), QStringLiteral("TABLE"),
                                     QStringLiteral("SHOW"),   QStringLiteral("DESCRIBE"),
                                     QStringLiteral("DESC"),   QStringLiteral("EXPLAIN")};
    static const QSet<QString> writes{
        QStringLiteral("INSERT"),  QStringLiteral("UPDATE"),   QStringLiteral("DELETE"),
        QStringLiteral("REPLACE"), QStringLiteral("INTO"),     QStringLiteral("MERGE"),
        QStringLiteral("UPSERT"),  QStringLiteral("CREATE"),   QStringLiteral("DROP"),
        QStringLiteral("ALTER"),   QStringLiteral("TRUNCATE"), QStringLiteral("RENAME"),
        QStringLiteral("GRANT"),   QStringLiteral("REVOKE"),   QStringLiteral("LOCK"),
        QStringLiteral("ATTACH"),  QStringLiteral("DETACH"),   QStringLiteral("PRAGMA"),
        QStringLiteral("VACUUM"),  QStringLiteral("REINDEX"),  QStringLiteral("CALL"),
        QStringLiteral("LOAD"),    QStringLiteral("HANDLER"),  QStringLiteral("ANALYZE"),
        QStringLiteral("OPTIMIZE")};
    // Functions that read nothing of the data and leave something behind in the session or
    // on the server: a named lock held for as long as the window keeps its connection (the
    // installation's export and billing runs wait on it), a sequence's number drawn, set or
    // read, a file of the server read, the server's time spent waiting or burnt. Refused
    // wherever the name stands outside a literal, also without its "(" (a comment or a line
    // end may come between) and as a quoted name (the server calls a function so written).
    static const QSet<QString> refusedCalls{QStringLiteral("GET_LOCK"),
                                            QStringLiteral("RELEASE_LOCK"),
                                            QStringLiteral("RELEASE_ALL_LOCKS"),
                                            QStringLiteral("NEXTVAL"),
                                            QStringLiteral("SETVAL"),
                                            QStringLiteral("LASTVAL"),
                                            QStringLiteral("LOAD_FILE"),
                                            QStringLiteral("SLEEP"),
                                            QStringLiteral("BENCHMARK"),
                                            QStringLiteral("MASTER_GTID_WAIT"),
                                            QStringLiteral("MASTER_POS_WAIT")};
    const qsizetype n = sql.size();
    qsizetype i = 0;
    int statements = 0;
    bool inStatement = false, write = false, firstSeen = false;
    QString named;
    // The two words before the current one, for NEXT VALUE FOR and PREVIOUS VALUE FOR.
    QString before1, before2;
    // Skips a quoted text from its opening quote; returns what stood between the quotes.
    const auto closeQuoted = [&](QChar quote, bool backslash) {
        QString inner;
        for (++i; i < n; ++i) {
            if (backslash && sql.at(i) == u'\\') {
                ++i;
                if (i < n)
                    inner += sql.at(i);
            } else if (sql.at(i) == quote) {
                if (i + 1 < n && sql.at(i + 1) == quote) {
                    ++i;
                    inner += quote;
                } else {
                    break;
                }
            } else {
                inner += sql.at(i);
            }
        }
        ++i;
        return inner;
    };
    const auto token = [&](bool word) {
        if (!inStatement) {
            inStatement = true;
            ++statements;
            firstSeen = false;
        }
        if (!word)
            before1.clear(), before2.clear();
        return word;
    };
    const auto refuseName = [&](const QString &name) {
        if (named.isEmpty() && refusedCalls.contains(name))
            named = name;
    };
    while (i < n) {
        const QChar c = sql.at(i);
        if (blank(c)) {
            ++i;
        } else if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-' &&
                   (!lex.server || serverCommentAfterDashes(sql, i + 2))) {
            while (i < n && sql.at(i) != u'\n')
                ++i;
        } else if (c == u'#' && lex.server) {
            while (i < n && sql.at(i) != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            qsizetype j = i + 2;
            const bool executable =
                lex.server && j < n &&
                (sql.at(j) == u'!' || (sql.at(j) == u'M' && j + 1 < n && sql.at(j + 1) == u'!'));
            if (executable) {
                // Read on as the statement: the comment's end is skipped where it comes.
                j += sql.at(j) == u'!' ? 1 : 2;
                while (j < n && sql.at(j) >= u'0' && sql.at(j) <= u'9')
                    ++j;
                i = j;
                continue;
            }
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), j);
            i = end < 0 ? n : end + 2;
        } else if (c == u'*' && i + 1 < n && sql.at(i + 1) == u'/') {
            i += 2; // the end of an executable comment
        } else if (c == u';') {
            inStatement = false;
            before1.clear(), before2.clear();
            ++i;
        } else if (c == u'\'' || c == u'"' || c == u'`') {
            token(false);
            firstSeen = true;
            // A name in quotes: the server's backticks, or double quotes under ANSI_QUOTES.
            const bool name = c == u'`' || (c == u'"' && lex.ansiQuotes);
            const QString inner = closeQuoted(c, lex.server && lex.backslash && !name);
            if (name)
                refuseName(inner.toUpper());
        } else if (c == u'[' && !lex.server) {
            token(false);
            firstSeen = true;
            const qsizetype end = sql.indexOf(u']', i);
            i = end < 0 ? n : end + 1;
        } else if (nameChar(c) && !(c >= u'0' && c <= u'9') && c != u'$') {
            qsizetype j = i;
            while (j < n && nameChar(sql.at(j)))
                ++j;
            const QString word = sql.mid(i, j - i).toUpper();
            token(true);
            qsizetype k = j;
            while (k < n && blank(sql.at(k)))
                ++k;
            const bool call = k < n && sql.at(k) == u'(';
            if (!firstSeen) {
                firstSeen = true;
                if (!reads.contains(word))
                    write = true;
            }
            if (!call && writes.contains(word))
                write = true;
            refuseName(word);
            if (named.isEmpty() && word == u"FOR" && before1 == u"VALUE" &&
                (before2 == u"NEXT" || before2 == u"PREVIOUS"))
                named = before2 + QStringLiteral(" VALUE FOR");
            before2 = before1;
            before1 = word;
            i = j;
        } else {
            // "(" before the first word leaves it to come (a read in parentheses).
            token(false);
            if (c != u'(')
                firstSeen = true;
            ++i;
        }
    }
    if (!named.isEmpty())
        return {Gate::Named, named};
    if (write)
        return {Gate::Write, {}};
    if (statements > 1)
        return {Gate::Several, {}};
    return {statements == 0 ? Gate::Empty : Gate::Read, {}};
}

QString item(const QString &value)
{
    if (value.contains(u';') || value.contains(u'{') || value.contains(u'}') || value != value.trimmed())
        return odbcBraced(value);
    return value;
}

} // namespace

QString readOnlyConnectionString(xodbc &odbc)
{
    if (!odbc.sysini)
        return QString();
    const IniStores sys(*odbc.sysini);
    const QString user = settingValue(dataSettingDefs().queryuid, sys).toString().trimmed();
    if (user.isEmpty())
        return QString();
    const QString base = odbc.getconnectionstring();
    if (base.isEmpty())
        return QString();
    // Every login item of the program's string goes; the query login is added once.
    static const QRegularExpression login(
        QStringLiteral("(?:^|;)\\s*(?:UID|PWD|USER|PASSWORD)\\s*=\\s*(?:\\{(?:[^}]|\\}\\})*\\}|[^;]*)"),
        QRegularExpression::CaseInsensitiveOption);
    QString s = base;
    s.remove(login);
    if (s.startsWith(u';'))
        s.remove(0, 1);
    return s + QStringLiteral(";UID=") + item(user) + QStringLiteral(";PWD=") +
           item(decryptord(settingValue(dataSettingDefs().querypwd, sys).toString()));
}

ReadOnlyQuery::ReadOnlyQuery() = default;

ReadOnlyQuery::~ReadOnlyQuery()
{
    close();
}

bool ReadOnlyQuery::openLocal(const QString &clientFile, const QString &systemFile)
{
    close();
    m_error.clear();
    sqlite3 *db = nullptr;
    // Read-only at the engine: no statement of the connection can write, and an
    // attached file is opened with the same flags.
    const int rc = sqlite3_open_v2(QDir::toNativeSeparators(clientFile).toUtf8().constData(), &db,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        m_error = QStringLiteral("Die Datenbank '%1' kann nicht geöffnet werden: %2")
                      .arg(clientFile, db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::number(rc));
        sqlite3_close(db);
        return false;
    }
    m_db = db;
    sqlite3_busy_timeout(m_db, SqliteConnection::kDefaultBusyTimeoutMs);
    if (!systemFile.isEmpty()) {
        sqlite3_stmt *st = nullptr;
        const QByteArray file = systemFile.toUtf8();
        bool ok = sqlite3_prepare_v2(m_db, "ATTACH DATABASE ?1 AS sys", -1, &st, nullptr) == SQLITE_OK;
        ok =
            ok && sqlite3_bind_text(st, 1, file.constData(), int(file.size()), SQLITE_TRANSIENT) == SQLITE_OK;
        ok = ok && sqlite3_step(st) == SQLITE_DONE;
        sqlite3_finalize(st);
        if (!ok) {
            m_error = QStringLiteral("Die Datenbank '%1' kann nicht geöffnet werden: %2")
                          .arg(systemFile, QString::fromUtf8(sqlite3_errmsg(m_db)));
            close();
            return false;
        }
    }
    return true;
}

// The session's sql_mode as the gate needs it. The query login cannot change it (SET is no
// read), so that it holds for the connection's life.
ReadOnlyQuery::Quoting ReadOnlyQuery::quotingOf(const QString &sqlMode)
{
    const QStringList modes = sqlMode.toUpper().split(u',', Qt::SkipEmptyParts);
    Quoting q;
    q.known = true;
    q.backslash = !modes.contains(QStringLiteral("NO_BACKSLASH_ESCAPES"));
    q.ansiQuotes = modes.contains(QStringLiteral("ANSI_QUOTES")) || modes.contains(QStringLiteral("ANSI"));
    return q;
}

bool ReadOnlyQuery::openServer(const QString &connectionString)
{
    close();
    m_error.clear();
    m_quoting = Quoting();
    if (ReadOnlyQueryStream::serves(connectionString)) {
        auto stream = std::make_unique<ReadOnlyQueryStream>();
        if (!stream->open(connectionString)) {
            m_error = stream->lastError();
            return false;
        }
        QList<ColumnInfo> columns;
        QString mode;
        if (stream->fetch(QStringLiteral("SELECT @@SESSION.sql_mode"), 1, 0, columns,
                          [&mode](QList<Value> &row) {
                              mode = row.value(0).toString();
                              return true;
                          }))
            m_quoting = quotingOf(mode);
        m_stream = std::move(stream);
        return true;
    }
    auto c = std::make_unique<OdbcConnection>(SqlDialect::MySql);
    if (!c->open(connectionString)) {
        m_error = c->lastError();
        return false;
    }
    QueryResult mode;
    if (c->query(QStringLiteral("SELECT @@SESSION.sql_mode"), {}, mode) && mode.size() == 1)
        m_quoting = quotingOf(mode.rows.at(0).value(0).toString());
    m_server = std::move(c);
    return true;
}

bool ReadOnlyQuery::isOpen() const
{
    return m_db || (m_server && m_server->isOpen()) || (m_stream && m_stream->isOpen());
}

void ReadOnlyQuery::close()
{
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    if (m_server) {
        m_server->close();
        m_server.reset();
    }
    m_stream.reset();
}

bool ReadOnlyQuery::run(const QString &sql, QueryResult &result)
{
    result = QueryResult();
    m_error.clear();
    m_refused = false;
    m_truncated = false;
    m_cancelled = false;
    // Refused here, on both stores, before the engine reads it: an engine would first
    // compile a write's triggers or ask for rights and answer with its own words.
    Verdict verdict;
    if (m_db) {
        verdict = gate(sql, Lexing{});
    } else {
        Lexing lex{true, m_quoting.backslash, m_quoting.ansiQuotes};
        verdict = gate(sql, lex);
        if (!m_quoting.known && verdict.gate == Gate::Read) {
            // A server whose way of reading quotes is not known: the text must be one read
            // whether a backslash escapes or not.
            lex.backslash = !lex.backslash;
            verdict = gate(sql, lex);
        }
    }
    switch (verdict.gate) {
    case Gate::Empty:
        return true;
    case Gate::Named:
        m_refused = true;
        m_error = kNamed.arg(verdict.name);
        return false;
    case Gate::Write:
        m_refused = true;
        m_error = kNoWrite;
        return false;
    case Gate::Several:
        m_refused = true;
        m_error = kOneStatement;
        return false;
    case Gate::Read:
        break;
    }
    if (m_db)
        return runLocal(sql, result);
    if (m_stream)
        return runServer(sql, result);
    if (!m_server || !m_server->isOpen()) {
        m_error = QStringLiteral("Keine Verbindung zur Datenquelle");
        return false;
    }
    // The login has read rights only, and the driver takes one statement per call
    // (no multi-statement option): the server itself refuses a second one or a write.
    // Each row is handed on alone, so that the limits are checked row by row.
    qint64 held = 0;
    std::atomic<bool> stop{false};
    const auto take = [this, &result, &held, &stop](QueryResult &part) {
        if (stop)
            return false;
        if (result.columns.isEmpty())
            result.columns = part.columns;
        for (auto &row : part.rows) {
            if (full(result, row, held)) {
                m_truncated = true;
                return false;
            }
            result.rows.append(std::move(row));
        }
        return !stop;
    };
    bool read = false;
    if (!m_keepGoing) {
        read = m_server->queryParts(sql, {}, 1, take);
    } else {
        // The statement runs on a thread of its own while this one keeps asking whether to
        // go on: a statement the server works on long before its first row is stopped by a
        // second connection's KILL QUERY of this connection's thread.
        const qint64 thread = m_server->selectValue(QStringLiteral("SELECT CONNECTION_ID()")).toInt();
        std::atomic<bool> done{false};
        std::thread worker([&] {
            read = m_server->queryParts(sql, {}, 1, take);
            done = true;
        });
        while (!done) {
            if (!stop && !m_keepGoing()) {
                stop = true;
                m_cancelled = true;
                if (thread > 0) {
                    OdbcConnection killer(SqlDialect::MySql);
                    if (killer.open(m_server->connectionString()))
                        killer.exec(QStringLiteral("KILL QUERY ") + QString::number(thread));
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        worker.join();
    }
    if (m_cancelled) {
        result = QueryResult();
        m_error = QStringLiteral("Abfrage abgebrochen.");
        return false;
    }
    if (!read && !m_truncated) {
        result = QueryResult();
        m_error = m_server->lastError();
        return false;
    }
    return true;
}

bool ReadOnlyQuery::runServer(const QString &sql, QueryResult &result)
{
    // The server is asked for one row more than are kept, so that a longer result is
    // known as cut; the rows are read one at a time and each is counted as it comes.
    qint64 held = 0;
    std::atomic<bool> stop{false};
    const auto take = [this, &result, &held, &stop](QList<Value> &row) {
        if (stop)
            return false;
        if (full(result, row, held)) {
            m_truncated = true;
            return false;
        }
        result.rows.append(std::move(row));
        return !stop;
    };
    const qint64 cap = m_rowLimit > 0 ? qint64(m_rowLimit) + 1 : 0;
    QList<ColumnInfo> columns;
    bool read = false;
    if (!m_keepGoing) {
        read = m_stream->fetch(sql, cap, m_timeLimit, columns, take);
    } else {
        // The statement runs on a thread of its own while this one keeps asking whether to
        // go on: a statement the server works on long before its first row is stopped there.
        std::atomic<bool> done{false};
        std::thread worker([&] {
            read = m_stream->fetch(sql, cap, m_timeLimit, columns, take);
            done = true;
        });
        while (!done) {
            if (!stop && !m_keepGoing()) {
                stop = true;
                m_cancelled = true;
                m_stream->interrupt();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        worker.join();
    }
    if (m_cancelled) {
        result = QueryResult();
        m_error = QStringLiteral("Abfrage abgebrochen.");
        return false;
    }
    if (!read) {
        result = QueryResult();
        m_error =
            m_stream->timedOut()
                ? QStringLiteral("Die Abfrage lief länger als %1 Sekunden und wurde vom Server beendet.")
                      .arg(m_timeLimit)
                : m_stream->lastError();
        return false;
    }
    result.columns = columns;
    return true;
}

bool ReadOnlyQuery::runLocal(const QString &sql, QueryResult &result)
{
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt *st = nullptr;
    const char *tail = nullptr;
    if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &st, &tail) != SQLITE_OK) {
        m_error = QStringLiteral("SQL-Fehler: %1\n%2")
                      .arg(sqlite3_extended_errcode(m_db))
                      .arg(QString::fromUtf8(sqlite3_errmsg(m_db)));
        return false;
    }
    if (!st) // only blanks or comments
        return true;
    if (!onlyEnd(tail)) {
        sqlite3_finalize(st);
        m_refused = true;
        m_error = kOneStatement;
        return false;
    }
    if (!sqlite3_stmt_readonly(st)) {
        sqlite3_finalize(st);
        m_refused = true;
        m_error = kNoWrite;
        return false;
    }
    const int columns = sqlite3_column_count(st);
    for (int i = 0; i < columns; ++i)
        result.columns.append(ColumnInfo{QString::fromUtf8(sqlite3_column_name(st, i)), QChar(), 0, 0});
    // A long query asks now and then whether to go on; stopping it interrupts the step.
    if (m_keepGoing)
        sqlite3_progress_handler(
            m_db, 10000,
            [](void *self) {
                auto *q = static_cast<ReadOnlyQuery *>(self);
                if (q->m_keepGoing())
                    return 0;
                q->m_cancelled = true;
                return 1;
            },
            this);
    int rc;
    qint64 held = 0;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        QList<Value> row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i)
            row.append(sqliteColumnValue(st, i, QChar()));
        if (full(result, row, held)) {
            m_truncated = true;
            rc = SQLITE_DONE;
            break;
        }
        result.rows.append(row);
    }
    sqlite3_finalize(st);
    sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
    if (m_cancelled) {
        result = QueryResult();
        m_error = QStringLiteral("Abfrage abgebrochen.");
        return false;
    }
    if (rc != SQLITE_DONE) {
        result = QueryResult();
        m_error = QStringLiteral("SQL-Fehler: %1\n%2")
                      .arg(sqlite3_extended_errcode(m_db))
                      .arg(QString::fromUtf8(sqlite3_errmsg(m_db)));
        return false;
    }
    return true;
}

bool ReadOnlyQuery::full(const QueryResult &result, const QList<Value> &row, qint64 &held)
{
    if (m_rowLimit > 0 && result.rows.size() >= m_rowLimit)
        return true;
    qint64 bytes = qint64(sizeof(Value)) * row.size();
    for (const Value &v : row)
        if (v.isString())
            bytes += qint64(v.toString().size()) * qint64(sizeof(QChar));
    if (m_byteLimit > 0 && held + bytes > m_byteLimit)
        return true;
    held += bytes;
    return false;
}

std::unique_ptr<ReadOnlyQuery> openProgramReadOnlyQuery(QString *error)
{
    auto q = std::make_unique<ReadOnlyQuery>();
    if (appContext().serverMode()) {
        xodbc *odbc = serverOdbc();
        const QString conn = odbc ? readOnlyConnectionString(*odbc) : QString();
        if (conn.isEmpty()) {
            *error = QStringLiteral("Für Abfragen ist kein Anmeldename mit reinen Leserechten eingerichtet "
                                    "(Systemeinstellung [ODBC-Connection] QueryUID und QueryPWD).");
            return nullptr;
        }
        if (!q->openServer(conn)) {
            *error = QStringLiteral("Keine Verbindung zur Datenquelle") + u'\n' + q->lastError();
            return nullptr;
        }
        return q;
    }
    Session *s = currentSession();
    if (!s || !s->isOpen()) {
        *error = QStringLiteral("Keine Verbindung zur Datenquelle");
        return nullptr;
    }
    const QString client = s->clientFolder() + u'/' + QString::fromLatin1(Session::kDatabaseFile);
    const QString system = s->systemFolder() + u'/' + QString::fromLatin1(Session::kDatabaseFile);
    if (!q->openLocal(client, system)) {
        *error = q->lastError();
        return nullptr;
    }
    return q;
}

} // namespace kita
