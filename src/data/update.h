#pragma once

#include "data/catalogue.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

namespace kita {

class Session;

// The schema updater of the local tables: adds, fits, renames and removes
// columns, creates and removes tables, sets primary keys and numbers key columns.
// Every operation looks at the table as it is and changes only what differs, so
// a run can be repeated; every change writes one line to the update protocol.
//
// SQLite alters little in place (adding and renaming a column); every other
// change rebuilds the table with its rows, indexes and triggers inside one
// savepoint, so a rebuild that fails leaves the table as it was.
//
// Tables are named by a path with a path macro ("%d\kind", "%s\sysman") or by
// the bare name of a table of the session; the protocol names a table by its
// alias (the name without folder).
class xupdate
{
public:
    explicit xupdate(Session *session = nullptr); // nullptr: the current session
    ~xupdate();
    xupdate(const xupdate &) = delete;
    xupdate &operator=(const xupdate &) = delete;

    QString copenedtable; // the table held open ("main.kind"), or ""
    QString cprotokoll;
    int nchanges = 0;
    bool lautoupdate = false;
    int nerrors = 0; // failed operations since beginn (protocol lines "Fehler: ...")

    void beginn(bool automatic = false);
    // Closes the table, removes the waiting note and shows the protocol, or
    // "Keine Aktualisierung notwendig!" (not in an automatic run).
    void end();
    void addtoprk(const QString &text);

    bool opentable(const QString &table);
    void closetable();

    bool addcolumn(const QString &table, const QString &column, QChar type, int width = 0);
    bool altercolumn(const QString &table, const QString &column, QChar type, int width = 0,
                     bool fixedtype = false);
    // The same with the full column definition (decimals of a number column).
    bool addcolumn(const QString &table, const FieldDef &column);
    bool altercolumn(const QString &table, const FieldDef &column, bool fixedtype = false);
    bool dropcolumn(const QString &table, const QString &column);
    // Redeclares memo columns of an older "MEMO" type as "CLOB": only a text
    // affinity keeps memos of digits as they were written.
    bool textmemos(const QString &table);
    bool renamecolumn(const QString &table, const QString &oldName, const QString &newName);
    // Creates a missing table with the statements given (the program's own DDL).
    bool addtable(const QString &table, const QStringList &statements);
    // Creates a missing table from its catalogue definition with its indexes.
    bool addtable(const QString &table);
    bool droptable(const QString &table);
    bool iscolumn(const QString &table, const QString &column, QChar type = QChar(), int width = 0);
    bool dropprimarykey(const QString &table);
    bool addprimarykey(const QString &table, const QString &key);
    bool newprimarykey(const QString &table, const QString &key, const QString &counter = QString());
    bool addmannrcolumn(const QString &table, const QString &column = QStringLiteral("mnr"));
    bool shiftdate(const QString &table, const QString &column, const QString &mode, int difference);
    // Creates the catalogue's index tags of the table that index the column (every
    // tag for an empty column) and are missing; true when one was created.
    bool addcolumntags(const QString &table, const QString &column);

    // Width of a column as the updater compares it (0 when missing).
    int columnwidth(const QString &table, const QString &column);
    QChar columntype(const QString &table, const QString &column); // '\0' when missing
    bool tableexists(const QString &table);

    // Tables held exclusively by the caller for the whole run: opentable takes
    // them as they are and closetable leaves them held.
    void pin(const QString &qualifiedTable) { m_pinned.insert(qualifiedTable); }
    void unpinAll() { m_pinned.clear(); }

    // The width the updater uses for a type letter when none is given.
    static int defaultWidth(QChar type);

private:
    struct Ref
    {
        QString schema; // "main" or the system schema
        QString name;   // lower case
        QString alias;  // as the protocol names it
        bool valid() const { return !name.isEmpty(); }
        QString qualified() const { return schema + u'.' + name; }
    };
    struct Column
    {
        QString name;
        QString declared;
        QChar type;
        int width = 0;
        int decimals = 0;
        bool notnull = false;
        QString dflt;
        bool pk = false;
    };
    Ref resolve(const QString &table) const;
    QList<Column> columns(const Ref &r);
    int findColumn(const QList<Column> &cols, const QString &name) const;
    bool rebuild(const Ref &r, const QList<Column> &target, const QStringList &sources,
                 const QString &droppedColumn = QString());
    bool fail(const QString &sqlError);
    void status(const QString &op, const QString &table, const QString &column = QString());
    QString copyExpression(const Column &from, const Column &to) const;

    Session *m_session;
    QSet<QString> m_pinned;
    bool m_begun = false;
    QString m_error;
};

} // namespace kita
