#include "data/connection.h"

#include "data/record.h"
#include "util/strings.h"

#include <QHash>
#include <QRegularExpression>

namespace kita {

int QueryResult::columnIndex(const QString &name) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

namespace {

void logMissingColumn(const QString &name, const QStringList &names)
{
    qCCritical(lcData, "Spalte \"%s\" fehlt im Ergebnis (%s)", qUtf8Printable(name),
               qUtf8Printable(names.join(u',')));
}

QStringList namesOf(const QList<ColumnInfo> &columns)
{
    QStringList out;
    for (const ColumnInfo &c : columns)
        out << c.name;
    return out;
}

} // namespace

int QueryResult::requireColumn(const QString &name) const
{
    const int c = columnIndex(name);
    // A result without columns is a query that failed or never ran: its reader has been
    // told so, and a name cannot be checked against it.
    if (c < 0 && !columns.isEmpty())
        logMissingColumn(name, namesOf(columns));
    return c;
}

Value QueryResult::value(int row, const QString &column) const
{
    const int c = requireColumn(column);
    if (row < 0 || row >= rows.size() || c < 0 || c >= rows[row].size())
        return Value();
    return rows[row][c];
}

Value QueryResult::valueOr(int row, const QString &column, const Value &def) const
{
    const int c = columnIndex(column);
    if (row < 0 || row >= rows.size() || c < 0 || c >= rows[row].size())
        return def;
    return rows[row][c];
}

Value QueryResult::first(const Value &def) const
{
    if (rows.isEmpty() || rows.first().isEmpty() || rows.first().first().isNull())
        return def;
    return rows.first().first();
}

Statement::~Statement() = default;

bool Statement::bindAll(const Params &params)
{
    for (int i = 0; i < params.size(); ++i)
        if (!bind(i + 1, params[i]))
            return false;
    return true;
}

Value Statement::value(const QString &name) const
{
    for (int i = 0; i < columnCount(); ++i)
        if (column(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return value(i);
    if (columnCount() > 0) {
        QStringList names;
        for (int i = 0; i < columnCount(); ++i)
            names << column(i).name;
        logMissingColumn(name, names);
    }
    return Value();
}

Value Statement::valueOr(const QString &name, const Value &def) const
{
    for (int i = 0; i < columnCount(); ++i)
        if (column(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return value(i);
    return def;
}

Value Statement::valueAs(int column, QChar type) const
{
    return strtotype(value(column), type);
}

struct CachedStatement::Entry
{
    std::unique_ptr<Statement> st;
    bool lent = false;
    quint64 used = 0; // the pool's clock at its last lending
};

struct CachedStatement::Pool
{
    // Few texts are run often; a bound keeps a program that builds many from
    // holding every statement it ever ran.
    static constexpr qsizetype kMax = 64;
    QHash<QString, std::shared_ptr<Entry>> entries;
    quint64 clock = 0;

    // Room for one more: the statement lent longest ago goes (texts run once at the
    // start must not keep out the ones a later run repeats).
    bool makeRoom()
    {
        if (entries.size() < kMax)
            return true;
        auto oldest = entries.end();
        for (auto it = entries.begin(); it != entries.end(); ++it)
            if (!(*it)->lent && (oldest == entries.end() || (*it)->used < (*oldest)->used))
                oldest = it;
        if (oldest == entries.end())
            return false;
        entries.erase(oldest);
        return true;
    }
};

CachedStatement &CachedStatement::operator=(CachedStatement &&other) noexcept
{
    if (this != &other) {
        giveBack();
        m_entry = std::move(other.m_entry);
        m_pool = std::move(other.m_pool);
    }
    return *this;
}

CachedStatement::~CachedStatement()
{
    giveBack();
}

Statement *CachedStatement::get() const
{
    return m_entry ? m_entry->st.get() : nullptr;
}

void CachedStatement::giveBack()
{
    if (!m_entry)
        return;
    // A statement of the pool is made ready for its next user; one of a closed
    // opening or one made beside a lent one goes with its last lease.
    if (m_entry->lent && !m_pool.expired()) {
        m_entry->st->reset(true);
        m_entry->lent = false;
    }
    m_entry.reset();
    m_pool.reset();
}

Connection::~Connection() = default;

CachedStatement Connection::cached(const QString &sql)
{
    if (!m_pool)
        m_pool = std::make_shared<CachedStatement::Pool>();
    CachedStatement c;
    c.m_pool = m_pool;
    auto &entries = m_pool->entries;
    if (auto it = entries.constFind(sql); it != entries.constEnd() && !(*it)->lent) {
        c.m_entry = *it;
    } else {
        c.m_entry = std::make_shared<CachedStatement::Entry>();
        c.m_entry->st = prepare(sql);
        if (it != entries.constEnd() || !c.m_entry->st->isValid() || !m_pool->makeRoom())
            return c; // beside a lent one, or not kept
        entries.insert(sql, c.m_entry);
    }
    c.m_entry->lent = true;
    c.m_entry->used = ++m_pool->clock;
    return c;
}

void Connection::clearStatementCache()
{
    // Leases still out see their pool gone and finalize their statements.
    m_pool.reset();
}

bool Connection::queryParts(const QString &sql, const Params &params, int rows,
                            const std::function<bool(QueryResult &)> &take)
{
    Q_UNUSED(rows);
    QueryResult r;
    return query(sql, params, r) && take(r);
}

Value Connection::selectValue(const QString &sql, const Params &params, const Value &def)
{
    QueryResult r;
    if (!query(sql, params, r))
        return def;
    return r.first(def);
}

Transaction::Transaction(Connection &c, Connection::TransactionMode mode) : m_c(c)
{
    m_active = m_c.begin(mode);
}

Transaction::~Transaction()
{
    if (m_active)
        m_c.rollback();
}

bool Transaction::commit()
{
    if (!m_active)
        return false;
    m_active = false;
    return m_c.commit();
}

void Transaction::rollback()
{
    if (!m_active)
        return;
    m_active = false;
    m_c.rollback();
}

QChar fieldTypeOfDeclared(const QString &declared, int *width, int *decimals)
{
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*([A-Za-z_ ]+?)\s*(?:\(\s*(\d+)\s*(?:,\s*(\d+)\s*)?\))?\s*$)"));
    if (width)
        *width = 0;
    if (decimals)
        *decimals = 0;
    const auto m = re.match(declared);
    if (!m.hasMatch())
        return QChar();
    const QString base = m.captured(1).toUpper();
    const int w = m.captured(2).toInt();
    const int d = m.captured(3).toInt();
    if (width)
        *width = w;
    if (decimals)
        *decimals = d;
    if (base == u"CHAR" || base == u"VARCHAR" || base == u"CHARACTER" || base == u"NCHAR" ||
        base == u"NVARCHAR")
        return u'C';
    if (base == u"TEXT")
        return u'X';
    if (base == u"MEMO" || base == u"CLOB" || base == u"LONGTEXT")
        return u'M';
    if (base == u"NUMERIC" || base == u"DECIMAL" || base == u"REAL" || base == u"DOUBLE" ||
        base == u"FLOAT" || base == u"NUMBER")
        return u'N';
    if (base == u"INTEGER" || base == u"INT" || base == u"BIGINT" || base == u"SMALLINT")
        return u'I';
    if (base == u"CURRENCY" || base == u"MONEY")
        return u'Y';
    if (base == u"DATE")
        return u'D';
    if (base == u"DATETIME" || base == u"TIMESTAMP")
        return u'T';
    if (base == u"LOGICAL" || base == u"BOOLEAN" || base == u"BOOL")
        return u'L';
    return QChar();
}

} // namespace kita
