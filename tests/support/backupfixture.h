#pragma once

#include "data/clientschema.h"
#include "data/session.h"
#include "data/sqliteconnection.h"
#include "data/systables.h"
#include "io/backupxml.h"
#include "support/clientfixture.h"
#include "util/appcontext.h"
#include "util/money.h"
#include "util/scriptedprompter.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QStringEncoder>
#include <gtest/gtest.h>

namespace kita::test {

// An installation in a temporary folder: a system folder and client folders, the
// shared client tables SYSMAN and SYSMBA, and a filler that puts rows into every
// table of a backup set.
class Installation
{
public:
    // data: the folder of the client folders (root/data when empty).
    explicit Installation(const QString &root, const QString &data = QString()) : m_root(root), m_data(data)
    {
        QDir().mkpath(systemDir());
        QDir().mkpath(userDir());
    }
    QString systemDir() const { return m_root + QStringLiteral("/system"); }
    QString dataDir() const { return m_data.isEmpty() ? m_root + QStringLiteral("/data") : m_data; }
    QString userDir() const { return m_root + QStringLiteral("/user"); }
    QString clientDir(const QString &id) const { return dataDir() + u'/' + id; }

    // A client with an empty database and its SYSMAN row.
    bool addClient(qint64 mannr, const QString &id, const QString &name)
    {
        if (!data_create_db(clientDir(id)))
            return false;
        Session s;
        if (!s.open(clientDir(id), systemDir()))
            return false;
        Connection &c = s.connection();
        return createSystemTables(c) &&
               c.exec(QStringLiteral(
                   "CREATE TABLE IF NOT EXISTS sys.sysman (mannr INTEGER PRIMARY KEY, id CHAR(10), "
                   "einrichtng CHAR(80), kname CHAR(30), strasse CHAR(40), parentnr INTEGER "
                   "DEFAULT 0, gruendung DATE DEFAULT '', plaetze INTEGER DEFAULT 0)")) &&
               c.exec(QStringLiteral(
                   "CREATE TABLE IF NOT EXISTS sys.sysmba (banknr INTEGER PRIMARY KEY, mannr INTEGER, "
                   "name CHAR(40), iban CHAR(34))")) &&
               c.exec(QStringLiteral(
                   "CREATE TABLE IF NOT EXISTS sys.sysmgm (idnr INTEGER PRIMARY KEY, mannr INTEGER, "
                   "mangrpnr INTEGER)")) &&
               c.exec(
                   QStringLiteral("INSERT INTO sys.sysman (mannr, id, einrichtng, kname, strasse) VALUES (?, "
                                  "?, ?, ?, ?)"),
                   {Value(mannr), Value(id), Value(name), Value(QStringLiteral("Kurz")), Value(QString())}) &&
               c.exec(QStringLiteral("INSERT INTO sys.sysmgm (mannr, mangrpnr) VALUES (?, 1)"),
                      {Value(mannr)});
    }

private:
    QString m_root, m_data;
};

// A test over an installation in a temporary folder whose session on one client
// is the current session while the test runs; every message must be expected.
class ClientTest : public ClientFixture
{
protected:
    ClientTest() : ClientFixture(ClientSetup().unopened().strictMessages()) {}

    // Adds the client, makes it the context's client and opens the session on it.
    bool openClient(qint64 mannr, const QString &id, const QString &name)
    {
        if (!inst.addClient(mannr, id, name))
            return false;
        ctx.setClient(id, mannr);
        return session.open(inst.clientDir(id), inst.systemDir());
    }

    Installation inst{dir.path() + QStringLiteral("/i")};
};

// The fields of one record of a hand-written set file, by element name, in order.
using SetFields = QList<QPair<QString, QString>>;

// One file of a backup set laid out as the backup writes it, in Windows-1252: the
// declaration, the root, each record's block (its fields separated by a bare CR), the
// end of the root.
inline void writeSetFile(const QString &folder, const QString &file, const QString &root,
                         const QString &record, const QList<SetFields> &rows)
{
    QString text =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"Windows-1252\" standalone=\"yes\" ?>\r\n<") + root +
        QStringLiteral(">\r\n");
    for (const SetFields &r : rows) {
        text += u'<' + record + QStringLiteral(">\r");
        for (const auto &f : r)
            text += QStringLiteral("  <") + f.first + u'>' + f.second + QStringLiteral("</") + f.first +
                    QStringLiteral(">\r");
        text += QStringLiteral("</") + record + QStringLiteral(">\r\n");
    }
    text += QStringLiteral("</") + root + QStringLiteral(">\r\n");
    QFile f(folder + u'/' + file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QStringEncoder enc("windows-1252");
    f.write(enc.encode(text));
}

// A value of the field's type for row i (1-based): every whole number is i, so
// that each reference names an existing record of rows 1..n.
inline Value sampleValue(const ColumnInfo &col, int i, const QString &table)
{
    const QString n = col.name;
    if (n.startsWith(QStringLiteral("mbnr")) || n == u"dhash")
        return n == u"dhash" ? Value(QStringLiteral("0")) : Value(qint64(0));
    if (n.startsWith(QStringLiteral("did")))
        return Value(i == 1 ? QString() : QStringLiteral("ki%1").arg(i));
    if (table == u"dienstz" && n.size() <= 3 && n.startsWith(u'd'))
        return Value(QString());
    if (n == u"laufid")
        return Value(QStringLiteral("%1").arg(i, 6, 10, QChar(u'0')) + QStringLiteral("2401"));
    switch (col.type.unicode()) {
    case 'I':
        return Value(qint64(i));
    case 'N':
        return Value(i == 1 ? 2.5 : QStringLiteral("%1.5678").arg(1000 * i).toDouble());
    case 'Y':
        return Value(Money::fromUnits(123456 * i + (i == 2 ? 0 : 1)));
    case 'L':
        return Value(i % 2 == 0);
    case 'D':
        return i == 1 ? Value(QDate()) : Value(QDate(2024, 2, 28 - i));
    case 'T':
        return Value(QDateTime(QDate(2025, 1, i), QTime(7, 5, 9)));
    case 'M':
        return Value::memo(
            i == 1 ? QString()
                   : QStringLiteral("Erste Zeile mit Ä ö ü ß\rZweite & <dritte> \"Zeile\" 'x' C:\\Pfad\\n ")
                         .repeated(40)
                         .trimmed());
    default:
        return Value(QStringLiteral("Müller-Lüdenscheidt & Söhne <%1>").arg(i));
    }
}

// Rows 1..n in every table of a set, and the client's bank accounts.
inline bool fillClient(Connection &c, qint64 mannr, int n = 3)
{
    QList<BackupTable> tables = backupTables();
    for (const BackupTable &t : tables) {
        if (t.system() && t.table != u"tasks" && t.table != u"sysmba" && t.table != u"sysmpr")
            continue;
        const QString schema = t.system() ? QStringLiteral("sys") : QStringLiteral("main");
        const QList<ColumnInfo> cols = c.tableColumns(t.table, schema);
        if (cols.isEmpty())
            return false;
        for (int i = 1; i <= n; ++i) {
            QString names, places;
            Params p;
            for (int k = 0; k < cols.size(); ++k) {
                names += (k ? QStringLiteral(", \"") : QStringLiteral("\"")) + cols.at(k).name + u'"';
                places += k ? QStringLiteral(", ?") : QStringLiteral("?");
                const QString cn = cols.at(k).name;
                if (cn == u"mnr" || (t.system() && cn == u"mannr"))
                    p << Value(mannr);
                else
                    p << sampleValue(cols.at(k), i, t.table);
            }
            if (!c.exec(QStringLiteral("INSERT INTO ") + schema + u'.' + t.table + QStringLiteral(" (") +
                            names + QStringLiteral(") VALUES (") + places + u')',
                        p))
                return false;
        }
    }
    return true;
}

// All rows of a table in key (row) order.
inline QueryResult rowsOf(Connection &c, const QString &schema, const QString &table,
                          const QString &where = QString(), const Params &p = {})
{
    QueryResult r;
    c.query(QStringLiteral("SELECT * FROM ") + schema + u'.' + table + where +
                QStringLiteral(" ORDER BY rowid"),
            p, r);
    return r;
}

// Compares the tables of a set, field by field, of client a in ca with client b
// in cb (client numbers and folder ids excepted, and the fields of skip, given as
// "table.field"); the number of fields compared.
inline int expectSameClient(Connection &ca, qint64 a, Connection &cb, qint64 b, const QStringList &skip = {})
{
    int compared = 0;
    for (const BackupTable &bt : backupTables()) {
        if (bt.rows == BackupRows::ManAreas || !BackupSwitches::current().holds(bt.cond))
            continue;
        const QString schema = bt.system() ? QStringLiteral("sys") : QStringLiteral("main");
        const QString where = bt.rows == BackupRows::Client       ? QString()
                              : bt.rows == BackupRows::ManProfile ? QStringLiteral(" WHERE mnr = ?")
                                                                  : QStringLiteral(" WHERE mannr = ?");
        const QueryResult x =
            rowsOf(ca, schema, bt.table, where, where.isEmpty() ? Params{} : Params{Value(a)});
        const QueryResult y =
            rowsOf(cb, schema, bt.table, where, where.isEmpty() ? Params{} : Params{Value(b)});
        EXPECT_EQ(x.size(), y.size()) << bt.table.toStdString();
        if (x.size() != y.size())
            continue;
        for (int i = 0; i < x.size(); ++i)
            for (int k = 0; k < x.columns.size(); ++k) {
                const QString col = x.columns.at(k).name;
                if (col == u"mnr" || (bt.system() && (col == u"mannr" || col == u"id")) ||
                    skip.contains(bt.table + u'.' + col))
                    continue;
                EXPECT_EQ(x.rows.at(i).at(k), y.value(i, col))
                    << bt.table.toStdString() << "." << col.toStdString();
                ++compared;
            }
    }
    return compared;
}

// Every row of every table of the client's database and of the system database,
// to tell that a failed run changed nothing at all.
inline QMap<QString, QList<QList<Value>>> snapshotOf(Connection &c)
{
    QMap<QString, QList<QList<Value>>> out;
    for (const char *name : {"main", "sys"}) {
        const QString schema = QString::fromLatin1(name);
        QueryResult names;
        c.query(QStringLiteral("SELECT name FROM ") + schema +
                    QStringLiteral(".sqlite_master WHERE type = 'table' ORDER BY name"),
                {}, names);
        for (const auto &n : names.rows)
            out.insert(schema + u'.' + n.at(0).toString(), rowsOf(c, schema, n.at(0).toString()).rows);
    }
    return out;
}

} // namespace kita::test
