#include "admin/sqltransfer.h"

#include "data/bofactory.h"
#include "data/catalogue.h"
#include "data/clientschema.h"
#include "data/cursors.h"
#include "data/datareader.h"
#include "data/datasettings.h"
#include "data/migration.h"
#include "data/odbcdialect.h"
#include "data/registry.h"
#include "data/session.h"
#include "data/sysbo.h"
#include "data/systables.h"
#include "io/safefile.h"
#include "users/sysbos.h"
#include "users/usertables.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/options.h"
#include "util/prompter.h"

#include <QDir>
#include <QSet>
#include <QStringEncoder>
#include <memory>

namespace kita {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

void registerTransferTables()
{
    registerSystemTables();
    registerUserTables();
    registerClientSchema();
}

std::unique_ptr<xbo> transferBo(const QString &dataId)
{
    if (dataId == u"xr")
        return std::make_unique<bosysmgm>();
    if (dataId == u"xu")
        return std::make_unique<bouser>();
    if (dataId == u"xy")
        return std::make_unique<xregistry>();
    if (dataId == u"xm")
        return std::make_unique<bomandant>();
    if (dataId == u"xg")
        return std::make_unique<bosysmgr>();
    return BoFactory::catalogueBo(dataId, false);
}

QString todayText()
{
    return appContext().today().toString(QStringLiteral("dd.MM.yyyy"));
}

QString joined(const QStringList &lines)
{
    QString out;
    for (const QString &l : lines)
        out += l + kCrLf;
    return out;
}

QString folderFile(const QString &folder, const QString &name)
{
    QString f = folder;
    f.replace(u'\\', u'/');
    return QDir(f).filePath(name);
}

// Writes text under a temporary name and places it: a MySQL script in UTF-8 (it says so
// in its first statement), an MS SQL script in the Windows code page.
bool writeScript(const QString &path, const QString &text, SqlScriptForm form, QString *error)
{
    SafeFile f(path);
    const bool ok =
        f.open() &&
        f.write(QStringEncoder(form == SqlScriptForm::MySql ? "UTF-8" : "windows-1252").encode(text)) &&
        f.commit();
    if (!ok && error)
        *error = QStringLiteral("Datei ") + QDir::toNativeSeparators(path) +
                 QStringLiteral("\rkonnte nicht erzeugt werden!") +
                 (f.errorString().isEmpty() ? QString() : u'\r' + f.errorString());
    return ok;
}

// The rows of a table, every field of its business object, in key order.
bool readTable(const SqlTransferTable &t, xbo &bo, QueryResult &rows, QString *error)
{
    const QString table = sqlTransferTableName(t.table);
    const DataIdDef *d = Catalogue::instance().dataId(t.dataId);
    Session *s = currentSession();
    const auto fail = [&](const QString &why) {
        if (error)
            *error =
                QStringLiteral("Tabelle ") + table + QStringLiteral(" konnte nicht gelesen werden: ") + why;
        return false;
    };
    if (!d || !s || !s->isOpen())
        return fail(QStringLiteral("keine Datenverbindung"));
    // A table the installation does not have yet has no rows to carry over.
    if (!(appContext().serverMode() && d->server) && !s->connection().tableExists(table, s->schemaOf(table)))
        return true;
    QStringList names;
    for (const BoField &f : bo.afields().fields())
        names << f.name;
    xdatareader dr;
    QString from = t.table.trimmed();
    const int blank = from.indexOf(u' ');
    if (blank > 0)
        from = from.left(blank);
    dr.setfromfields(t.dataId, from, names.join(QStringLiteral(", ")));
    // The system tables are shared by every client.
    dr.lmanfilter = !d->pathMacro.startsWith(QStringLiteral("%s"), Qt::CaseInsensitive);
    if (!bo.ckeyfield.isEmpty())
        dr.setorder(bo.ckeyfield);
    // The reader's own message tells what went wrong.
    return dr.readrows(rows) || fail(QStringLiteral("Die Abfrage konnte nicht ausgeführt werden."));
}

bool block(SqlScriptForm form, const SqlTransferTable &t, QString *out, QString *error)
{
    QStringList inserts;
    if (!sqlInsertStatements(form, t, &inserts, error))
        return false;
    const QString table = sqlTransferTableName(t.table);
    out->clear();
    if (inserts.isEmpty() && form == SqlScriptForm::MySql)
        return true;
    prompter().statusText(QStringLiteral("Datei: ") + table);
    QStringList lines{QStringLiteral("-- DATA: ") + table, QStringLiteral("-- DATE: ") + todayText(),
                      QString()};
    if (form == SqlScriptForm::MsSql) {
        lines << QStringLiteral("DELETE FROM ") + table;
        if (!inserts.isEmpty())
            lines << QStringLiteral("SET IDENTITY_INSERT ") + table + QStringLiteral(" ON") << inserts
                  << QStringLiteral("SET IDENTITY_INSERT ") + table + QStringLiteral(" OFF");
    } else {
        lines << inserts;
    }
    lines << QString();
    *out = joined(lines);
    return true;
}

const QString kProgressTitle = QStringLiteral("Systemdaten exportieren");

// One file per table into folder; the closing message names the folder.
bool filesPerTable(const QList<SqlTransferTable> &tables, const QString &folder)
{
    prompter().statusOpen(kProgressTitle, QStringLiteral("SQL-Insert-Format"));
    QString error;
    bool ok = true;
    for (const SqlTransferTable &t : tables) {
        bool written = false;
        if (!table2sql(t, folder, &written, &error)) {
            ok = false;
            break;
        }
    }
    prompter().statusClose();
    if (!ok)
        return MsgErr(error);
    MsgInfo(QStringLiteral("Systemdaten wurden in das Verzeichnis ") + folder +
            QStringLiteral(" exportiert!"));
    return true;
}

// The MS SQL blocks of the tables into one script file of folder.
bool mssqlScript(const QList<SqlTransferTable> &tables, const QString &folder, const QString &name,
                 const QString &closing)
{
    prompter().statusOpen(kProgressTitle, QStringLiteral("SQL-Insert-Format"));
    const QString path = folderFile(folder, name);
    QString text, error;
    bool ok = true;
    for (const SqlTransferTable &t : tables) {
        QString b;
        if (!table2mssql(t, &b, &error)) {
            ok = false;
            break;
        }
        text += b;
    }
    ok = ok && writeScript(path, text, SqlScriptForm::MsSql, &error);
    prompter().statusClose();
    // A script that could not be written is no export: the closing message would say it was.
    if (!ok)
        return MsgErr(error);
    MsgInfo(closing + QDir::toNativeSeparators(path) + QStringLiteral(" exportiert!"));
    return true;
}

SqlTransferTable tableOf(const char *dataId, const char *table)
{
    return SqlTransferTable{QString::fromLatin1(dataId), QString::fromLatin1(table)};
}

QString trimmedCell(const QueryResult &rows, int row, const QString &column)
{
    return rows.valueOr(row, column).toString().trimmed();
}

bool dutyRosterOn()
{
    return opt::ldienstplan.value().toBool();
}

} // namespace

SqlScriptForm connectionScriptForm()
{
    const QString dbms = contextText(dataSettingDefs().sqldbms);
    return dbms.trimmed().compare(QStringLiteral("MSSQL"), Qt::CaseInsensitive) == 0 ? SqlScriptForm::MsSql
                                                                                     : SqlScriptForm::MySql;
}

QString sqlTransferTableName(const QString &tableArg)
{
    QString t = tableArg.trimmed();
    t.replace(u'/', u'\\');
    t = t.mid(t.lastIndexOf(u'\\') + 1);
    const int dot = t.indexOf(u'.'), blank = t.indexOf(u' ');
    int end = int(t.size());
    if (dot >= 0)
        end = std::min(end, int(dot));
    if (blank >= 0)
        end = std::min(end, int(blank));
    return t.left(end);
}

bool sqlInsertStatements(SqlScriptForm form, const SqlTransferTable &t, QStringList *inserts, QString *error)
{
    registerTransferTables();
    inserts->clear();
    std::unique_ptr<xbo> bo = transferBo(t.dataId);
    if (!bo || !bo->init()) {
        if (error)
            *error = QStringLiteral("Die Datendefinition \"%1\" ist nicht bekannt.").arg(t.dataId);
        return false;
    }
    QueryResult rows;
    if (!readTable(t, *bo, rows, error))
        return false;
    const BoTableDef &fields = bo->afields();
    QStringList upper;
    QList<int> columns;
    for (const BoField &f : fields.fields()) {
        upper << f.name.toUpper();
        columns << rows.columnIndex(f.name);
    }
    const QString head = QStringLiteral("INSERT INTO ") + bo->cprimarytable.toLower() + QStringLiteral(" (") +
                         upper.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (");
    const bool ms = form == SqlScriptForm::MsSql;
    for (int r = 0; r < rows.size(); ++r) {
        if (t.filter && !t.filter(rows, r))
            continue;
        const QList<Value> &row = rows.rows.at(r);
        QStringList values;
        for (int i = 0; i < fields.fieldCount(); ++i) {
            const BoField &f = fields.field(i);
            const Value v = columns[i] >= 0 ? row.value(columns[i]) : Value();
            if (ms) {
                values << scriptLiteral(SqlDialect::MsSql, mssqlLiteral(v, f.type, f.width));
                continue;
            }
            // Line breaks as escapes: the server's command-line client would drop the CR of a
            // CR LF inside a text, and every statement stays on one line of the script.
            QString lit = mysqlLiteral(v, f.type, f.width);
            lit.replace(u'\r', QStringLiteral("\\r"));
            lit.replace(u'\n', QStringLiteral("\\n"));
            values << lit;
        }
        *inserts << head + values.join(QStringLiteral(", ")) + QStringLiteral(");");
    }
    return true;
}

bool table2sql(const SqlTransferTable &t, const QString &folder, bool *written, QString *error)
{
    *written = false;
    QStringList inserts;
    if (!sqlInsertStatements(connectionScriptForm(), t, &inserts, error))
        return false;
    if (inserts.isEmpty())
        return true;
    const QString name = sqlTransferTableName(t.table).toLower() + QStringLiteral(".sql");
    prompter().statusText(QStringLiteral("Datei: ") + name);
    const SqlScriptForm form = connectionScriptForm();
    QStringList lines{QStringLiteral("-- DATA: ") + t.table, QStringLiteral("-- DATE: ") + todayText(),
                      QString()};
    // The server's client reads the file in the terminal's character set unless told.
    if (form == SqlScriptForm::MySql)
        lines << QStringLiteral("SET NAMES utf8mb4;");
    const QString text = joined(lines + inserts);
    if (!writeScript(folderFile(folder, name), text, form, error))
        return false;
    *written = true;
    return true;
}

bool table2mysql(const SqlTransferTable &t, QString *out, QString *error)
{
    return block(connectionScriptForm(), t, out, error);
}

bool table2mssql(const SqlTransferTable &t, QString *out, QString *error)
{
    return block(SqlScriptForm::MsSql, t, out, error);
}

QList<SqlTransferTable> systemTransferTables()
{
    return {tableOf("xg", "%s\\sysmgr g"), tableOf("xm", "%s\\sysman m"), tableOf("xr", "%s\\sysmgm r"),
            tableOf("xu", "%s\\sysuse u")};
}

QList<SqlTransferTable> masterDataTransferTables(bool withDutyRoster, bool mssqlOrder)
{
    QList<SqlTransferTable> out;
    if (withDutyRoster)
        out << tableOf("da", "%d\\diensta");
    if (mssqlOrder)
        out << tableOf("ba", "%d\\beitrart") << tableOf("bb", "%d\\bartbetr");
    else
        out << tableOf("bb", "%d\\bartbetr") << tableOf("ba", "%d\\beitrart");
    out << tableOf("bs", "%d\\beitrsma") << tableOf("bv", "%d\\bvorlage") << tableOf("ge", "%d\\gemeinde")
        << tableOf("ja", "%d\\jugamt") << tableOf("su", "%d\\schule");
    return out;
}

QList<SqlTransferTable> regionTransferTables(const QString &regionIn)
{
    registerTransferTables();
    const QString region = regionIn.trimmed().toUpper();
    // The groups of the region and their memberships, read once for the filters below.
    auto groups = std::make_shared<QSet<qint64>>();
    auto clients = std::make_shared<QSet<qint64>>();
    {
        SqlTransferTable g = tableOf("xg", "%s\\sysmgr g");
        auto bo = transferBo(g.dataId);
        QueryResult rows;
        if (bo && bo->init() && readTable(g, *bo, rows, nullptr))
            for (int r = 0; r < rows.size(); ++r)
                if (trimmedCell(rows, r, QStringLiteral("dioezese")).toUpper() == region)
                    groups->insert(rows.valueOr(r, QStringLiteral("mangrpnr")).toInt());
        SqlTransferTable m = tableOf("xr", "%s\\sysmgm r");
        bo = transferBo(m.dataId);
        rows = QueryResult();
        if (bo && bo->init() && readTable(m, *bo, rows, nullptr))
            for (int r = 0; r < rows.size(); ++r)
                if (groups->contains(rows.valueOr(r, QStringLiteral("mangrpnr")).toInt()))
                    clients->insert(rows.valueOr(r, QStringLiteral("mannr")).toInt());
    }
    const auto number = [](const char *column, std::shared_ptr<QSet<qint64>> set) {
        const QString c = QString::fromLatin1(column);
        return [c, set](const QueryResult &rows, int r) { return set->contains(rows.valueOr(r, c).toInt()); };
    };
    const auto ofRegion = [region](const QueryResult &rows, int r) {
        return trimmedCell(rows, r, QStringLiteral("dioezese")).toUpper() == region;
    };
    QList<SqlTransferTable> out = systemTransferTables();
    out[0].filter = ofRegion;
    out[1].filter = number("mannr", clients);
    out[2].filter = number("mangrpnr", groups);
    out[3].filter = ofRegion;
    return out;
}

bool sys2sql(const QString &folder)
{
    return filesPerTable(systemTransferTables(), folder);
}

bool stammdaten2sql(const QString &folder)
{
    return filesPerTable(masterDataTransferTables(dutyRosterOn(), false), folder);
}

bool sys2mssql(const QString &folder)
{
    return mssqlScript(systemTransferTables(), folder, QStringLiteral("system.sql"),
                       QStringLiteral("Systemdaten wurden in die Datei "));
}

bool stammdaten2mssql(const QString &folder)
{
    return mssqlScript(masterDataTransferTables(dutyRosterOn(), true), folder,
                       QStringLiteral("stammdaten.sql"), QStringLiteral("Stammdaten wurden in die Datei "));
}

bool sys2ssql(const QString &regionIn, const QString &folderIn)
{
    const QString region = regionIn.trimmed().isEmpty() ? QStringLiteral("S") : regionIn.trimmed();
    const QString folder = folderIn.trimmed().isEmpty() ? appContext().folder(u'g') : folderIn;
    QList<SqlTransferTable> tables = regionTransferTables(region);
    tables << SqlTransferTable{
        QStringLiteral("xy"), QStringLiteral("%s\\reg"),
        [](const QueryResult &rows, int r) { return rows.valueOr(r, QStringLiteral("idnr")).toInt() > 0; }};
    return filesPerTable(tables, folder);
}

bool sys2msql(const QString &folder)
{
    return filesPerTable(regionTransferTables(QStringLiteral("D")), folder);
}

QStringList dateCheckLines()
{
    QStringList out;
    Session *s = currentSession();
    if (!s || !s->isOpen())
        return out;
    xdatareader dr;
    dr.setfromfields(QStringLiteral("ki"), QStringLiteral("%d\\kind"),
                     QStringLiteral("name, vorname, gebdatum, kindnr"));
    dr.setorder(QStringLiteral("kindnr"));
    const QString cursorName = QStringLiteral("curdatetest");
    if (!dr.read(cursorName))
        return out;
    QueryResult rows;
    const bool listed = cursor::read(s->connection(), cursorName, rows);
    cursor::drop(s->connection(), cursorName);
    if (!listed)
        return {
            QStringLiteral("KIND: Die Geburtsdaten konnten nicht geprüft werden, sie waren nicht lesbar.")};
    const QDate low(1900, 1, 1), high(2100, 1, 1);
    for (int r = 0; r < rows.size(); ++r) {
        const Value v = rows.valueOr(r, QStringLiteral("gebdatum"));
        const QDate d = v.isDate() ? v.toDate() : QDate();
        if (!d.isValid() || (d >= low && d <= high))
            continue;
        out << QStringLiteral("KIND: Ungültiger Wert für Geburtsdatum (") +
                   d.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(") bei ") +
                   trimmedCell(rows, r, QStringLiteral("name")) + QStringLiteral(", ") +
                   trimmedCell(rows, r, QStringLiteral("vorname"));
    }
    return out;
}

bool testDateFields()
{
    prompter().statusOpen(QStringLiteral("Datumsfelder validieren"), QStringLiteral("Test"));
    const QStringList lines = dateCheckLines();
    QString error;
    const bool ok = writeScript(folderFile(appContext().path(Folder::Tmp), QStringLiteral("datumstest.log")),
                                joined(lines), SqlScriptForm::MsSql, &error);
    prompter().statusClose();
    return ok || MsgErr(error);
}

} // namespace kita
