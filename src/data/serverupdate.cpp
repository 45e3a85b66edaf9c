/*
 * Brings a MySQL or MS SQL Server database to the layout the catalogue describes, and can write
 * that layout as a script. Free functions render a catalogue table into names, types, defaults and
 * statements; xupdatesql compares these with what the server reports, sends what is lacking and
 * keeps counters and a protocol. It remembers the table names and the columns of one table, so a
 * change of layout must be followed by a new read. ServerDataBaseUpdate drives the run;
 * serverSchemaIncomplete asks, without changing the database, whether tables, columns or indexes
 * are lacking.
 */
#include "data/serverupdate.h"

#include "data/clientschema.h"
#include "data/conversion.h"
#include "data/mssql.h"
#include "data/odbc.h"
#include "data/record.h"
#include "data/statcodes.h"
#include "data/systables.h"
#include "data/upgrade.h"
#include "util/messages.h"
#include "util/prompter.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringEncoder>
#include <limits>

namespace kita {

namespace {

bool isMySql(SqlDialect d)
{
    return d == SqlDialect::MySql;
}

bool isNumericKey(QChar t)
{
    return t == u'I' || t == u'N';
}

// The plain columns of a tag ("name", "a+b"); empty for expression tags, which
// the servers do not index.
QStringList tagColumns(const TableDef &def, const IndexTag &tag)
{
    QStringList cols;
    // "mnr+mandnr" gives mnr and mandnr, in that order. One part that is no plain name or no
    // column of the table drops the whole tag, since an index on the remaining parts would answer
    // a different search.
    for (const QString &p : tag.expression.split(u'+')) {
        const QString n = p.trimmed().toLower();
        if (!Catalogue::isIdentifier(n) || def.fieldIndex(n) < 0)
            return {};
        cols << n;
    }
    return cols;
}

QString quoted(SqlDialect d, const QString &name)
{
    return isMySql(d) ? u'`' + name + u'`' : u'[' + name + u']';
}

// Every client table tells its clients apart by mnr.
TableDef withClientNumber(const TableDef &defIn)
{
    // Works on a copy, so the catalogue's own definition stays without the extra column.
    TableDef def = defIn;
    if (def.scope == TableScope::Client && def.fieldIndex(QStringLiteral("mnr")) < 0)
        def.fields.append(FieldDef{QStringLiteral("mnr"), u'I', 4, 0});
    return def;
}

// The indexes a table has on the server, name and columns: the plain tags (not the key
// alone, each set of columns once), and mnr for the client filter.
QList<QPair<QString, QStringList>> serverIndexes(const TableDef &def)
{
    const FieldDef *key = def.keyField.isEmpty() ? nullptr : def.field(def.keyField);
    QList<QPair<QString, QStringList>> indexes;
    QStringList seen;
    for (const IndexTag &tag : def.tags) {
        const QStringList cols = tagColumns(def, tag);
        // Leaves out expression tags, a tag on the key alone (the primary key covers it) and a
        // list of columns already taken. The order of columns counts: mnr,mandnr and mandnr,mnr
        // are two different lists.
        if (cols.isEmpty() || (cols.size() == 1 && key && cols.first() == key->name) ||
            seen.contains(cols.join(u',')))
            continue;
        seen << cols.join(u',');
        indexes.append({tag.name.toLower(), cols});
    }
    // Only an index on mnr alone counts here; one that merely begins with mnr does not. dta, whose
    // single tag is its key, ends up with just this index, while smandat has its own imnr and gets
    // no second one.
    if (def.scope == TableScope::Client && !seen.contains(QStringLiteral("mnr")))
        indexes.append({QStringLiteral("mnr"), {QStringLiteral("mnr")}});
    return indexes;
}

} // namespace

// Reduces a catalogue name or path to the bare table name: "daten\%Mkind.DBF" becomes
// "daten/%Mkind.DBF", then "%Mkind.DBF", loses the percent sign with the character after it, then
// the extension, and ends as "kind". A name that is already bare only has its case lowered.
QString serverTableName(const QString &name)
{
    QString n = name.trimmed();
    n.replace(u'\\', u'/');
    n = n.section(u'/', -1);
    if (n.startsWith(u'%') && n.size() > 2)
        n = n.mid(2);
    const qsizetype dot = n.lastIndexOf(u'.');
    if (dot > 0)
        n.truncate(dot);
    return n.trimmed().toLower();
}

// Tables are lower case on both servers, but the case of columns depends on the flag. Column names
// have to pass through here before they are sent or looked up, or they miss the spelling the
// database uses.
QString serverColumnName(const QString &name, bool lowerCase)
{
    return lowerCase ? name.trimmed().toLower() : name.trimmed().toUpper();
}

// The result is also compared as text with what the server reports, and getfields rebuilds the MS
// SQL types in just this spelling. A change to one of them needs the same change in the other. An
// unknown type letter gives an empty string.
QString serverColumnType(SqlDialect d, QChar typeIn, int width, int decimals)
{
    const QChar type = typeIn.toUpper();
    const bool my = isMySql(d);
    switch (type.unicode()) {
    case 'L':
        return my ? QStringLiteral("tinyint(1)") : QStringLiteral("bit");
    case 'I':
        // The catalogue's integer width is a storage size (4), not a number of digits, so widths
        // up to 11 give int(11).
        return my ? (width > 11 ? QStringLiteral("int(%1)").arg(width) : QStringLiteral("int(11)"))
                  : QStringLiteral("int");
    case 'N':
        // The precision is at least one more than the decimals, which leaves a digit before the
        // point: width 2 with 2 decimals gives decimal(3,2).
        if (decimals > 0)
            return QStringLiteral("decimal(%1,%2)").arg(qMax(width, decimals + 1)).arg(decimals);
        // A tinyint holds two digits only.
        if (width > 2)
            return my ? QStringLiteral("int(%1)").arg(width) : QStringLiteral("int");
        return my ? QStringLiteral("tinyint(%1)").arg(qMax(width, 1)) : QStringLiteral("tinyint");
    case 'Y':
        return my ? QStringLiteral("decimal(12,4)") : QStringLiteral("money");
    case 'D':
        return QStringLiteral("date");
    case 'T':
        return QStringLiteral("datetime");
    case 'M':
    case 'X':
        return my ? QStringLiteral("mediumtext") : QStringLiteral("varchar(max)");
    case 'C':
        // Ten characters is the border: width 10 gives char(10), width 11 varchar(11). A missing
        // width gives char(1). The MS SQL Server pads a char with blanks, which is why code that
        // compares stored texts trims them first.
        return width > 10 ? QStringLiteral("varchar(%1)").arg(width)
                          : QStringLiteral("char(%1)").arg(qMax(width, 1));
    default:
        return QString();
    }
}

// The leading blank lets the clause follow a type directly. altercolumn looks for the word default
// in lower case and uses the rest from there, so the spelling matters to it as well.
QString serverColumnDefault(SqlDialect d, QChar typeIn)
{
    const QChar type = typeIn.toUpper();
    const bool my = isMySql(d);
    switch (type.unicode()) {
    case 'L':
    case 'I':
    case 'N':
        return QStringLiteral(" NOT NULL default '0'");
    case 'Y':
        return QStringLiteral(" NOT NULL default '0.0000'");
    case 'D':
        // The MS SQL Server has no date of zeros, so an empty date is NULL there; on MySQL it is
        // the zero date in a NOT NULL column. Queries for an empty date have to allow for both.
        return my ? QStringLiteral(" NOT NULL default '0000-00-00'") : QStringLiteral(" NULL default NULL");
    case 'T':
        return my ? QStringLiteral(" NOT NULL default '0000-00-00 00:00:00'")
                  : QStringLiteral(" NULL default NULL");
    case 'M':
    case 'X':
        // MySQL takes no literal default for a text column, so the clause stops at NOT NULL there.
        return my ? QStringLiteral(" NOT NULL") : QStringLiteral(" NOT NULL default ''");
    case 'C':
        return QStringLiteral(" NOT NULL default ''");
    default:
        return QString();
    }
}

// The first statement creates the table, and further ones, which only the MS SQL Server needs,
// create its indexes. addtable relies on this order: it sends the first, checks that the table
// exists and only then sends the rest.
QStringList serverCreateTableSql(SqlDialect d, const TableDef &defIn, bool lowerCase)
{
    const TableDef def = withClientNumber(defIn);
    const bool my = isMySql(d);
    const QString table = serverTableName(def.name);
    const FieldDef *key = def.keyField.isEmpty() ? nullptr : def.field(def.keyField);
    // A whole-number key is numbered by the server. Its catalogue width is then ignored and the
    // column is a plain int.
    const bool autoKey = key && isNumericKey(key->type) && key->decimals == 0;
    QStringList lines;
    for (const FieldDef &f : def.fields) {
        const QString name = serverColumnName(f.name, lowerCase);
        if (autoKey && f.name == key->name) {
            lines << (my ? quoted(d, name) + QStringLiteral(" int(11) NOT NULL auto_increment")
                         : quoted(d, name) + QStringLiteral(" int NOT NULL identity(1,1)"));
            continue;
        }
        const QString type = serverColumnType(d, f.type, f.width, f.decimals);
        // Names are quoted: catalogue columns such as ELSE are reserved words.
        lines << quoted(d, name) + u' ' + type + serverColumnDefault(d, f.type);
    }
    if (key) {
        QString pk = quoted(d, serverColumnName(key->name, lowerCase));
        // A key numbered by the server is unique across all clients by itself. Any other key, a
        // text for instance, may have the same value in two clients, so mnr joins the primary key
        // and keeps their rows apart.
        if (!autoKey && def.scope == TableScope::Client)
            pk += QStringLiteral(", ") + quoted(d, serverColumnName(QStringLiteral("mnr"), lowerCase));
        lines << QStringLiteral("PRIMARY KEY (") + pk + u')';
    }
    const QList<QPair<QString, QStringList>> indexes = serverIndexes(def);
    QStringList out;
    if (my) {
        // MySQL takes the indexes inside CREATE TABLE, so table and indexes come into being in one
        // statement.
        for (const auto &ix : indexes) {
            QStringList cols;
            for (const QString &c : ix.second)
                cols << quoted(d, serverColumnName(c, lowerCase));
            lines << QStringLiteral("KEY ") + quoted(d, serverColumnName(ix.first, lowerCase)) +
                         QStringLiteral(" (") + cols.join(QStringLiteral(", ")) + u')';
        }
        out << QStringLiteral("CREATE TABLE ") + quoted(d, table) + QStringLiteral(" (") +
                   lines.join(QStringLiteral(", ")) +
                   QStringLiteral(") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci");
    } else {
        out << QStringLiteral("CREATE TABLE [") + table + QStringLiteral("] (") +
                   lines.join(QStringLiteral(", ")) + u')';
        for (const auto &ix : indexes) {
            QStringList cols;
            for (const QString &c : ix.second)
                cols << quoted(d, serverColumnName(c, lowerCase));
            out << QStringLiteral("CREATE INDEX [") + serverColumnName(ix.first, lowerCase) +
                       QStringLiteral("] ON [") + table + QStringLiteral("] (") +
                       cols.join(QStringLiteral(", ")) + u')';
        }
    }
    return out;
}

// A table belongs on the server if at least one data id for it is marked so, or if no data id
// names it at all. Only a table whose ids are all local is left out: one local and one server id
// give true, a single local id gives false.
bool isServerSchemaTable(const TableDef &def)
{
    const Catalogue &cat = Catalogue::instance();
    bool named = false;
    for (const QString &id : cat.dataIds()) {
        const DataIdDef *d = cat.dataId(id);
        if (!d || d->table != def.name)
            continue;
        if (d->server)
            return true;
        named = true;
    }
    return !named;
}

// Creates only what is absent; a table that exists is left as it is, even if columns are missing,
// since changing tables is the work of ServerDataBaseUpdate. Returns true as well when there was
// nothing to create. failed may be null and otherwise receives the catalogue names.
bool createServerSchema(OdbcConnection &c, QStringList *failed, bool lowerCase)
{
    registerSystemTables();
    registerClientSchema();
    bool allDone = true;
    for (const QString &name : Catalogue::instance().tableNames()) {
        const TableDef *t = Catalogue::instance().table(name);
        if (!isServerSchemaTable(*t) || c.tableExists(serverTableName(t->name)))
            continue;
        bool done = true;
        // exec stands before done on purpose: the other way round, the first failure would
        // short-circuit the expression and the remaining statements of the table would not be
        // sent.
        for (const QString &sql : serverCreateTableSql(c.sqlDialect(), *t, lowerCase))
            done = c.exec(sql) && done;
        if (!done) {
            allDone = false;
            if (failed)
                failed->append(t->name);
        }
    }
    return allDone;
}

QString serverTableScript(SqlDialect d, const QList<const TableDef *> &tables, bool lowerCase)
{
    QString out;
    for (const TableDef *t : tables) {
        out += (isMySql(d) ? QStringLiteral("# Tabelle ") : QStringLiteral("-- Tabelle ")) +
               serverTableName(t->name) + QStringLiteral("\r\n");
        for (const QString &sql : serverCreateTableSql(d, *t, lowerCase))
            out += sql + QStringLiteral(";\r\n");
        out += QStringLiteral("\r\n");
    }
    return out;
}

// Both registrations have to come first, as the loop sees only tables the catalogue already knows.
QString catalogueTableScript(SqlDialect d)
{
    registerSystemTables();
    registerClientSchema();
    QList<const TableDef *> tables;
    for (const QString &name : Catalogue::instance().tableNames())
        if (const TableDef *t = Catalogue::instance().table(name); isServerSchemaTable(*t))
            tables << t;
    return serverTableScript(d, tables);
}

// The path is handed out before the file is opened, so the caller has it even when writing fails.
// With an empty script the function returns earlier and pathOut keeps its value. An existing file
// of that name is overwritten.
bool writeServerTableScript(SqlDialect d, const QString &folder, const QString &appId, QString *pathOut)
{
    const QString script = catalogueTableScript(d);
    if (script.isEmpty())
        return false;
    const QString path =
        QDir(folder).filePath((isMySql(d) ? QStringLiteral("mySQL-") : QStringLiteral("msSQL-")) + appId +
                              QStringLiteral("-create.sql"));
    if (pathOut)
        *pathOut = path;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        MsgErr(QStringLiteral("Datei ") + path + QStringLiteral("\rkonnte nicht erzeugt werden!"));
        return false;
    }
    QStringEncoder enc("windows-1252");
    const QByteArray bytes = enc.encode(script);
    // A short write, on a full disk for example, counts as failure; flush is included because
    // buffered bytes may be refused only then.
    return f.write(bytes) == bytes.size() && f.flush();
}

// ------------------------------------------------------------------ xupdatesql

xupdatesql::xupdatesql(OdbcConnection &c, bool lowerCaseFields) : m_c(c), m_lower(lowerCaseFields) {}

void xupdatesql::status(const QString &text)
{
    prompter().statusText(text);
}

// Failures count as changes too. So nchanges == 0 means that nothing was entered at all, and end
// shows the protocol also when there were only failures.
void xupdatesql::protocol(const QString &line, bool failure)
{
    cprotokoll += line + QStringLiteral("\r\n");
    ++nchanges;
    if (failure)
        ++nfailures;
}

// Has to run directly after the refused statement, because number and text are read from the
// connection's last error, which a further statement could replace. Besides logging, it gathers
// the missing rights that ServerDataBaseUpdate hands to its caller.
void xupdatesql::noteFailure(const QString &sql)
{
    qCWarning(lcData).noquote() << "Aktualisierung der Datenbank:" << m_c.lastNativeError() << m_c.lastError()
                                << sql;
    // The server's log is written only if the program's server object works on this very
    // connection; an update of another connection goes to the program log alone.
    if (xodbc *server = serverOdbc(); server && &server->connection() == &m_c)
        server->log(QStringLiteral("Fehler bei der Aktualisierung: ") +
                    QString::number(m_c.lastNativeError()) + u' ' + m_c.lastError());
    // 1142: the command is denied to the login for the table (MySQL, MariaDB); 262 and
    // 1088 are the MS SQL Server's refusals of CREATE and ALTER.
    const int native = m_c.lastNativeError();
    if (native != 1142 && native != 262 && native != 1088)
        return;
    const QString s = sql.trimmed().toUpper();
    // CREATE INDEX is tested before CREATE, or a refused index would be reported as the right to
    // create tables. "CREATE INDEX [vgnr] ON ..." refused with 262 gives INDEX. A statement of
    // another kind names no right, and a right is noted once however often it is refused.
    const QString right = s.startsWith(u"CREATE INDEX") || s.startsWith(u"CREATE UNIQUE INDEX")
                              ? QStringLiteral("INDEX")
                          : s.startsWith(u"ALTER")  ? QStringLiteral("ALTER")
                          : s.startsWith(u"CREATE") ? QStringLiteral("CREATE")
                          : s.startsWith(u"DROP")   ? QStringLiteral("DROP")
                                                    : QString();
    if (!right.isEmpty() && !m_refused.contains(right))
        m_refused << right;
}

// Each statement is entered in m_sent before it runs, so refused ones are listed too. Most callers
// that change the layout ignore the result and read the tables or columns again instead, because
// what the server then reports decides.
bool xupdatesql::send(const QString &sql, const Params &params)
{
    m_sent << sql;
    if (m_c.exec(sql, params))
        return true;
    noteFailure(sql);
    // The update at a start tells its outcome once, at its end (layoutFailureText); one run by
    // hand shows each refusal, without the server's text, which the log keeps.
    if (!lautoupdate)
        MsgErr(QStringLiteral("Der SQL-Server hat einen Schritt der Aktualisierung abgelehnt.") +
               (m_refused.isEmpty()
                    ? QString()
                    : QStringLiteral(" Der Anmeldung fehlt das Recht ") + m_refused.last() + u'.'));
    return false;
}

// Has to come before the other steps: it sets lautoupdate, on which the messages of send depend,
// clears the counters and loads the table names that istable answers from. It returns false for a
// failed query and for a database without tables alike.
bool xupdatesql::beginn(bool automatic)
{
    lautoupdate = automatic;
    cprotokoll = QStringLiteral("Folgende Aktualisierungen wurden durchgeführt:\r\n\r\n");
    nchanges = 0;
    nfailures = 0;
    prompter().statusOpen(QString(),
                          QStringLiteral("Automatische Programmaktualisierung...\r\rDieser Vorgang kann "
                                         "einige Minuten dauern.\rBitte führen Sie in der Zwischenzeit "
                                         "keine\randeren Aktionen auf diesem Rechner aus!"));
    return gettables();
}

void xupdatesql::end()
{
    // The status window closes before a message opens. An automatic run ends here without a word;
    // its outcome is told by the caller.
    prompter().statusClose();
    if (lautoupdate)
        return;
    if (nchanges == 0)
        MsgInfo(QStringLiteral("Keine Aktualisierung notwendig!"));
    else
        prompter().message(Prompter::Icon::Information, cprotokoll,
                           QStringLiteral("Aktualisierungsprotokoll"));
}

// The list is a snapshot, in lower case to match serverTableName. It has to be read again after a
// CREATE or DROP TABLE. If the query fails it stays empty, and istable then denies every table.
bool xupdatesql::gettables()
{
    m_tables.clear();
    QueryResult r;
    const QString sql =
        m_c.sqlDialect() == SqlDialect::MySql
            ? QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = "
                             "DATABASE()")
            : QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_catalog = "
                             "DB_NAME()");
    if (!m_c.query(sql, {}, r))
        return false;
    for (const auto &row : r.rows)
        m_tables << row.value(0).toString().toLower();
    return !m_tables.isEmpty();
}

// Loads the columns of one table in place of those loaded before. cactivetable is set only when
// columns were found, so after a failure opentable does not take the empty list for an answer and
// reads again.
bool xupdatesql::getfields(const QString &tableIn)
{
    const QString table = transformtable(tableIn);
    m_fields.clear();
    cactivetable.clear();
    QueryResult r;
    const bool my = m_c.sqlDialect() == SqlDialect::MySql;
    const QString sql =
        my ? QStringLiteral(
                 "SELECT column_name, column_type FROM information_schema.columns WHERE table_schema = "
                 "DATABASE() AND table_name = ?")
           : QStringLiteral(
                 "SELECT column_name, data_type, character_maximum_length, numeric_precision, "
                 "numeric_scale FROM information_schema.columns WHERE table_catalog = DB_NAME() AND "
                 "table_name = ?");
    if (!m_c.query(sql, {table}, r))
        return false;
    // MySQL already reports the full type, such as varchar(40). The MS SQL Server gives name and
    // length apart, so the text is put together as serverColumnType would write it: a varchar of
    // length 8 becomes char(8), one of 40 becomes varchar(40).
    for (const auto &row : r.rows) {
        QString type = row.value(1).toString().toLower();
        if (!my && (type == u"char" || type == u"varchar")) {
            // Texts compare by their length with the rendering; unlimited is -1.
            const qint64 len = row.value(2).toInt();
            type = (len > 10 ? QStringLiteral("varchar(%1)") : QStringLiteral("char(%1)")).arg(len);
            if (len == -1)
                type = QStringLiteral("varchar(max)");
        } else if (!my && (type == u"decimal" || type == u"numeric")) {
            // Without precision and scale every decimal would differ from the
            // catalogue's and be altered on every run.
            type = QStringLiteral("decimal(%1,%2)").arg(row.value(3).toInt()).arg(row.value(4).toInt());
        }
        m_fields.insert(transformfield(row.value(0).toString()), type);
    }
    if (!m_fields.isEmpty())
        cactivetable = table;
    return !m_fields.isEmpty();
}

bool xupdatesql::istable(const QString &table) const
{
    return m_tables.contains(transformtable(table));
}

bool xupdatesql::isfield(const QString &column) const
{
    return m_fields.contains(transformfield(column));
}

QString xupdatesql::getfieldtype(const QString &column) const
{
    return m_fields.value(transformfield(column));
}

// Answers from the loaded columns when the table is the active one. Whoever changes a column has
// to call getfields afterwards, or the next question gets the old state.
bool xupdatesql::opentable(const QString &tableIn)
{
    const QString table = transformtable(tableIn);
    if (cactivetable == table)
        return true;
    if (!istable(table))
        return false;
    return getfields(table);
}

// A type of more than one character is taken as a finished server type and only put in lower case;
// width and decimals are then ignored. getdefault has no default clause for such a type.
QString xupdatesql::transformfieldtype(const QString &type, int width, int decimals) const
{
    if (type.size() > 1)
        return type.toLower();
    return type.isEmpty() ? QString() : serverColumnType(m_c.sqlDialect(), type.at(0), width, decimals);
}

QString xupdatesql::getdefault(const QString &type) const
{
    return type.size() == 1 ? serverColumnDefault(m_c.sqlDialect(), type.at(0)) : QString();
}

bool xupdatesql::iscolumn(const QString &table, const QString &column, const QString &type, int width,
                          int decimals)
{
    // Without a type only the existence is asked. With one, the texts must be equal, which is
    // stricter than serverColumnNeedsChange: a wider column exists but does not match.
    if (!opentable(table) || !isfield(column))
        return false;
    if (type.isEmpty())
        return true;
    return getfieldtype(column) == transformfieldtype(type, width, decimals);
}

// Returns true only for a column that is new. An existing one is passed to altercolumn, and the
// result is false even if that changed it. ServerDataBaseUpdate depends on this, since it fills
// and indexes a column only when it was just added.
bool xupdatesql::addcolumn(const QString &tableIn, const QString &columnIn, const QString &type, int width,
                           int decimals)
{
    const QString table = transformtable(tableIn);
    const QString column = transformfield(columnIn);
    const QString expected = transformfieldtype(type, width, decimals);
    status(QStringLiteral("addColumn T:") + table + QStringLiteral(" F:") + column);
    if (iscolumn(table, column)) {
        altercolumn(table, column, type, width, decimals);
        return false;
    }
    const bool my = m_c.sqlDialect() == SqlDialect::MySql;
    send(QStringLiteral("ALTER TABLE ") + quoted(m_c.sqlDialect(), table) +
         (my ? QStringLiteral(" ADD COLUMN ") : QStringLiteral(" ADD ")) + quoted(m_c.sqlDialect(), column) +
         u' ' + expected + getdefault(type));
    gettables();
    getfields(table);
    const QString reported = getfieldtype(column);
    // Checks the outcome on the server instead of trusting the statement. The reported type may be
    // a shortened form of the expected one: a MySQL server that leaves out display widths reports
    // "int" for "int(11)", and that passes.
    if (isfield(column) && !reported.isEmpty() && expected.startsWith(reported)) {
        protocol(QStringLiteral("In Tabelle ") + table + QStringLiteral(" das Feld ") + column +
                 QStringLiteral(" hinzugefügt!"));
        return true;
    }
    protocol(QStringLiteral("In Tabelle ") + table + QStringLiteral(" konnte das Feld ") + column +
                 QStringLiteral(" nicht hinzugefügt werden!"),
             true);
    return false;
}

namespace {

struct ReportedType
{
    QString kind;
    qint64 size = 0;  // text length, integer rank or whole digits
    qint64 scale = 0; // decimals
};

// A server type as a kind with a size to compare. Texts of every kind are one kind
// (the MS SQL catalogue reports char and varchar by their length alone).
ReportedType reportedType(const QString &typeIn)
{
    // "decimal(12,4)" gives the name decimal and the arguments 12 and 4, so kind decimal, size 8,
    // scale 4. "int(10) unsigned" is cut at the bracket and "int unsigned" at the blank; both give
    // int.
    const QString type = typeIn.trimmed().toLower();
    const qsizetype open = type.indexOf(u'(');
    const QString name = (open < 0 ? type : type.left(open)).section(u' ', 0, 0);
    const QStringList args = open < 0 ? QStringList() : type.mid(open + 1).section(u')', 0, 0).split(u',');
    const auto arg = [&args](int i) {
        const QString a = args.value(i).trimmed();
        // An unlimited text counts as the largest number, so it holds any other text. A missing
        // argument gives 0.
        return a == u"max" || a == u"-1" ? std::numeric_limits<qint64>::max() : a.toLongLong();
    };
    // The position in the list is the size to compare, so the order from small to large must be
    // kept: tinyint is 0, int is 3, bigint is 4. Display widths play no part, and int(11) equals
    // int.
    static const QStringList ints = {QStringLiteral("tinyint"), QStringLiteral("smallint"),
                                     QStringLiteral("mediumint"), QStringLiteral("int"),
                                     QStringLiteral("bigint")};
    if (ints.contains(name))
        return {QStringLiteral("integer"), ints.indexOf(name), 0};
    if (name == u"char" || name == u"varchar")
        return {QStringLiteral("text"), arg(0), 0};
    if (name == u"text")
        return {QStringLiteral("text"), 65535, 0};
    if (name == u"mediumtext")
        return {QStringLiteral("text"), 16777215, 0};
    if (name == u"longtext")
        return {QStringLiteral("text"), std::numeric_limits<qint64>::max(), 0};
    if (name == u"decimal" || name == u"numeric")
        return {QStringLiteral("decimal"), arg(0) - arg(1), arg(1)};
    // money has 4 decimals and up to 15 digits before the point.
    if (name == u"money")
        return {QStringLiteral("decimal"), 15, 4};
    // Any other type is a kind of its own under its full text, so date and datetime count as
    // different.
    return {type, 0, 0};
}

} // namespace

// True if the reported column is of another kind or smaller than the rendered one. A varchar(60)
// where varchar(40) is asked stays; a char(8) does not. With decimals both sides count:
// decimal(14,2) has 12 whole digits against the 8 of decimal(12,4), but only 2 decimals against 4,
// so it is changed.
bool serverColumnNeedsChange(const QString &reported, const QString &rendered)
{
    if (reported.trimmed().compare(rendered.trimmed(), Qt::CaseInsensitive) == 0)
        return false;
    const ReportedType r = reportedType(reported), want = reportedType(rendered);
    if (r.kind != want.kind)
        return true;
    return r.size < want.size || r.scale < want.scale;
}

// Returns true only if the format was changed and the server confirms it. False covers a column
// that already fits, one handed to addcolumn and a failed change; only the last raises nfailures.
// The mutual call with addcolumn ends, because this method calls it for an absent column and is
// called by it for a present one.
bool xupdatesql::altercolumn(const QString &tableIn, const QString &columnIn, const QString &type, int width,
                             int decimals)
{
    const QString table = transformtable(tableIn);
    const QString column = transformfield(columnIn);
    const QString expected = transformfieldtype(type, width, decimals);
    status(QStringLiteral("alterColumn T:") + table + QStringLiteral(" F:") + column);
    if (!iscolumn(table, column)) {
        addcolumn(table, column, type, width, decimals);
        return false;
    }
    // A column that holds at least what the catalogue asks for is left as it is: a
    // database of the original program keeps its wider columns.
    if (!serverColumnNeedsChange(getfieldtype(column), expected))
        return false;
    if (m_c.sqlDialect() == SqlDialect::MySql) {
        // MODIFY COLUMN states the whole definition anew, so the default has to be repeated or the
        // column would lose it.
        send(QStringLiteral("ALTER TABLE ") + quoted(m_c.sqlDialect(), table) +
             QStringLiteral(" MODIFY COLUMN ") + quoted(m_c.sqlDialect(), column) + u' ' + expected +
             getdefault(type));
    } else {
        // The column's own constraints and its index go first, and come back after.
        if (xodbcmssql *ms = dynamic_cast<xodbcmssql *>(serverOdbc()); ms && &ms->connection() == &m_c)
            ms->dropconstraints(table, column);
        bool hadIndex = false;
        QueryResult r;
        // The index is made again below only if one was found and its drop succeeded. Otherwise
        // CREATE INDEX would add an index the column did not have, or clash with the one still
        // there.
        if (m_c.query(xodbcmssql::indexSql(), {table, column}, r) && !r.isEmpty())
            hadIndex = send(xodbcmssql::dropIndexSql(table, column));
        send(QStringLiteral("ALTER TABLE ") + quoted(m_c.sqlDialect(), table) +
             QStringLiteral(" ALTER COLUMN ") + quoted(m_c.sqlDialect(), column) + u' ' + expected);
        const QString clause = getdefault(type);
        // On the MS SQL Server a default is a constraint, which ALTER COLUMN cannot carry, so it
        // is added by its own statement. From " NOT NULL default '0'" the part "default '0'" is
        // used. A finished server type has an empty clause, and nothing is added.
        const qsizetype at = clause.indexOf(QStringLiteral("default"));
        if (at >= 0)
            send(QStringLiteral("ALTER TABLE ") + quoted(m_c.sqlDialect(), table) + QStringLiteral(" ADD ") +
                 clause.mid(at) + QStringLiteral(" FOR ") + quoted(m_c.sqlDialect(), column));
        if (hadIndex)
            send(QStringLiteral("CREATE INDEX [") + column + QStringLiteral("] ON [") + table +
                 QStringLiteral("] ([") + column + QStringLiteral("])"));
    }
    // The loaded columns still show the old type. They are read again before the check, and so
    // that later questions about this table are answered from the new state.
    getfields(table);
    const QString reported = getfieldtype(column);
    if (isfield(column) && !reported.isEmpty() && expected.startsWith(reported)) {
        protocol(QStringLiteral("In Tabelle ") + table + QStringLiteral(" das Format des Feldes ") + column +
                 QStringLiteral(" geändert!"));
        return true;
    }
    protocol(QStringLiteral("In Tabelle ") + table + QStringLiteral(" konnte das Format des Feldes ") +
                 column + QStringLiteral(" nicht geändert werden!"),
             true);
    return false;
}

// False means either that there was no such column or that it is still there after the attempt;
// the second case is entered as a failure, the first leaves no trace in the protocol.
bool xupdatesql::dropcolumn(const QString &tableIn, const QString &columnIn)
{
    const QString table = transformtable(tableIn);
    const QString column = transformfield(columnIn);
    if (!iscolumn(table, column))
        return false;
    const bool my = m_c.sqlDialect() == SqlDialect::MySql;
    send(QStringLiteral("ALTER TABLE ") + quoted(m_c.sqlDialect(), table) +
         (my ? QStringLiteral(" DROP ") : QStringLiteral(" DROP COLUMN ")) +
         quoted(m_c.sqlDialect(), column));
    getfields(table);
    if (isfield(column)) {
        protocol(QStringLiteral("In Tabelle ") + table + QStringLiteral(" konnte das Feld ") + column +
                     QStringLiteral(" nicht entfernt werden!"),
                 true);
        return false;
    }
    protocol(QStringLiteral("In Tabelle ") + table + QStringLiteral(" das Feld ") + column +
             QStringLiteral(" entfernt!"));
    return true;
}

// Expects the statements in the order serverCreateTableSql gives them. A table that already exists
// is left alone, and false is returned without a failure being counted.
bool xupdatesql::addtable(const QString &tableIn, const QStringList &statementsIn)
{
    const QString table = transformtable(tableIn);
    status(QStringLiteral("addTable T:") + tableIn);
    if (istable(table))
        return false;
    if (!statementsIn.isEmpty())
        send(statementsIn.first());
    // The new list decides whether the table is there, not the result of send. It also lets later
    // steps of the run, such as serverUpdateSD, see a table created only now.
    gettables();
    if (!istable(table)) {
        protocol(QStringLiteral("Die Tabelle ") + table + QStringLiteral(" konnte nicht angelegt werden!"),
                 true);
        return false;
    }
    // Indexes created after a successful creation.
    for (qsizetype i = 1; i < statementsIn.size(); ++i)
        send(statementsIn.at(i));
    protocol(QStringLiteral("Tabelle ") + table + QStringLiteral(" neu angelegt!"));
    return true;
}

bool xupdatesql::addindexes(const TableDef &defIn)
{
    const QString table = transformtable(defIn.name);
    const bool my = m_c.sqlDialect() == SqlDialect::MySql;
    // The table's indexes as the server reports them, columns in their order.
    QueryResult r;
    // Both queries sort by the position of a column within its index. The rows are appended to a
    // list below, and that list is compared with the wanted columns in order.
    const QString sql =
        my ? QStringLiteral("SELECT lower(index_name), lower(column_name) FROM information_schema.statistics "
                            "WHERE table_schema = DATABASE() AND lower(table_name) = ? ORDER BY index_name, "
                            "seq_in_index")
           : QStringLiteral(
                 "SELECT lower(i.name), lower(c.name) FROM sys.indexes i JOIN sys.index_columns ic "
                 "ON ic.object_id = i.object_id AND ic.index_id = i.index_id JOIN sys.columns c ON "
                 "c.object_id = ic.object_id AND c.column_id = ic.column_id WHERE i.object_id = "
                 "OBJECT_ID(?) AND ic.is_included_column = 0 ORDER BY i.name, ic.key_ordinal");
    // Without knowing the present indexes nothing is created, as each attempt could clash with an
    // existing one. This counts as one failure for the table.
    if (!m_c.query(sql, {table}, r)) {
        protocol(QStringLiteral("Die Indizes der Tabelle ") + table +
                     QStringLiteral(" konnten nicht gelesen werden!"),
                 true);
        return false;
    }
    QHash<QString, QStringList> have;
    for (const QList<Value> &row : std::as_const(r.rows))
        have[row.value(0).toString()] << row.value(1).toString();
    bool made = false;
    for (const auto &ix : serverIndexes(withClientNumber(defIn))) {
        // An index on the same columns under another name serves as well.
        bool there = have.contains(ix.first);
        // Lists must be equal in full: an index on mnr and mandnr does not stand in for one on
        // mnr. The update's own index vgnr on portal does serve for the tag ivgnr, so that column
        // is not indexed twice.
        for (auto it = have.cbegin(); !there && it != have.cend(); ++it)
            there = *it == ix.second;
        if (there)
            continue;
        QStringList cols;
        for (const QString &c : ix.second)
            cols << quoted(m_c.sqlDialect(), transformfield(c));
        const QString name = transformfield(ix.first);
        const QString create = QStringLiteral("CREATE INDEX ") + quoted(m_c.sqlDialect(), name) +
                               QStringLiteral(" ON ") + quoted(m_c.sqlDialect(), table) +
                               QStringLiteral(" (") + cols.join(QStringLiteral(", ")) + u')';
        // Sent past send, so that a run by hand does not open a message for each refused index.
        // The entry in m_sent and the note of the failure are therefore made here, and the loop
        // goes on with the next index.
        m_sent << create;
        if (!m_c.exec(create)) {
            noteFailure(create);
            protocol(QStringLiteral("In Tabelle ") + table + QStringLiteral(" konnte der Index ") + name +
                         QStringLiteral(" nicht angelegt werden!"),
                     true);
            continue;
        }
        have.insert(ix.first, ix.second);
        made = true;
    }
    return made;
}

bool xupdatesql::droptable(const QString &tableIn)
{
    const QString table = transformtable(tableIn);
    if (!istable(table))
        return false;
    send(QStringLiteral("DROP TABLE ") + quoted(m_c.sqlDialect(), table));
    gettables();
    if (istable(table)) {
        protocol(QStringLiteral("Tabelle ") + table + QStringLiteral(" konnte nicht entfernt werden!"), true);
        return false;
    }
    // The loaded columns belong to the table just removed; if they stayed, opentable would go on
    // answering for it.
    if (cactivetable == table)
        closetable();
    protocol(QStringLiteral("Tabelle ") + table + QStringLiteral(" entfernt!"));
    return true;
}

bool xupdatesql::addsdentry(const QString &tableIn, const QString &id, const QString &text)
{
    const QString table = transformtable(tableIn);
    // The table name becomes part of the SQL text, so it must be a plain identifier; id and text
    // travel as parameters.
    if (!Catalogue::isIdentifier(table))
        return false;
    QueryResult r;
    if (!m_c.query(QStringLiteral("SELECT bez FROM ") + table + QStringLiteral(" WHERE id = ?"), {id}, r)) {
        MsgErr(QStringLiteral("ODBC-Fehler: ") + QString::number(m_c.lastNativeError()) + u'\r' +
               m_c.lastError());
        return false;
    }
    if (!r.isEmpty()) {
        // The stored text is trimmed before the comparison, since padding blanks would make it
        // look changed at each run. Equal texts write nothing and return false, so a second run
        // adds nothing to the protocol.
        if (r.rows[0].value(0).toString().trimmed() == text)
            return false;
        if (!send(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET bez = ? WHERE id = ?"),
                  {text, id}))
            return false;
        protocol(QStringLiteral("In Tabelle ") + table + QStringLiteral(" den Eintrag '") + text +
                 QStringLiteral("' aktualisiert."));
        return true;
    }
    if (!send(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (id, bez) VALUES (?, ?)"),
              {id, text}))
        return false;
    protocol(QStringLiteral("In Tabelle ") + table + QStringLiteral(" den Eintrag '") + text +
             QStringLiteral("' hinzugefügt."));
    return true;
}

// ------------------------------------------------------------------ the update run

void serverUpdateSD(xupdatesql &update)
{
    // A database without the table is passed over. Where an id exists with another text,
    // addsdentry sets it to the one given here, so a local change to these entries does not
    // outlast the next run. addShippedStatCodes does the opposite and keeps such a text.
    if (update.istable(QStringLiteral("konfess"))) {
        update.addsdentry(QStringLiteral("konfess"), QStringLiteral("rk"),
                          QStringLiteral("römisch-katholisch"));
        update.addsdentry(QStringLiteral("konfess"), QStringLiteral("ru"),
                          QStringLiteral("rumänisch-orthodox"));
        update.addsdentry(QStringLiteral("konfess"), QStringLiteral("k"),
                          QStringLiteral("keiner Kirche zugehörig"));
        update.addsdentry(QStringLiteral("konfess"), QStringLiteral("uk"), QStringLiteral("ungeklärt"));
    }
    // The nationalities start with the one a new client's table is given.
    if (update.istable(QStringLiteral("stangeh")))
        update.addsdentry(QStringLiteral("stangeh"), QStringLiteral("001"), QStringLiteral("deutsch"));
}

namespace {

// Reads the stored codes in one query and then writes only the differences. Returns false at the
// first statement that fails, with the codes after it left untouched; the cause can then be read
// from the connection.
bool addShippedStatCodes(OdbcConnection &c, xupdatesql &up)
{
    const QString table = up.transformtable(QStringLiteral("statkiju"));
    const QString typ = up.transformfield(QStringLiteral("typ")),
                  id = up.transformfield(QStringLiteral("id")),
                  bez = up.transformfield(QStringLiteral("bez"));
    QueryResult r;
    if (!c.query(QStringLiteral("SELECT ") + typ + QStringLiteral(", ") + id + QStringLiteral(", ") + bez +
                     QStringLiteral(" FROM ") + table,
                 {}, r))
        return false;
    // Keyed by typ and id with a bar between them, both trimmed because the server may pad them.
    // The lookup below builds its key in the same way; an id alone would not do, since typ is part
    // of the match.
    QHash<QString, QString> stored;
    for (const QList<Value> &row : r.rows)
        stored.insert(row.value(0).toString().trimmed() + u'|' + row.value(1).toString().trimmed(),
                      row.value(2).toString().trimmed());
    for (const StatCode &code : shippedStatCodes()) {
        const auto it = stored.constFind(code.typ + u'|' + code.id);
        if (it != stored.constEnd()) {
            // The shipped text only where the code has none: a text the user entered stays.
            if (!it->isEmpty() || code.bez.isEmpty())
                continue;
            // The condition asks again for an empty text, so one entered at another workplace
            // since the table was read is not overwritten.
            if (!c.exec(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + bez +
                            QStringLiteral(" = ? WHERE TRIM(") + typ + QStringLiteral(") = ? AND TRIM(") +
                            id + QStringLiteral(") = ? AND (") + bez + QStringLiteral(" IS NULL OR TRIM(") +
                            bez + QStringLiteral(") = '')"),
                        {code.bez, code.typ, code.id}))
                return false;
            ++up.nchanges;
            continue;
        }
        if (!c.exec(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + typ +
                        QStringLiteral(", ") + id + QStringLiteral(", ") + bez +
                        QStringLiteral(") VALUES (?, ?, ?)"),
                    {code.typ, code.id, code.bez}))
            return false;
        ++up.nchanges;
    }
    return true;
}

} // namespace

// Reads only. It looks for missing tables, columns and indexes but does not compare types, so a
// column that is too narrow is not reported here. A closed connection or a failed query gives
// false, so false can also mean that the question could not be answered.
bool serverSchemaIncomplete(xodbc &odbc)
{
    OdbcConnection &c = odbc.connection();
    if (!c.isOpen())
        return false;
    registerSystemTables();
    registerClientSchema();
    // One read of the database's columns, not one per table.
    QueryResult r;
    const QString sql =
        c.sqlDialect() == SqlDialect::MySql
            ? QStringLiteral("SELECT lower(table_name), lower(column_name) FROM information_schema.columns "
                             "WHERE table_schema = DATABASE()")
            : QStringLiteral("SELECT lower(table_name), lower(column_name) FROM information_schema.columns "
                             "WHERE table_catalog = DB_NAME()");
    if (!c.query(sql, {}, r))
        return false;
    QHash<QString, QSet<QString>> columns;
    for (const auto &row : r.rows)
        columns[row.value(0).toString()].insert(row.value(1).toString());
    // The indexes belong to the layout: a table without them is slow, and one whose key is
    // unique per client lacks that guard.
    QueryResult ir;
    const QString isql =
        c.sqlDialect() == SqlDialect::MySql
            ? QStringLiteral("SELECT lower(table_name), lower(index_name), lower(column_name) FROM "
                             "information_schema.statistics WHERE table_schema = DATABASE() ORDER BY "
                             "table_name, index_name, seq_in_index")
            : QStringLiteral("SELECT lower(t.name), lower(i.name), lower(c.name) FROM sys.indexes i JOIN "
                             "sys.tables t ON t.object_id = i.object_id JOIN sys.index_columns ic ON "
                             "ic.object_id = i.object_id AND ic.index_id = i.index_id JOIN sys.columns c ON "
                             "c.object_id = ic.object_id AND c.column_id = ic.column_id WHERE "
                             "ic.is_included_column = 0 ORDER BY t.name, i.name, ic.key_ordinal");
    if (!c.query(isql, {}, ir))
        return false;
    QHash<QString, QHash<QString, QStringList>> indexes;
    // The rows arrive sorted by position, so appending keeps the columns of each index in key
    // order.
    for (const auto &row : ir.rows)
        indexes[row.value(0).toString()][row.value(1).toString()] << row.value(2).toString();
    const UpgradeOptions switches = programUpgradeOptions(false);
    for (const QString &name : Catalogue::instance().tableNames()) {
        const TableDef *t = Catalogue::instance().table(name);
        const QString table = serverTableName(t->name).toLower();
        // The same choice of tables as in ServerDataBaseUpdate. Without the module test, the
        // tables of a module that is off would be reported as missing at each start, although the
        // update does not create them.
        if (!isServerSchemaTable(*t) || !upgradeModuleOn(upgradeTableModule(table), switches))
            continue;
        const auto it = columns.constFind(table);
        if (it == columns.constEnd())
            return true;
        // The key column is passed over because the update does not touch it either; reporting it
        // would ask for a run that cannot supply it.
        for (const FieldDef &f : t->fields)
            if (f.name != t->keyField && !it->contains(f.name.toLower()))
                return true;
        // As the update counts an index: by its name, or one on the same columns.
        const QHash<QString, QStringList> have = indexes.value(table);
        for (const auto &ix : serverIndexes(withClientNumber(*t))) {
            QStringList cols;
            for (const QString &col : ix.second)
                cols << col.toLower();
            bool there = have.contains(ix.first.toLower());
            for (auto h = have.cbegin(); !there && h != have.cend(); ++h)
                there = *h == cols;
            if (!there)
                return true;
        }
    }
    return false;
}

// Works through the tables first, then the data that needs them: constraints, fixed entries, child
// ids and statistics codes. A failed step does not end the run, so one pass does as much as the
// server allows. Returns false without a connection or when nfailures was raised. refusedRights
// may be null and is written only at the end of a run.
bool ServerDataBaseUpdate(xodbc &odbc, bool showInfo, QStringList *refusedRights)
{
    OdbcConnection &c = odbc.connection();
    if (!c.isOpen()) {
        MsgErr(QStringLiteral("Keine Verbindung zur Datenquelle"));
        return false;
    }
    registerSystemTables();
    registerClientSchema();
    const SqlDialect d = c.sqlDialect();
    xupdatesql up(c, odbc.lfieldslowercase);
    // The result is not needed: with an empty table list each table simply counts as absent and is
    // created.
    up.beginn(!showInfo);
    // Indexes that hang on a newly added column.
    static const QList<QPair<QString, QString>> indexedWhenAdded = {
        {QStringLiteral("termin"), QStringLiteral("extguid")},
        {QStringLiteral("portal"), QStringLiteral("vgnr")},
        {QStringLiteral("dienstwt"), QStringLiteral("dpnr")},
        {QStringLiteral("rechnblk"), QStringLiteral("mnr")},
        {QStringLiteral("rechnpos"), QStringLiteral("mnr")},
        {QStringLiteral("chlog"), QStringLiteral("ref2key")}};
    // The tables of a module that is off (duty roster, invoices) are neither created
    // nor changed, as in the local update.
    const UpgradeOptions switches = programUpgradeOptions(showInfo);
    for (const QString &name : Catalogue::instance().tableNames()) {
        const TableDef *t = Catalogue::instance().table(name);
        const QString table = serverTableName(t->name);
        if (!isServerSchemaTable(*t) || !upgradeModuleOn(upgradeTableModule(table), switches))
            continue;
        // A new table already has its columns and indexes from serverCreateTableSql, so the steps
        // for existing tables are skipped.
        if (!up.istable(table)) {
            up.addtable(table, serverCreateTableSql(d, *t, odbc.lfieldslowercase));
            continue;
        }
        for (const FieldDef &f : t->fields) {
            if (f.name == t->keyField)
                continue; // the key keeps its server numbering
            // This call also widens a column that exists but is too small. It then returns false,
            // and the steps below, meant for a column that is new, do not run.
            const bool added = up.addcolumn(table, f.name, QString(f.type), f.width, f.decimals);
            if (!added)
                continue;
            if (table == u"belegung" && f.name == u"klassebez") {
                // The class number becomes its text in every client's rows.
                const QString col = up.transformfield(QStringLiteral("klassebez"));
                const QString klasse = up.transformfield(QStringLiteral("klasse"));
                // STR on the MS SQL Server pads on the left, hence LTRIM: class 3 would otherwise
                // become a 3 with blanks before it. Rows with class 0 keep the default of the new
                // column.
                c.exec(QStringLiteral("UPDATE belegung SET ") + col + QStringLiteral(" = ") +
                       (d == SqlDialect::MySql
                            ? QStringLiteral("CAST(") + klasse + QStringLiteral(" AS CHAR)")
                            : QStringLiteral("LTRIM(STR(") + klasse + QStringLiteral("))")) +
                       QStringLiteral(" WHERE ") + klasse + QStringLiteral(" > 0"));
            }
            for (const auto &ix : indexedWhenAdded)
                if (ix.first == table && ix.second == f.name) {
                    const QString col = up.transformfield(f.name);
                    // The index takes the name of its column. addindexes runs after the columns
                    // and recognises it by those columns; if this statement failed, it tries again
                    // under the tag's name, provided the table has such a tag.
                    c.exec(d == SqlDialect::MySql
                               ? QStringLiteral("CREATE INDEX ") + col + QStringLiteral(" ON ") + table +
                                     QStringLiteral(" (") + col + u')'
                               : QStringLiteral("CREATE INDEX [") + col + QStringLiteral("] ON [") + table +
                                     QStringLiteral("] ([") + col + QStringLiteral("])"));
                }
        }
        // A table made before a tag was added gets its index.
        up.addindexes(*t);
    }
    if (d == SqlDialect::MsSql) {
        if (auto *ms = dynamic_cast<xodbcmssql *>(&odbc)) {
            // Each constraint is looked up first, so a database without them gets no failing DROP.
            // The cast finds the MS SQL object that knows these calls; without it the step is left
            // out.
            for (const QString &fk : {QStringLiteral("FK_portalm_kind"), QStringLiteral("FK_portalm_portal")})
                if (ms->isconstraint(fk))
                    ms->dropconstraint(QStringLiteral("portalm"), fk);
        }
    }
    // Comes after the loop so that the fixed entries also reach tables created in this run.
    serverUpdateSD(up);
    // Children imported before the ids were given get the next id of their client.
    if (up.istable(QStringLiteral("kind"))) {
        // A negative result is a failure, 0 means that no child lacked an id, and a positive one
        // is the number of ids given. Text and counters are set by hand below because the count
        // needs its own sentence; the last step raises nchanges for a failure and a success alike.
        const int given = giveMissingKindIds(
            c, up.transformtable(QStringLiteral("kind")), up.transformfield(QStringLiteral("kindnr")),
            up.transformfield(QStringLiteral("kindid")), up.transformfield(QStringLiteral("mnr")));
        if (given < 0) {
            up.cprotokoll += QStringLiteral("Fehler: Die Kind-IDs konnten nicht vergeben werden! ") +
                             c.lastError() + QStringLiteral("\r\n");
            ++up.nfailures;
        } else if (given > 0) {
            up.cprotokoll +=
                QString::number(given) + QStringLiteral(" Kindern wurde eine Kind-ID gegeben.\r\n");
        }
        if (given != 0)
            ++up.nchanges;
    }
    // The statistics office's code lists are read from the server beside it: the codes the
    // program ships and the server lacks are added there, as in the system folder.
    if (up.istable(QStringLiteral("statkiju")) && !addShippedStatCodes(c, up)) {
        up.cprotokoll +=
            QStringLiteral("Fehler: Die Schlüssel der Statistik konnten nicht ergänzt werden! ") +
            c.lastError() + QStringLiteral("\r\n");
        // Both counters are raised, as protocol would do, so that the failure is shown by end and
        // turns the result to false.
        ++up.nchanges;
        ++up.nfailures;
    }
    const bool failed = up.nfailures > 0;
    if (refusedRights)
        *refusedRights = up.refusedRights();
    // Without showInfo only the status window is closed. The caller learns the outcome from the
    // return value and refusedRights, from which layoutFailureText can make the message.
    if (showInfo)
        up.end();
    else
        prompter().statusClose();
    return !failed;
}

} // namespace kita
