/*
 * Copies tables of a local SQLite file to a MySQL server or writes them as INSERT lines to a dump,
 * and separately corrects dates outside 1900 to 2099 on a server. For a server copy each table is
 * dropped, created anew from its local structure and filled row by row; the create statements also
 * go to a log. Both kinds of copy share one row loop, which binds the values for a server and
 * spells them as literals for a file. A refused table or row is recorded in the result and the run
 * goes on. The date test takes its tables and fields from the catalogue rows and protocols what it
 * finds.
 */
#include "data/tablecopy.h"

#include "app/settings.h"
#include "app/xprofile.h"
#include "data/catalogue.h"
#include "data/odbc.h"
#include "data/odbcconnection.h"
#include "data/odbcdialect.h"
#include "data/serverupdate.h"
#include "data/sqliteconnection.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/prompter.h"
#include "util/scramble.h"
#include "util/strings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QStringEncoder>
#include <algorithm>
#include <cmath>

namespace kita {

namespace {

// A connection-string value that cannot add items of its own: braced (with "}"
// doubled) when it holds a separator, a brace or surrounding blanks.
QString odbcValue(const QString &v)
{
    // The text a;b} becomes {a;b}}}: its own brace is doubled, and the last one closes the value.
    if (v.contains(u';') || v.contains(u'{') || v.contains(u'}') || v.contains(u'=') || v.trimmed() != v)
        return u'{' + QString(v).replace(QStringLiteral("}"), QStringLiteral("}}")) + u'}';
    return v;
}

QString escapedText(QString s)
{
    // Backslashes go first. In the other order the one added before a quote would be doubled as
    // well, it's would turn into it\\'s, and the quote would end the literal early.
    s.replace(u'\\', QStringLiteral("\\\\"));
    s.replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + s + u'\'';
}

// The value to bind for a column of the local table: texts trimmed, as the
// literal of the dump would hold them.
Value boundValue(const Value &v, QChar type)
{
    switch (type.toUpper().unicode()) {
    case 'C':
    case 'M':
        return Value(v.toString().trimmed());
    default:
        return v;
    }
}

bool writeLine(QIODevice *file, const QString &line)
{
    // The length is compared in UTF-8 bytes, since an umlaut takes two of them. A file may still
    // buffer what it accepted, so a full disk can show only at the flush.
    const QByteArray bytes = (line + QStringLiteral("\r\n")).toUtf8();
    return file->write(bytes) == bytes.size();
}

// The local table's own structure, for the server's create statements: the first
// column is the key (numbered by the server when it is an integer).
TableDef structureOf(Connection &c, const QString &table, const QString &schema)
{
    TableDef def;
    def.name = table.toLower();
    def.scope = TableScope::System; // as stored: no client column added
    for (const ColumnInfo &ci : c.tableColumns(table, schema)) {
        // A column without a known type counts as text; if it has no width either, it ends up as C
        // with 254 characters.
        FieldDef f{ci.name.toLower(), ci.type.isNull() ? QChar(u'C') : ci.type.toUpper(), ci.width,
                   ci.decimals};
        if (f.type == u'X')
            f.type = u'M';
        if (f.type == u'C' && f.width <= 0)
            f.width = 254;
        def.fields << f;
    }
    if (!def.fields.isEmpty())
        def.keyField = def.fields.first().name;
    return def;
}

QStringList localTables(Connection &c)
{
    // Only real tables are listed, no views, and SQLite's own sqlite_ tables are left out. A
    // failed query gives an empty list, the same as a database without tables.
    QueryResult r;
    QStringList out;
    if (!c.query(
            QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
                           "ORDER BY name"),
            {}, r))
        return out;
    for (const auto &row : r.rows)
        out << row.value(0).toString();
    return out;
}

} // namespace

// ------------------------------------------------------------------ settings

DevSqlConnection DevSqlConnection::fromProfile(const xprofile &ini)
{
    const DataSettingDefs &rows = dataSettingDefs();
    // A missing entry falls back to the default of its setting definition.
    auto text = [&ini](const SettingDef &r) { return IniRows(ini).text(r, r.def.toString()).trimmed(); };
    DevSqlConnection d;
    d.driver = text(rows.devdriver);
    d.server = text(rows.devserver);
    d.socket = text(rows.devsocket);
    d.uid = text(rows.devuid);
    // The password is not trimmed, because blanks at its ends may belong to it, and it has no
    // default but the empty text.
    d.pwd = decryptord(IniRows(ini).text(rows.devpwd, QString()));
    d.database = text(rows.devdatabase);
    d.option = text(rows.devoption);
    return d;
}

bool DevSqlConnection::saveToProfile(const xprofile &ini) const
{
    const DataSettingDefs &rows = dataSettingDefs();
    // In the lines below put stands before && ok, so every row is still written after one has
    // failed; ok only remembers the failure.
    auto put = [&ini](const SettingDef &r, const QString &v) { return IniRows(ini).write(r, Value(v)); };
    bool ok = put(rows.devdriver, driver);
    ok = put(rows.devserver, server) && ok;
    ok = put(rows.devsocket, socket) && ok;
    ok = put(rows.devuid, uid) && ok;
    // A password this workstation cannot read stays as stored unless a new one was
    // entered; without a key nothing is stored in place of it.
    const QString storedPwd = cryptord(pwd, 24);
    // When a password was entered but cryptord gives nothing back, the && skips put: the stored
    // one stays and the save returns false. An empty pwd over a readable stored password is
    // written.
    if (!(pwd.isEmpty() && isUndecryptable(IniRows(ini).text(rows.devpwd, QString()))))
        ok = (pwd.isEmpty() || !storedPwd.isEmpty()) && put(rows.devpwd, storedPwd) && ok;
    ok = put(rows.devdatabase, database) && ok;
    return put(rows.devoption, option) && ok;
}

QString DevSqlConnection::connectionString(bool withPassword) const
{
    // A driver name that already starts with a brace is taken as it is, since odbcValue would
    // double its closing brace and wrap it again.
    QString drv = driver.trimmed();
    if (!drv.startsWith(u'{'))
        drv = odbcValue(drv);
    QString s = QStringLiteral("DRIVER=") + drv;
    // A socket takes the place of the server name; the two are never sent together.
    s += socket.isEmpty() ? QStringLiteral(";Server=") + odbcValue(server)
                          : QStringLiteral(";SOCKET=") + odbcValue(socket);
    s += QStringLiteral(";UID=") + odbcValue(uid);
    // Without the password the string can be shown in a message, as qortomySQL does when the
    // connection fails.
    if (withPassword)
        s += QStringLiteral(";PWD=") + odbcValue(pwd);
    s += QStringLiteral(";database=") + odbcValue(database) + QStringLiteral(";option=") + odbcValue(option);
    return s;
}

// ------------------------------------------------------------------ copy

QString copyLiteral(const Value &value, QChar typeIn, int decimals)
{
    // Gives the value as MySQL source text. The column type decides the form, not the type the
    // value happens to have, and each branch returns some literal so that the VALUES list keeps
    // one entry per column.
    const QChar type = typeIn.toUpper();
    switch (type.unicode()) {
    case 'D': {
        // Either kind of value is accepted for a date column; the time part is dropped. An empty
        // date becomes the empty text.
        const QDate d = value.isDateTime() ? value.toDateTime().date() : value.toDate();
        return d.isValid() ? u'\'' + d.toString(QStringLiteral("yyyy-MM-dd")) + u'\'' : QStringLiteral("''");
    }
    case 'T': {
        const QDateTime t = value.toDateTime();
        return t.isValid() && t.date().isValid()
                   ? u'\'' + t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u'\''
                   : QStringLiteral("''");
    }
    case 'N':
    case 'I':
        // A stored integer is printed directly, as a double would lose digits of keys above 2^53.
        // Other values are rounded half away from zero: 2.5 gives 3 and -2.5 gives -3.
        if (type == u'I' || decimals <= 0)
            return QString::number(value.isInt() ? value.toInt() : qint64(std::llround(value.toDouble())));
        // The fixed format avoids exponents: 3.5 with two decimals gives 3.50.
        return QString::number(value.toDouble(), 'f', decimals);
    case 'L':
        return istrue(value) ? QStringLiteral("1") : QStringLiteral("0");
    case 'Y':
        return numberLiteral(value, u'Y');
    case 'C':
    case 'M':
    case 'X':
        return escapedText(value.toString().trimmed());
    default:
        return QStringLiteral("''");
    }
}

TableCopyResult copyTableToSQL(Connection &source, const QString &table, OdbcConnection *target,
                               QIODevice *file, const QString &schema)
{
    // Exactly one goal is served per call: with a file the rows go there, even if a target is
    // given too. records counts the rows tried and written those that arrived, so their difference
    // is the number of refused rows.
    TableCopyResult res;
    // Table and schema are put into the statements unquoted, so anything but a plain identifier is
    // turned away here.
    if (!Catalogue::isIdentifier(table) || !Catalogue::isIdentifier(schema) || (!target && !file))
        return res;
    const QList<ColumnInfo> cols = source.tableColumns(table, schema);
    if (cols.isEmpty())
        return res;
    // The statements name the columns quoted: some are reserved words (group,
    // else) of SQLite and of the server. The server connection turns "name" into
    // its own quoting.
    QStringList names, quotedNames, places;
    for (const ColumnInfo &c : cols) {
        names << c.name;
        quotedNames << u'"' + QString(c.name).replace(u'"', QStringLiteral("\"\"")) + u'"';
        places << QStringLiteral("?");
    }
    // The columns are selected in the order of cols, so value i of a row belongs to cols[i] in all
    // that follows. Sorting by rowid makes repeated copies deliver the rows in the same order.
    QueryResult rows;
    if (!source.query(QStringLiteral("SELECT ") + quotedNames.join(QStringLiteral(", ")) +
                          QStringLiteral(" FROM ") + schema + u'.' + table +
                          QStringLiteral(" ORDER BY rowid"),
                      {}, rows))
        return res;
    const QString head = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") +
                         names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (");
    const QString bound = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") +
                          quotedNames.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                          places.join(QStringLiteral(", ")) + u')';
    const int total = rows.size();
    for (int r = 0; r < total; ++r) {
        ++res.records;
        prompter().statusText(QStringLiteral("Loading record %1/%2").arg(r + 1).arg(total));
        const QList<Value> &row = rows.rows[r];
        // The statement with literals: the line of the dump, or what the developer
        // reads when the server refuses the row.
        const auto statement = [&] {
            // Built on demand: for a server copy the literals are only put together when a row was
            // refused.
            QStringList literals;
            for (int i = 0; i < cols.size(); ++i)
                literals << copyLiteral(row.value(i), cols[i].type, cols[i].decimals);
            return head + literals.join(QStringLiteral(", ")) + u')';
        };
        if (file) {
            const QString line = statement();
            // The semicolon belongs to the dump alone; the error list holds the statement without
            // it.
            if (writeLine(file, line + u';'))
                ++res.written;
            else
                res.errors << QStringLiteral("Error: ") + line;
            continue;
        }
        // The server gets the values bound.
        Params params;
        // The parameters must follow the order of the question marks, which is that of cols.
        for (int i = 0; i < cols.size(); ++i)
            params << boundValue(row.value(i), cols[i].type);
        // A refused row does not end the copy; the next one is tried.
        if (target->exec(bound, params))
            ++res.written;
        else
            res.errors << QStringLiteral("Error: ") + statement();
    }
    return res;
}

ServerCopyResult qortomySQL(const QString &databaseFile, const DevSqlConnection &dev,
                            const QString &logFolder, const QStringList &onlyTables)
{
    ServerCopyResult res;
    OdbcConnection server(SqlDialect::MySql);
    // The server comes first, so that connected tells the caller whether a failure lay there or
    // with the local file or the log, which are checked afterwards.
    if (!server.open(dev.connectionString())) {
        MsgErr(QStringLiteral("Verbindung zu Server kann nicht aufgebaut werden!\r") +
               dev.connectionString(false));
        return res;
    }
    res.connected = true;
    if (!QFileInfo(databaseFile).isFile())
        return res;
    SqliteConnection local;
    if (!local.open(databaseFile)) {
        MsgErr(QStringLiteral("Datei ") + databaseFile + QStringLiteral("\rkonnte nicht geöffnet werden!"));
        return res;
    }
    res.logFile = QDir(logFolder).filePath(QStringLiteral("sqlcreate.log"));
    QFile log(res.logFile);
    // The log is emptied at each run and so holds the create statements of the latest one only.
    if (!log.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        MsgErr(QStringLiteral("Datei ") + res.logFile + QStringLiteral("\rkonnte nicht erzeugt werden!"));
        return res;
    }
    QStringList tables = localTables(local);
    // An empty onlyTables means all tables. Otherwise names are matched without regard to case and
    // outer blanks and taken in the database's own spelling; a name that matches nothing is passed
    // over.
    if (!onlyTables.isEmpty()) {
        QStringList wanted;
        for (const QString &t : onlyTables)
            for (const QString &have : tables)
                if (have.compare(t.trimmed(), Qt::CaseInsensitive) == 0)
                    wanted << have;
        tables = wanted;
    }
    std::sort(tables.begin(), tables.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    prompter().statusOpen(QString(), QString());
    for (const QString &alias : tables) {
        if (!Catalogue::isIdentifier(alias))
            continue;
        prompter().statusText(QStringLiteral("Loading ") + alias);
        // The result is ignored on purpose: on a first copy there is no table to drop. If an
        // existing one could not be dropped, the create statement below fails and reports it.
        server.exec(QStringLiteral("DROP TABLE ") + server.quoteName(serverTableName(alias)));
        const QStringList create =
            serverCreateTableSql(SqlDialect::MySql, structureOf(local, alias, QStringLiteral("main")));
        // An empty list of statements counts as a refusal too, so no rows are sent to a table that
        // was not made.
        bool created = !create.isEmpty();
        // After a refusal the remaining statements of the table are still logged but no longer
        // executed. refusedStatement keeps the last refusal of the whole run, refused the names of
        // all tables concerned.
        for (const QString &sql : create) {
            log.write((sql + QStringLiteral("\r\n")).toUtf8());
            if (created && !server.exec(sql)) {
                created = false;
                res.refusedStatement = sql;
                MsgErr(QStringLiteral("Tabelle ") + alias +
                       QStringLiteral(" konnte nicht angelegt werden\r") + sql);
            }
        }
        if (!created) {
            res.refused << alias;
            continue;
        }
        const TableCopyResult copy = copyTableToSQL(local, alias, &server);
        res.errors << copy.errors;
        // A table with refused rows is not reported as made: it says how many came.
        if (copy.written == copy.records)
            res.created << alias;
        else
            res.incomplete
                << QStringLiteral("%1: %2 von %3 Datensätzen").arg(alias).arg(copy.written).arg(copy.records);
    }
    prompter().statusClose();
    log.close();
    server.close();
    return res;
}

ServerCopyResult oneqortomySQL(const QString &databaseFile, const QString &table, const DevSqlConnection &dev,
                               const QString &logFolder)
{
    // A blank name would match no table, yet the run would still connect and empty the log.
    if (table.trimmed().isEmpty())
        return ServerCopyResult{};
    return qortomySQL(databaseFile, dev, logFolder, {table});
}

bool dumpqortomySQL(const QString &databaseFile, const QString &table, const QString &tempFolder,
                    QString *path)
{
    // The lower-case name is used for the lookup, the statements and the file name, so KIND is
    // dumped to sqldump-kind.sql.
    const QString alias = table.trimmed().toLower();
    if (!QFileInfo(databaseFile).isFile() || !Catalogue::isIdentifier(alias))
        return false;
    SqliteConnection local;
    if (!local.open(databaseFile) || !local.tableExists(alias, QStringLiteral("main")))
        return false;
    const QString file =
        QDir(tempFolder).filePath(QStringLiteral("sqldump-") + alias + QStringLiteral(".sql"));
    // Set before the file is opened, so the caller knows the name even when creating it fails.
    if (path)
        *path = file;
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        MsgErr(QStringLiteral("Datei ") + file + QStringLiteral("\rkonnte nicht erzeugt werden!"));
        return false;
    }
    const TableCopyResult res = copyTableToSQL(local, alias, nullptr, &f);
    // Lines that were only buffered are written out by flush, so its result must count along with
    // the errors of the loop.
    return res.errors.isEmpty() && f.flush();
}

// ------------------------------------------------------------------ date test

QDate correctedDate(const QDate &stored)
{
    // Meant for dates outside 1900 to 2099 only, which is what the query of the date test selects;
    // a good year such as 2024 would come back as 1924.
    if (!stored.isValid())
        return stored;
    // A year of 200 to 298 has lost a digit: 203 becomes 2003. Years past 2099 become 2099, those
    // below 20 move to 2000 onwards (5 gives 2005), and the rest keep their last two digits in the
    // 1900s: 85 gives 1985 and 1850 gives 1950.
    const int y = stored.year();
    int year;
    if (y >= 200 && y <= 298)
        year = y + 1800;
    else if (y > 2099)
        year = 2099;
    else if (y < 20)
        year = 2000 + y;
    else
        year = 1900 + y % 100;
    // The month stays, so the day can only be too large in February: 29.02.2104 gets the year 2099
    // and becomes 28.02.2099.
    int day = stored.day();
    // A 29 February moved into a common year becomes the 28th.
    if (!QDate::isValid(year, stored.month(), day))
        day = QDate(year, stored.month(), 1).daysInMonth();
    return QDate(year, stored.month(), day);
}

DateTestResult pdcTestDateFields(xodbc &odbc, const QList<PdcRow> &catalogue, const QString &protocolFolder,
                                 const std::function<void(const QString &)> &openProtocol)
{
    DateTestResult res;
    const QString folder = protocolFolder.isEmpty() ? appContext().folder(u't') : protocolFolder;
    res.protocol = QDir(folder).filePath(QStringLiteral("invalid-date-fields.txt"));
    QFile protocol(res.protocol);
    const bool open = protocol.open(QIODevice::WriteOnly | QIODevice::Truncate);
    if (!open)
        MsgErr(QStringLiteral("Datei ") + res.protocol + QStringLiteral("\rkonnte nicht erzeugt werden!"));
    OdbcConnection &c = odbc.connection();
    const bool mysql = c.sqlDialect() == SqlDialect::MySql;
    const QDate lower(1900, 1, 1), upper(2099, 12, 31);
    const auto line = [&protocol](const QString &text) {
        protocol.write(QStringEncoder("windows-1252").encode(text + QStringLiteral("\r\n")));
    };
    // Without a protocol file the loop runs over an empty list, so no date is changed unrecorded.
    // Rows of type T are tables; their fields are the F rows with the same did.
    for (const PdcRow &table : open ? catalogue : QList<PdcRow>()) {
        if (table.type.trimmed() != u"T")
            continue;
        line(QString(78, u'*'));
        line(QStringLiteral("Tabelle: ") + table.iname.trimmed());
        // Field number 1 is collected whatever its type, because it may have to serve as the key;
        // the update loop skips it again unless it is a date.
        QList<PdcRow> fields;
        for (const PdcRow &f : catalogue)
            if (f.did == table.did && f.type.trimmed() == u"F" && (f.fnr == 1 || f.ftype.trimmed() == u"D"))
                fields << f;
        std::stable_sort(fields.begin(), fields.end(),
                         [](const PdcRow &a, const PdcRow &b) { return a.fnr < b.fnr; });
        // The table's key column; the first field when the catalogue names none.
        QString key = table.fields.trimmed();
        for (const PdcRow &f : fields)
            if (key.isEmpty() && f.fnr == 1)
                key = f.iname.trimmed();
        const QString tname = serverTableName(table.iname);
        // The names become part of the statements, so a table without a usable key or name is left
        // out; its heading is already in the protocol by then.
        if (key.isEmpty() || !Catalogue::isIdentifier(tname) || !Catalogue::isIdentifier(key))
            continue;
        const QString keyCol = c.quoteName(serverColumnName(key));
        for (const PdcRow &f : fields) {
            if (f.ftype.trimmed() != u"D" || !Catalogue::isIdentifier(f.iname.trimmed()))
                continue;
            const QString col = c.quoteName(serverColumnName(f.iname.trimmed()));
            // The empty date is NULL on MS SQL Server and the zero date on MySQL.
            QString sql = QStringLiteral("SELECT ") + keyCol + QStringLiteral(", ") + col +
                          QStringLiteral(" FROM ") + c.quoteName(tname) + QStringLiteral(" WHERE ") + col +
                          QStringLiteral(" IS NOT NULL");
            // The zero date lies below the lower bound, so without this condition each empty date
            // on MySQL would be found as wrong.
            if (mysql)
                sql += QStringLiteral(" AND ") + col + QStringLiteral(" <> ") +
                       odbc.kvqtosql(Value(QDate()), u'D');
            // Both limits are themselves allowed: 01.01.1900 and 31.12.2099 are not selected.
            sql += QStringLiteral(" AND (") + col + QStringLiteral(" < ? OR ") + col +
                   QStringLiteral(" > ?) ORDER BY ") + keyCol;
            QueryResult found;
            // A failed query is reported and costs only this field. On success all rows are in
            // found before the first update changes the column being searched.
            if (!c.query(sql, {Value(lower), Value(upper)}, found)) {
                odbc.sqlerror(sql);
                continue;
            }
            const QString update = QStringLiteral("UPDATE ") + c.quoteName(tname) + QStringLiteral(" SET ") +
                                   col + QStringLiteral(" = ? WHERE ") + keyCol + QStringLiteral(" = ?");
            for (const QList<Value> &row : found.rows) {
                // A date column may arrive as date and time; only its date is tested and
                // corrected.
                const QDate old =
                    row.value(1).isDateTime() ? row.value(1).toDateTime().date() : row.value(1).toDate();
                // A value that cannot be read as a date offers no year to correct, so the row
                // stays as it is.
                if (!old.isValid())
                    continue;
                const QDate fixed = correctedDate(old);
                // The key travels bound in its own type, a text key included.
                if (c.exec(update, {Value(fixed), row.value(0)}) && c.changes() > 0)
                    ++res.corrections;
                line(QString::number(res.corrections) + QStringLiteral(" - Index: ") +
                     row.value(0).toString().trimmed() + QStringLiteral("; Feld: ") + f.iname.trimmed() +
                     QStringLiteral(" Wert: ") + old.toString(QStringLiteral("dd.MM.yyyy")) +
                     QStringLiteral(" korrigiert zu: ") + fixed.toString(QStringLiteral("dd.MM.yyyy")));
            }
        }
    }
    if (open)
        protocol.close();
    if (res.corrections > 0) {
        MsgInfo(QString::number(res.corrections) + QStringLiteral(" ungültige Datumswerte gefunden"));
        // The opener is optional and is not called in silent mode, where no one is there to read
        // the protocol.
        if (openProtocol && !appContext().silent())
            openProtocol(res.protocol);
    } else {
        MsgInfo(QStringLiteral("Alle Datumswerte sind im zulässigen Bereich!"));
    }
    return res;
}

// Runs the test over the freshly generated catalogue rows, with the default folder and opener.
DateTestResult pdcTestDateFields(xodbc &odbc)
{
    return pdcTestDateFields(odbc, generatePdcRows());
}

} // namespace kita
