#include "data/odbcconnection.h"

#include "data/catalogue.h"
#include "data/odbcdialect.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <cstring>
#include <mutex>
#include <sql.h>
#include <sqlext.h>
#include <vector>

namespace kita {

namespace {

SQLHENV environment()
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

bool ok(SQLRETURN rc)
{
    return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO;
}

std::vector<SQLWCHAR> wide(const QString &s)
{
    std::vector<SQLWCHAR> w(size_t(s.size()) + 1, 0);
    static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "UTF-16 SQLWCHAR expected");
    std::memcpy(w.data(), s.utf16(), size_t(s.size()) * sizeof(SQLWCHAR));
    return w;
}

QString fromWide(const SQLWCHAR *w, qsizetype chars)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(w), chars);
}

bool isReading(const QString &sql)
{
    const QString s = sql.trimmed().left(8).toUpper();
    return s.startsWith(u"SELECT") || s.startsWith(u"SHOW") || s.startsWith(u"WITH") ||
           s.startsWith(u"DESCRIBE");
}

QChar letterOf(SQLSMALLINT sqlType, SQLULEN size, SQLSMALLINT scale)
{
    switch (sqlType) {
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR:
        return (size == 0 || size > 65535) ? QChar(u'M') : QChar(u'C');
    case SQL_LONGVARCHAR:
    case SQL_WLONGVARCHAR:
        return u'M';
    case SQL_BIT:
        return u'L';
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT:
        return u'I';
    case SQL_DECIMAL:
    case SQL_NUMERIC:
        return scale == 0 ? QChar(u'I') : QChar(u'N');
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return u'N';
    case SQL_TYPE_DATE:
    case SQL_DATE:
        return u'D';
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:
        return u'T';
    default:
        return u'C';
    }
}

// Zero dates of MySQL ('0000-00-00') and NULL read as the empty date.
QDate parseDate(const QString &t)
{
    const QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? d : QDate();
}

QDateTime parseDateTime(const QString &t)
{
    const QString s = t.left(19);
    QDateTime dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid())
        dt = QDateTime(parseDate(s), QTime(0, 0));
    return dt.date().isValid() ? dt : QDateTime();
}

Value convert(const QString &text, SQLSMALLINT sqlType, SQLSMALLINT scale)
{
    switch (sqlType) {
    case SQL_BIT:
        return Value(text.trimmed() != u"0" && !text.trimmed().isEmpty());
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT:
        return Value(text.trimmed().toLongLong());
    case SQL_DECIMAL:
    case SQL_NUMERIC:
        if (scale == 0)
            return Value(text.trimmed().toLongLong());
        return Value(text.trimmed().toDouble());
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return Value(text.trimmed().toDouble());
    case SQL_TYPE_DATE:
    case SQL_DATE:
        return Value(parseDate(text));
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:
        return Value(parseDateTime(text));
    case SQL_LONGVARCHAR:
    case SQL_WLONGVARCHAR:
        return Value::memo(text);
    default:
        return Value(text);
    }
}

// MySQL counts the rows an UPDATE changed, not the rows it found, unless the
// client asks for found rows (option bit 2): a store of an unchanged record
// would otherwise look as if its row had gone.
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
    s.replace(m.capturedStart(3), m.capturedLength(3), QString::number(numeric ? (flags | 2u) : 2u));
    return s;
}

} // namespace

struct OdbcConnection::Shared
{
    SQLHDBC dbc = SQL_NULL_HDBC;
    int generation = 0;
};

// ------------------------------------------------------------------ statements

namespace {

// Storage of one bound parameter; it lives until the statement runs again.
struct Bound
{
    SQLSMALLINT cType = SQL_C_CHAR;
    SQLSMALLINT sqlType = SQL_VARCHAR;
    SQLULEN size = 1;
    SQLSMALLINT digits = 0;
    std::vector<char> bytes;
    std::vector<SQLWCHAR> wchars;
    SQLBIGINT i = 0;
    double d = 0;
    SQL_DATE_STRUCT date{};
    SQL_TIMESTAMP_STRUCT ts{};
    SQLLEN ind = 0;
};

class OdbcStatement : public Statement
{
public:
    OdbcStatement(OdbcConnection &c, const QString &sql) : m_c(c), m_sql(sql), m_shared(c.shared())
    {
        m_places = 0;
        bool inQuote = false;
        for (const QChar ch : sql) {
            if (ch == u'\'')
                inQuote = !inQuote;
            else if (ch == u'?' && !inQuote)
                ++m_places;
        }
        m_values.resize(m_places);
        m_valid = prepareHandle();
    }
    ~OdbcStatement() override { freeHandle(); }

    bool isValid() const override { return m_valid; }
    bool bind(int place, const Value &v) override
    {
        if (place < 1 || place > m_places)
            return false;
        m_values[place - 1] = v;
        return true;
    }
    bool bind(const QString &, const Value &) override { return false; }
    bool exec() override
    {
        m_row.clear();
        m_haveResult = false;
        m_changes = 0;
        if (!ensureHandle())
            return false;
        bool done = execOnce();
        if (!done && m_c.mayRetry(m_sql) && m_c.reconnect() && prepareHandle())
            done = execOnce();
        return done;
    }
    bool next() override
    {
        m_row.clear();
        if (!m_haveResult || m_stmt == SQL_NULL_HSTMT)
            return false;
        const SQLRETURN rc = SQLFetch(m_stmt);
        if (rc == SQL_NO_DATA)
            return false;
        if (!ok(rc)) {
            m_c.noteError(SQL_HANDLE_STMT, m_stmt, m_sql);
            return false;
        }
        for (int i = 0; i < m_columns.size(); ++i) {
            Value v;
            if (!readColumn(i, v))
                return false;
            m_row.append(v);
        }
        return true;
    }
    Value value(int column) const override { return m_row.value(column); }
    int columnCount() const override { return int(m_columns.size()); }
    ColumnInfo column(int column) const override { return m_columns.value(column); }
    void reset(bool clearBindings) override
    {
        if (m_stmt != SQL_NULL_HSTMT && alive())
            SQLFreeStmt(m_stmt, SQL_CLOSE);
        m_haveResult = false;
        m_row.clear();
        if (clearBindings)
            for (Value &v : m_values)
                v = Value();
    }
    qint64 changes() const override { return m_changes; }

    // Result columns of the last run.
    QList<ColumnInfo> m_columns;
    QList<SQLSMALLINT> m_types;
    QList<SQLSMALLINT> m_scales;

private:
    bool alive() const { return m_shared->dbc != SQL_NULL_HDBC && m_shared->generation == m_generation; }

    void freeHandle()
    {
        // Statements of a closed connection were freed with it.
        if (m_stmt != SQL_NULL_HSTMT && alive())
            SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
        m_stmt = SQL_NULL_HSTMT;
    }

    bool ensureHandle()
    {
        if (m_stmt != SQL_NULL_HSTMT && alive())
            return true;
        return prepareHandle();
    }

    bool prepareHandle()
    {
        freeHandle();
        if (m_shared->dbc == SQL_NULL_HDBC) {
            m_c.noteError(SQL_HANDLE_DBC, nullptr, QStringLiteral("Keine Verbindung zur Datenquelle"));
            return false;
        }
        m_generation = m_shared->generation;
        if (!ok(SQLAllocHandle(SQL_HANDLE_STMT, m_shared->dbc, &m_stmt))) {
            m_c.noteError(SQL_HANDLE_DBC, m_shared->dbc, m_sql);
            m_stmt = SQL_NULL_HSTMT;
            return false;
        }
        auto w = wide(m_sql);
        if (!ok(SQLPrepareW(m_stmt, w.data(), SQLINTEGER(m_sql.size())))) {
            m_c.noteError(SQL_HANDLE_STMT, m_stmt, m_sql);
            freeHandle();
            return false;
        }
        return true;
    }

    void fill(Bound &b, const Value &v)
    {
        const bool mysql = m_c.sqlDialect() == SqlDialect::MySql;
        const auto text = [&b](const QString &s, bool memo) {
            b.cType = SQL_C_WCHAR;
            b.wchars = wide(s);
            b.ind = SQLLEN(s.size() * qsizetype(sizeof(SQLWCHAR)));
            b.size = SQLULEN(qMax<qsizetype>(1, s.size()));
            // Long texts go as long data: memos are never capped.
            b.sqlType = (memo || s.size() > 4000) ? SQL_WLONGVARCHAR : SQL_WVARCHAR;
        };
        const auto chars = [&b](const QByteArray &a, SQLSMALLINT sqlType, SQLULEN size, SQLSMALLINT digits) {
            b.cType = SQL_C_CHAR;
            b.bytes.assign(a.begin(), a.end());
            b.bytes.push_back('\0');
            b.ind = SQLLEN(a.size());
            b.sqlType = sqlType;
            b.size = size;
            b.digits = digits;
        };
        if (v.isNull()) {
            b.cType = SQL_C_CHAR;
            b.sqlType = SQL_VARCHAR;
            b.bytes.assign(1, '\0');
            b.ind = SQL_NULL_DATA;
        } else if (v.isBool()) {
            b.cType = SQL_C_SBIGINT;
            b.sqlType = SQL_BIGINT;
            b.i = v.toBool() ? 1 : 0;
            b.ind = 0;
        } else if (v.isInt()) {
            b.cType = SQL_C_SBIGINT;
            b.sqlType = SQL_BIGINT;
            b.i = v.toInt();
            b.ind = 0;
        } else if (v.isDouble()) {
            b.cType = SQL_C_DOUBLE;
            b.sqlType = SQL_DOUBLE;
            b.d = v.toDouble();
            b.ind = 0;
        } else if (v.isMoney()) {
            // Amounts travel as exact decimal text.
            chars(numberLiteral(v, u'Y').toLatin1(), SQL_DECIMAL, 19, 4);
        } else if (v.isDate()) {
            const QDate d = v.toDate();
            if (!d.isValid() || d == QDate(1, 1, 1)) {
                if (mysql) {
                    chars(QByteArrayLiteral("0000-00-00"), SQL_VARCHAR, 10, 0);
                } else {
                    b.cType = SQL_C_CHAR;
                    b.sqlType = SQL_TYPE_DATE;
                    b.size = 10;
                    b.bytes.assign(1, '\0');
                    b.ind = SQL_NULL_DATA;
                }
            } else {
                b.cType = SQL_C_TYPE_DATE;
                b.sqlType = SQL_TYPE_DATE;
                b.size = 10;
                b.date.year = SQLSMALLINT(d.year());
                b.date.month = SQLUSMALLINT(d.month());
                b.date.day = SQLUSMALLINT(d.day());
                b.ind = 0;
            }
        } else if (v.isDateTime()) {
            const QDateTime t = v.toDateTime();
            if (!t.isValid() || !t.date().isValid() || t.date() == QDate(1, 1, 1)) {
                if (mysql) {
                    chars(QByteArrayLiteral("0000-00-00 00:00:00"), SQL_VARCHAR, 19, 0);
                } else {
                    b.cType = SQL_C_CHAR;
                    b.sqlType = SQL_TYPE_TIMESTAMP;
                    b.size = 19;
                    b.bytes.assign(1, '\0');
                    b.ind = SQL_NULL_DATA;
                }
            } else {
                b.cType = SQL_C_TYPE_TIMESTAMP;
                b.sqlType = SQL_TYPE_TIMESTAMP;
                b.size = 19;
                b.ts.year = SQLSMALLINT(t.date().year());
                b.ts.month = SQLUSMALLINT(t.date().month());
                b.ts.day = SQLUSMALLINT(t.date().day());
                b.ts.hour = SQLUSMALLINT(t.time().hour());
                b.ts.minute = SQLUSMALLINT(t.time().minute());
                b.ts.second = SQLUSMALLINT(t.time().second());
                b.ts.fraction = 0;
                b.ind = 0;
            }
        } else {
            text(v.toString(), v.isMemo());
        }
    }

    bool execOnce()
    {
        SQLFreeStmt(m_stmt, SQL_CLOSE);
        SQLFreeStmt(m_stmt, SQL_RESET_PARAMS);
        m_bound.assign(size_t(m_places), Bound());
        for (int i = 0; i < m_places; ++i) {
            Bound &b = m_bound[size_t(i)];
            fill(b, m_values[i]);
            SQLPOINTER ptr = nullptr;
            SQLLEN bufLen = 0;
            switch (b.cType) {
            case SQL_C_WCHAR:
                ptr = b.wchars.data();
                bufLen = SQLLEN(b.wchars.size() * sizeof(SQLWCHAR));
                break;
            case SQL_C_SBIGINT:
                ptr = &b.i;
                break;
            case SQL_C_DOUBLE:
                ptr = &b.d;
                break;
            case SQL_C_TYPE_DATE:
                ptr = &b.date;
                break;
            case SQL_C_TYPE_TIMESTAMP:
                ptr = &b.ts;
                break;
            default:
                ptr = b.bytes.data();
                bufLen = SQLLEN(b.bytes.size());
                break;
            }
            const SQLRETURN rc = SQLBindParameter(m_stmt, SQLUSMALLINT(i + 1), SQL_PARAM_INPUT, b.cType,
                                                  b.sqlType, b.size, b.digits, ptr, bufLen, &b.ind);
            if (!ok(rc)) {
                m_c.noteError(SQL_HANDLE_STMT, m_stmt, m_sql);
                return false;
            }
        }
        const SQLRETURN rc = SQLExecute(m_stmt);
        if (!ok(rc) && rc != SQL_NO_DATA) {
            m_c.noteError(SQL_HANDLE_STMT, m_stmt, m_sql);
            return false;
        }
        SQLLEN rows = 0;
        if (rc != SQL_NO_DATA)
            SQLRowCount(m_stmt, &rows);
        m_changes = rows > 0 ? rows : 0;
        SQLSMALLINT cols = 0;
        SQLNumResultCols(m_stmt, &cols);
        m_columns.clear();
        m_types.clear();
        m_scales.clear();
        for (SQLSMALLINT i = 1; i <= cols; ++i) {
            SQLWCHAR name[256];
            SQLSMALLINT nameLen = 0, type = 0, scale = 0, nullable = 0;
            SQLULEN size = 0;
            SQLDescribeColW(m_stmt, i, name, 255, &nameLen, &type, &size, &scale, &nullable);
            ColumnInfo ci;
            ci.name = fromWide(name, qMin<qsizetype>(nameLen, 255)).toLower();
            ci.type = letterOf(type, size, scale);
            ci.width = (ci.type == u'C' || ci.type == u'N') ? int(qMin<SQLULEN>(size, 65535)) : 0;
            ci.decimals = ci.type == u'N' ? scale : 0;
            m_columns.append(ci);
            m_types.append(type);
            m_scales.append(scale);
        }
        m_haveResult = cols > 0;
        m_c.noteSuccess(m_changes);
        return true;
    }

    bool readColumn(int i, Value &out)
    {
        QString text;
        std::vector<SQLWCHAR> buf(2048);
        bool isNull = false;
        for (;;) {
            SQLLEN ind = 0;
            const SQLRETURN rc = SQLGetData(m_stmt, SQLUSMALLINT(i + 1), SQL_C_WCHAR, buf.data(),
                                            SQLLEN(buf.size() * sizeof(SQLWCHAR)), &ind);
            if (rc == SQL_NO_DATA)
                break;
            if (!ok(rc)) {
                m_c.noteError(SQL_HANDLE_STMT, m_stmt, m_sql);
                return false;
            }
            if (ind == SQL_NULL_DATA) {
                isNull = true;
                break;
            }
            const qsizetype room = qsizetype(buf.size()) - 1;
            const qsizetype got = (ind == SQL_NO_TOTAL || ind / SQLLEN(sizeof(SQLWCHAR)) > room)
                                      ? room
                                      : qsizetype(ind / SQLLEN(sizeof(SQLWCHAR)));
            text += fromWide(buf.data(), got);
            if (rc == SQL_SUCCESS)
                break; // the rest came in this part
        }
        const SQLSMALLINT type = m_types.value(i);
        if (isNull) {
            // A missing date reads as the empty date, as the local tables keep it.
            if (type == SQL_TYPE_DATE || type == SQL_DATE)
                out = Value(QDate());
            else if (type == SQL_TYPE_TIMESTAMP || type == SQL_TIMESTAMP)
                out = Value(QDateTime());
            else
                out = Value();
            return true;
        }
        out = convert(text, type, m_scales.value(i));
        return true;
    }

    OdbcConnection &m_c;
    QString m_sql;
    std::shared_ptr<OdbcConnection::Shared> m_shared;
    SQLHSTMT m_stmt = SQL_NULL_HSTMT;
    int m_generation = -1;
    int m_places = 0;
    bool m_valid = false;
    bool m_haveResult = false;
    qint64 m_changes = 0;
    QList<Value> m_values;
    std::vector<Bound> m_bound;
    QList<Value> m_row;
};

} // namespace

// ------------------------------------------------------------------ connection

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
    return m_shared->dbc != SQL_NULL_HDBC;
}

int OdbcConnection::generation() const
{
    return m_shared->generation;
}

void OdbcConnection::close()
{
    if (m_shared->dbc != SQL_NULL_HDBC) {
        if (m_depth > 0)
            SQLEndTran(SQL_HANDLE_DBC, m_shared->dbc, SQL_ROLLBACK);
        SQLDisconnect(m_shared->dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_shared->dbc);
        m_shared->dbc = SQL_NULL_HDBC;
    }
    m_depth = 0;
}

bool OdbcConnection::open(const QString &connectionString)
{
    close();
    m_connString = connectionString;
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
    SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(15), 0);
    const QString used = m_dialect == SqlDialect::MySql ? withFoundRows(connectionString) : connectionString;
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
    ++m_shared->generation;
    if (!m_session.isEmpty() && !exec(m_session)) {
        const QString err = m_error;
        const int native = m_native;
        close();
        m_error = err;
        m_native = native;
        m_errorKind = ErrorKind::Other;
        return false;
    }
    m_error.clear();
    m_native = 0;
    return true;
}

bool OdbcConnection::reconnect()
{
    const bool okNow = !m_connString.isEmpty() && open(m_connString);
    if (onReconnect)
        onReconnect(okNow);
    return okNow;
}

bool OdbcConnection::lostConnection() const
{
    const QString n = QString::number(m_native);
    return n.startsWith(u"2006") || n.startsWith(u"2013");
}

bool OdbcConnection::mayRetry(const QString &sql) const
{
    if (!m_retryOnLoss || m_depth > 0 || !lostConnection())
        return false;
    // After 2013 a change may have reached the server: only reading is repeated.
    return m_native == 2006 || isReading(sql);
}

void OdbcConnection::noteError(short handleType, void *handle, const QString &context)
{
    m_native = 0;
    m_sqlState.clear();
    m_error.clear();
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
}

void OdbcConnection::noteSuccess(qint64 changes)
{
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
    if (!isOpen()) {
        m_native = 0;
        m_error = QStringLiteral("Keine Verbindung zur Datenquelle");
        m_errorKind = ErrorKind::Other;
        return false;
    }
    OdbcStatement st(*this, normalize(sqlIn));
    if (!st.isValid()) {
        // A statement that cannot even be prepared after the server went away.
        if (!mayRetry(sqlIn) || !reconnect())
            return false;
        return run(sqlIn, params);
    }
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
    return run(sql, params);
}

bool OdbcConnection::query(const QString &sql, const Params &params, QueryResult &result)
{
    result = QueryResult();
    if (!isOpen()) {
        m_native = 0;
        m_error = QStringLiteral("Keine Verbindung zur Datenquelle");
        m_errorKind = ErrorKind::Other;
        return false;
    }
    std::unique_ptr<Statement> st = prepare(sql);
    if (!st->isValid()) {
        if (!mayRetry(sql) || !reconnect())
            return false;
        st = prepare(sql);
        if (!st->isValid())
            return false;
    }
    if (!st->bindAll(params)) {
        m_error = QStringLiteral("Falsche Anzahl von Parametern");
        m_errorKind = ErrorKind::Other;
        return false;
    }
    if (!st->exec())
        return false;
    for (int i = 0; i < st->columnCount(); ++i)
        result.columns.append(st->column(i));
    while (st->next()) {
        QList<Value> row;
        row.reserve(st->columnCount());
        for (int i = 0; i < st->columnCount(); ++i)
            row.append(st->value(i));
        result.rows.append(row);
    }
    if (!m_error.isEmpty())
        return false;
    m_changes = result.size();
    return true;
}

std::unique_ptr<Statement> OdbcConnection::prepare(const QString &sql)
{
    return std::make_unique<OdbcStatement>(*this, normalize(sql));
}

bool OdbcConnection::begin(TransactionMode)
{
    if (!isOpen()) {
        m_error = QStringLiteral("Keine Verbindung zur Datenquelle");
        m_errorKind = ErrorKind::Other;
        return false;
    }
    if (m_depth == 0) {
        // A lost connection is noticed here, before any change is made.
        if (m_dialect == SqlDialect::MySql && !exec(QStringLiteral("SELECT 1")))
            return false;
        if (!ok(SQLSetConnectAttr(m_shared->dbc, SQL_ATTR_AUTOCOMMIT,
                                  reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0))) {
            noteError(SQL_HANDLE_DBC, m_shared->dbc, QString());
            return false;
        }
        m_depth = 1;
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
    if (m_depth <= 0 || !isOpen()) {
        m_depth = 0;
        return false;
    }
    if (m_depth == 1) {
        const SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, m_shared->dbc, commitIt ? SQL_COMMIT : SQL_ROLLBACK);
        m_depth = 0;
        const bool done = ok(rc);
        if (!done)
            noteError(SQL_HANDLE_DBC, m_shared->dbc, QString());
        SQLSetConnectAttr(m_shared->dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON),
                          0);
        return done;
    }
    --m_depth;
    const QString sp = QStringLiteral("kita_sp%1").arg(m_depth);
    if (m_dialect == SqlDialect::MySql)
        return exec(
            (commitIt ? QStringLiteral("RELEASE SAVEPOINT ") : QStringLiteral("ROLLBACK TO SAVEPOINT ")) +
            sp);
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
