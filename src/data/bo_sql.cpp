/*
 * Builds SQL as text and runs it directly on the object's own table. The statement helpers put
 * their pieces together and pass through sqlexec, which turns the count of changed rows into
 * success or failure. updateds binds the current record itself and does not use that route. The
 * remaining functions only return text: a key condition, or an INSERT script line whose literals
 * suit the chosen server. Each public function calls ensure() before it uses the table name, the
 * field list or the connection.
 */
#include "data/bo.h"
#include "data/bo_p.h"
#include "data/connection.h"
#include "data/odbc.h"
#include "data/odbcdialect.h"
#include "data/storefailure.h"
#include "util/messages.h"

namespace kita {

bool xbo::sqlexec(const QString &statement, const Params &params)
{
    // Reset before anything can fail, so the count of an earlier statement never outlives a failed
    // call.
    nsqlcount = 0;
    ensure();
    Connection *c = connection();
    if (!c)
        return false;
    if (!c->exec(c->preparecmd(statement), params)) {
        if (!isqormode())
            tellStoreFailure(c, QStringLiteral("Die Daten (%1) konnten nicht geändert werden.")
                                    .arg(cname.isEmpty() ? cprimarytable : cname));
        return false;
    }
    // A statement that ran but changed no row counts as failure: an UPDATE matching nothing gives
    // false, nsqlcount 0 and no message. Only an INSERT in isqormode() succeeds whatever count is
    // reported.
    const qint64 n = c->changes();
    const bool insert = statement.trimmed().startsWith(QStringLiteral("INSERT "), Qt::CaseInsensitive);
    if (n > 0 || (insert && isqormode()))
        nsqlcount = n;
    return n > 0 || (insert && isqormode());
}

bool xbo::sqldelete(const QString &condition, const Params &params)
{
    // sqlexec calls ensure() too, but m_table is already read here while the text is built.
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
    return sqlexec(QStringLiteral("INSERT INTO ") + m_table + QStringLiteral(" (") + fields +
                       QStringLiteral(") VALUES (") + values + u')',
                   params);
}

QString xbo::getwherekey(const Value &keyIn)
{
    ensure();
    // A null key stands for the current record's key.
    const Value key = keyIn.isNull() ? vkey : keyIn;
    QString literal;
    if (getkeytype() == u'C') {
        if (!isqormode()) {
            xodbc *odbc = serverOdbc();
            literal = odbc ? odbc->kvqtosql(key, u'C') : mysqlLiteral(key, u'C');
        } else {
            // SQLite reads no backslash escapes: quotes are doubled only.
            QString t = key.toString().trimmed();
            // Example: O'Neil becomes 'O''Neil'.
            t.replace(u'\'', QStringLiteral("''"));
            literal = u'\'' + t + u'\'';
        }
    } else {
        literal = QString::number(transformkey(key).toInt());
    }
    return ckeyfield.trimmed() + QStringLiteral(" = ") + literal;
}

namespace {

QString scriptLine(const xbo &bo, const Record &rec, QString (*literal)(const Value &, QChar, int))
{
    // Both lists grow together, so a field the record lacks drops out of names and values alike
    // and the places still match.
    QStringList names, values;
    for (const BoField &f : bo.afields().fields()) {
        if (!rec.has(f.name))
            continue;
        names << f.name.toUpper();
        values << literal(rec.value(f.name), f.type, f.width);
    }
    return QStringLiteral("INSERT INTO ") + bo.cprimarytable + QStringLiteral(" (") +
           names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
           values.join(QStringLiteral(", ")) + QStringLiteral(");");
}

QString activeLiteral(const Value &v, QChar type, int length)
{
    // The literal of the connected server; MySQL's when none is connected.
    xodbc *odbc = serverOdbc();
    return odbc ? odbc->kvqtosql(v, type, length) : mysqlLiteral(v, type, length);
}

} // namespace

QString xbo::dstosql(const QString &cursorName)
{
    ensure();
    // A copy, so that filling it from a cursor leaves the object's own record alone.
    Record rec = ds;
    if (!cursorName.trimmed().isEmpty())
        cursortods(rec, cursorName.trimmed());
    return scriptLine(*this, rec, activeLiteral);
}

QString xbo::dstomssql(const QString &cursorName)
{
    ensure();
    Record rec = ds;
    if (!cursorName.trimmed().isEmpty())
        cursortods(rec, cursorName.trimmed());
    return scriptLine(*this, rec, mssqlLiteral);
}

bool xbo::updateds()
{
    ensure();
    Connection *c = connection();
    if (!linitialised || !c)
        return false;
    QStringList sets;
    Params params;
    for (int i = 0; i < m_store->fieldCount(); ++i) {
        // The key is only the condition and is never assigned; its parameter comes last because
        // its placeholder does.
        if (i == m_keyIndex)
            continue;
        const BoField &f = m_store->field(i);
        if (!ds.has(f.name))
            continue;
        sets << bodetail::quoteName(f.name.toLower()) + QStringLiteral(" = ?");
        params << bodetail::storageValue(f, ds.value(f.name));
    }
    // With no field besides the key there is nothing to store, which is success without a
    // statement.
    if (sets.isEmpty())
        return true;
    params << bodetail::storageValue(m_store->field(m_keyIndex), vkey);
    if (!c->exec(QStringLiteral("UPDATE ") + m_table + QStringLiteral(" SET ") +
                     sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") +
                     bodetail::quoteName(m_store->field(m_keyIndex).name.toLower()) + QStringLiteral(" = ?"),
                 params))
        return tellStoreFailure(c, QStringLiteral("Der Datensatz (%1) konnte nicht gespeichert werden.")
                                       .arg(cname.isEmpty() ? cprimarytable : cname));
    // True means that the statement ran; unlike sqlexec, the number of rows it changed is not
    // looked at.
    return true;
}

} // namespace kita
