#include "ui/forms/selectorsupport.h"

#include "data/cursors.h"
#include "data/datareader.h"
#include "data/odbc.h"
#include "data/session.h"
#include "ui/criteria.h"
#include "ui/forms/xform.h"
#include "util/appcontext.h"
#include "util/options.h"

#include <QAtomicInt>

namespace kita::selectordata {

Connection *conn()
{
    Session *s = currentSession();
    return s && s->isOpen() ? &s->connection() : nullptr;
}

bool onServer(const char *name)
{
    return isServerTable(QString::fromLatin1(name));
}

Connection *sysConn(const char *name)
{
    return onServer(name) ? serverConnection() : conn();
}

QString sysSchema(const char *name)
{
    return onServer(name) ? QString() : QString::fromLatin1(Session::kSystemSchema);
}

QString sysTable(const char *name)
{
    const QString schema = sysSchema(name);
    return (schema.isEmpty() ? QString() : schema + u'.') + QString::fromLatin1(name);
}

QueryResult sysRows(const QString &sql, const Params &params, std::initializer_list<const char *> tables)
{
    QueryResult r;
    Connection *c = tables.size() ? sysConn(*tables.begin()) : conn();
    if (!c)
        return r;
    for (const char *t : tables)
        if (sysConn(t) != c || !c->tableExists(QString::fromLatin1(t), sysSchema(t)))
            return r;
    if (!c->query(sql, params, r))
        r = QueryResult();
    return r;
}

QueryResult clientRows(const QString &dataId, const QString &from, const QString &fields,
                       const QString &where, const Params &params, const QString &order)
{
    QueryResult r;
    Connection *c = conn();
    if (!c)
        return r;
    static QAtomicInt counter;
    const QString cur = QStringLiteral("c_selector%1").arg(counter.fetchAndAddRelaxed(1));
    xdatareader dr;
    dr.setfromfields(dataId, from, fields);
    if (!where.isEmpty())
        dr.setwhere(where, params);
    dr.setorder(order);
    if (!dr.read(cur) || !cursor::read(*c, cur, r))
        r = QueryResult();
    cursor::drop(*c, cur);
    return r;
}

QString text(const QueryResult &r, int row, const char *column)
{
    const int i = r.columnIndex(QString::fromLatin1(column));
    return i < 0 ? QString() : r.rows.at(row).value(i).toString().trimmed();
}

qint64 number(const QueryResult &r, int row, const char *column)
{
    const int i = r.columnIndex(QString::fromLatin1(column));
    return i < 0 ? 0 : r.rows.at(row).value(i).toInt();
}

bool clientGroupsInUse()
{
    return opt::lmangroups.value().toBool();
}

void markEdited(QWidget *w)
{
    for (QObject *p = w->parent(); p; p = p->parent())
        if (auto *f = qobject_cast<xform *>(p)) {
            f->editaction();
            return;
        }
}

QString pad(qint64 n, int width)
{
    return QStringLiteral("%1").arg(n, width, 10, QChar(u'0'));
}

std::unique_ptr<xcriterion> numberCriterion(const QString &name, std::function<QString()> field,
                                            std::function<qint64()> value, std::function<void()> clear,
                                            std::function<QString()> shown, std::function<QString()> alias)
{
    return std::make_unique<xlambdacriterion>(
        name,
        [field, value, shown, alias](xdatareader &sql) {
            const qint64 v = value();
            const QString f = field();
            if (v == 0 || f.isEmpty())
                return false;
            sql.addwherefield(f, QStringLiteral("N"), Value(v));
            if (shown && alias)
                sql.adddescription(alias(), f, QStringLiteral("="), Value(shown()));
            return true;
        },
        [value] { return value() == 0; }, std::move(clear));
}

} // namespace kita::selectordata
