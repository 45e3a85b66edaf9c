/*
 * Completes and checks German addresses against a table in the system schema of the current
 * session. The two lookups and the check trim their input, turn away foreign country codes and
 * fetch the connection afresh on each call, so no state is kept here. The check reuses the
 * postcode lookup and compares its town with the one given. An empty string stands for no match,
 * no open session and no objection alike.
 */
#include "data/postcodes.h"

#include "data/connection.h"
#include "data/services_tables.h"
#include "data/session.h"
#include "util/appcontext.h"
#include "util/options.h"

namespace kita {

namespace {

// The open directory's connection; nullptr while there is none or it has no rows.
Connection *directory()
{
    registerServiceTables();
    Session *s = currentSession();
    if (!s || !s->isOpen())
        return nullptr;
    Connection &c = s->connection();
    if (!c.tableExists(QStringLiteral("sysplz2"), QString::fromLatin1(Session::kSystemSchema)))
        return nullptr;
    return &c;
}

QString table()
{
    return QString::fromLatin1(Session::kSystemSchema) + QStringLiteral(".sysplz2");
}

bool hasRows(Connection &c)
{
    return c.selectValue(QStringLiteral("SELECT COUNT(*) FROM ") + table(), {}, Value(0)).toInt() > 0;
}

} // namespace

bool isGermanLkz(const QString &lkz)
{
    const QString l = lkz.trimmed().toUpper();
    return l.isEmpty() || l == u"D" || l == u"DEU";
}

QString getGermanOrtOfPLZ(const QString &lkz, const QString &plz)
{
    const QString p = plz.trimmed();
    // Only the length is tested: "1234" stops here, while "12a45" goes on to the query.
    if (!isGermanLkz(lkz) || p.size() != 5)
        return QString();
    Connection *c = directory();
    if (!c)
        return QString();
    QueryResult r;
    // Where several rows share a postcode, the lowest rowid decides, which keeps the answer
    // stable.
    if (!c->query(QStringLiteral("SELECT ort FROM ") + table() +
                      QStringLiteral(" WHERE TRIM(plz) = ? ORDER BY rowid LIMIT 1"),
                  {Value(p)}, r) ||
        r.size() == 0)
        return QString();
    return r.rows.first().value(0).toString().trimmed();
}

QString getGermanPLZOfOrt(const QString &lkz, const QString &ort)
{
    const QString o = ort.trimmed();
    if (!isGermanLkz(lkz) || o.isEmpty())
        return QString();
    Connection *c = directory();
    if (!c)
        return QString();
    QueryResult r;
    // Two rows are enough to tell a unique town from an ambiguous one; with two the result stays
    // empty.
    if (!c->query(QStringLiteral("SELECT plz FROM ") + table() +
                      QStringLiteral(" WHERE TRIM(ort) = ? LIMIT 2"),
                  {Value(o)}, r) ||
        r.size() != 1)
        return QString();
    return r.rows.first().value(0).toString().trimmed();
}

QString validateGermanPLZOrt(const QString &lkz, const QString &plz, const QString &ort)
{
    const QString p = plz.trimmed();
    const QString o = ort.trimmed();
    if (!isGermanLkz(lkz) || p.isEmpty() || o.isEmpty())
        return QString();
    const QString exempt = opt::plzortausnahme.value().toString();
    // With "12345|Neustadt" the postcode must match exactly, the town in any case; further "|"
    // belong to the town.
    if (!exempt.isEmpty() && exempt.section(u'|', 0, 0).trimmed() == p &&
        exempt.section(u'|', 1).trimmed().toUpper() == o.toUpper())
        return QString();
    Connection *c = directory();
    // Comes before the length test, so without directory rows even "123" brings no warning.
    if (!c || !hasRows(*c))
        return QString();
    if (p.size() != 5)
        return QStringLiteral("Ungültige Postleitzahl '") + p + u'\'';
    const QString found = getGermanOrtOfPLZ(lkz, p);
    if (found.isEmpty())
        return QStringLiteral("Zur Postleitzahl ") + p + QStringLiteral(" wurde kein gültiger Ort gefunden.");
    if (found.toUpper() != o.toUpper())
        return QStringLiteral("Zur Postleitzahl ") + p + QStringLiteral(" wurde '") + found +
               QStringLiteral("' statt '") + o + QStringLiteral("' als gültiger Ort gefunden.");
    return QString();
}

} // namespace kita
