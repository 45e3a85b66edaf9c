#include "data/bo.h"

#include "data/connection.h"
#include "util/messages.h"

namespace kita {

bool xbo::sqlexec(const QString &statement, const Params &params)
{
    nsqlcount = 0;
    ensure();
    Connection *c = connection();
    if (!c)
        return false;
    if (!c->exec(c->preparecmd(statement), params)) {
        if (!isqormode())
            MsgErr(QStringLiteral("ODBC-Fehler: ") + c->lastError());
        return false;
    }
    const qint64 n = c->changes();
    const bool insert = statement.trimmed().startsWith(QStringLiteral("INSERT "), Qt::CaseInsensitive);
    if (n > 0 || (insert && isqormode()))
        nsqlcount = n;
    return n > 0 || (insert && isqormode());
}

bool xbo::sqldelete(const QString &condition, const Params &params)
{
    ensure();
    return sqlexec(QStringLiteral("DELETE FROM ") + m_table + QStringLiteral(" WHERE ") + condition, params);
}

bool xbo::sqlupdate(const QString &assignments, const QString &condition, const Params &params)
{
    ensure();
    return sqlexec(QStringLiteral("UPDATE ") + m_table + QStringLiteral(" SET ") + assignments +
                       QStringLiteral(" WHERE ") + condition,
                   params);
}

bool xbo::sqlinsert(const QString &fields, const QString &values, const Params &params)
{
    ensure();
    return sqlexec(QStringLiteral("INSERT INTO ") + m_table + QStringLiteral(" (") + fields + QStringLiteral(") VALUES (") +
                       values + u')',
                   params);
}

} // namespace kita
