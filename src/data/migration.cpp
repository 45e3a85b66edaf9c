/*
 * Builds an SQL script that sets up a new server database and fills it with the rows of the
 * exported tables, and loads and stores the encrypted connection settings. Both public script
 * functions end in writeMigration, which checks the names, joins a base and a table template,
 * appends one block per data id and writes the file in the target server's encoding. The blocks
 * read through the current session, so without an open one the script holds the templates alone.
 * Each value passes through scriptLiteral last, because the MS SQL file cannot hold every
 * character.
 */
#include "data/migration.h"

#include "app/settings.h"
#include "app/xprofile.h"
#include "data/bofactory.h"
#include "data/catalogue.h"
#include "data/clientschema.h"
#include "data/cursors.h"
#include "data/datareader.h"
#include "data/datasettings.h"
#include "data/odbcdialect.h"
#include "data/registry.h"
#include "data/serverupdate.h"
#include "data/session.h"
#include "data/sysbo.h"
#include "data/systables.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/prompter.h"
#include "util/scramble.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringEncoder>
#include <memory>

namespace kita {

namespace {

// Values are padded before encryption so that the stored length does not tell
// short values (a short password) apart.
constexpr int kPadTo = 24;

// Every entry gets its CR LF, the last included, so a closing empty entry becomes a blank line
// that separates the next part of the script.
QString crlf(const QStringList &lines)
{
    QString out;
    for (const QString &l : lines)
        out += l + QStringLiteral("\r\n");
    return out;
}

} // namespace

// ------------------------------------------------------------------ xsqlparams

xsqlparams::xsqlparams(const QString &iniSection, bool mssql) : lmssql(mssql)
{
    // A section name of blanks counts as none. The values stay empty until initoptionen is called.
    cinisect = iniSection.trimmed();
    if (cinisect.isEmpty())
        cinisect = mssql ? QStringLiteral("MSSQL-ODBC-Connection") : QStringLiteral("ODBC-Connection");
}

void xsqlparams::initoptionen(const IniProfile &sysini)
{
    // The position decides the row: index i belongs to PAR i+1, so cpassword at index 3 is read
    // from PAR4. saveoptionen lists the same members in the same order; changing one list alone
    // would put values into the wrong fields.
    QString *targets[] = {&cserver, &cdriver, &cuser, &cpassword, &cdatabase, &coptions};
    for (int i = 0; i < 6; ++i)
        *targets[i] = decryptord(IniRows(sysini).text(
            dataSettingDefs().migrationpar.in(cinisect).keyed(QString::number(i + 1)), QString()));
    if (lmssql && coptions.isEmpty())
        coptions = QStringLiteral("16387");
}

bool xsqlparams::saveoptionen(const IniProfile &sysini) const
{
    // A failed row turns ok false, yet the remaining rows are still tried, so part of the values
    // may be stored when false comes back.
    bool ok = true;
    if (lmssql)
        ok = IniRows(sysini).write(dataSettingDefs().sqldbms.in(cinisect), Value(QStringLiteral("MSSQL")));
    const QString *values[] = {&cserver, &cdriver, &cuser, &cpassword, &cdatabase, &coptions};
    for (int i = 0; i < 6; ++i) {
        const SettingDef row = dataSettingDefs().migrationpar.in(cinisect).keyed(QString::number(i + 1));
        const QString plain = values[i]->trimmed();
        // A value this workstation cannot read was shown empty: it stays as stored unless
        // a new one was entered; without a key nothing is stored in place of one.
        if (plain.isEmpty() && isUndecryptable(IniRows(sysini).text(row, QString())))
            continue;
        const QString stored = cryptord(plain, kPadTo);
        // Only a non-empty text that comes back empty counts as a failed encryption; the row is
        // skipped so that its stored value survives.
        if (!plain.isEmpty() && stored.isEmpty()) {
            ok = false;
            continue;
        }
        ok = IniRows(sysini).write(row, Value(stored)) && ok;
    }
    return ok;
}

// ------------------------------------------------------------------ templates

QString defaultMigrationTemplate(const QString &name)
{
    // The MySQL script is UTF-8, the character set of the database it creates, and says
    // so: the server's client then reads every name as written, whatever the terminal's
    // own character set. Its session accepts the empty dates the blocks write.
    if (name == u"MYSQL-BASE.sql")
        return crlf(
            {QStringLiteral("-- Datenbank und Anmeldung für Velnar-DIDI"),
             QStringLiteral("-- Vor dem Ausführen [dbpassword] durch das Passwort der Anmeldung ersetzen."),
             QStringLiteral("SET NAMES utf8mb4;"),
             QStringLiteral("SET SESSION sql_mode = 'NO_ENGINE_SUBSTITUTION';"),
             QStringLiteral("CREATE DATABASE IF NOT EXISTS `[dbname]` CHARACTER SET utf8mb4 COLLATE "
                            "utf8mb4_unicode_ci;"),
             QStringLiteral("CREATE USER IF NOT EXISTS '[dbuser]'@'%' IDENTIFIED BY '[dbpassword]';"),
             QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE, CREATE, ALTER, INDEX, DROP, LOCK TABLES "
                            "ON `[dbname]`.* TO '[dbuser]'@'%';"),
             QStringLiteral("USE `[dbname]`;"), QString()});
    // The inner brackets belong to the placeholder, the outer ones to the SQL: [[dbname]] becomes
    // [velnarkita] once [dbname] is replaced. GO ends a batch for the server's tools, so the
    // database exists before USE switches to it and the user is created there.
    if (name == u"MSSQL-BASE.sql")
        return crlf(
            {QStringLiteral("-- Datenbank und Anmeldung für Velnar-DIDI"),
             QStringLiteral("-- Vor dem Ausführen [dbpassword] durch das Passwort der Anmeldung ersetzen."),
             QStringLiteral("USE master;"), QStringLiteral("GO"),
             QStringLiteral("CREATE DATABASE [[dbname]] ON PRIMARY (NAME = N'[dbname]', FILENAME = "
                            "N'[dbpath][dbname].mdf') LOG ON (NAME = N'[dbname]_log', FILENAME = "
                            "N'[dbpath][dbname]_log.ldf');"),
             QStringLiteral("GO"),
             QStringLiteral("CREATE LOGIN [[dbuser]] WITH PASSWORD = N'[dbpassword]', DEFAULT_DATABASE = "
                            "[[dbname]], CHECK_POLICY = ON;"),
             QStringLiteral("GO"), QStringLiteral("USE [[dbname]];"), QStringLiteral("GO"),
             QStringLiteral("CREATE USER [[dbuser]] FOR LOGIN [[dbuser]];"),
             QStringLiteral("ALTER ROLE db_owner ADD MEMBER [[dbuser]];"), QStringLiteral("GO"), QString()});
    // Database, login and user share the name kta_XXX_p001, so one replacement in writeMigration
    // names all three.
    if (name == u"MSSQL-BASE-OS.sql")
        return crlf(
            {QStringLiteral("-- Datenbank und Anmeldung der Outsourcing-Installation"),
             QStringLiteral("-- Vor dem Ausführen XXX_PASSWORT_XXX durch das Passwort der Anmeldung "
                            "ersetzen."),
             QStringLiteral("USE master;"), QStringLiteral("GO"),
             QStringLiteral(
                 "CREATE DATABASE [kta_XXX_p001] ON PRIMARY (NAME = N'kta_XXX_p001', FILENAME = "
                 "N'L:\\LUN-XXX_LUNNUMMER_XXX\\kta_XXX_p001.mdf') LOG ON (NAME = "
                 "N'kta_XXX_p001_log', FILENAME = N'L:\\LUN-XXX_LUNNUMMER_XXX\\kta_XXX_p001_log.ldf');"),
             QStringLiteral("GO"),
             QStringLiteral("CREATE LOGIN [kta_XXX_p001] WITH PASSWORD = N'XXX_PASSWORT_XXX', "
                            "DEFAULT_DATABASE = [kta_XXX_p001], CHECK_POLICY = ON;"),
             QStringLiteral("GO"), QStringLiteral("USE [kta_XXX_p001];"), QStringLiteral("GO"),
             QStringLiteral("CREATE USER [kta_XXX_p001] FOR LOGIN [kta_XXX_p001];"),
             QStringLiteral("ALTER ROLE db_owner ADD MEMBER [kta_XXX_p001];"), QStringLiteral("GO"),
             QString()});
    if (name == u"MYSQL-CT.sql" || name == u"MSSQL-CT.sql")
        return catalogueTableScript(name.startsWith(u"MYSQL") ? SqlDialect::MySql : SqlDialect::MsSql);
    return QString();
}

namespace {

// A shipped template of the system folder, else the program's own.
QString templateText(const QString &systemFolder, const QString &sub, const QString &name)
{
    // A file that exists but cannot be opened counts as missing too. Template files are read as
    // Windows-1252 for both servers; writeMigration later encodes the joined text for the target.
    QFile f(QDir(systemFolder).filePath(QStringLiteral("base/") + sub + u'/' + name));
    if (f.open(QIODevice::ReadOnly))
        return QStringDecoder("windows-1252").decode(f.readAll());
    return defaultMigrationTemplate(name);
}

// Names that go into the script's statements: only characters that cannot end a
// quoted name or text of either server.
bool plainName(const QString &text, bool allowBackslash)
{
    // An empty text matches, which the optional outsourcing fields need. With allowBackslash a
    // login such as DOMAIN\name passes for MS SQL; for MySQL it is refused, since a backslash is
    // an escape character in its quoted texts.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_.\\-]*$"));
    QString t = text;
    if (allowBackslash)
        t.remove(u'\\');
    return re.match(t).hasMatch();
}

std::unique_ptr<xbo> migrationBo(const QString &dataId)
{
    // These three ids have business objects of their own, the others get theirs from the
    // catalogue. The caller tests the result for null.
    if (dataId == u"xr")
        return std::make_unique<bosysmgm>();
    if (dataId == u"xu")
        return std::make_unique<bouser>();
    if (dataId == u"xy")
        return std::make_unique<xregistry>();
    return BoFactory::catalogueBo(dataId);
}

const char *const kSystemIds[] = {"xg", "xm", "xr", "xu", "xy"};
const char *const kBaseDataIds[] = {"ba", "bb", "bs", "bv", "ge", "ja", "su"};

} // namespace

QStringList migrationDataIds(bool singleBaseData)
{
    QStringList ids;
    for (const char *id : kSystemIds)
        ids << QString::fromLatin1(id);
    if (singleBaseData)
        for (const char *id : kBaseDataIds)
            ids << QString::fromLatin1(id);
    return ids;
}

// Literals without quotes, such as numbers, pass unchanged, and so do texts the code page can
// hold: 'Müller' stays, while 'Ayşe' becomes CONVERT(NVARCHAR(MAX), 0x410079005F016500). The size
// test keeps a lone quote from counting as both the opening and the closing one.
QString scriptLiteral(SqlDialect dialect, const QString &literal)
{
    // A MySQL script is UTF-8: every text goes as it is.
    if (dialect != SqlDialect::MsSql || literal.size() < 2 || !literal.startsWith(u'\'') ||
        !literal.endsWith(u'\''))
        return literal;
    // The encoder leaves out what the code page lacks: what comes back differs.
    QStringEncoder enc("windows-1252");
    QStringDecoder dec("windows-1252");
    if (dec.decode(enc.encode(literal)) == literal)
        return literal;
    const bool ms = dialect == SqlDialect::MsSql;
    // Back to the text: the quotes were doubled last, MySQL's backslashes doubled first.
    QString text = literal.mid(1, literal.size() - 2);
    // In the hex form a quote needs no doubling; left doubled, it would arrive in the table as
    // two.
    text.replace(QStringLiteral("''"), QStringLiteral("'"));
    if (!ms)
        text.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    if (ms) {
        QByteArray utf16;
        // NVARCHAR holds UTF-16 with the low byte first: ş is U+015F and goes out as 5F 01. A
        // character beyond U+FFFF is two QChars, written one after the other as its surrogate
        // pair.
        for (const QChar ch : std::as_const(text)) {
            utf16 += char(ch.unicode() & 0xFF);
            utf16 += char(ch.unicode() >> 8);
        }
        return QStringLiteral("CONVERT(NVARCHAR(MAX), 0x") + QString::fromLatin1(utf16.toHex().toUpper()) +
               u')';
    }
    return QStringLiteral("CONVERT(X'") + QString::fromLatin1(text.toUtf8().toHex().toUpper()) +
           QStringLiteral("' USING utf8mb4)");
}

// Every early return gives an empty text, so a table that is unknown, absent or without rows adds
// nothing to the script and does not stop the export of the others.
QString migrationTableBlock(SqlDialect dialect, const QString &dataIdIn)
{
    registerSystemTables();
    registerClientSchema();
    const QString dataId = dataIdIn.trimmed().toLower();
    const DataIdDef *d = Catalogue::instance().dataId(dataId);
    Session *s = currentSession();
    if (!d || !s || !s->isOpen())
        return QString();
    // In server mode a table marked as a server table is read without asking whether it exists; in
    // every other case the connection is asked first.
    const QString table = d->table.toLower();
    // A table the installation does not have yet has no rows to carry over.
    if (!(appContext().serverMode() && d->server) && !s->connection().tableExists(table, s->schemaOf(table)))
        return QString();
    std::unique_ptr<xbo> bo = migrationBo(dataId);
    if (!bo || !bo->init())
        return QString();
    // This field list fixes the columns: SELECT, INSERT head and literals all follow its order.
    const BoTableDef &fields = bo->afields();
    QStringList names;
    for (const BoField &f : fields.fields())
        names << f.name;

    xdatareader dr;
    dr.setfromfields(dataId, d->pathMacro + table, names.join(QStringLiteral(", ")));
    dr.lmanfilter = false; // the shared tables: every row
    if (!bo->ckeyfield.isEmpty())
        dr.setorder(bo->ckeyfield);
    const QString cursorName = QStringLiteral("curmigration");
    if (!dr.read(cursorName))
        return QString();
    QueryResult rows;
    // The rows are in memory after this call, so the cursor is dropped before the result is
    // judged. A failed read then leaves no curmigration behind for the next table, which uses the
    // same name.
    const bool read = cursor::read(s->connection(), cursorName, rows);
    cursor::drop(s->connection(), cursorName);
    if (!read || rows.isEmpty())
        return QString();

    prompter().statusText(QStringLiteral("Datei: ") + table);
    const bool ms = dialect == SqlDialect::MsSql;
    QStringList upper;
    QList<int> columns;
    for (const BoField &f : fields.fields()) {
        upper << f.name.toUpper();
        // Columns are looked up by name, so the result need not keep the field order. For a column
        // that is not found the row loop uses an empty Value, and the INSERT keeps its number of
        // values.
        columns << rows.columnIndex(f.name);
    }
    const QString head = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") +
                         upper.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (");
    QStringList lines{
        QStringLiteral("-- DATA: ") + table,
        QStringLiteral("-- DATE: ") + appContext().today().toString(QStringLiteral("dd.MM.yyyy")), QString()};
    // MS SQL Server takes explicit values for an identity column only while IDENTITY_INSERT is on,
    // and a session can have it on for one table at a time; the OFF after the rows frees it for
    // the next block. The DELETE removes rows whose keys the inserts could repeat.
    if (ms)
        lines << QStringLiteral("DELETE FROM ") + table
              << QStringLiteral("SET IDENTITY_INSERT ") + table + QStringLiteral(" ON");
    for (const QList<Value> &row : rows.rows) {
        QStringList values;
        for (int i = 0; i < fields.fieldCount(); ++i) {
            const BoField &f = fields.field(i);
            const Value v = columns[i] >= 0 ? row.value(columns[i]) : Value();
            values << scriptLiteral(dialect,
                                    ms ? mssqlLiteral(v, f.type, f.width) : mysqlLiteral(v, f.type, f.width));
        }
        lines << head + values.join(QStringLiteral(", ")) + QStringLiteral(");");
    }
    if (ms)
        lines << QStringLiteral("SET IDENTITY_INSERT ") + table + QStringLiteral(" OFF");
    lines << QString();
    return crlf(lines);
}

namespace {

// The name checks come before the target file is opened, so a refused name leaves an earlier
// script as it was.
bool writeMigration(bool ms, const MigrationScriptInput &in, QString *pathOut)
{
    const QString database =
        in.database.trimmed().isEmpty() ? QStringLiteral("velnarkita") : in.database.trimmed();
    const QString user = in.user.trimmed();
    const QString osId = in.outsourcingId.trimmed().toLower();
    const QString lun = in.lunNr.trimmed();
    QString dbpath = in.dbpath.trimmed();
    // The folder is one of the database server, a Windows path.
    if (dbpath.isEmpty())
        dbpath = QStringLiteral("!!!GEBEN SIE HIER DEN ABLAGEORT DER DATENBANK AN!!!\\");
    else if (!dbpath.endsWith(u'\\') && !dbpath.endsWith(u'/'))
        dbpath += u'\\';

    // The names land inside quoted names and texts of the statements; one that
    // could end its quotes would change what the administrator runs.
    const auto refuse = [](const QString &what) {
        MsgErr(what + QStringLiteral(" enthält unzulässige Zeichen!"));
        return false;
    };
    if (!plainName(database, false))
        return refuse(QStringLiteral("Der Datenbankname"));
    if (!plainName(user, ms))
        return refuse(QStringLiteral("Der Benutzername"));
    if (!plainName(osId, false) || !plainName(lun, false))
        return refuse(QStringLiteral("Die Outsourcing-Angabe"));
    // A path needs a colon and backslashes, which plainName refuses, so only the characters that
    // could end a quoted text or a bracketed name are ruled out.
    if (dbpath.contains(u'\'') || dbpath.contains(u']'))
        return refuse(QStringLiteral("Der Datenbankpfad"));

    const QString systemFolder = in.systemFolder.isEmpty() ? appContext().folder(u's') : in.systemFolder;
    const QString targetFolder = in.targetFolder.isEmpty() ? appContext().folder(u'g') : in.targetFolder;
    const QString path = QDir(targetFolder)
                             .filePath(ms ? QStringLiteral("velnarkita-mssql-migration.sql")
                                          : QStringLiteral("velnarkita-mysql-migration.sql"));
    // The path is handed out before the file exists: the caller gets it even when creating or
    // writing fails, but not after a refused name.
    if (pathOut)
        *pathOut = path;

    QString text;
    // With an outsourcing id the names come from that id: AB1 is lowered and gives kta_ab1_p001.
    // Database, user and dbpath are checked above but not used in this branch. Without a lunNr its
    // placeholder stays in the text.
    if (ms && !osId.isEmpty()) {
        QString base =
            templateText(systemFolder, QStringLiteral("mssql"), QStringLiteral("MSSQL-BASE-OS.sql"));
        base.replace(QStringLiteral("kta_XXX_p001"), QStringLiteral("kta_") + osId + QStringLiteral("_p001"));
        if (!lun.isEmpty())
            base.replace(QStringLiteral("XXX_LUNNUMMER_XXX"), lun);
        // XXX_PASSWORT_XXX stays for the administrator.
        text += base;
    } else {
        QString base = templateText(systemFolder, ms ? QStringLiteral("mssql") : QStringLiteral("mysql"),
                                    ms ? QStringLiteral("MSSQL-BASE.sql") : QStringLiteral("MYSQL-BASE.sql"));
        // No replaced value can hold a closing bracket, so none can form a new placeholder for the
        // replacements that follow.
        base.replace(QStringLiteral("[dbname]"), database);
        if (ms)
            base.replace(QStringLiteral("[dbpath]"), dbpath);
        base.replace(QStringLiteral("[dbuser]"), user);
        // [dbpassword] stays for the administrator.
        text += base;
    }
    // The table script follows the base part, which creates the database, and precedes the blocks,
    // which insert into its tables.
    text += templateText(systemFolder, ms ? QStringLiteral("mssql") : QStringLiteral("mysql"),
                         ms ? QStringLiteral("MSSQL-CT.sql") : QStringLiteral("MYSQL-CT.sql"));

    // Opening empties an earlier script. It happens before the tables are read, so a target that
    // cannot be written is reported without that work.
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        MsgErr(QStringLiteral("Datei ") + path + QStringLiteral("\rkonnte nicht erzeugt werden!"));
        return false;
    }
    prompter().statusOpen(QString(), QString());
    for (const QString &id : migrationDataIds(in.singleBaseData))
        text += migrationTableBlock(ms ? SqlDialect::MsSql : SqlDialect::MySql, id);
    prompter().statusClose();
    // MS SQL Server's tools read the script in the Windows code page; the MySQL script
    // is UTF-8 (see its template).
    QStringEncoder enc(ms ? "windows-1252" : "UTF-8");
    const QByteArray bytes = enc.encode(text);
    // write may only have filled the buffer, so a full disk can show first at the flush; both
    // count as failure.
    if (f.write(bytes) != bytes.size() || !f.flush()) {
        MsgErr(QStringLiteral("Datei ") + path + QStringLiteral("\rkonnte nicht geschrieben werden!"));
        return false;
    }
    f.close();
    MsgInfo((ms ? QStringLiteral("Das Migrations-Skript für MS-SQL wurde in die Datei")
                : QStringLiteral("Das Migrations-Skript für mySQL wurde in die Datei")) +
            QStringLiteral("\r\r") + QDir::toNativeSeparators(path) + QStringLiteral("\r\rausgegeben!"));
    return true;
}

} // namespace

bool createsqlfile(const MigrationScriptInput &in, QString *path)
{
    return writeMigration(true, in, path);
}

bool createmysqlfile(const MigrationScriptInput &in, QString *path)
{
    // writeMigration checks the MS SQL fields for either server. Without clearing them in this
    // copy, a quote in a path left over from the form would refuse a MySQL script that does not
    // use the path.
    MigrationScriptInput my = in;
    my.dbpath.clear();
    my.outsourcingId.clear();
    my.lunNr.clear();
    return writeMigration(false, my, path);
}

} // namespace kita
