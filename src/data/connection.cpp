#include "data/connection.h"

#include "util/strings.h"

#include <QRegularExpression>

namespace kita {

int QueryResult::columnIndex(const QString &name) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

Value QueryResult::value(int row, const QString &column) const
{
    const int c = columnIndex(column);
    if (row < 0 || row >= rows.size() || c < 0 || c >= rows[row].size())
        return Value();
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
    return Value();
}

Value Statement::valueAs(int column, QChar type) const
{
    return strtotype(value(column), type);
}

Connection::~Connection() = default;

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
