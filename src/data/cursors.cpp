#include "data/cursors.h"

#include "data/record.h"
#include "data/sqliteconnection.h"

#include <QSet>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

// The server's link is mended on this thread after its reader met a loss.
#include "data/odbcconnection.h"

namespace kita::cursor {

namespace {

QString quoteIdent(const QString &name)
{
    QString n = name;
    n.replace(u'"', QStringLiteral("\"\""));
    return u'"' + n + u'"';
}

// Declared type for a column of a cursor: from its field type, else none.
QString declaredType(const ColumnInfo &ci)
{
    if (ci.type.isNull())
        return QString();
    FieldDef f{ci.name, ci.type, ci.width, ci.decimals};
    if (f.type == u'C' && f.width <= 0)
        f.type = u'X';
    if (f.type == u'N' && f.width <= 0) {
        f.width = 20;
        f.decimals = ci.decimals > 0 ? ci.decimals : 6;
    }
    return f.sqliteType();
}

// Unique, non-empty column names for a cursor (a result may repeat a name).
QStringList uniqueNames(const QList<ColumnInfo> &cols)
{
    QStringList names;
    QSet<QString> seen;
    for (int i = 0; i < cols.size(); ++i) {
        QString base = cols[i].name.trimmed();
        const qsizetype dot = base.lastIndexOf(u'.');
        if (dot >= 0 && !base.contains(u'('))
            base = base.mid(dot + 1);
        if (base.isEmpty())
            base = QStringLiteral("exp_%1").arg(i + 1);
        QString name = base;
        for (int k = 2; seen.contains(name.toLower()); ++k)
            name = base + u'_' + QString::number(k);
        seen.insert(name.toLower());
        names.append(name);
    }
    return names;
}

bool createTable(Connection &c, const QString &qualifiedName, const QList<ColumnInfo> &cols)
{
    if (cols.isEmpty())
        return false;
    const QStringList names = uniqueNames(cols);
    QStringList defs;
    for (int i = 0; i < cols.size(); ++i) {
        QString d = quoteIdent(names[i]);
        const QString t = declaredType(cols[i]);
        if (!t.isEmpty())
            d += u' ' + t;
        defs.append(d);
    }
    const QString name = qualifiedName.mid(5); // after "temp."
    return c.exec(
        QStringLiteral("CREATE TEMP TABLE %1 (%2)").arg(quoteIdent(name), defs.join(QStringLiteral(", "))));
}

QChar typeOfValue(const Value &v)
{
    if (v.isNull())
        return QChar();
    switch (v.type().unicode()) {
    case 'L':
        return u'L';
    case 'I':
        return u'I';
    case 'N':
        return u'N';
    case 'Y':
        return u'Y';
    case 'D':
        return u'D';
    case 'T':
        return u'T';
    case 'M':
        return u'M';
    default:
        return u'X';
    }
}

// The connection as SQLite when a statement of it steps; else nullptr, and the drops that
// waited for a statement that ended are done first (one left unfinished, destroyed, ends
// without telling its connection), so that no name is taken by a table already dropped.
SqliteConnection *stepping(Connection &c)
{
    auto *lite = dynamic_cast<SqliteConnection *>(&c);
    if (!lite)
        return nullptr;
    if (lite->readsStepping())
        return lite;
    lite->settlePendingDrops();
    return nullptr;
}

} // namespace

QString qualified(const QString &name)
{
    if (!Catalogue::isIdentifier(name))
        return QString();
    return QStringLiteral("temp.") + name.toLower();
}

namespace {

// While a statement of the connection steps (an export's scan of its vouchers), a table of
// the name cannot be replaced: the engine refuses its drop, and the level the replacement
// runs in, rolled back, would cut the scan off. The refusal, in German, when it is so.
QString replaceRefusal(Connection &c, const QString &name)
{
    SqliteConnection *lite = stepping(c);
    if (!lite)
        return QString();
    const QString n = name.toLower();
    if (!lite->tableExists(n, QStringLiteral("temp")) &&
        !lite->tableExists(n + QStringLiteral("__new"), QStringLiteral("temp")))
        return QString();
    qCWarning(lcData, "Der Cursor %s wird nicht ersetzt, solange eine Abfrage der Sitzung liest",
              qUtf8Printable(n));
    return QStringLiteral("Eine Zusammenstellung der Daten kann nicht neu angelegt werden, solange eine "
                          "Abfrage noch Daten liest. Der Vorgang wurde abgebrochen.");
}

// Why a cursor could not be made: the connection's message and kind, read before the
// half-made cursor is dropped (the drop, a statement that succeeds, clears them).
struct Failure
{
    QString text;
    Connection::ErrorKind kind = Connection::ErrorKind::None;
};

// create(); *filled, when given, receives the number of rows filled in; *why, when given,
// the reason of a failure.
bool createOf(Connection &c, const QString &name, const QString &select, const Params &params,
              const TypeHints &hints, qint64 *filled, Failure *why = nullptr)
{
    const auto fail = [&](bool dropIt) {
        if (why) {
            why->text = c.lastError();
            why->kind = c.lastErrorKind();
        }
        if (dropIt)
            drop(c, name);
        return false;
    };
    const QString q = qualified(name);
    if (q.isEmpty())
        return false;
    if (const QString refused = replaceRefusal(c, name); !refused.isEmpty()) {
        if (why)
            *why = {refused, Connection::ErrorKind::Other};
        return false;
    }
    QList<ColumnInfo> cols;
    {
        // The declared types come with the prepared statement. Only a column that
        // has neither one nor a hint needs a row to be typed by its value, and only
        // then is the query run for its first row before it fills the cursor.
        auto st = c.prepare(select);
        if (!st->isValid())
            return fail(true);
        QList<int> untyped;
        for (int i = 0; i < st->columnCount(); ++i) {
            ColumnInfo ci = st->column(i);
            const auto hint = hints.constFind(ci.name.toLower());
            if (hint != hints.constEnd())
                ci.type = hint->toUpper();
            else if (ci.type.isNull())
                untyped.append(i);
            cols.append(ci);
        }
        if (!st->bindAll(params) || (!untyped.isEmpty() && !st->exec()))
            return fail(true);
        if (!untyped.isEmpty() && st->next())
            for (const int i : std::as_const(untyped))
                cols[i].type = typeOfValue(st->value(i));
    }
    if (cols.isEmpty())
        return false;
    // Filled under a new name first, so that a select that reads the old cursor
    // of the same name still sees it.
    const QString work = name.toLower() + QStringLiteral("__new");
    Transaction tr(c);
    if (!tr.isActive())
        return fail(false);
    if (!c.exec(QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(quoteIdent(work))))
        return fail(false);
    if (!createTable(c, QStringLiteral("temp.") + work, cols))
        return fail(false);
    if (!c.exec(QStringLiteral("INSERT INTO temp.%1 %2").arg(quoteIdent(work), select), params)) {
        // A query that fails as it runs leaves no cursor of the name, as one that
        // does not compile.
        fail(false);
        tr.rollback();
        drop(c, name);
        return false;
    }
    if (filled)
        *filled = c.changes();
    if (!c.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(q)))
        return fail(false);
    if (!c.exec(QStringLiteral("ALTER TABLE temp.%1 RENAME TO %2")
                    .arg(quoteIdent(work), quoteIdent(name.toLower()))))
        return fail(false);
    if (!tr.commit())
        return fail(false);
    return true;
}

} // namespace

Made create(Connection &c, const QString &name, const QString &select, const Params &params,
            const TypeHints &hints, QString *error)
{
    Failure why;
    const bool ok = createOf(c, name, select, params, hints, nullptr, &why);
    if (!ok && error)
        *error = why.text;
    return ok;
}

bool createEmpty(Connection &c, const QString &name, const QList<FieldDef> &fields)
{
    const QString q = qualified(name);
    if (q.isEmpty() || fields.isEmpty() || !replaceRefusal(c, name).isEmpty())
        return false;
    QList<ColumnInfo> cols;
    for (const FieldDef &f : fields)
        cols.append({f.name, f.type.toUpper(), f.width, f.decimals});
    Transaction tr(c);
    if (!tr.isActive() || !c.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(q)) ||
        !createTable(c, q, cols))
        return false;
    return tr.commit();
}

namespace {

// Rows written into a new cursor, part by part, in one transaction: many rows to a
// statement, as a statement's run costs more than a row it adds.
class CursorFiller
{
public:
    CursorFiller(Connection &c, const QString &qualifiedName) : m_c(c), m_q(qualifiedName) {}

    // The table, typed by the declared types, else by the first part's values.
    bool start(const QueryResult &first)
    {
        if (first.columns.isEmpty())
            return false;
        QList<ColumnInfo> cols = first.columns;
        for (int i = 0; i < cols.size(); ++i)
            for (int r = 0; cols[i].type.isNull() && r < first.rows.size(); ++r)
                cols[i].type = typeOfValue(first.rows[r].value(i));
        // Not over a table a stepping statement may read (its drop would be refused, and the
        // level rolled back would cut the statement off).
        if (!replaceRefusal(m_c, m_q.mid(5)).isEmpty())
            return false;
        m_tr.emplace(m_c);
        if (!m_tr->isActive() || !m_c.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(m_q)) ||
            !createTable(m_c, m_q, cols))
            return false;
        m_width = int(cols.size());
        m_batch = qBound(1, 4000 / m_width, 100);
        QStringList places;
        for (int i = 0; i < m_width; ++i)
            places.append(QStringLiteral("?"));
        m_one = u'(' + places.join(u',') + u')';
        return true;
    }

    bool add(const QueryResult &rows)
    {
        const qsizetype total = rows.rows.size();
        for (qsizetype from = 0; from < total; from += m_batch) {
            const int count = int(qMin<qsizetype>(m_batch, total - from));
            std::unique_ptr<Statement> rest;
            if (count == m_batch && !m_full)
                m_full = insertOf(m_batch);
            else if (count != m_batch)
                rest = insertOf(count);
            Statement *st = count == m_batch ? m_full.get() : rest.get();
            if (!st->isValid())
                return false;
            int place = 1;
            for (int r = 0; r < count; ++r) {
                const QList<Value> &row = rows.rows.at(from + r);
                for (int i = 0; i < m_width; ++i)
                    st->bind(place++, row.value(i));
            }
            if (!st->exec())
                return false;
        }
        return true;
    }

    bool finish()
    {
        m_full.reset();
        return m_tr && m_tr->commit();
    }

private:
    std::unique_ptr<Statement> insertOf(int count) const
    {
        QStringList values;
        for (int i = 0; i < count; ++i)
            values.append(m_one);
        return m_c.prepare(QStringLiteral("INSERT INTO %1 VALUES %2").arg(m_q, values.join(u',')));
    }

    Connection &m_c;
    const QString m_q;
    std::optional<Transaction> m_tr;
    int m_width = 0;
    int m_batch = 1;
    QString m_one;
    std::unique_ptr<Statement> m_full;
};

// Rows of another database, read and written a part at a time.
constexpr int kPartRows = 2000;

// The parts of a server's result, read on a thread of their own while the parts read
// before go into the cursor: reading and writing take about as long, so the copy
// takes the time of the longer. At most two parts wait, so memory stays bounded.
class PartQueue
{
public:
    // Called on the reading thread; false when the writer stopped.
    bool put(QueryResult &part)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_parts.size() < kWaiting || m_stopped; });
        if (m_stopped)
            return false;
        m_parts.push_back(std::move(part));
        m_changed.notify_all();
        return true;
    }
    void finish()
    {
        std::lock_guard lock(m_mutex);
        m_finished = true;
        m_changed.notify_all();
    }
    // The next part; false once the reading has finished and every part was taken.
    bool take(QueryResult &part)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_parts.empty() || m_finished; });
        if (m_parts.empty())
            return false;
        part = std::move(m_parts.front());
        m_parts.pop_front();
        m_changed.notify_all();
        return true;
    }
    void stop()
    {
        std::lock_guard lock(m_mutex);
        m_stopped = true;
        m_changed.notify_all();
    }

private:
    static constexpr size_t kWaiting = 2;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<QueryResult> m_parts;
    bool m_finished = false;
    bool m_stopped = false;
};

} // namespace

Made createFrom(Connection &c, const QString &name, const QueryResult &rows)
{
    const QString q = qualified(name);
    if (q.isEmpty())
        return false;
    CursorFiller filler(c, q);
    return filler.start(rows) && filler.add(rows) && filler.finish();
}

qint64 fill(Connection &local, Connection &source, const QString &name, const QString &select,
            const Params &params, QString *error, Connection::ErrorKind *kind)
{
    const QString q = qualified(name);
    if (q.isEmpty())
        return -1;
    bool ok;
    Connection *failed = &local;
    Failure why; // a local query's reason, read before its cursor went
    // The rows a local query filled in, counted as it ran.
    qint64 filled = -1;
    if (&source != &local) {
        // The reader only reads: a lost link fails its read with the loss noted, and this
        // thread, which may show boxes, opens a new link, tells it and reads once more.
        for (int attempt = 0; attempt < 2; ++attempt) {
            CursorFiller filler(local, q);
            PartQueue queue;
            bool read = false;
            std::thread reader([&] {
                read = source.queryParts(select, params, kPartRows,
                                         [&queue](QueryResult &part) { return queue.put(part); });
                queue.finish();
            });
            bool written = true;
            bool started = false;
            QueryResult part;
            while (queue.take(part)) {
                if ((!started && !(started = filler.start(part))) || !filler.add(part)) {
                    written = false;
                    queue.stop();
                    break;
                }
            }
            // Read before the filler's transaction is rolled back: the rollback, a statement
            // that succeeds, clears the reason.
            if (!written)
                why = {local.lastError(), local.lastErrorKind()};
            reader.join();
            failed = written && !read ? &source : &local;
            ok = written && read && filler.finish();
            if (written && read && !ok)
                why = {local.lastError(), local.lastErrorKind()};
            if (ok || failed != &source || attempt > 0 || !reopenAfterRead(source, select))
                break;
        }
    } else {
        ok = createOf(local, name, select, params, {}, &filled, &why);
    }
    if (!ok) {
        // The local side's reason was kept as it failed; the server's stays with its connection.
        const bool localFailed = failed == &local;
        if (!localFailed)
            why = {failed->lastError(), failed->lastErrorKind()};
        if (why.text.isEmpty())
            why.text =
                QStringLiteral("Die Zeilen konnten nicht in den Cursor %1 übernommen werden.").arg(name);
        if (error)
            *error = why.text;
        if (kind)
            *kind = why.kind;
        drop(local, name);
        return -1;
    }
    const qint64 n = filled >= 0 ? filled : count(local, name);
    if (n <= 0)
        drop(local, name);
    return qMax<qint64>(0, n);
}

bool drop(Connection &c, const QString &name)
{
    const QString q = qualified(name);
    if (q.isEmpty())
        return false;
    if (SqliteConnection *lite = stepping(c)) {
        // The engine refuses the drop while a statement steps, and a scan must not end for
        // it: the table goes once the reading ends, and is gone for the cursors at once.
        if (lite->tableExists(name.toLower(), QStringLiteral("temp")))
            lite->dropWhenReadsEnd(q);
        return true;
    }
    if (c.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(q)))
        return true;
    qCWarning(lcData, "Der Cursor %s kann nicht entfernt werden: %s", qUtf8Printable(q),
              qUtf8Printable(c.lastError()));
    return false;
}

bool exists(Connection &c, const QString &name)
{
    const QString q = qualified(name);
    if (q.isEmpty())
        return false;
    if (SqliteConnection *lite = stepping(c); lite && lite->dropPending(q))
        return false;
    return c.tableExists(name, QStringLiteral("temp"));
}

qint64 count(Connection &c, const QString &name)
{
    if (!exists(c, name))
        return -1;
    QueryResult r;
    if (!c.query(QStringLiteral("SELECT count(*) FROM %1").arg(qualified(name)), {}, r))
        return -1;
    return r.first(qint64(0)).toInt();
}

bool read(Connection &c, const QString &name, QueryResult &result)
{
    if (!exists(c, name))
        return false;
    return c.query(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(qualified(name)), {}, result);
}

bool append(Connection &c, const QString &name, const QHash<QString, Value> &row)
{
    if (!exists(c, name) || row.isEmpty())
        return false;
    const QList<FieldDef> fs = fields(c, name);
    QStringList cols;
    QStringList places;
    Params params;
    for (auto it = row.constBegin(); it != row.constEnd(); ++it) {
        bool known = false;
        for (const FieldDef &f : fs)
            known = known || f.name.compare(it.key(), Qt::CaseInsensitive) == 0;
        if (!known)
            return false; // column names are checked against the cursor
        cols.append(quoteIdent(it.key()));
        places.append(QStringLiteral("?"));
        params.append(it.value());
    }
    return c.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(qualified(name), cols.join(u','), places.join(u',')),
                  params);
}

void nameColumns(QueryResult &rows)
{
    const QStringList names = uniqueNames(rows.columns);
    for (int i = 0; i < rows.columns.size(); ++i) {
        ColumnInfo &ci = rows.columns[i];
        ci.name = names.at(i);
        for (int r = 0; ci.type.isNull() && r < rows.rows.size(); ++r)
            ci.type = typeOfValue(rows.rows[r].value(i));
    }
}

QList<FieldDef> fields(Connection &c, const QString &name)
{
    QList<FieldDef> out;
    if (qualified(name).isEmpty())
        return out;
    for (const ColumnInfo &ci : c.tableColumns(name.toLower(), QStringLiteral("temp")))
        out.append({ci.name, ci.type, ci.width, ci.decimals});
    return out;
}

} // namespace kita::cursor
