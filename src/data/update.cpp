/*
 * Brings the tables of an open session's SQLite databases to a wanted structure and keeps a German
 * protocol of what was done. beginn opens the status window and resets protocol and counters, the
 * structural steps follow, and end closes the open table and shows the result. A step typically
 * resolves the table name to schema and name, opens the table exclusively, compares the live
 * column list with the wanted state and returns false when there is nothing to do. Changes to a
 * column's format or to the primary key go through rebuild, which copies the table inside a
 * transaction.
 */
#include "data/update.h"

#include "data/clientschema.h"
#include "data/connection.h"
#include "data/session.h"
#include "data/sysids.h"
#include "data/tables.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/paths.h"
#include "util/prompter.h"

#include <QRegularExpression>

namespace kita {

namespace {

// Doubles inner quotes so that a name stays one SQL identifier: a"b becomes "a""b" with the outer
// quotes around it.
QString quoted(const QString &name)
{
    QString n = name;
    n.replace(u'"', QStringLiteral("\"\""));
    return u'"' + n + u'"';
}

// Whether an index or trigger text names the column (as a word, quoted or not).
bool mentions(const QString &sql, const QString &column)
{
    // The characters around the name must not be word characters, so "nr" is found in (nr) and in
    // ("nr") but not in kundennr. The name is escaped because it becomes part of a pattern.
    const QRegularExpression re(
        QStringLiteral("(^|[^A-Za-z0-9_])\"?%1\"?($|[^A-Za-z0-9_])").arg(QRegularExpression::escape(column)),
        QRegularExpression::CaseInsensitiveOption);
    // The search starts at " ON ", so that the object's own name does not count as a mention of
    // the column. A text without " ON " is searched whole.
    const qsizetype on = sql.indexOf(QStringLiteral(" ON "), 0, Qt::CaseInsensitive);
    return re.match(on >= 0 ? sql.mid(on) : sql).hasMatch();
}

// A stored CREATE INDEX / CREATE TRIGGER text with the schema put before the
// object's name: the stored text carries none.
QString withSchema(const QString &sql, const QString &schema)
{
    // Group 1 ends just before the object's name, which is where the schema goes: "CREATE UNIQUE
    // INDEX k_nr ON k (nr)" with main gives "CREATE UNIQUE INDEX main.k_nr ON k (nr)". A text of
    // another form comes back unchanged.
    static const QRegularExpression re(
        QStringLiteral("^\\s*(CREATE\\s+(?:UNIQUE\\s+)?(?:INDEX|TRIGGER)\\s+)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(sql);
    if (!m.hasMatch())
        return sql;
    return sql.left(m.capturedEnd(1)) + schema + u'.' + sql.mid(m.capturedEnd(1));
}

} // namespace

// Without a session of the caller's the current one is taken. The pointer is not tested here;
// resolve checks that it is set and open before the steps work with it.
xupdate::xupdate(Session *session) : m_session(session ? session : currentSession()) {}

// Covers a run that was left without end(): the table is closed and the status window too. end()
// clears m_begun, so the window is not closed a second time here.
xupdate::~xupdate()
{
    closetable();
    if (m_begun)
        prompter().statusClose();
}

// The width of a type that has no declared one. columns() gives the same value to existing columns
// other than C and N, which is what makes the width comparisons in addcolumn and altercolumn
// meaningful for types such as I (4) or D (8).
int xupdate::defaultWidth(QChar type)
{
    switch (type.toUpper().unicode()) {
    case 'I':
    case 'M':
    case 'X':
        return 4;
    case 'D':
    case 'T':
    case 'Y':
        return 8;
    default: // C N L
        return 1;
    }
}

// Starts a run. With automatic set, end() stays silent if nothing was changed; a protocol with
// entries is shown in both modes.
void xupdate::beginn(bool automatic)
{
    lautoupdate = automatic;
    m_begun = true;
    prompter().statusOpen(QString(), QStringLiteral("Automatische Programmaktualisierung...\n\n"
                                                    "Dieser Vorgang kann einige Minuten dauern.\n"
                                                    "Bitte führen Sie in der Zwischenzeit keine\n"
                                                    "anderen Aktionen auf diesem Rechner aus!"));
    cprotokoll = QStringLiteral("Folgende Aktualisierungen wurden durchgeführt:\n\n");
    nchanges = 0;
    nerrors = 0;
}

// Failures count as changes, since fail() writes through addtoprk, so a run with nothing but
// errors still shows its protocol. nerrors and cprotokoll keep their values until the next beginn
// and can be read after the call.
void xupdate::end()
{
    closetable();
    if (m_begun)
        prompter().statusClose();
    m_begun = false;
    if (nchanges == 0) {
        cprotokoll += QStringLiteral("Keine Aktualisierung notwendig!\n");
        if (!lautoupdate)
            MsgInfo(QStringLiteral("Keine Aktualisierung notwendig!"));
    } else {
        prompter().showProtocolText(QStringLiteral("Aktualisierungsprotokoll"), cprotokoll);
    }
    nchanges = 0;
    lautoupdate = false;
}

void xupdate::addtoprk(const QString &text)
{
    cprotokoll += text.trimmed() + u'\n';
    ++nchanges;
}

// Shows the step in progress, for example "addColumn T:kunde F:ort". The column part is left out
// for steps on a whole table.
void xupdate::status(const QString &op, const QString &table, const QString &column)
{
    QString s = op + QStringLiteral(" T:") + table;
    if (!column.isEmpty())
        s += QStringLiteral(" F:") + column;
    prompter().statusText(s);
}

// Writes the error into the protocol, counts it and returns false, so that a caller can end with
// "return fail(...)". The steps also return false when there was nothing to do; nerrors tells the
// two apart.
bool xupdate::fail(const QString &text)
{
    addtoprk(QStringLiteral("Fehler: ") + text);
    ++nerrors;
    return false;
}

// Turns a table name with or without a folder prefix into schema, name and alias. "%d\Kunde" and
// "%m\Kunde" lead to main, "%s\Kunde" to the system schema; without a prefix the session is asked
// for the schema. The name is lower-cased for SQL, while the alias serves the messages. A missing
// or closed session, another prefix letter or a name that is no identifier gives an empty Ref, so
// callers test valid() first.
xupdate::Ref xupdate::resolve(const QString &table) const
{
    Ref r;
    if (!m_session || !m_session->isOpen())
        return r;
    QString t = table.trimmed();
    QString schema;
    if (t.size() >= 3 && t[0] == u'%' && (t[2] == u'\\' || t[2] == u'/')) {
        const QChar m = t[1].toLower();
        if (m == u'd' || m == u'm')
            schema = QStringLiteral("main");
        else if (m == u's')
            schema = QString::fromLatin1(Session::kSystemSchema);
        else
            return r; // no database of that folder in the session
        t = t.mid(3);
    }
    r.alias = tJustAlias(t);
    const QString name = r.alias.toLower();
    if (!Catalogue::isIdentifier(name))
        return Ref();
    r.name = name;
    r.schema = schema.isEmpty() ? m_session->schemaOf(name) : schema;
    return r;
}

// The test of the Ref comes first because resolve also returns an empty one when there is no
// session to ask.
bool xupdate::tableexists(const QString &table)
{
    const Ref r = resolve(table);
    return r.valid() && m_session->connection().tableExists(r.name, r.schema);
}

// Reads the live structure from SQLite itself, not from the catalogue. The list is empty if the
// query fails and also if the table does not exist, since table_info then returns no rows.
QList<xupdate::Column> xupdate::columns(const Ref &r)
{
    QList<Column> out;
    QueryResult res;
    if (!m_session->connection().query(
            QStringLiteral("PRAGMA %1.table_info(%2)").arg(quoted(r.schema), quoted(r.name)), {}, res))
        return out;
    for (int i = 0; i < res.size(); ++i) {
        Column c;
        c.name = res.value(i, QStringLiteral("name")).toString();
        c.declared = res.value(i, QStringLiteral("type")).toString();
        c.type = fieldTypeOfDeclared(c.declared, &c.width, &c.decimals);
        // Widths in the declaration count for C and N alone; the other types get their fixed
        // width, so that they compare equal to a wanted column of the same type.
        if (c.type != u'C' && c.type != u'N')
            c.width = defaultWidth(c.type);
        c.notnull = res.value(i, QStringLiteral("notnull")).toInt() != 0;
        // The default arrives as SQL text, with the quotes of a text literal still in it. rebuild
        // writes it back as it stands, so a new value put here must be valid SQL too.
        const Value d = res.value(i, QStringLiteral("dflt_value"));
        c.dflt = d.isNull() ? QString() : d.toString();
        c.pk = res.value(i, QStringLiteral("pk")).toInt() != 0;
        out.append(c);
    }
    return out;
}

int xupdate::findColumn(const QList<Column> &cols, const QString &name) const
{
    for (int i = 0; i < cols.size(); ++i)
        if (cols[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// A missing table and a missing column both give 0; columntype answers with a null QChar in the
// same cases.
int xupdate::columnwidth(const QString &table, const QString &column)
{
    const Ref r = resolve(table);
    if (!r.valid())
        return 0;
    const QList<Column> cols = columns(r);
    const int i = findColumn(cols, column);
    return i < 0 ? 0 : cols[i].width;
}

QChar xupdate::columntype(const QString &table, const QString &column)
{
    const Ref r = resolve(table);
    if (!r.valid())
        return QChar();
    const QList<Column> cols = columns(r);
    const int i = findColumn(cols, column);
    return i < 0 ? QChar() : cols[i].type;
}

// Holds one table open at a time: asking for the same one again costs nothing, asking for another
// closes the previous one first. A pinned table is noted as open without a call to topenexcl, and
// closetable in turn does not close it.
bool xupdate::opentable(const QString &table)
{
    const Ref r = resolve(table);
    if (!r.valid())
        return fail(QStringLiteral("Tabelle ") + table +
                    QStringLiteral(" konnte nicht exclusiv geöffnet werden!"));
    if (copenedtable == r.qualified())
        return true;
    closetable();
    if (m_pinned.contains(r.qualified())) {
        copenedtable = r.qualified();
        return true;
    }
    const QString path = (r.schema == u"main" ? QStringLiteral("%d\\") : QStringLiteral("%s\\")) + r.name;
    if (!m_session->connection().tableExists(r.name, r.schema) || !topenexcl(path))
        return fail(QStringLiteral("Tabelle ") + table +
                    QStringLiteral(" konnte nicht exclusiv geöffnet werden!"));
    copenedtable = r.qualified();
    return true;
}

void xupdate::closetable()
{
    if (copenedtable.isEmpty())
        return;
    // copenedtable holds schema and name joined by a dot; section takes what follows the first
    // dot, so "main.kunde" closes "kunde".
    if (!m_pinned.contains(copenedtable))
        tclose(copenedtable.section(u'.', 1));
    copenedtable.clear();
}

// Short form for fields without decimals. A width of 0 or less means the default of the type, so
// 'I' with 0 asks for width 4.
bool xupdate::addcolumn(const QString &table, const QString &column, QChar type, int width)
{
    const QChar t = type.toUpper();
    const int w = width > 0 ? width : defaultWidth(t);
    return addcolumn(table, FieldDef{column.toLower(), t, w, 0});
}

bool xupdate::altercolumn(const QString &table, const QString &column, QChar type, int width, bool fixedtype)
{
    const QChar t = type.toUpper();
    const int w = width > 0 ? width : defaultWidth(t);
    return altercolumn(table, FieldDef{column.toLower(), t, w, 0}, fixedtype);
}

// Returns true if the table was changed. A column that is there with the wanted width gives false,
// which makes a repeated call harmless; one with another width is handed to altercolumn. The width
// alone decides here, not the type.
bool xupdate::addcolumn(const QString &table, const FieldDef &f)
{
    if (!opentable(table))
        return false;
    const Ref r = resolve(table);
    status(QStringLiteral("addColumn"), table, f.name);
    const QList<Column> cols = columns(r);
    const int i = findColumn(cols, f.name);
    const int wanted = (f.type == u'C' || f.type == u'N') ? f.width : defaultWidth(f.type);
    if (i >= 0 && cols[i].width == wanted)
        return false;
    if (i >= 0)
        return altercolumn(table, f);
    // SQLite accepts a NOT NULL column on an existing table only with a default that is not null;
    // the rows already there take on that default.
    Connection &c = m_session->connection();
    if (!c.exec(QStringLiteral("ALTER TABLE %1.%2 ADD COLUMN %3 %4 NOT NULL DEFAULT %5")
                    .arg(quoted(r.schema), quoted(r.name), quoted(f.name.toLower()), f.sqliteType(),
                         f.sqliteDefault())))
        return fail(QStringLiteral("In Tabelle ") + r.alias + QStringLiteral(" konnte das Feld ") + f.name +
                    QStringLiteral(" nicht hinzugefügt werden: ") + c.lastError());
    addtoprk(QStringLiteral("In Tabelle ") + r.alias + QStringLiteral(" das Feld ") + f.name +
             QStringLiteral(" hinzugefügt!"));
    prompter().statusText(QStringLiteral("In Tabelle ") + r.alias + QStringLiteral(" das Feld ") + f.name +
                          QStringLiteral(" hinzugefügt!"));
    // Must follow the ALTER TABLE, since a tag is built only when its columns exist. The result is
    // not used: a failing index writes its own protocol line and the column stays.
    addcolumntags(table, f.name);
    return true;
}

// Changes type, width and default of a column and converts its values. A missing column is added
// instead; addcolumn sends back only existing columns, so the two cannot call each other
// endlessly.
bool xupdate::altercolumn(const QString &table, const FieldDef &f, bool fixedtype)
{
    if (!opentable(table))
        return false;
    const Ref r = resolve(table);
    status(QStringLiteral("alterColumn"), table, f.name);
    QList<Column> cols = columns(r);
    const int i = findColumn(cols, f.name);
    if (i < 0)
        return addcolumn(table, f);
    const QChar type = f.type.toUpper();
    const int wanted = (type == u'C' || type == u'N') ? f.width : defaultWidth(type);
    bool accepted = cols[i].type == type;
    if (!fixedtype && (type == u'I' || type == u'N'))
        accepted = cols[i].type == u'I' || cols[i].type == u'N';
    if (cols[i].width == wanted && accepted)
        return false;
    QStringList sources;
    QList<Column> target = cols;
    Column &to = target[i];
    to.declared = f.sqliteType();
    to.type = type;
    to.width = wanted;
    to.decimals = f.decimals;
    to.notnull = true;
    to.dflt = f.sqliteDefault();
    // One source expression per target column in the same order, because rebuild pairs them by
    // position. The changed column is converted and the others are copied as they are.
    for (int k = 0; k < cols.size(); ++k)
        sources << (k == i ? copyExpression(cols[k], to) : quoted(cols[k].name));
    if (!rebuild(r, target, sources))
        return fail(QStringLiteral("In Tabelle ") + r.alias +
                    QStringLiteral(" konnte das Format des Feldes ") + f.name +
                    QStringLiteral(" nicht geändert werden: ") + m_error);
    addtoprk(QStringLiteral("In Tabelle ") + r.alias + QStringLiteral(" das Format des Feldes ") + f.name +
             QStringLiteral(" geändert!"));
    return true;
}

// Gives columns declared as MEMO the declared type that FieldDef uses for M. SQLite knows no MEMO
// and treats it as numeric, so a text such as "0123" would be stored there as the number 123. The
// values themselves are copied unchanged.
bool xupdate::textmemos(const QString &table)
{
    const Ref r = resolve(table);
    if (!r.valid())
        return false;
    QList<Column> target = columns(r);
    QStringList sources, changed;
    for (Column &col : target) {
        sources << quoted(col.name);
        if (col.type == u'M' && col.declared.trimmed().compare(u"MEMO", Qt::CaseInsensitive) == 0) {
            col.declared = FieldDef{col.name, u'M', 0, 0}.sqliteType();
            changed << col.name;
        }
    }
    // The table is opened exclusively only after a column to change was found, so a table that is
    // already in order is not touched.
    if (changed.isEmpty() || !opentable(table))
        return false;
    if (!rebuild(r, target, sources))
        return fail(QStringLiteral("In Tabelle ") + r.alias +
                    QStringLiteral(" konnte das Format des Feldes ") + changed.first() +
                    QStringLiteral(" nicht geändert werden: ") + m_error);
    // The columns were changed by one rebuild, so they succeed or fail together; each gets its own
    // protocol line.
    for (const QString &name : changed)
        addtoprk(QStringLiteral("In Tabelle ") + r.alias + QStringLiteral(" das Format des Feldes ") + name +
                 QStringLiteral(" geändert!"));
    return true;
}

bool xupdate::dropcolumn(const QString &table, const QString &column)
{
    if (!opentable(table))
        return false;
    const Ref r = resolve(table);
    status(QStringLiteral("dropColumn"), table, column);
    QList<Column> cols = columns(r);
    const int i = findColumn(cols, column);
    if (i < 0)
        return false;
    // Copied before removeAt, since index i stands for another column afterwards. rebuild needs
    // the name to leave out the indexes and triggers that mention the column.
    const QString name = cols[i].name;
    cols.removeAt(i);
    QStringList sources;
    for (const Column &c : cols)
        sources << quoted(c.name);
    if (!rebuild(r, cols, sources, name))
        return fail(QStringLiteral("In Tabelle ") + r.alias + QStringLiteral(" konnte das Feld ") + column +
                    QStringLiteral(" nicht entfernt werden: ") + m_error);
    addtoprk(QStringLiteral("In Tabelle ") + r.alias + QStringLiteral(" das Feld ") + column +
             QStringLiteral(" entfernt!"));
    return true;
}

// SQLite's own RENAME COLUMN is enough here, as it also adjusts the indexes and triggers that use
// the column. A missing old name, a new name already taken or one that is no identifier gives
// false without a protocol line, so a second run does nothing.
bool xupdate::renamecolumn(const QString &table, const QString &oldName, const QString &newName)
{
    if (!opentable(table))
        return false;
    const Ref r = resolve(table);
    status(QStringLiteral("renameColumn"), table, oldName);
    const QList<Column> cols = columns(r);
    if (findColumn(cols, oldName) < 0 || findColumn(cols, newName) >= 0 || !Catalogue::isIdentifier(newName))
        return false;
    Connection &c = m_session->connection();
    if (!c.exec(
            QStringLiteral("ALTER TABLE %1.%2 RENAME COLUMN %3 TO %4")
                .arg(quoted(r.schema), quoted(r.name), quoted(oldName.toLower()), quoted(newName.toLower()))))
        return fail(QStringLiteral("In Tabelle ") + r.alias + QStringLiteral(" konnte das Feld ") + oldName +
                    QStringLiteral(" nicht umbenannt werden: ") + c.lastError());
    addtoprk(QStringLiteral("In Tabelle ") + r.alias + QStringLiteral(" das Feld ") + oldName +
             QStringLiteral(" in ") + newName + QStringLiteral(" umbenannt"));
    return true;
}

// Creates a table from ready statements, all in one transaction: after the first failure the rest
// are skipped and what was created is rolled back. An existing table gives false and is left as it
// is.
bool xupdate::addtable(const QString &table, const QStringList &statements)
{
    const Ref r = resolve(table);
    if (!r.valid())
        return false;
    Connection &c = m_session->connection();
    if (c.tableExists(r.name, r.schema))
        return false;
    status(QStringLiteral("addTable"), table);
    Transaction tr(c);
    bool ok = tr.isActive();
    for (const QString &sql : statements)
        if (ok)
            ok = c.exec(sql);
    if (!ok || !tr.commit()) {
        // Read before the rollback, which may replace the connection's last error.
        const QString error = c.lastError();
        tr.rollback();
        return fail(QStringLiteral("Tabelle ") + table + QStringLiteral(" konnte nicht angelegt werden: ") +
                    error);
    }
    // A table named with a folder is created without a protocol line and so does not count in
    // nchanges.
    const bool withPath = table.contains(u'\\') || table.contains(u'/');
    if (!withPath) {
        addtoprk(QStringLiteral("Neue Tabelle ") + table + QStringLiteral(" angelegt."));
        prompter().statusText(QStringLiteral("Neue Tabelle ") + table + QStringLiteral(" angelegt."));
    }
    return true;
}

// Creates a table from its catalogue definition; a name the catalogue does not know gives false.
// Client tables are made by createClientTable and therefore repeat the existence test and the
// messages of the overload with statements, which they do not pass through.
bool xupdate::addtable(const QString &table)
{
    const Ref r = resolve(table);
    if (!r.valid())
        return false;
    const TableDef *def = Catalogue::instance().table(r.name);
    if (!def)
        return false;
    QStringList ddl = Catalogue::sqliteDdl(*def, r.schema);
    if (def->scope == TableScope::Client && clientTableNames().contains(r.name)) {
        // The client tables bring their key defaults along.
        Connection &c = m_session->connection();
        if (c.tableExists(r.name, r.schema))
            return false;
        status(QStringLiteral("addTable"), table);
        if (!createClientTable(c, r.name, r.schema))
            return fail(QStringLiteral("Tabelle ") + table +
                        QStringLiteral(" konnte nicht angelegt werden: ") + c.lastError());
        if (!(table.contains(u'\\') || table.contains(u'/'))) {
            addtoprk(QStringLiteral("Neue Tabelle ") + table + QStringLiteral(" angelegt."));
            prompter().statusText(QStringLiteral("Neue Tabelle ") + table + QStringLiteral(" angelegt."));
        }
        return true;
    }
    return addtable(table, ddl);
}

bool xupdate::droptable(const QString &table)
{
    const Ref r = resolve(table);
    if (!r.valid() || !m_session->connection().tableExists(r.name, r.schema))
        return false;
    // Opening exclusively first makes sure that the table can be had alone; the handle is given
    // back at once, because SQLite refuses to drop a table that is still being read.
    if (!opentable(table))
        return false;
    status(QStringLiteral("dropTable"), table);
    closetable();
    // closetable leaves a pinned table open, so the pin is removed and the table closed by name
    // before the DROP.
    m_pinned.remove(r.qualified());
    tclose(r.name);
    Connection &c = m_session->connection();
    if (!c.exec(QStringLiteral("DROP TABLE %1.%2").arg(quoted(r.schema), quoted(r.name))))
        return fail(QStringLiteral("Tabelle ") + r.alias + QStringLiteral(" konnte nicht entfernt werden: ") +
                    c.lastError());
    addtoprk(QStringLiteral("Tabelle ") + r.alias + QStringLiteral(" entfernt!"));
    return true;
}

// Tests a column against optional conditions: a null type accepts any type, a width of 0 or less
// any width. A column whose own width is 0 counts as not there.
bool xupdate::iscolumn(const QString &table, const QString &column, QChar type, int width)
{
    const Ref r = resolve(table);
    if (!r.valid())
        return false;
    const QList<Column> cols = columns(r);
    const int i = findColumn(cols, column);
    if (i < 0 || cols[i].width <= 0)
        return false;
    if (!type.isNull() && cols[i].type != type.toUpper())
        return false;
    return width <= 0 || cols[i].width == width;
}

// Rebuilds the table with the same columns and values but without the key mark. A table without a
// key gives false.
bool xupdate::dropprimarykey(const QString &table)
{
    if (!opentable(table))
        return false;
    const Ref r = resolve(table);
    status(QStringLiteral("dropPrimaryKey"), table);
    QList<Column> cols = columns(r);
    QString key;
    QStringList sources;
    for (Column &c : cols) {
        if (c.pk)
            key = c.name;
        c.pk = false;
        sources << quoted(c.name);
    }
    if (key.isEmpty() || !rebuild(r, cols, sources))
        return false;
    // Removes the index that addprimarykey creates, for example kunde_inr for column nr of kunde.
    // rebuild has recreated it from its stored text, so it is dropped after the rebuild.
    m_session->connection().exec(
        QStringLiteral("DROP INDEX IF EXISTS %1.%2")
            .arg(quoted(r.schema), quoted(r.name + QStringLiteral("_i") + key.toLower())));
    addtoprk(QStringLiteral("In Tabelle ") + r.alias + QStringLiteral(" den Primärschlüssel entfernt!"));
    return true;
}

// Makes one existing column the primary key; a mark on another column is cleared. Refusals return
// false without a protocol line.
bool xupdate::addprimarykey(const QString &table, const QString &key)
{
    if (!opentable(table))
        return false;
    const Ref r = resolve(table);
    status(QStringLiteral("addPrimaryKey"), table, key);
    QList<Column> cols = columns(r);
    const int i = findColumn(cols, key);
    if (i < 0)
        return false;
    Connection &c = m_session->connection();
    const QString k = quoted(cols[i].name);
    // COUNT(DISTINCT) leaves out nulls, so the difference counts repeated and null values alike:
    // 1, 2, 2, NULL gives 4 - 2 = 2 and the key is refused. The fallback value is 1, so a count
    // that falls back to it refuses the key as well.
    const qint64 duplicates = c.selectValue(QStringLiteral("SELECT COUNT(*) - COUNT(DISTINCT %1) FROM %2.%3")
                                                .arg(k, quoted(r.schema), quoted(r.name)),
                                            {}, Value(qint64(1)))
                                  .toInt();
    if (duplicates != 0)
        return false;
    QStringList sources;
    for (int n = 0; n < cols.size(); ++n) {
        cols[n].pk = n == i;
        sources << quoted(cols[n].name);
    }
    // Encloses rebuild, which opens a transaction of its own, so that the new key and its index
    // are committed together.
    Transaction tr(c);
    if (!tr.isActive() || !rebuild(r, cols, sources) ||
        !c.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS %1.%2 ON %3 (%4)")
                    .arg(quoted(r.schema), quoted(r.name + QStringLiteral("_i") + cols[i].name.toLower()),
                         quoted(r.name), k)) ||
        !tr.commit())
        return false;
    addtoprk(QStringLiteral("In Tabelle ") + r.alias + QStringLiteral(" das Feld ") + key +
             QStringLiteral(" als Primärschlüssel gesetzt!"));
    return true;
}

// Adds a numbered key column to a table. If the column is already there with its width, addcolumn
// returns false and the method ends, so existing numbers are not given out anew.
bool xupdate::newprimarykey(const QString &table, const QString &key, const QString &counter)
{
    if (!addcolumn(table, key, u'I', 4))
        return false;
    dropprimarykey(table);
    const Ref r = resolve(table);
    Connection &c = m_session->connection();
    const QString t = quoted(r.schema) + u'.' + quoted(r.name);
    // Numbers the rows from 1 without gaps in rowid order: rowids 3, 7 and 9 get 1, 2 and 3. This
    // must be done before addprimarykey, which would refuse the equal default values of the new
    // column.
    if (!c.exec(QStringLiteral("UPDATE %1 AS t SET %2 = q.n FROM (SELECT rowid AS r, row_number() OVER "
                               "(ORDER BY rowid) AS n FROM %1) AS q WHERE t.rowid = q.r")
                    .arg(t, quoted(key.toLower()))))
        return fail(c.lastError());
    // The numbers run from 1 to the row count, so the counter is set one higher: 3 rows give 4.
    if (!counter.isEmpty())
        SetID(counter,
              Value(c.selectValue(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t), {}, Value(qint64(0)))
                        .toInt() +
                    1));
    return addprimarykey(table, key);
}

// Fills the column with the current client number in every row. This is reached only if addcolumn
// changed something; with the column already in place its values stay as they are.
bool xupdate::addmannrcolumn(const QString &table, const QString &column)
{
    if (!addcolumn(table, column, u'I', 4))
        return false;
    const Ref r = resolve(table);
    Connection &c = m_session->connection();
    if (!c.exec(QStringLiteral("UPDATE %1.%2 SET %3 = ?")
                    .arg(quoted(r.schema), quoted(r.name), quoted(column.toLower())),
                {Value(appContext().clientNumber())}))
        return fail(c.lastError());
    return true;
}

// Moves the values of a date column by a number of years (mode "J") or, with another mode, of
// days. Unlike the column steps it cannot see that it has run before: a second call moves the
// dates again.
bool xupdate::shiftdate(const QString &table, const QString &column, const QString &mode, int difference)
{
    if (!opentable(table))
        return false;
    const Ref r = resolve(table);
    const QList<Column> cols = columns(r);
    const int i = findColumn(cols, column);
    if (i < 0)
        return false;
    Connection &c = m_session->connection();
    const QString t = quoted(r.schema) + u'.' + quoted(r.name);
    const QString col = quoted(cols[i].name);
    QueryResult rows;
    // The rows are fetched in full before the first update and are found again by their rowid.
    if (!c.query(QStringLiteral("SELECT rowid, %1 FROM %2").arg(col, t), {}, rows))
        return fail(c.lastError());
    const bool years = mode.trimmed().toUpper() == u"J";
    Transaction tr(c);
    for (const QList<Value> &row : rows.rows) {
        const Value v = row.value(1);
        Value shifted;
        if (v.isNull())
            continue;
        if (v.isDate()) {
            const QDate d = v.toDate();
            if (!d.isValid())
                continue;
            // Qt keeps the result a real date: 2024-02-29 plus one year becomes 2025-02-28.
            // Invalid dates were skipped before and stay as they are.
            shifted = Value(years ? d.addYears(difference) : d.addDays(difference));
        } else if (v.isDateTime()) {
            const QDateTime d = v.toDateTime();
            if (!d.isValid())
                continue;
            shifted = Value(years ? d.addYears(difference) : d.addDays(difference));
        } else if (v.isInt() && !years) {
            // Dates kept as plain numbers can be moved by days with a simple addition; in year
            // mode they fall through to the last branch and are left alone, as are texts.
            shifted = Value(v.toInt() + difference);
        } else if (v.isDouble() && !years) {
            shifted = Value(v.toDouble() + difference);
        } else {
            continue;
        }
        if (!c.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?").arg(t, col),
                    {shifted, row.value(0)}))
            return fail(c.lastError());
    }
    if (!tr.commit())
        return fail(c.lastError());
    addtoprk(QStringLiteral("In Tabelle ") + r.alias + QStringLiteral(" das Datumsfeld ") + column +
             QStringLiteral(" geändert!"));
    return true;
}

// Creates the catalogue's indexes that are still missing for a column, or for the whole table if
// column is empty. Returns true if at least one was created.
bool xupdate::addcolumntags(const QString &table, const QString &column)
{
    const Ref r = resolve(table);
    if (!r.valid())
        return false;
    const TableDef *def = Catalogue::instance().table(r.name);
    if (!def)
        return false;
    const QList<Column> cols = columns(r);
    Connection &c = m_session->connection();
    static const QRegularExpression word(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*"));
    bool created = false;
    for (const IndexTag &tag : def->tags) {
        bool names = column.isEmpty(), complete = true;
        for (auto it = word.globalMatch(tag.expression); it.hasNext();) {
            const QString w = it.next().captured(0);
            // The expression is split into words, and those the definition has no field for are
            // passed over. In upper(name)+dtos(datum) the fields are name and datum; if datum is
            // not in the table yet, the tag waits until that column is added.
            if (def->fieldIndex(w) < 0)
                continue; // a function name
            names = names || w.compare(column, Qt::CaseInsensitive) == 0;
            complete = complete && findColumn(cols, w) >= 0;
        }
        const QString index = r.name + u'_' + tag.name.toLower();
        if (!names || !complete ||
            c.selectValue(
                 QStringLiteral("SELECT COUNT(*) FROM %1.sqlite_master WHERE type = 'index' AND name = ?")
                     .arg(quoted(r.schema)),
                 {Value(index)}, Value(qint64(0)))
                    .toInt() > 0)
            continue;
        // A copy of the definition with this one tag makes sqliteDdl return the table's statement
        // first and the index after it, so ddl.at(1) is the index alone.
        TableDef one = *def;
        one.tags = {tag};
        const QStringList ddl = Catalogue::sqliteDdl(one, r.schema);
        if (ddl.size() < 2 || !c.exec(ddl.at(1))) {
            // A failed index is noted in the protocol and the remaining tags are still tried.
            fail(QStringLiteral("In Tabelle ") + r.alias + QStringLiteral(" konnte der Index ") + tag.name +
                 QStringLiteral(" nicht angelegt werden: ") + c.lastError());
            continue;
        }
        created = true;
    }
    return created;
}

// Builds the SQL expression that converts a column's old values to the new type. Nulls become an
// empty text or zero in the cases with a known type, because the changed column is NOT NULL. A
// source without a type counts as text.
QString xupdate::copyExpression(const Column &from, const Column &to) const
{
    const QString q = quoted(from.name);
    const QChar s = from.type;
    const bool text = s == u'C' || s == u'M' || s == u'X' || s.isNull();
    const bool number = s == u'N' || s == u'I' || s == u'L';
    switch (to.type.unicode()) {
    case 'C':
        // Y is held as an integer in ten-thousandths: 123456 stands for 12.3456 and becomes the
        // text 12.35, cut to the new width.
        if (s == u'Y')
            return QStringLiteral("substr(coalesce(printf('%.2f', %1 / 10000.0), ''), 1, %2)")
                .arg(q)
                .arg(to.width);
        return QStringLiteral("substr(coalesce(CAST(%1 AS TEXT), ''), 1, %2)").arg(q).arg(to.width);
    case 'M':
    case 'X':
        return QStringLiteral("coalesce(CAST(%1 AS TEXT), '')").arg(q);
    case 'N':
        if (s == u'Y')
            return QStringLiteral("coalesce(%1 / 10000.0, 0)").arg(q);
        if (text)
            return QStringLiteral("coalesce(CAST(trim(%1) AS NUMERIC), 0)").arg(q);
        return QStringLiteral("coalesce(%1, 0)").arg(q);
    case 'I':
        // Both operands are integers, so the fraction is cut off and not rounded: 129999 gives 12.
        if (s == u'Y')
            return QStringLiteral("coalesce(CAST(%1 / 10000 AS INTEGER), 0)").arg(q);
        if (text)
            return QStringLiteral("coalesce(CAST(trim(%1) AS INTEGER), 0)").arg(q);
        return QStringLiteral("coalesce(CAST(%1 AS INTEGER), 0)").arg(q);
    case 'Y':
        if (s == u'Y')
            return QStringLiteral("coalesce(%1, 0)").arg(q);
        // The way back into ten-thousandths: 12.5 becomes 125000. Rounding comes before the cast,
        // since a cast alone would cut off a product that lies just below the whole number.
        if (number)
            return QStringLiteral("coalesce(CAST(round(%1 * 10000) AS INTEGER), 0)").arg(q);
        return QStringLiteral("coalesce(CAST(round(CAST(trim(%1) AS REAL) * 10000) AS INTEGER), 0)").arg(q);
    case 'L':
        // Blanks and case do not matter, so " j " counts as true; a text that is not in the list
        // becomes false.
        if (text)
            return QStringLiteral("(upper(trim(coalesce(%1, ''))) IN ('T', '.T.', 'J', 'Y', '1', 'TRUE'))")
                .arg(q);
        return QStringLiteral("(coalesce(%1, 0) <> 0)").arg(q);
    case 'D':
        // Takes the date from a text that begins with yyyy-mm-dd, so "2024-03-05 10:30:00" becomes
        // "2024-03-05". Another form, and also null, gives the empty date ''.
        return QStringLiteral(
                   "(CASE WHEN CAST(%1 AS TEXT) GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*' "
                   "THEN substr(%1, 1, 10) ELSE '' END)")
            .arg(q);
    case 'T':
        // A date alone gets midnight added: "2024-03-05" becomes "2024-03-05 00:00:00". A value
        // with a blank after the date is kept as it is, and the rest becomes ''.
        return QStringLiteral("(CASE WHEN CAST(%1 AS TEXT) GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' "
                              "THEN %1 || ' 00:00:00' WHEN CAST(%1 AS TEXT) GLOB "
                              "'[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] *' THEN %1 ELSE '' END)")
            .arg(q);
    default:
        return q;
    }
}

// Replaces a table by a copy with the target columns: create it under a temporary name, fill it,
// drop the old table, rename the copy and create the indexes and triggers again. target and
// sources must have the same length and order, source k filling column k. With droppedColumn set,
// objects that mention it are not recreated.
bool xupdate::rebuild(const Ref &r, const QList<Column> &target, const QStringList &sources,
                      const QString &droppedColumn)
{
    Connection &c = m_session->connection();
    const QString schema = quoted(r.schema);
    QueryResult objects;
    // Must be read before the DROP TABLE, which removes the indexes and triggers too. Indexes that
    // SQLite makes by itself have no sql text and come back with the new table; the order by rowid
    // keeps the order of creation.
    if (!c.query(QStringLiteral("SELECT type, name, sql FROM %1.sqlite_master WHERE tbl_name = ? "
                                "AND type IN ('index', 'trigger') AND sql IS NOT NULL ORDER BY rowid")
                     .arg(schema),
                 {Value(r.name)}, objects))
        return false;
    QStringList defs, names;
    for (const Column &col : target) {
        QString d = quoted(col.name) + u' ' + col.declared;
        if (col.pk)
            d += QStringLiteral(" PRIMARY KEY");
        if (col.notnull)
            d += QStringLiteral(" NOT NULL");
        if (!col.dflt.isEmpty())
            d += QStringLiteral(" DEFAULT ") + col.dflt;
        defs << d;
        names << quoted(col.name);
    }
    const QString temp = r.name + QStringLiteral("__neu");
    // One savepoint: a failure at any point restores the table, its rows and indexes.
    Transaction tr(c);
    if (!tr.isActive())
        return false;
    // Copying in rowid order keeps the sequence of the rows. The rowids themselves are given out
    // anew unless an INTEGER PRIMARY KEY column supplies them: 3 and 7 may become 1 and 2.
    bool ok = c.exec(QStringLiteral("CREATE TABLE %1.%2 (%3)")
                         .arg(schema, quoted(temp), defs.join(QStringLiteral(", ")))) &&
              c.exec(QStringLiteral("INSERT INTO %1.%2 (%3) SELECT %4 FROM %1.%5 ORDER BY rowid")
                         .arg(schema, quoted(temp), names.join(QStringLiteral(", ")),
                              sources.join(QStringLiteral(", ")), quoted(r.name))) &&
              c.exec(QStringLiteral("DROP TABLE %1.%2").arg(schema, quoted(r.name)));
    if (ok) {
        // The older renaming leaves other objects alone: views of this session over
        // other tables must not stop it.
        c.exec(QStringLiteral("PRAGMA legacy_alter_table = ON"));
        // The new name stands without a schema, as SQLite's syntax demands; the table stays in the
        // schema it is in.
        ok = c.exec(
            QStringLiteral("ALTER TABLE %1.%2 RENAME TO %3").arg(schema, quoted(temp), quoted(r.name)));
        c.exec(QStringLiteral("PRAGMA legacy_alter_table = OFF"));
    }
    for (int i = 0; ok && i < objects.size(); ++i) {
        const QString sql = objects.value(i, QStringLiteral("sql")).toString();
        if (!droppedColumn.isEmpty() && mentions(sql, droppedColumn))
            continue; // an index over the removed column goes with it
        // Comes after the renaming, because the stored texts refer to the table by its final name.
        // The schema is put in so that the object is created beside its table and not in main.
        ok = c.exec(withSchema(sql, r.schema));
    }
    if (!ok) {
        // Kept before the rollback, which may overwrite the connection's last error.
        const QString error = c.lastError();
        tr.rollback();
        m_error = error; // the reason for the caller's protocol line
        return false;
    }
    if (!tr.commit()) {
        m_error = c.lastError();
        return false;
    }
    return true;
}

} // namespace kita
