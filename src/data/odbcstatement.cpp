#include "data/odbcconnection_p.h"
#include "data/odbcdialect.h"
#include "data/odbcvalues_p.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <algorithm>
#include <climits>
#include <cstring>

// The statements of the ODBC connection: values bound, results read and typed.

namespace kita {

using namespace odbcdetail;

namespace {

// One result column fetched into a buffer bound for a block of rows.
struct BlockColumn
{
    SQLSMALLINT cType = 0; // 0: not bound, read per row
    SQLLEN width = 0;      // bytes of one row's value
    // Whole bytes of a value at most: a longer one came truncated.
    SQLLEN room = 0;
    std::unique_ptr<SQLBIGINT[]> data; // 8-byte aligned for the numbers
    std::unique_ptr<SQLLEN[]> ind;
    const char *at(SQLULEN row) const
    {
        return reinterpret_cast<const char *>(data.get()) + row * SQLULEN(width);
    }
};

// Rows of the first block, and the bytes a block may take later: a statement
// that reads one row allocates little, a long result few blocks.
constexpr SQLULEN kFirstBlockRows = 16;
constexpr SQLULEN kMaxBlockRows = 1000;
constexpr SQLULEN kBlockBytes = 512 * 1024;
// Texts up to this many characters are bound; longer ones are read per row.
constexpr SQLULEN kBoundChars = 1024;
// Room for the text of a number, date or time the server writes.
constexpr SQLLEN kAsciiChars = 96;

// Storage of one bound parameter. It is bound to the handle once and stays bound
// while the next run's value fits it: the driver reads the buffers at each run, so a
// new value of the same kind is only written into them.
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
    char nul = 0;
    SQLLEN ind = 0;
    // What the handle holds now; nothing while bound is false.
    bool bound = false;
    SQLSMALLINT boundCType = 0;
    SQLSMALLINT boundSqlType = 0;
    SQLULEN boundSize = 0;
    SQLSMALLINT boundDigits = 0;
    SQLPOINTER boundPtr = nullptr;
    SQLLEN boundLen = 0;
};

// A value's bytes written into a buffer that keeps its room from run to run (its
// address is what the handle was bound to), closed by a zero.
void keepBytes(std::vector<char> &buf, const char *p, qsizetype n)
{
    const size_t need = size_t(n) + 1;
    if (buf.capacity() < need)
        buf.reserve(std::max<size_t>(need, 2 * buf.capacity()));
    buf.resize(need);
    if (n > 0)
        std::memcpy(buf.data(), p, size_t(n));
    buf[size_t(n)] = '\0';
}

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
        m_returning = sql.contains(QLatin1StringView(" RETURNING "), Qt::CaseInsensitive);
        const QString head = sql.trimmed().left(7).toUpper();
        m_changesLayout = head.startsWith(u"ALTER") || head.startsWith(u"CREATE") ||
                          head.startsWith(u"DROP") || head.startsWith(u"RENAME");
        // A statement met by a lost link is prepared at its first run, on the new link.
        m_valid = prepareHandle() || m_c.lostConnection() || (m_shared->dbc == SQL_NULL_HDBC && m_c.isOpen());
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
        if (!m_c.ensureLive() || !beforeStatement(m_c, m_sql))
            return false;
        bool done = ensureHandle() && execOnce();
        if (!done && m_c.recoverFromLoss(m_sql) && prepareHandle())
            done = execOnce();
        if (m_changesLayout)
            ++m_shared->layoutChanges;
        m_c.noteStatementText(m_sql);
        return done;
    }
    bool next() override
    {
        m_row.clear();
        if (!m_haveResult || m_stmt == SQL_NULL_HSTMT)
            return false;
        if (m_blocked)
            return nextOfBlock();
        const SQLRETURN rc = SQLFetch(m_stmt);
        if (rc == SQL_NO_DATA)
            return false;
        if (!ok(rc)) {
            m_c.noteError(SQL_HANDLE_STMT, m_stmt, m_sql);
            if (m_returning) {
                freeHandle();
                m_haveResult = false;
            }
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
        m_cursorOpen = false;
        m_haveResult = false;
        m_blocked = false;
        m_row.clear();
        // A statement kept for later keeps only the buffers of a first block.
        if (m_blockRows > kFirstBlockRows) {
            m_block.clear();
            m_blockReady = BlockReady::No;
        }
        if (clearBindings)
            for (Value &v : m_values)
                v = Value();
    }
    qint64 changes() const override { return m_changes; }

    // Result columns of the last run.
    QList<ColumnInfo> m_columns;
    QList<SQLSMALLINT> m_types;
    QList<SQLSMALLINT> m_scales;
    QList<SQLULEN> m_sizes;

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
        // A new handle holds no binding of values or columns.
        for (Bound &b : m_bound)
            b.bound = false;
        m_described = false;
        m_blockReady = BlockReady::No;
        m_cursorOpen = false;
        if (m_shared->dbc == SQL_NULL_HDBC) {
            // A lost link keeps its error as the connection noted it.
            if (!m_c.lostConnection())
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
            const size_t need = size_t(s.size()) + 1;
            if (b.wchars.capacity() < need)
                b.wchars.reserve(std::max<size_t>(need, 2 * b.wchars.capacity()));
            b.wchars.resize(need);
            std::memcpy(b.wchars.data(), s.utf16(), size_t(s.size()) * sizeof(SQLWCHAR));
            b.wchars[size_t(s.size())] = 0;
            b.ind = SQLLEN(s.size() * qsizetype(sizeof(SQLWCHAR)));
            b.size = SQLULEN(qMax<qsizetype>(1, s.size()));
            // Long texts go as long data: memos are never capped.
            b.sqlType = (memo || s.size() > 4000) ? SQL_WLONGVARCHAR : SQL_WVARCHAR;
        };
        const auto chars = [&b](const QByteArray &a, SQLSMALLINT sqlType, SQLULEN size, SQLSMALLINT digits) {
            b.cType = SQL_C_CHAR;
            keepBytes(b.bytes, a.constData(), a.size());
            b.ind = SQLLEN(a.size());
            b.sqlType = sqlType;
            b.size = size;
            b.digits = digits;
        };
        b.digits = 0;
        b.size = 1;
        if (v.isNull()) {
            b.cType = SQL_C_CHAR;
            b.sqlType = SQL_VARCHAR;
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
        } else if (mysql) {
            // The session talks utf8mb4 (the connection sets it): texts go as their UTF-8
            // bytes. The driver's own conversion of UTF-16 stored "Øster" with a NUL after it.
            const QString s = v.toString();
            const QByteArray u = s.toUtf8();
            chars(u, (v.isMemo() || s.size() > 4000) ? SQL_LONGVARCHAR : SQL_VARCHAR, 0, 0);
            // Declared as long as the buffer's room, which holds it: the next text that
            // fits goes without binding again (its length travels in the indicator).
            b.size = SQLULEN(qMax<size_t>(1, b.bytes.capacity() - 1));
        } else {
            text(v.toString(), v.isMemo());
        }
    }

    bool execOnce()
    {
        // A cursor still open from the last run is closed first; a run that left none
        // needs no call.
        if (m_cursorOpen)
            SQLFreeStmt(m_stmt, SQL_CLOSE);
        m_cursorOpen = false;
        if (m_bound.size() != size_t(m_places))
            m_bound.assign(size_t(m_places), Bound());
        const bool mysql = m_c.sqlDialect() == SqlDialect::MySql;
        for (int i = 0; i < m_places; ++i) {
            Bound &b = m_bound[size_t(i)];
            const Value &v = m_values[i];
            // MySQL's driver sends a missing value as NULL whatever the place was bound
            // as: the binding is kept.
            if (mysql && b.bound && v.isNull()) {
                b.ind = SQL_NULL_DATA;
                continue;
            }
            fill(b, v);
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
                if (b.ind == SQL_NULL_DATA) {
                    ptr = &b.nul;
                    bufLen = 1;
                } else {
                    ptr = b.bytes.data();
                    bufLen = SQLLEN(b.bytes.capacity());
                }
                break;
            }
            if (b.bound && b.boundCType == b.cType && b.boundSqlType == b.sqlType && b.boundSize == b.size &&
                b.boundDigits == b.digits && b.boundPtr == ptr && b.boundLen == bufLen)
                continue;
            b.bound = false;
            const SQLRETURN rc = SQLBindParameter(m_stmt, SQLUSMALLINT(i + 1), SQL_PARAM_INPUT, b.cType,
                                                  b.sqlType, b.size, b.digits, ptr, bufLen, &b.ind);
            if (!ok(rc)) {
                m_c.noteError(SQL_HANDLE_STMT, m_stmt, m_sql);
                return false;
            }
            b.bound = true;
            b.boundCType = b.cType;
            b.boundSqlType = b.sqlType;
            b.boundSize = b.size;
            b.boundDigits = b.digits;
            b.boundPtr = ptr;
            b.boundLen = bufLen;
        }
        const SQLRETURN rc = SQLExecute(m_stmt);
        if (!ok(rc) && rc != SQL_NO_DATA) {
            m_cursorOpen = true; // whatever the driver left, the next run closes it
            m_c.noteError(SQL_HANDLE_STMT, m_stmt, m_sql);
            // MariaDB's driver waits forever at the next run of an INSERT ... RETURNING
            // that failed: its handle is given up and prepared again at that run.
            if (m_returning)
                freeHandle();
            return false;
        }
        SQLLEN rows = 0;
        if (rc != SQL_NO_DATA)
            SQLRowCount(m_stmt, &rows);
        m_changes = rows > 0 ? rows : 0;
        SQLSMALLINT cols = 0;
        SQLNumResultCols(m_stmt, &cols);
        m_cursorOpen = cols > 0;
        // A prepared text gives the same columns at every run: they are described once
        // per handle, again where their number changed or this connection changed a
        // table's layout meanwhile.
        if (!m_described || m_describedIn != m_shared->layoutChanges || cols != m_columns.size())
            describe(cols);
        m_haveResult = cols > 0;
        if (m_haveResult && !setUpBlock()) {
            m_c.noteError(SQL_HANDLE_STMT, m_stmt, m_sql);
            return false;
        }
        m_c.noteSuccess(m_changes);
        return true;
    }

    void describe(SQLSMALLINT cols)
    {
        m_columns.clear();
        m_types.clear();
        m_scales.clear();
        m_sizes.clear();
        m_blockReady = BlockReady::No;
        m_described = true;
        m_describedIn = m_shared->layoutChanges;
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
            m_sizes.append(size);
        }
    }

    // What SQLGetData can do beside bound columns, asked once per opening.
    SQLUINTEGER getDataExtensions()
    {
        if (m_shared->getDataAskedIn != m_shared->generation) {
            SQLUINTEGER mask = 0;
            if (!ok(SQLGetInfo(m_shared->dbc, SQL_GETDATA_EXTENSIONS, &mask, sizeof mask, nullptr)))
                mask = 0;
            m_shared->getDataExtensions = mask;
            m_shared->getDataAskedIn = m_shared->generation;
        }
        return m_shared->getDataExtensions;
    }

    // Binds the result's columns for blocks of rows where the driver can also
    // read a value of a bound row by itself (a memo, a text longer than its
    // buffer); else the values are read one by one. A result with a memo is
    // fetched a row at a time, its other columns still bound.
    bool setUpBlock()
    {
        m_blocked = false;
        m_days.clear();
        m_fetched = 0;
        m_nextRow = 0;
        // The columns of the last run are still bound for a first block: a result of the
        // same columns is fetched into them again.
        if (m_blockReady == BlockReady::RowByRow)
            return true;
        if (m_blockReady == BlockReady::Blocked && m_blockRows == std::min(kFirstBlockRows, m_maxRows)) {
            m_blocked = true;
            return true;
        }
        m_blockReady = BlockReady::No;
        SQLFreeStmt(m_stmt, SQL_UNBIND);
        constexpr SQLUINTEGER need = SQL_GD_ANY_COLUMN | SQL_GD_ANY_ORDER | SQL_GD_BLOCK | SQL_GD_BOUND;
        if ((getDataExtensions() & need) != need) {
            m_blockReady = BlockReady::RowByRow;
            return true;
        }
        const bool mysql = m_c.sqlDialect() == SqlDialect::MySql;
        const qsizetype n = m_types.size();
        if (qsizetype(m_block.size()) != n)
            m_block.clear();
        m_block.resize(size_t(n));
        SQLLEN rowBytes = 0;
        bool unbound = false;
        for (qsizetype i = 0; i < n; ++i) {
            BlockColumn &b = m_block[size_t(i)];
            const SQLSMALLINT t = m_types.at(i);
            const SQLULEN size = m_sizes.at(i);
            SQLSMALLINT cType = 0;
            SQLLEN width = 0, room = 0;
            const bool shortText =
                isText(t) && t != SQL_LONGVARCHAR && t != SQL_WLONGVARCHAR && size > 0 && size <= kBoundChars;
            if (isWholeNumber(t)) {
                cType = SQL_C_SBIGINT;
                width = room = 8;
            } else if (t == SQL_TYPE_DATE || t == SQL_DATE) {
                // Dates and times as their parts: no text to write and read again.
                cType = SQL_C_TYPE_DATE;
                width = room = SQLLEN(sizeof(SQL_DATE_STRUCT));
            } else if (t == SQL_TYPE_TIMESTAMP || t == SQL_TIMESTAMP) {
                cType = SQL_C_TYPE_TIMESTAMP;
                width = room = SQLLEN(sizeof(SQL_TIMESTAMP_STRUCT));
            } else if (isAsciiText(t) && mysql) {
                cType = SQL_C_CHAR;
                width = kAsciiChars;
                room = width - 1;
            } else if (shortText && mysql && m_shared->utf8Results) {
                cType = SQL_C_BINARY;
                width = room = SQLLEN(size) * 4;
            } else if (shortText || isAsciiText(t)) {
                const SQLLEN chars = shortText ? SQLLEN(size) * 2 : kAsciiChars;
                cType = SQL_C_WCHAR;
                width = (chars + 1) * SQLLEN(sizeof(SQLWCHAR));
                room = width - SQLLEN(sizeof(SQLWCHAR));
            }
            // Buffers of texts step by their length, rounded for the next one's
            // alignment; numbers, dates and times by the size of their type.
            if (cType == SQL_C_CHAR || cType == SQL_C_BINARY || cType == SQL_C_WCHAR)
                width = (width + 7) / 8 * 8;
            if (b.cType != cType || b.width != width)
                b = BlockColumn{cType, width, room, nullptr, nullptr};
            unbound = unbound || cType == 0;
            rowBytes += width + SQLLEN(sizeof(SQLLEN));
        }
        m_maxRows = unbound ? 1
                            : std::clamp<SQLULEN>(kBlockBytes / SQLULEN(qMax<SQLLEN>(rowBytes, 1)),
                                                  kFirstBlockRows, kMaxBlockRows);
        if (!sizeBlock(std::min(kFirstBlockRows, m_maxRows)))
            return false;
        m_blocked = true;
        m_blockReady = BlockReady::Blocked;
        return true;
    }

    // Buffers for rows of a block, bound; the rows fetched and their states reported there.
    bool sizeBlock(SQLULEN rows)
    {
        for (size_t i = 0; i < m_block.size(); ++i) {
            BlockColumn &b = m_block[i];
            if (b.cType == 0)
                continue;
            if (!b.data || rows != m_blockRows) {
                b.data.reset(new SQLBIGINT[(rows * SQLULEN(b.width) + 7) / 8]);
                b.ind.reset(new SQLLEN[rows]);
            }
            if (!ok(SQLBindCol(m_stmt, SQLUSMALLINT(i + 1), b.cType, b.data.get(), b.width, b.ind.get())))
                return false;
        }
        m_blockRows = rows;
        m_rowStatus.resize(rows);
        return ok(SQLSetStmtAttr(m_stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(rows), 0)) &&
               ok(SQLSetStmtAttr(m_stmt, SQL_ATTR_ROWS_FETCHED_PTR, &m_fetched, 0)) &&
               ok(SQLSetStmtAttr(m_stmt, SQL_ATTR_ROW_STATUS_PTR, m_rowStatus.data(), 0));
    }

    bool nextOfBlock()
    {
        if (m_nextRow >= m_fetched) {
            // A result longer than the first block is read in large ones.
            if (m_fetched == m_blockRows && m_blockRows < m_maxRows && !sizeBlock(m_maxRows)) {
                m_c.noteError(SQL_HANDLE_STMT, m_stmt, m_sql);
                return false;
            }
            m_fetched = 0;
            m_nextRow = 0;
            const SQLRETURN rc = SQLFetchScroll(m_stmt, SQL_FETCH_NEXT, 0);
            if (rc == SQL_NO_DATA)
                return false;
            if (!ok(rc)) {
                m_c.noteError(SQL_HANDLE_STMT, m_stmt, m_sql);
                return false;
            }
            if (m_fetched == 0)
                return false;
        }
        const SQLULEN row = m_nextRow++;
        const SQLUSMALLINT status = m_rowStatus[row];
        if (status == SQL_ROW_NOROW)
            return false;
        if (status == SQL_ROW_ERROR) {
            m_c.noteError(SQL_HANDLE_STMT, m_stmt, m_sql);
            return false;
        }
        m_row.reserve(m_types.size());
        for (int i = 0; i < m_types.size(); ++i) {
            const BlockColumn &b = m_block[size_t(i)];
            const SQLLEN ind = b.cType ? b.ind[row] : 0;
            if (b.cType != 0 && ind != SQL_NO_TOTAL && ind <= b.room) {
                m_row.append(blockValue(i, b, row, ind));
                continue;
            }
            // A memo, or a text longer than its buffer, is read whole from the row,
            // which only a block of one row allows; the buffers of larger blocks
            // hold the longest value their columns can have.
            if (m_blockRows != 1) {
                m_c.noteError(SQL_HANDLE_STMT, m_stmt, m_sql);
                return false;
            }
            Value v;
            if (!readColumn(i, v))
                return false;
            m_row.append(v);
        }
        return true;
    }

    // A value of a bound buffer, typed as readColumn types it.
    Value blockValue(int i, const BlockColumn &b, SQLULEN row, SQLLEN ind) const
    {
        const SQLSMALLINT type = m_types.at(i);
        if (ind == SQL_NULL_DATA)
            return nullOf(type);
        const char *p = b.at(row);
        switch (b.cType) {
        case SQL_C_SBIGINT:
            return Value(qint64(*reinterpret_cast<const SQLBIGINT *>(p)));
        case SQL_C_TYPE_DATE: {
            SQL_DATE_STRUCT d;
            std::memcpy(&d, p, sizeof d);
            return Value(partsDate(d.year, d.month, d.day));
        }
        case SQL_C_TYPE_TIMESTAMP: {
            SQL_TIMESTAMP_STRUCT t;
            std::memcpy(&t, p, sizeof t);
            return Value(partsDateTime(t, m_days));
        }
        case SQL_C_BINARY:
            return convert(QString::fromUtf8(p, qsizetype(ind)), type, m_scales.at(i));
        case SQL_C_CHAR:
            return convert(QString::fromLatin1(p, qsizetype(ind)), type, m_scales.at(i));
        default:
            return convert(fromWide(reinterpret_cast<const SQLWCHAR *>(p), qsizetype(ind) / 2), type,
                           m_scales.at(i));
        }
    }

    bool readColumn(int i, Value &out)
    {
        const SQLSMALLINT sqlType = m_types.value(i);
        if (isWholeNumber(sqlType)) {
            // Whole numbers come as numbers: no text to make and read again.
            SQLBIGINT n = 0;
            SQLLEN ind = 0;
            if (!ok(SQLGetData(m_stmt, SQLUSMALLINT(i + 1), SQL_C_SBIGINT, &n, sizeof n, &ind))) {
                m_c.noteError(SQL_HANDLE_STMT, m_stmt, m_sql);
                return false;
            }
            out = ind == SQL_NULL_DATA ? Value() : Value(qint64(n));
            return true;
        }
        QString text;
        bool isNull = false;
        // Texts of a MySQL session that sends UTF-8 come as its bytes, and dates and
        // numbers as the ASCII the server writes: the driver's conversion to UTF-16
        // opens a converter for every value.
        const bool mysql = m_c.sqlDialect() == SqlDialect::MySql;
        const bool bytes = mysql && (isText(sqlType) ? m_shared->utf8Results : isAsciiText(sqlType));
        if (bytes && !readBytes(i, isText(sqlType), text, isNull))
            return false;
        // One buffer for every column of every row: a result has thousands of values.
        std::vector<SQLWCHAR> &buf = m_buf;
        if (buf.empty())
            buf.resize(2048);
        for (; !bytes;) {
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
            out = nullOf(type);
            return true;
        }
        out = convert(text, type, m_scales.value(i));
        return true;
    }

    // A column's value as bytes: UTF-8 of a text, or ASCII of a date or number.
    bool readBytes(int i, bool utf8, QString &text, bool &isNull)
    {
        std::vector<char> &buf = m_bytes;
        if (buf.empty())
            buf.resize(4096);
        QByteArray all;
        const SQLSMALLINT cType = utf8 ? SQL_C_BINARY : SQL_C_CHAR;
        // SQL_C_CHAR ends each part with a zero; the bytes of a text do not.
        const qsizetype room = qsizetype(buf.size()) - (utf8 ? 0 : 1);
        for (;;) {
            SQLLEN ind = 0;
            const SQLRETURN rc =
                SQLGetData(m_stmt, SQLUSMALLINT(i + 1), cType, buf.data(), SQLLEN(buf.size()), &ind);
            if (rc == SQL_NO_DATA)
                break;
            if (!ok(rc)) {
                m_c.noteError(SQL_HANDLE_STMT, m_stmt, m_sql);
                return false;
            }
            if (ind == SQL_NULL_DATA) {
                isNull = true;
                return true;
            }
            const qsizetype got = (ind == SQL_NO_TOTAL || ind > room) ? room : qsizetype(ind);
            if (rc == SQL_SUCCESS && all.isEmpty()) {
                text = utf8 ? QString::fromUtf8(buf.data(), got) : QString::fromLatin1(buf.data(), got);
                return true;
            }
            all.append(buf.data(), got);
            if (rc == SQL_SUCCESS)
                break; // the rest came in this part
        }
        text = utf8 ? QString::fromUtf8(all) : QString::fromLatin1(all);
        return true;
    }

    OdbcConnection &m_c;
    QString m_sql;
    std::shared_ptr<OdbcConnection::Shared> m_shared;
    SQLHSTMT m_stmt = SQL_NULL_HSTMT;
    int m_generation = -1;
    int m_places = 0;
    bool m_valid = false;
    bool m_returning = false;     // an INSERT ... RETURNING
    bool m_changesLayout = false; // may change the columns of a table
    bool m_haveResult = false;
    qint64 m_changes = 0;
    QList<Value> m_values;
    std::vector<Bound> m_bound;
    QList<Value> m_row;
    std::vector<SQLWCHAR> m_buf;
    std::vector<char> m_bytes;
    // The result read in blocks (setUpBlock): its columns' buffers, the rows a
    // block holds now and at most, the rows fetched, their states, the next one.
    std::vector<BlockColumn> m_block;
    bool m_blocked = false;
    SQLULEN m_blockRows = 0;
    SQLULEN m_maxRows = 0;
    SQLULEN m_fetched = 0;
    SQLULEN m_nextRow = 0;
    std::vector<SQLUSMALLINT> m_rowStatus;
    mutable LocalDays m_days;
    // Kept from run to run of one handle: its columns described (in which count of
    // layout changes), their buffers bound, a cursor that may be open.
    bool m_described = false;
    quint64 m_describedIn = 0;
    enum class BlockReady { No, Blocked, RowByRow } m_blockReady = BlockReady::No;
    bool m_cursorOpen = false;
};

} // namespace

std::unique_ptr<Statement> odbcdetail::makeStatement(OdbcConnection &c, const QString &sql)
{
    return std::make_unique<OdbcStatement>(c, sql);
}

} // namespace kita
