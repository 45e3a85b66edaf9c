/*
 * Reads the shipped code lists from a resource and keeps the statkiju table supplied with them.
 * fillStatCodes compares those lists with the stored rows and writes what is absent in one
 * transaction, while installedStatCodes reads one type back from the system table and falls back
 * on the shipped lists when there is no connection, table or readable result. Both get the shipped
 * codes through shippedStatCodes, which parses the resource again on each call.
 */
#include "data/statcodes.h"

#include "data/catalogue.h"
#include "data/connection.h"
#include "data/odbc.h"
#include "data/systables.h"

#include <QFile>
#include <QHash>

// Stands outside the namespace because Qt does not allow Q_INIT_RESOURCE inside one.
static void initStatCodeResources()
{
    // The resources sit in a static library: they must be registered by hand.
    Q_INIT_RESOURCE(statcodes);
}

namespace kita {

QList<StatCode> shippedStatCodes()
{
    initStatCodeResources();
    QList<StatCode> out;
    QFile f(QStringLiteral(":/data/statkiju.txt"));
    if (!f.open(QIODevice::ReadOnly))
        return out;
    // One code per line as typ|id|bez. A line such as "X|07" still gives a code, with an empty
    // bez, since value() returns an empty string past the end. Blank lines and lines starting with
    // # are skipped.
    for (const QString &raw : QString::fromUtf8(f.readAll()).split(u'\n')) {
        const QString line = QString(raw).remove(u'\r');
        if (line.trimmed().isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList p = line.split(u'|');
        out << StatCode{p.value(0).trimmed(), p.value(1).trimmed(), p.value(2).trimmed()};
    }
    return out;
}

bool fillStatCodes(Connection &c, const QString &schema)
{
    registerSystemTables();
    const TableDef *def = Catalogue::instance().table(QStringLiteral("statkiju"));
    if (!def)
        return false;
    if (!c.tableExists(def->name, schema) && !Catalogue::createTable(c, *def, schema))
        return false;
    const QString table = schema.isEmpty() ? def->name : schema + u'.' + def->name;
    QueryResult r;
    if (!c.query(QStringLiteral("SELECT typ, id, bez FROM ") + table, {}, r))
        return false;
    // Keyed by trimmed "typ|id", so a padded "07 " in the table matches a shipped "07". Of rows
    // that share a key, the last one read decides.
    QHash<QString, QString> stored;
    for (int i = 0; i < r.size(); ++i)
        stored.insert(r.value(i, QStringLiteral("typ")).toString().trimmed() + u'|' +
                          r.value(i, QStringLiteral("id")).toString().trimmed(),
                      r.value(i, QStringLiteral("bez")).toString().trimmed());
    QList<StatCode> missing, untexted;
    for (const StatCode &code : shippedStatCodes()) {
        const auto it = stored.constFind(code.typ + u'|' + code.id);
        if (it == stored.constEnd())
            missing << code;
        else if (it->isEmpty() && !code.bez.isEmpty())
            untexted << code; // a text the user entered stays
    }
    // Nothing to add takes no lock: this runs at every start.
    if (missing.isEmpty() && untexted.isEmpty())
        return true;
    Transaction tr(c, Connection::TransactionMode::Immediate);
    if (!tr.isActive())
        return false;
    for (const StatCode &code : missing) {
        if (!c.exec(QStringLiteral("INSERT INTO ") + table +
                        QStringLiteral(" (typ, id, bez) VALUES (?, ?, ?)"),
                    {code.typ, code.id, code.bez}))
            return false;
    }
    // The emptiness of bez is tested again in the WHERE clause, so a row whose text was filled
    // since the read above, or a second row of the same code that has a text, is left alone.
    for (const StatCode &code : untexted) {
        if (!c.exec(QStringLiteral("UPDATE ") + table +
                        QStringLiteral(" SET bez = ? WHERE trim(typ) = ? AND trim(id) = ? AND "
                                       "(bez IS NULL OR trim(bez) = '')"),
                    {code.bez, code.typ, code.id}))
            return false;
    }
    return tr.commit();
}

QList<StatCode> installedStatCodes(const QString &typ)
{
    QList<StatCode> shipped;
    for (const StatCode &code : shippedStatCodes())
        if (code.typ == typ)
            shipped << code;
    // Only a table that does not exist is filled here; one that exists is read as it stands.
    Connection *sys = systemConnection();
    if (!sys || (!sys->tableExists(QStringLiteral("statkiju"), systemSchema()) &&
                 !fillStatCodes(*sys, systemSchema())))
        return shipped;
    QueryResult r;
    if (!sys->query(QStringLiteral("SELECT id, bez FROM ") + systemTable(QStringLiteral("statkiju")) +
                        QStringLiteral(" WHERE typ = ? ORDER BY id"),
                    {Value(typ)}, r))
        return shipped;
    QList<StatCode> out;
    for (int i = 0; i < r.size(); ++i)
        out << StatCode{typ, r.value(i, QStringLiteral("id")).toString().trimmed(),
                        r.value(i, QStringLiteral("bez")).toString().trimmed()};
    return out;
}

QString statCodeCaption(const QString &id, const QString &bez)
{
    if (!bez.trimmed().isEmpty())
        return bez.trimmed();
    // A numeric id loses its leading zeros: "05" without a text becomes "Code 5", while "A1" stays
    // "Code A1".
    bool numeric = false;
    const int n = id.trimmed().toInt(&numeric);
    return QStringLiteral("Code ") + (numeric ? QString::number(n) : id.trimmed());
}

} // namespace kita
