#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kita {

class Session;

// One table of the client's reorganisation, in the order of the run.
struct ReorgTable
{
    QString table;       // a client table, or a path with a macro ("%s\sysman")
    QString caption;     // its name in messages
    QString keyColumn;   // "" when it has none
    QString counter;     // the key counter checked after it; "" for none
    bool roster = false; // only while the duty roster is on
};

// The tables of the reorganisation of a client, in their order.
const QList<ReorgTable> &reorgTables();

// The upkeep of the table files, mapped onto the session's SQLite databases: the
// test is SQLite's integrity check of the table and its indexes, the repair a
// rebuild of the client's database by copy into a fresh file with every readable
// row kept, the pack the removal of blank key-0 rows with the file compacted at
// the end, the reindex SQLite's REINDEX. Tables are named as in ReorgTable. The
// test and the repair give the result codes of a table repair library: 0 sound,
// above 0 damaged, below 0 cannot be tested. The caller holds the client
// exclusively (ClientHold) and has the table closed.
class TableRepair
{
public:
    explicit TableRepair(Session &s) : m_session(s) {}

    int test(const QString &table);
    // The findings of the last test of a damaged table, as SQLite words them.
    QStringList findings() const { return m_findings; }

    // Copies the client's database into a fresh file, table by table; the damaged
    // table and any other one whose pages cannot all be read are copied row by row,
    // each row that can be read kept with its row id, then the indexes are built
    // anew and the copy takes the database's place (see clientswap), the session
    // reopened on it. The result is that of a test of the table in the copy. A
    // table of the system folder is shared with the other clients and is not
    // rebuilt: the result stays above 0.
    int repair(const QString &table);
    // After a repair: rows kept of the table repaired, and the other tables of the
    // database that lost rows in the copy (their names).
    qint64 rowsKept() const { return m_kept; }
    QStringList alsoDamaged() const { return m_alsoDamaged; }

    // Removes the rows whose key is 0 (blank slots); without a key column there is
    // nothing to remove, the deleted rows of SQLite being gone already.
    bool pack(const QString &table, const QString &keyColumn);
    bool reindex(const QString &table);
    // Gives the free pages of the client's database back (VACUUM).
    bool compact();

    QString lastError() const { return m_error; }
    // SQLite's result code of the failed step (0 when none).
    int lastErrorCode() const { return m_code; }

    // "main" or the system schema, and the bare table name, of a table text;
    // false when the name is no identifier.
    bool resolve(const QString &table, QString *schema, QString *name) const;

private:
    bool exec(const QString &sql);
    bool rebuild(const QString &name);

    Session &m_session;
    QStringList m_findings;
    QStringList m_alsoDamaged;
    qint64 m_kept = 0;
    QString m_error;
    int m_code = 0;
};

} // namespace kita
