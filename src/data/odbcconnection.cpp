#include "data/odbcconnection.h"

#include "data/catalogue.h"
#include "data/insertreturning.h"
#include "data/odbcconnection_p.h"
#include "data/odbcdialect.h"
#include "data/session.h"
#include "data/sqliteconnection.h"

#include <QRegularExpression>
#include <climits>
#include <cstring>
#include <mutex>
#include <utility>

namespace kita {

using namespace odbcdetail;

SQLHENV odbcdetail::environment()
{
    static SQLHENV env = SQL_NULL_HENV;
    static std::once_flag once;
    std::call_once(once, [] {
        if (SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env) != SQL_SUCCESS) {
            env = SQL_NULL_HENV;
            return;
        }
        SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    });
    return env;
}

bool odbcdetail::ok(SQLRETURN rc)
{
    return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO;
}

std::vector<SQLWCHAR> odbcdetail::wide(const QString &s)
{
    std::vector<SQLWCHAR> w(size_t(s.size()) + 1, 0);
    static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "UTF-16 SQLWCHAR expected");
    std::memcpy(w.data(), s.utf16(), size_t(s.size()) * sizeof(SQLWCHAR));
    return w;
}

QString odbcdetail::fromWide(const SQLWCHAR *w, qsizetype chars)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(w), chars);
}

namespace {

bool isReading(const QString &sql)
{
    const QString s = sql.trimmed().left(8).toUpper();
    return s.startsWith(u"SELECT") || s.startsWith(u"SHOW") || s.startsWith(u"WITH") ||
           s.startsWith(u"DESCRIBE");
}

// A SELECT changes nothing a savepoint would give back (the row locks of FOR UPDATE stay
// until the run ends on any engine). Asked before every statement of a run: no copy.
bool isPlainRead(const QString &sql)
{
    static const QLatin1StringView select("SELECT");
    qsizetype i = 0;
    while (i < sql.size() && sql.at(i).isSpace())
        ++i;
    return QStringView(sql).mid(i, select.size()).compare(select, Qt::CaseInsensitive) == 0 &&
           (i + select.size() == sql.size() || !sql.at(i + select.size()).isLetterOrNumber());
}

// Whether the server of a new link takes INSERT ... RETURNING: MariaDB from 10.5 on;
// MySQL does not. Read from what the link knows already (no round trip).
bool takesReturningInserts(SQLHDBC dbc)
{
    const auto info = [dbc](SQLUSMALLINT what) {
        SQLWCHAR text[128];
        SQLSMALLINT len = 0;
        if (!ok(SQLGetInfoW(dbc, what, text, SQLSMALLINT(sizeof text), &len)))
            return QString();
        return fromWide(text, qBound(qsizetype(0), len / qsizetype(sizeof(SQLWCHAR)), qsizetype(127)));
    };
    if (!info(SQL_DBMS_NAME).contains(u"mariadb", Qt::CaseInsensitive))
        return false;
    // "10.11.000019" (the driver's form) or "10.11.19-MariaDB-...".
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d+)\\.(\\d+)"));
    const QRegularExpressionMatch m = re.match(info(SQL_DBMS_VER));
    if (!m.hasMatch())
        return false;
    const int major = m.captured(1).toInt(), minor = m.captured(2).toInt();
    return major > 10 || (major == 10 && minor >= 5);
}

// MySQL counts the rows an UPDATE changed, not the rows it found, unless the
// client asks for found rows (option bit 2): a store of an unchanged record
// would otherwise look as if its row had gone. The driver's own reconnect (bit 22) is
// taken out: it would carry a run on over a new link without its transaction and locks.
constexpr qulonglong kDriverReconnect = 1ull << 22;

QString withFoundRows(const QString &connectionString)
{
    static const QRegularExpression re(QStringLiteral("(^|;)(\\s*option\\s*=\\s*)([^;]*)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(connectionString);
    if (!m.hasMatch()) {
        QString s = connectionString;
        if (!s.isEmpty() && !s.endsWith(u';'))
            s += u';';
        return s + QStringLiteral("OPTION=2");
    }
    bool numeric = false;
    const qulonglong flags = m.captured(3).trimmed().toULongLong(&numeric);
    if (!numeric && !m.captured(3).trimmed().isEmpty())
        return connectionString; // a form the driver knows; left as it is
    QString s = connectionString;
    s.replace(m.capturedStart(3), m.capturedLength(3),
              QString::number(numeric ? ((flags | 2u) & ~kDriverReconnect) : 2u));
    return s;
}

// The session's character set is the program's, whatever the data source or the
// administrator's string names: without it the driver talks Latin-1 and a name such as
// "Ayşe" cannot be bound, and a narrower one would lose characters silently.
QString withCharset(const QString &connectionString)
{
    static const QRegularExpression re(QStringLiteral("(^|;)\\s*charset\\s*=[^;]*"),
                                       QRegularExpression::CaseInsensitiveOption);
    QString s = connectionString;
    s.replace(re, QStringLiteral("\\1"));
    static const QRegularExpression empty(QStringLiteral(";{2,}"));
    s.replace(empty, QStringLiteral(";"));
    if (s.startsWith(u';'))
        s.remove(0, 1);
    if (!s.isEmpty() && !s.endsWith(u';'))
        s += u';';
    return s + QStringLiteral("CHARSET=utf8mb4");
}

// A server that takes the link but answers nothing (its process stopped, a machine hung)
// would hold the workstation for ever: a read or write that gets no answer within its bound
// ends the link, and the statement meets it as an outage; a new link gets as long for the
// server's greeting as for the login (the login timeout alone does not bound that wait).
// The answer's bound lies above the longest wait the program asks the server for (a named
// lock, 60 s; a row lock, 50 s by default). An administrator's own bound in the string stays.
constexpr int kAnswerSeconds = 90;
constexpr int kLoginSeconds = 15;

QString withAnswerBounds(const QString &connectionString)
{
    QString s = connectionString;
    for (const auto &[key, seconds] :
         {std::pair{"READ_TIMEOUT", kAnswerSeconds}, std::pair{"WRITE_TIMEOUT", kAnswerSeconds},
          std::pair{"CONN_TIMEOUT", kLoginSeconds}}) {
        const QRegularExpression named(QStringLiteral("(^|;)\\s*") + QLatin1String(key) +
                                           QStringLiteral("\\s*="),
                                       QRegularExpression::CaseInsensitiveOption);
        if (named.match(s).hasMatch())
            continue;
        if (!s.isEmpty() && !s.endsWith(u';'))
            s += u';';
        s += QLatin1String(key) + u'=' + QString::number(seconds);
    }
    return s;
}

} // namespace

OdbcConnection::OdbcConnection(SqlDialect dialect) : m_dialect(dialect), m_shared(std::make_shared<Shared>())
{
    m_retryOnLoss = dialect == SqlDialect::MySql;
}

OdbcConnection::~OdbcConnection()
{
    close();
}

QString OdbcConnection::dialect() const
{
    return m_dialect == SqlDialect::MySql ? QStringLiteral("mysql") : QStringLiteral("mssql");
}

bool OdbcConnection::isOpen() const
{
    return m_inService;
}

int OdbcConnection::generation() const
{
    return m_shared->generation;
}

void OdbcConnection::dropLink()
{
    forgetTableShapes();
    clearStatementCache();
    if (m_shared->dbc != SQL_NULL_HDBC) {
        if (m_depth > 0 && !m_broken)
            SQLEndTran(SQL_HANDLE_DBC, m_shared->dbc, SQL_ROLLBACK);
        SQLDisconnect(m_shared->dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_shared->dbc);
        m_shared->dbc = SQL_NULL_HDBC;
    }
    m_depth = 0;
    m_shared->savepoints.clear();
}

void OdbcConnection::close()
{
    dropLink();
    m_inService = false;
    m_broken = false;
    m_namedLocks = 0;
}

bool OdbcConnection::open(const QString &connectionString)
{
    close();
    m_owner = std::this_thread::get_id();
    m_connString = connectionString;
    m_lost = false;
    m_lostDetail.clear();
    m_inService = connectLink();
    return m_inService;
}

bool OdbcConnection::connectLink()
{
    keepLocalTimeZone();
    m_native = 0;
    m_error.clear();
    m_errorKind = ErrorKind::None;
    SQLHENV env = environment();
    if (env == SQL_NULL_HENV) {
        m_error = QStringLiteral("ODBC-Umgebung kann nicht angelegt werden");
        m_errorKind = ErrorKind::Other;
        return false;
    }
    SQLHDBC dbc = SQL_NULL_HDBC;
    if (!ok(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc))) {
        noteError(SQL_HANDLE_ENV, env, QString());
        return false;
    }
    SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(kLoginSeconds), 0);
    const QString used = m_dialect == SqlDialect::MySql
                             ? withAnswerBounds(withCharset(withFoundRows(m_connString)))
                             : m_connString;
    auto w = wide(used);
    SQLWCHAR out[1024];
    SQLSMALLINT outLen = 0;
    const SQLRETURN rc = SQLDriverConnectW(dbc, nullptr, w.data(), SQLSMALLINT(used.size()), out, 1023,
                                           &outLen, SQL_DRIVER_NOPROMPT);
    if (!ok(rc)) {
        noteError(SQL_HANDLE_DBC, dbc, QString());
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        return false;
    }
    m_shared->dbc = dbc;
    m_shared->utf8Results = false;
    ++m_shared->generation;
    m_lost = false;
    if (!m_session.isEmpty() && !exec(m_session)) {
        const QString err = m_error;
        const int native = m_native;
        const bool lost = m_lost;
        dropLink();
        m_error = err;
        m_native = native;
        m_lost = lost;
        m_errorKind = ErrorKind::Other;
        return false;
    }
    if (m_dialect == SqlDialect::MySql) {
        // Texts are read as the bytes the server sends only where they are UTF-8.
        QueryResult r;
        if (query(QStringLiteral("SELECT @@character_set_results"), {}, r))
            m_shared->utf8Results = r.first().toString().startsWith(u"utf8", Qt::CaseInsensitive);
        m_shared->returningInserts = takesReturningInserts(dbc);
    }
    m_error.clear();
    m_native = 0;
    return m_shared->dbc != SQL_NULL_HDBC;
}

bool OdbcConnection::reconnect()
{
    if (m_broken || !onOwnThread()) {
        noteLostLink(QString());
        return false;
    }
    dropLink();
    const bool okNow = !m_connString.isEmpty() && connectLink();
    if (!okNow && m_inService && !m_lost)
        noteLostLink(QString::number(m_native) + u' ' + m_error);
    if (onReconnect)
        onReconnect(okNow);
    return okNow;
}

bool OdbcConnection::ensureLive()
{
    // A run broken on another thread is ended by the first statement of its owner.
    if (m_broken && onOwnThread())
        endBrokenRunWhenDone();
    if (m_broken) {
        // Nothing of a broken run reaches the server, over the old link or a new one.
        noteLostLink(QString());
        return false;
    }
    if (m_shared->dbc != SQL_NULL_HDBC)
        return true;
    if (!m_inService) {
        m_native = 0;
        m_lost = false;
        m_error = QStringLiteral("Keine Verbindung zur Datenquelle");
        m_errorKind = ErrorKind::Other;
        return false;
    }
    if (!onOwnThread()) {
        // Neither a new link nor a word from here: the owner mends and tells it.
        noteLostLink(QString());
        return false;
    }
    if (!m_retryOnLoss) {
        noteLostLink(QString());
        if (onReconnect)
            onReconnect(false);
        return false;
    }
    return reconnect();
}

bool OdbcConnection::recoverFromLoss(const QString &sql)
{
    if (!m_lost || m_broken || m_depth > 0 || m_namedLocks > 0 || !onOwnThread())
        return false;
    if (!m_retryOnLoss) {
        if (onReconnect)
            onReconnect(false);
        return false;
    }
    // After 2013 a change may have reached the server: only reading is repeated. The
    // link is opened again in any case, so that the loss is told and the next action
    // finds one.
    const bool repeat = m_native == 2006 || m_native == 2002 || m_native == 2003 || isReading(sql);
    const QString error = m_error;
    const int native = m_native;
    if (!reconnect())
        return false;
    if (repeat)
        return true;
    m_lost = true;
    m_error = error;
    m_native = native;
    m_errorKind = ErrorKind::Other;
    return false;
}

void OdbcConnection::noteLostLink(const QString &detail)
{
    m_lost = true;
    if (!detail.trimmed().isEmpty())
        m_lostDetail = detail.trimmed();
    m_error = QStringLiteral("Die Verbindung zum SQL-Server ist unterbrochen.");
    m_errorKind = ErrorKind::Other;
    m_changes = 0;
    if (m_depth > 0 || m_namedLocks > 0)
        m_broken = true;
}

void OdbcConnection::endBrokenRunWhenDone()
{
    if (!m_broken || m_depth > 0 || m_namedLocks > 0 || !onOwnThread())
        return;
    // The old link holds nothing any more; the next statement opens a new one.
    dropLink();
    m_broken = false;
    if (onRunBroken)
        onRunBroken();
    noteLostLink(QString());
}

void OdbcConnection::noteNamedLock(const QString &sql, bool succeeded, const Value &result)
{
    const QString s = sql.toUpper();
    if (s.contains(u"RELEASE_ALL_LOCKS(")) {
        m_namedLocks = 0;
    } else if (s.contains(u"RELEASE_LOCK(")) {
        // A lock of a lost link is gone with it.
        if (m_namedLocks > 0 && (!succeeded || m_lost || result.toInt() == 1))
            --m_namedLocks;
    } else if (s.contains(u"GET_LOCK(")) {
        if (succeeded && result.toInt() == 1)
            ++m_namedLocks;
    } else {
        return;
    }
    endBrokenRunWhenDone();
}

namespace {

// The errors of a link that is gone: the server went away (2006), the link broke during
// a statement (2013, 2055), no link could be made (2002 local, 2003 TCP), and the
// SQLSTATEs of the connection class.
bool isLinkLoss(int native, const QString &state)
{
    if (native == 2006 || native == 2013 || native == 2002 || native == 2003 || native == 2055)
        return true;
    return state == u"08S01" || state == u"08003" || state == u"08001" || state == u"08007";
}

} // namespace

void OdbcConnection::noteError(short handleType, void *handle, const QString &context)
{
    m_native = 0;
    m_sqlState.clear();
    m_error.clear();
    m_lost = false;
    if (handle) {
        SQLWCHAR state[6];
        SQLWCHAR msg[1024];
        SQLINTEGER native = 0;
        SQLSMALLINT len = 0;
        if (ok(SQLGetDiagRecW(handleType, handle, 1, state, &native, msg, 1023, &len))) {
            m_native = int(native);
            m_sqlState = fromWide(state, 5);
            m_error = fromWide(msg, qMin<qsizetype>(len, 1023));
        }
    }
    if (m_error.isEmpty())
        m_error = context.isEmpty() ? QStringLiteral("Unbekannter ODBC-Fehler") : context;
    // Lost connections, as the drivers report them.
    if (m_native == 0 && m_sqlState == u"08S01")
        m_native = 2013;
    if (m_sqlState == u"08003" || m_sqlState == u"08S01")
        if (m_native == 0)
            m_native = 2006;
    const int n = m_native;
    if (n == 1062 || n == 1451 || n == 1452 || n == 2627 || n == 2601 || n == 547 ||
        m_sqlState.startsWith(u"23"))
        m_errorKind = ErrorKind::Constraint;
    else if (n == 1205 || n == 1213 || n == 1222)
        m_errorKind = ErrorKind::Busy;
    else
        m_errorKind = ErrorKind::Other;
    m_changes = 0;
    // The first opening reports the driver's reason (a wrong password, an unknown host);
    // a link lost later is told in the program's words.
    if (isLinkLoss(n, m_sqlState) && (m_inService || m_shared->dbc != SQL_NULL_HDBC))
        noteLostLink(QString::number(n) + u' ' + m_error);
}

void OdbcConnection::noteSuccess(qint64 changes)
{
    m_lost = false;
    m_changes = changes;
    m_native = 0;
    m_sqlState.clear();
    m_error.clear();
    m_errorKind = ErrorKind::None;
}

QString OdbcConnection::quoteName(const QString &name) const
{
    if (m_dialect == SqlDialect::MySql) {
        QString n = name;
        n.replace(u'`', QStringLiteral("``"));
        return u'`' + n + u'`';
    }
    QString n = name;
    n.replace(u']', QStringLiteral("]]"));
    return u'[' + n + u']';
}

namespace {

// The program ends a read of the first rows with "LIMIT n"; MS SQL Server knows
// "SELECT TOP n" instead. Only a trailing LIMIT of the outer statement is rewritten
// (a literal ends with its quote, so it never ends in one).
QString topForLimit(const QString &sql)
{
    static const QRegularExpression limit(QStringLiteral("\\s+LIMIT\\s+(\\d+)\\s*;?\\s*$"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression select(QStringLiteral("^\\s*SELECT\\s+(DISTINCT\\s+)?"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch l = limit.match(sql);
    if (!l.hasMatch())
        return sql;
    const QRegularExpressionMatch s = select.match(sql);
    if (!s.hasMatch())
        return sql;
    QString out = sql.left(l.capturedStart());
    out.insert(s.capturedEnd(), QStringLiteral("TOP ") + l.captured(1) + u' ');
    return out;
}

} // namespace

QString OdbcConnection::normalize(const QString &sql) const
{
    QString out;
    out.reserve(sql.size());
    qsizetype i = 0;
    const qsizetype n = sql.size();
    while (i < n) {
        const QChar ch = sql.at(i);
        if (ch == u'\'') {
            // A literal of the program's own SQL is copied as it is.
            qsizetype j = i + 1;
            while (j < n) {
                if (sql.at(j) == u'\'') {
                    if (j + 1 < n && sql.at(j + 1) == u'\'') {
                        j += 2;
                        continue;
                    }
                    break;
                }
                if (m_dialect == SqlDialect::MySql && sql.at(j) == u'\\' && j + 1 < n) {
                    j += 2;
                    continue;
                }
                ++j;
            }
            out += sql.mid(i, j - i + 1);
            i = j + 1;
        } else if (ch == u'"') {
            qsizetype j = i + 1;
            QString name;
            while (j < n) {
                if (sql.at(j) == u'"') {
                    if (j + 1 < n && sql.at(j + 1) == u'"') {
                        name += u'"';
                        j += 2;
                        continue;
                    }
                    break;
                }
                name += sql.at(j);
                ++j;
            }
            out += quoteName(name);
            i = j + 1;
        } else {
            out += ch;
            ++i;
        }
    }
    if (m_dialect == SqlDialect::MsSql)
        out = topForLimit(out);
    return out;
}

bool OdbcConnection::run(const QString &sqlIn, const Params &params)
{
    if (!ensureLive())
        return false;
    // A text run again (savepoints, key draws, the same update for many rows) finds
    // its statement prepared on the server: one round trip instead of two.
    CachedStatement stmt = cached(sqlIn);
    if (!stmt.isValid()) {
        // A statement that cannot even be prepared after the server went away.
        if (!recoverFromLoss(sqlIn))
            return false;
        stmt = cached(sqlIn);
        if (!stmt.isValid())
            return false;
    }
    Statement &st = *stmt;
    for (int i = 0; i < params.size(); ++i)
        if (!st.bind(i + 1, params[i])) {
            m_error = QStringLiteral("Falsche Anzahl von Parametern");
            m_errorKind = ErrorKind::Other;
            return false;
        }
    if (!st.exec())
        return false;
    m_changes = st.changes();
    return true;
}

bool OdbcConnection::exec(const QString &sql, const Params &params)
{
    const bool ok = run(sql, params);
    noteStatementText(sql);
    return ok;
}

bool OdbcConnection::query(const QString &sql, const Params &params, QueryResult &result)
{
    result = QueryResult();
    return queryParts(sql, params, INT_MAX, [&result](QueryResult &part) {
        if (result.columns.isEmpty())
            result.columns = std::move(part.columns);
        if (result.rows.isEmpty())
            result.rows = std::move(part.rows);
        else
            result.rows.append(std::move(part.rows));
        return true;
    });
}

bool OdbcConnection::queryParts(const QString &sql, const Params &params, int rows,
                                const std::function<bool(QueryResult &)> &take)
{
    const bool namedLock = m_dialect == SqlDialect::MySql && sql.contains(u"_LOCK", Qt::CaseInsensitive);
    if (m_broken && namedLock) {
        // A lock of the broken run's link went with it: letting go of it ends the run.
        noteNamedLock(sql, false, Value());
        noteLostLink(QString());
        return false;
    }
    if (!ensureLive())
        return false;
    CachedStatement st = cached(sql);
    if (!st.isValid()) {
        if (!recoverFromLoss(sql))
            return false;
        st = cached(sql);
        if (!st.isValid())
            return false;
    }
    if (!st->bindAll(params)) {
        m_error = QStringLiteral("Falsche Anzahl von Parametern");
        m_errorKind = ErrorKind::Other;
        return false;
    }
    if (!st->exec()) {
        if (namedLock)
            noteNamedLock(sql, false, Value());
        return false;
    }
    const int width = st->columnCount();
    QList<ColumnInfo> columns;
    for (int i = 0; i < width; ++i)
        columns.append(st->column(i));
    const int partRows = qMax(1, rows);
    QueryResult part;
    part.columns = columns;
    qint64 total = 0;
    bool handed = false;
    while (st->next()) {
        QList<Value> row;
        row.reserve(width);
        for (int i = 0; i < width; ++i)
            row.append(st->value(i));
        part.rows.append(std::move(row));
        if (part.rows.size() >= partRows) {
            total += part.rows.size();
            handed = true;
            if (!take(part))
                return false;
            part.rows.clear();
            part.columns = columns;
        }
    }
    if (!m_error.isEmpty()) {
        if (namedLock)
            noteNamedLock(sql, false, Value());
        return false;
    }
    if (namedLock)
        noteNamedLock(sql, true, part.rows.isEmpty() ? Value() : part.rows.first().value(0));
    total += part.rows.size();
    if ((!part.rows.isEmpty() || !handed) && !take(part))
        return false;
    m_changes = total;
    return true;
}

std::unique_ptr<Statement> OdbcConnection::prepare(const QString &sql)
{
    // Not opened again here: the cache that asks may not lose its statements meanwhile. A
    // statement of a lost link is prepared at its first run, which opens a new one.
    return makeStatement(*this, normalize(sql));
}

bool OdbcConnection::begin(TransactionMode)
{
    if (!ensureLive())
        return false;
    if (m_depth == 0) {
        // A run begun while the session has none open has read nothing yet.
        if (Session *s = currentSession(); s && s->isOpen() && s->sqlite().transactionDepth() == 0)
            s->sqlite().clearStepFailure();
        // A lost connection is noticed here, before any change is made.
        if (m_dialect == SqlDialect::MySql && !exec(QStringLiteral("SELECT 1")))
            return false;
        if (!ok(SQLSetConnectAttr(m_shared->dbc, SQL_ATTR_AUTOCOMMIT,
                                  reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0))) {
            noteError(SQL_HANDLE_DBC, m_shared->dbc, QString());
            // A loss met here is told like one met by a statement; the caller begins anew.
            recoverFromLoss(QString());
            return false;
        }
        m_depth = 1;
        return true;
    }
    if (m_dialect == SqlDialect::MySql) {
        // The savepoint is set by the first statement of the level that may change data
        // (beforeStatement): a level that changes nothing costs no round trip.
        ++m_depth;
        m_shared->savepoints.resize(m_depth - 1);
        m_shared->savepoints.last() = 0;
        return true;
    }
    const QString sp = QStringLiteral("kita_sp%1").arg(m_depth);
    ++m_depth;
    const bool done = exec(m_dialect == SqlDialect::MySql ? QStringLiteral("SAVEPOINT ") + sp
                                                          : QStringLiteral("SAVE TRANSACTION ") + sp);
    if (!done)
        --m_depth;
    return done;
}

bool OdbcConnection::endTransaction(bool commitIt)
{
    if (m_depth <= 0) {
        m_depth = 0;
        return false;
    }
    if (m_broken || m_shared->dbc == SQL_NULL_HDBC) {
        // The server undid the transaction with the lost link: a rollback is done, a
        // commit cannot be; the run is over when its outermost level is.
        --m_depth;
        if (!m_broken)
            m_depth = 0;
        m_shared->savepoints.resize(qMax(0, m_depth - 1));
        endBrokenRunWhenDone();
        noteLostLink(QString());
        return !commitIt;
    }
    // A query of the session's run stopped before its last row: what the run wrote rests on
    // rows it never read, and goes back.
    const Session *session = currentSession();
    const bool cutOff =
        commitIt && m_depth == 1 && session && session->isOpen() && session->stepFailure().isSet();
    if (m_depth == 1) {
        const SQLRETURN rc =
            SQLEndTran(SQL_HANDLE_DBC, m_shared->dbc, commitIt && !cutOff ? SQL_COMMIT : SQL_ROLLBACK);
        const bool done = ok(rc);
        if (!done)
            noteError(SQL_HANDLE_DBC, m_shared->dbc, QString());
        if (done && cutOff) {
            m_depth = 0;
            m_shared->savepoints.clear();
            SQLSetConnectAttr(m_shared->dbc, SQL_ATTR_AUTOCOMMIT,
                              reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
            m_error = stepFailureRefusal(session->stepFailure());
            m_errorKind = ErrorKind::Other;
            return false;
        }
        m_depth = 0;
        m_shared->savepoints.clear();
        if (!done && m_lost) {
            // The link went with the end of the transaction: a rollback is what the
            // server does with it.
            m_broken = true;
            endBrokenRunWhenDone();
            return !commitIt;
        }
        SQLSetConnectAttr(m_shared->dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON),
                          0);
        return done;
    }
    if (m_dialect == SqlDialect::MySql) {
        // A level ended keeps its savepoint on the server: the next one of that number
        // replaces it, and the run's end drops them all. Only a level that changed data
        // has one to go back to.
        const int sp = m_shared->savepoints.value(m_depth - 2);
        --m_depth;
        m_shared->savepoints.resize(m_depth - 1);
        if (commitIt || sp == 0)
            return true;
        return exec(QStringLiteral("ROLLBACK TO SAVEPOINT kita_sp%1").arg(sp));
    }
    --m_depth;
    const QString sp = QStringLiteral("kita_sp%1").arg(m_depth);
    return commitIt ? true : exec(QStringLiteral("ROLLBACK TRANSACTION ") + sp);
}

bool OdbcConnection::commit()
{
    return endTransaction(true);
}

bool OdbcConnection::rollback()
{
    return endTransaction(false);
}

bool odbcdetail::beforeStatement(OdbcConnection &c, const QString &sql)
{
    const int depth = c.transactionDepth();
    if (c.sqlDialect() != SqlDialect::MySql || depth < 2)
        return true;
    QList<int> &savepoints = c.shared()->savepoints;
    savepoints.resize(depth - 1);
    // The levels still without a savepoint are the innermost ones: nothing was changed
    // since the outermost of them began, so one savepoint gives back each of them. It
    // takes that level's number, which no level inside it sets again while it runs.
    const qsizetype first = savepoints.indexOf(0);
    if (first < 0 || isPlainRead(sql))
        return true;
    const int sp = int(first) + 1;
    for (qsizetype i = first; i < savepoints.size(); ++i)
        savepoints[i] = sp;
    if (c.exec(QStringLiteral("SAVEPOINT kita_sp%1").arg(sp)))
        return true;
    // The list may have been dropped with a lost link.
    for (qsizetype i = first; i < savepoints.size(); ++i)
        savepoints[i] = 0;
    return false;
}

bool returnsInsertedKeys(const Connection *c)
{
    const auto *odbc = dynamic_cast<const OdbcConnection *>(c);
    return odbc && odbc->sqlDialect() == SqlDialect::MySql && odbc->shared()->returningInserts;
}

qint64 OdbcConnection::lastInsertId() const
{
    auto *self = const_cast<OdbcConnection *>(this);
    const qint64 keepChanges = m_changes;
    const Value v =
        self->selectValue(m_dialect == SqlDialect::MySql ? QStringLiteral("SELECT LAST_INSERT_ID()")
                                                         : QStringLiteral("SELECT SCOPE_IDENTITY()"));
    self->m_changes = keepChanges;
    return v.isNull() ? 0 : v.toInt();
}

QString OdbcConnection::preparecmd(const QString &text) const
{
    return m_dialect == SqlDialect::MySql ? translateToMySql(text) : translateToMsSql(text);
}

bool OdbcConnection::tableExists(const QString &table, const QString &)
{
    const QString sql = m_dialect == SqlDialect::MySql
                            ? QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE "
                                             "table_schema = DATABASE() AND table_name = ?")
                            : QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE "
                                             "table_catalog = DB_NAME() AND table_name = ?");
    return selectValue(sql, {table.trimmed().toLower()}, Value(qint64(0))).toInt() > 0;
}

QList<ColumnInfo> OdbcConnection::tableColumns(const QString &tableIn, const QString &)
{
    const QString table = tableIn.trimmed().toLower();
    QList<ColumnInfo> out;
    QueryResult r;
    const QString where = m_dialect == SqlDialect::MySql ? QStringLiteral("table_schema = DATABASE()")
                                                         : QStringLiteral("table_catalog = DB_NAME()");
    if (!query(QStringLiteral("SELECT column_name, data_type, character_maximum_length, numeric_precision, "
                              "numeric_scale FROM information_schema.columns WHERE ") +
                   where + QStringLiteral(" AND table_name = ? ORDER BY ordinal_position"),
               {table}, r))
        return out;
    // The catalogue knows the program's letters; the server's types tell the rest.
    const TableDef *def = Catalogue::instance().table(table);
    for (const auto &row : r.rows) {
        ColumnInfo ci;
        ci.name = row.value(0).toString().toLower();
        const FieldDef *f = def ? def->field(ci.name) : nullptr;
        if (f) {
            ci.type = f->type;
            ci.width = f->width;
            ci.decimals = f->decimals;
        } else {
            const QString t = row.value(1).toString().toLower();
            const qint64 len = row.value(2).toInt();
            if (t == u"char" || t == u"varchar" || t == u"nchar" || t == u"nvarchar")
                ci.type = (len <= 0 || len > 65535) ? QChar(u'M') : QChar(u'C');
            else if (t.endsWith(u"text"))
                ci.type = u'M';
            else if (t == u"bit")
                ci.type = u'L';
            else if (t == u"money")
                ci.type = u'Y';
            else if (t == u"decimal" || t == u"numeric")
                ci.type = row.value(4).toInt() == 0 ? QChar(u'I') : QChar(u'N');
            else if (t == u"float" || t == u"double" || t == u"real")
                ci.type = u'N';
            else if (t.endsWith(u"int"))
                ci.type = u'I';
            else if (t == u"date")
                ci.type = u'D';
            else if (t.startsWith(u"datetime") || t == u"timestamp")
                ci.type = u'T';
            else
                ci.type = u'C';
            ci.width = ci.type == u'C' ? int(len) : int(row.value(3).toInt());
            ci.decimals = int(row.value(4).toInt());
        }
        out.append(ci);
    }
    return out;
}

bool reopenAfterRead(Connection &c, const QString &sql)
{
    auto *odbc = dynamic_cast<OdbcConnection *>(&c);
    return odbc && odbc->lostConnection() && odbc->recoverFromLoss(sql);
}

QString connectionStringWithoutPassword(const QString &connectionString)
{
    static const QRegularExpression re(
        QStringLiteral("(?:^|;)\\s*(?:PWD|Password)\\s*=\\s*(?:\\{(?:[^}]|\\}\\})*\\}|[^;]*)"),
        QRegularExpression::CaseInsensitiveOption);
    QString s = connectionString;
    s.replace(re, QString());
    if (s.startsWith(u';') && !connectionString.startsWith(u';'))
        s.remove(0, 1);
    return s;
}

QString odbcBraced(const QString &value)
{
    QString v = value;
    v.replace(u'}', QStringLiteral("}}"));
    return u'{' + v + u'}';
}

} // namespace kita
