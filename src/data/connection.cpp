#include "data/connection.h"

#include "data/record.h"
#include "util/strings.h"

#include <QHash>
#include <QRegularExpression>
#include <atomic>
#include <vector>

namespace kita {

int QueryResult::columnIndex(const QString &name) const
{
    // Names of another length never match, whatever their case: most columns are passed
    // over without comparing their letters.
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].name.size() == name.size() && columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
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

bool Statement::bindPlaces(int first, const Value *values, int n)
{
    bool ok = true;
    for (int i = 0; i < n; ++i)
        ok = bind(first + i, values[i]) && ok;
    return ok;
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
    bool keepsBindings = false; // given back without its bindings cleared
    quint64 used = 0;           // the pool's clock at its last lending
};

struct CachedStatement::Pool
{
    // Few texts are run often; a bound keeps a program that builds many from
    // holding every statement it ever ran.
    static constexpr qsizetype kMax = 64;
    QHash<QString, std::shared_ptr<Entry>> entries;
    // By the number of a KeptSql: as many as the program has texts made once.
    std::vector<std::shared_ptr<Entry>> numbered;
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
        m_entry->st->reset(!m_entry->keepsBindings);
        m_entry->lent = false;
    }
    m_entry.reset();
    m_pool.reset();
}

namespace {

// Generations are counted for the whole process: a connection made where an earlier
// one was never repeats one of that connection's numbers.
quint64 nextShapeGeneration()
{
    static std::atomic<quint64> counter{0};
    return ++counter;
}

std::atomic<int> g_keptSqlCount{0};

} // namespace

KeptSql::KeptSql(QString sql, Bindings bindings)
    : m_text(std::move(sql)), m_number(g_keptSqlCount++),
      m_keepsBindings(bindings == Bindings::KeptForTheNextRun)
{
}

Connection::Connection() : m_shapeGeneration(nextShapeGeneration()) {}

Connection::~Connection() = default;

void Connection::shapesChanged()
{
    m_shapeGeneration = nextShapeGeneration();
}

void Connection::forgetTableShapes()
{
    m_shapes.clear();
    shapesChanged();
}

namespace {

QString shapeKey(const QString &table, const QString &schema)
{
    return schema.toLower() + QChar(0x1f) + table.toLower();
}

// The statement texts that may change a table's shape, by their first words.
class ShapeScanner
{
public:
    explicit ShapeScanner(QStringView text) : m_t(text) {}

    // Skips blanks and comments; false at the end.
    bool skip()
    {
        while (m_i < m_t.size()) {
            const QChar c = m_t[m_i];
            if (c.isSpace()) {
                ++m_i;
            } else if (c == u'-' && m_i + 1 < m_t.size() && m_t[m_i + 1] == u'-') {
                while (m_i < m_t.size() && m_t[m_i] != u'\n')
                    ++m_i;
            } else if (c == u'/' && m_i + 1 < m_t.size() && m_t[m_i + 1] == u'*') {
                const qsizetype end = m_t.indexOf(u"*/", m_i + 2);
                m_i = end < 0 ? m_t.size() : end + 2;
            } else {
                return true;
            }
        }
        return false;
    }
    QChar peek() const { return m_i < m_t.size() ? m_t[m_i] : QChar(); }
    // The next word in lower case ("" at a sign).
    QString word()
    {
        if (!skip())
            return QString();
        const qsizetype from = m_i;
        while (m_i < m_t.size() && (m_t[m_i].isLetterOrNumber() || m_t[m_i] == u'_'))
            ++m_i;
        return m_t.mid(from, m_i - from).toString().toLower();
    }
    // A table name, quoted or not, with or without its schema: the last part, lower case.
    QString name()
    {
        QString last;
        for (;;) {
            if (!skip())
                return last;
            const QChar c = m_t[m_i];
            const QChar close = c == u'"' ? u'"' : c == u'`' ? u'`' : c == u'[' ? u']' : QChar();
            if (!close.isNull()) {
                const qsizetype end = m_t.indexOf(close, m_i + 1);
                if (end < 0)
                    return QString();
                last = m_t.mid(m_i + 1, end - m_i - 1).toString().toLower();
                m_i = end + 1;
            } else {
                last = word();
                if (last.isEmpty())
                    return QString();
            }
            if (m_i < m_t.size() && m_t[m_i] == u'.')
                ++m_i;
            else
                return last;
        }
    }

private:
    QStringView m_t;
    qsizetype m_i = 0;
};

enum class ShapeChange { None, Table, All };

// What one statement changes of the tables' shapes; the table's name in *table.
ShapeChange shapeChangeOf(QStringView statement, QString *table)
{
    ShapeScanner s(statement);
    if (!s.skip())
        return ShapeChange::None;
    // Most texts are queries and writes: told apart by their first letter.
    const char16_t c = s.peek().toLower().unicode();
    if (c != u'a' && c != u'c' && c != u'd' && c != u'r')
        return ShapeChange::None;
    const QString first = s.word();
    if (first == u"attach" || first == u"detach" || first == u"rename")
        return ShapeChange::All;
    if (first != u"create" && first != u"drop" && first != u"alter")
        return ShapeChange::None;
    QString kind = s.word();
    if (kind == u"temp" || kind == u"temporary" || kind == u"virtual")
        kind = s.word();
    if (kind == u"index" || kind == u"unique" || kind == u"trigger" || kind == u"database" ||
        kind == u"schema" || kind == u"user" || kind == u"procedure" || kind == u"function")
        return ShapeChange::None;
    if (kind != u"table" && kind != u"view")
        return ShapeChange::All;
    if (first == u"alter")
        return ShapeChange::All; // a rename names a second table
    QString n = s.name();
    if (n == u"if") { // IF [NOT] EXISTS
        if (s.word() == u"not")
            s.word();
        n = s.name();
    }
    if (n.isEmpty())
        return ShapeChange::All;
    *table = n;
    return ShapeChange::Table;
}

} // namespace

std::shared_ptr<TableShape> Connection::tableShape(const QString &table, const QString &schema)
{
    const QString key = shapeKey(table, schema);
    if (auto it = m_shapes.constFind(key); it != m_shapes.constEnd())
        return *it;
    auto shape = std::make_shared<TableShape>();
    shape->exists = tableExists(table, schema);
    if (!shape->exists)
        return shape;
    shape->columns = tableColumns(table, schema);
    // A table whose columns could not be read is asked again next time.
    if (!shape->columns.isEmpty())
        m_shapes.insert(key, shape);
    return shape;
}

void Connection::noteStatementText(const QString &sql)
{
    if (m_shapes.isEmpty())
        return;
    QStringView rest(sql);
    for (;;) {
        const qsizetype semi = rest.indexOf(u';');
        QString table;
        switch (shapeChangeOf(semi < 0 ? rest : rest.left(semi), &table)) {
        case ShapeChange::All:
            forgetTableShapes();
            return;
        case ShapeChange::Table:
            shapesChanged();
            for (auto it = m_shapes.begin(); it != m_shapes.end();) {
                const qsizetype sep = it.key().indexOf(QChar(0x1f));
                if (QStringView(it.key()).mid(sep + 1) == table)
                    it = m_shapes.erase(it);
                else
                    ++it;
            }
            break;
        case ShapeChange::None:
            break;
        }
        if (semi < 0)
            return;
        rest = rest.mid(semi + 1);
    }
}

CachedStatement Connection::cached(const QString &sql)
{
    if (!m_pool)
        m_pool = std::make_shared<CachedStatement::Pool>();
    auto &entries = m_pool->entries;
    auto it = entries.find(sql);
    if (it != entries.end())
        return lend(&*it, sql);
    std::shared_ptr<CachedStatement::Entry> made;
    CachedStatement c = lend(&made, sql);
    if (made && m_pool->makeRoom())
        entries.insert(sql, made);
    return c;
}

CachedStatement Connection::cached(const KeptSql &sql)
{
    if (!m_pool)
        m_pool = std::make_shared<CachedStatement::Pool>();
    auto &numbered = m_pool->numbered;
    const size_t n = size_t(sql.number());
    if (numbered.size() <= n)
        numbered.resize(n + 1);
    CachedStatement c = lend(&numbered[n], sql.text());
    // Only the statement kept for the text goes back with its bindings; one made beside
    // a lent one goes with its lease.
    if (c.m_entry && c.m_entry == numbered[n])
        c.m_entry->keepsBindings = sql.keepsBindings();
    return c;
}

// Lends the statement kept in *kept when nobody holds it; otherwise prepares one, kept
// there when the place was empty and the text compiles.
CachedStatement Connection::lend(std::shared_ptr<CachedStatement::Entry> *kept, const QString &sql)
{
    CachedStatement c;
    c.m_pool = m_pool;
    if (*kept && !(*kept)->lent) {
        c.m_entry = *kept;
    } else {
        c.m_entry = std::make_shared<CachedStatement::Entry>();
        c.m_entry->st = prepare(sql);
        if (*kept || !c.m_entry->st->isValid())
            return c; // beside a lent one, or not kept
        *kept = c.m_entry;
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
