#include "admin/restoreserver.h"

#include "admin/backupfolders_p.h"
#include "admin/restorecommon.h"
#include "data/catalogue.h"
#include "data/changelog.h"
#include "data/clientschema.h"
#include "data/odbc.h"
#include "data/services_tables.h"
#include "data/session.h"
#include "data/sqliteconnection.h"
#include "data/systables.h"
#include "io/backupxml.h"
#include "util/appcontext.h"
#include "util/crashpoint.h"
#include "util/messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <optional>

namespace kita {

using namespace restoredetail;

namespace {

using backupfolders::userFolder;

// The restore into a client on the SQL server: the set is read into a database of its
// own, then its rows are written where the server mode keeps each table.
namespace serverrestore {

// The program's context as the import of the set into the database of its own sees it:
// the data on local tables, so that every statement of the import stays in that
// database, whatever the program's mode.
class LocalView : public AppContext
{
public:
    explicit LocalView(AppContext &inner) : m(inner) {}
    bool hasApplication() const override { return m.hasApplication(); }
    QDate today() const override { return m.today(); }
    QDateTime now() const override { return m.now(); }
    QString folder(QChar macro) const override { return m.folder(macro); }
    QString caption() const override { return m.caption(); }
    bool silent() const override { return m.silent(); }
    void silentLog(const QString &text) override { m.silentLog(text); }
    Value option(const QString &name) const override { return m.option(name); }
    void setOption(const QString &name, const Value &v) override { m.setOption(name, v); }
    const IniProfile &ini(IniScope which) const override { return m.ini(which); }
    QString path(Folder which) const override { return m.path(which); }
    bool flag(AppFlag which) const override { return m.flag(which); }
    void setFlag(AppFlag which, bool on) override { m.setFlag(which, on); }
    QString databaseMode() const override { return QStringLiteral("f"); }
    QString dbms() const override { return QString(); }
    QString database() const override { return QString(); }
    qint64 userNumber() const override { return m.userNumber(); }
    bool openUrl(const QString &url) override { return m.openUrl(url); }
    bool startProgram(const QString &program, const QStringList &args) override
    {
        return m.startProgram(program, args);
    }
    bool printFile(const QString &file) override { return m.printFile(file); }
    void ErrLog(int nError, const QString &cMessage, const QString &cLine, int nLine,
                const QString &cModule) override
    {
        m.ErrLog(nError, cMessage, cLine, nLine, cModule);
    }
    bool guarded(const QString &module, const std::function<bool()> &fn) override
    {
        return m.guarded(module, fn);
    }
    QString clientId() const override { return m.clientId(); }
    qint64 clientNumber() const override { return m.clientNumber(); }
    QString groupId() const override { return m.groupId(); }
    bool serverMode() const override { return false; }

private:
    AppContext &m;
};

// The key counters between the server and the database of the set: the server's taken
// over before the import, so that new keys of the shared tables follow the server's; the
// import's written back after it, so that the server's next keys follow the restored ones.
bool counters(Connection &from, const QString &fromTable, Connection &to, const QString &toTable,
              bool perClient, qint64 mannr, bool onlyHigher, QString *error)
{
    QueryResult r;
    const QString where =
        perClient && !fromTable.contains(u'.') ? QStringLiteral(" WHERE mnr = ?") : QString();
    if (!from.query(QStringLiteral("SELECT tablename, nextid, returnids FROM ") + fromTable + where,
                    where.isEmpty() ? Params{} : Params{Value(mannr)}, r)) {
        *error = from.lastError();
        return false;
    }
    const bool toServer = !toTable.contains(u'.');
    const QString clientWhere = perClient && toServer ? QStringLiteral(" AND mnr = ?") : QString();
    for (const QList<Value> &row : r.rows) {
        Params key{row.at(0)};
        if (!clientWhere.isEmpty())
            key << Value(mannr);
        const Value there = to.selectValue(QStringLiteral("SELECT nextid FROM ") + toTable +
                                               QStringLiteral(" WHERE tablename = ?") + clientWhere,
                                           key);
        bool ok = true;
        if (there.isNull()) {
            ok = perClient && toServer
                     ? to.exec(QStringLiteral("INSERT INTO ") + toTable +
                                   QStringLiteral(" (tablename, nextid, returnids, mnr) VALUES (?, ?, ?, ?)"),
                               {row.at(0), row.at(1), row.at(2), Value(mannr)})
                     : to.exec(QStringLiteral("INSERT INTO ") + toTable +
                                   QStringLiteral(" (tablename, nextid, returnids) VALUES (?, ?, ?)"),
                               {row.at(0), row.at(1), row.at(2)});
        } else if (!onlyHigher || there.toInt() < row.at(1).toInt()) {
            Params p{row.at(1), row.at(2)};
            p << key;
            ok = to.exec(QStringLiteral("UPDATE ") + toTable +
                             QStringLiteral(" SET nextid = ?, returnids = ? WHERE tablename = ?") +
                             clientWhere,
                         p);
        }
        if (!ok) {
            *error = to.lastError();
            return false;
        }
    }
    return true;
}

// The tables the set may fill, made in the database of its own, and the client's record
// from the server, which the set's record updates.
bool prepare(Connection &work, Connection &server, qint64 mannr, QString *error)
{
    const auto failed = [&](Connection &c) {
        *error = c.lastError();
        return false;
    };
    if (!createSystemTables(work) || !createServiceTables(work))
        return failed(work);
    // The tables of a new client's database, its key counters among them.
    for (const QString &name : clientTableNames())
        if (!work.tableExists(name, QStringLiteral("main")) && !createClientTable(work, name))
            return failed(work);
    for (const BackupTable &bt : backupTables()) {
        const TableDef *def = Catalogue::instance().table(bt.table);
        const QString schema = bt.system() ? sysSchema() : QStringLiteral("main");
        if (def && !work.tableExists(bt.table, schema) && !Catalogue::createTable(work, *def, schema))
            return failed(work);
    }
    if (!counters(server, QStringLiteral("sysids"), work, sysSchema() + QStringLiteral(".sysids"), false,
                  mannr, false, error) ||
        !counters(server, QStringLiteral("ids"), work, QStringLiteral("main.ids"), true, mannr, false, error))
        return false;
    QueryResult own;
    if (!server.query(QStringLiteral("SELECT * FROM sysman WHERE mannr = ?"), {Value(mannr)}, own))
        return failed(server);
    const QList<ColumnInfo> cols = work.tableColumns(QStringLiteral("sysman"), sysSchema());
    for (const QList<Value> &row : own.rows) {
        QStringList names, places;
        Params p;
        for (const ColumnInfo &ci : cols) {
            const int at = own.columnIndex(ci.name);
            if (at < 0)
                continue;
            names << ci.name;
            places << QStringLiteral("?");
            p << row.at(at);
        }
        if (!work.exec(QStringLiteral("INSERT INTO ") + sysSchema() + QStringLiteral(".sysman (") +
                           names.join(u',') + QStringLiteral(") VALUES (") + places.join(u',') + u')',
                       p))
            return failed(work);
    }
    return true;
}

// The rows of one table of the set's database written to the table where the server mode
// keeps it (on the server, else in the client's session), the client's number in its
// client column; the client's own record updates the one there. A text longer than its
// column on the server is refused (why says where, in the user's words): cut short it would
// be another text without a word.
bool copyTable(Connection &work, const BackupTable &bt, const DataEnv &target, QString *error, QString *why)
{
    Connection *to = tableConnection(bt.table, target);
    const bool server = isServerTable(bt.table);
    if (!to) {
        *error = QStringLiteral("keine Verbindung");
        return false;
    }
    const QString fromSchema = bt.system() ? sysSchema() : QStringLiteral("main");
    const QString toSchema = server ? QString() : fromSchema;
    const QString toTable = server ? bt.table : fromSchema + u'.' + bt.table;
    if (!work.tableExists(bt.table, fromSchema))
        return true;
    // Rows of the set with no table to take them would be lost without a word: a table the
    // workstation keeps itself is made as a new client's database has it.
    if (!to->tableExists(bt.table, toSchema)) {
        if (work.selectValue(QStringLiteral("SELECT count(*) FROM ") + fromSchema + u'.' + bt.table, {},
                             Value(0))
                .toInt() == 0)
            return true;
        const TableDef *def = Catalogue::instance().table(bt.table);
        if (server || !def || !Catalogue::createTable(*to, *def, toSchema)) {
            *error = server || !def ? QStringLiteral("Die Tabelle fehlt in der Datenbank.") : to->lastError();
            return false;
        }
    }
    QString where;
    switch (bt.rows) {
    case BackupRows::Client:
        break;
    case BackupRows::ManRow:
        where = QStringLiteral(" WHERE mannr = ?");
        break;
    case BackupRows::ManAreas:
        where = QStringLiteral(" WHERE parentnr = ?");
        break;
    case BackupRows::ManProfile:
        where = QStringLiteral(" WHERE mnr = ?");
        break;
    case BackupRows::ManBanks:
    case BackupRows::ManTasks:
        where = QStringLiteral(" WHERE mannr = ?");
        break;
    }
    const Params wp = where.isEmpty() ? Params{} : Params{Value(target.clientNumber)};
    QList<ColumnInfo> targetCols = to->tableColumns(bt.table, toSchema);
    QStringList names;
    for (const ColumnInfo &ci : work.tableColumns(bt.table, fromSchema))
        for (const ColumnInfo &ti : targetCols)
            if (ti.name.compare(ci.name, Qt::CaseInsensitive) == 0)
                names << ci.name.toLower();
    if (names.isEmpty())
        return true;
    QueryResult rows;
    if (!work.query(QStringLiteral("SELECT ") + names.join(u',') + QStringLiteral(" FROM ") + fromSchema +
                        u'.' + bt.table + where,
                    wp, rows)) {
        *error = work.lastError();
        return false;
    }
    const int mnrAt = bt.rows == BackupRows::Client ? int(names.indexOf(QStringLiteral("mnr"))) : -1;
    // The server holds a text to its column's width in characters, as the column stands there
    // (an administrator may have widened it); the local tables take any length.
    QList<int> widths;
    const TableDef *def = Catalogue::instance().table(bt.table);
    const int keyAt = def ? int(names.indexOf(def->keyField.toLower())) : -1;
    QHash<QString, int> onServer;
    if (server) {
        QueryResult cols;
        if (!to->query(QStringLiteral("SELECT column_name, character_maximum_length FROM "
                                      "information_schema.columns WHERE table_schema = DATABASE() AND "
                                      "table_name = ? AND data_type IN ('char', 'varchar')"),
                       {Value(bt.table.toLower())}, cols)) {
            *error = to->lastError();
            return false;
        }
        for (const QList<Value> &c : cols.rows)
            onServer.insert(c.value(0).toString().toLower(), int(c.value(1).toInt()));
    }
    for (const QString &n : std::as_const(names))
        widths << onServer.value(n, 0);
    QString sql;
    if (bt.rows == BackupRows::ManRow) {
        // The client's own record: every field but its number and id.
        QStringList set;
        for (const QString &n : names)
            if (n != u"mannr" && n != u"id")
                set << n + QStringLiteral(" = ?");
        sql = QStringLiteral("UPDATE ") + toTable + QStringLiteral(" SET ") + set.join(u',') +
              QStringLiteral(" WHERE mannr = ?");
    } else {
        QStringList places;
        for (int i = 0; i < names.size(); ++i)
            places << QStringLiteral("?");
        sql = QStringLiteral("INSERT INTO ") + toTable + QStringLiteral(" (") + names.join(u',') +
              QStringLiteral(") VALUES (") + places.join(u',') + u')';
    }
    std::unique_ptr<Statement> st = to->prepare(sql);
    if (!st || !st->isValid()) {
        *error = to->lastError();
        return false;
    }
    for (QList<Value> &row : rows.rows) {
        if (mnrAt >= 0)
            row[mnrAt] = Value(target.clientNumber);
        for (int i = 0; i < row.size() && i < widths.size(); ++i) {
            const QString text = row.at(i).isString() ? row.at(i).toString() : QString();
            if (widths.at(i) <= 0 || text.size() <= widths.at(i))
                continue;
            // Counted as the server counts: characters, not the halves of an emoji.
            const QList<uint> chars = text.toUcs4();
            if (chars.size() <= widths.at(i))
                continue;
            // Blanks past the width are the padding of a fixed-width text, not part of it.
            const QString kept =
                QString::fromUcs4(reinterpret_cast<const char32_t *>(chars.constData()), widths.at(i));
            if (QStringView(text).mid(kept.size()).trimmed().isEmpty()) {
                row[i] = Value(kept);
                continue;
            }
            const QString record = keyAt >= 0 ? row.at(keyAt).toString().trimmed() : QString();
            *why =
                QStringLiteral(
                    "Im Datensatz %1 der Tabelle %2 ist der Text im Feld %3 %4 Zeichen lang; die Spalte "
                    "auf dem SQL-Server fasst %5 Zeichen. Verbreitern Sie die Spalte %2.%3 auf dem "
                    "SQL-Server auf mindestens %4 Zeichen und lesen Sie die Sicherung dann erneut ein; "
                    "soll die Spalte schmal bleiben, kürzen Sie den Text danach im Datensatz und setzen "
                    "Sie die Spalte zurück.")
                    .arg(record.isEmpty() ? QStringLiteral("ohne Schlüssel") : record, bt.table.toUpper(),
                         names.at(i).toUpper(), QString::number(chars.size()), QString::number(widths.at(i)));
            *error = *why;
            return false;
        }
        Params p;
        if (bt.rows == BackupRows::ManRow) {
            for (int i = 0; i < names.size(); ++i)
                if (names.at(i) != u"mannr" && names.at(i) != u"id")
                    p << row.at(i);
            p << Value(target.clientNumber);
        } else {
            p = row;
        }
        st->reset(true);
        if (!st->bindAll(p) || !st->exec()) {
            *error = to->lastError();
            return false;
        }
    }
    return true;
}

bool copy(Connection &work, Connection &server, const DataEnv &target, QString *table, QString *error,
          QString *why, bool workstationOnly)
{
    if (workstationOnly) {
        for (const BackupTable &bt : backupTables()) {
            if (isServerTable(bt.table))
                continue;
            if (!copyTable(work, bt, target, error, why)) {
                *table = bt.table;
                return false;
            }
        }
        return true;
    }
    if (!counters(work, sysSchema() + QStringLiteral(".sysids"), server, QStringLiteral("sysids"), false,
                  target.clientNumber, true, error) ||
        !counters(work, QStringLiteral("main.ids"), server, QStringLiteral("ids"), true, target.clientNumber,
                  true, error)) {
        *table = QStringLiteral("ids");
        return false;
    }
    for (const BackupTable &bt : backupTables()) {
        if (!copyTable(work, bt, target, error, why)) {
            *table = bt.table;
            return false;
        }
    }
    return true;
}

// The server and the workstation commit one after the other: between the two commits the
// restore is done on the server only. What the workstation needs to finish it, the set's
// path, lies beside the session's system database (in server mode the session has no client
// folder of its own) from before the first commit until both are done; the client's next
// open repeats the restore while it lies there.
bool writePending(const QString &file, const QByteArray &content, QString *error)
{
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size() || !f.commit()) {
        *error = f.errorString();
        return false;
    }
    return true;
}

// The record of a restore waiting to be finished as it was before this one began: none, or
// the earlier restore's, which a restore that changed nothing leaves waiting.
bool putBackPending(const QString &file, const std::optional<QByteArray> &before)
{
    QString ignored;
    if (before)
        return writePending(file, *before, &ignored);
    return !QFileInfo::exists(file) || QFile::remove(file);
}

// The workstation's commit after the server's: a lock it cannot have is told by the
// restore's own message, not by a box of its own before it.
bool commitQuietly(Session &live, Transaction &t)
{
    SqliteConnection &c = live.sqlite();
    const bool shown = c.showLockMessage();
    c.setShowLockMessage(false);
    const bool ok = t.commit();
    c.setShowLockMessage(shown);
    return ok;
}

} // namespace serverrestore

} // namespace

QString serverRestorePendingFile(const DataEnv &target)
{
    return target.session->systemFolder() + QStringLiteral("/restore-%1.server").arg(target.clientNumber);
}

bool restoreOnServer(const QString &cTempPath, const QString &appVersion, const QString &backupFile,
                     const DataEnv &target, QString &failure, QString &detail, bool &half,
                     bool workstationOnly)
{
    failure.clear();
    detail.clear();
    half = false;
    Connection *server = serverConnection();
    if (!server || !target.session) {
        failure = QStringLiteral("Es besteht keine Verbindung zum SQL-Server.");
        return false;
    }
    // The set is read as a local restore reads it, into a database of its own; then the
    // client's rows on the server are replaced by those rows in one transaction of the
    // server connection, which a failure rolls back whole: the other workstations never
    // see the client half filled.
    const QString scratch = userFolder() + QStringLiteral("temp/restoresql");
    removeTree(scratch);
    const QString pending = serverRestorePendingFile(target);
    std::optional<QByteArray> pendingBefore;
    if (QFileInfo::exists(pending)) {
        QFile f(pending);
        if (!f.open(QIODevice::ReadOnly)) {
            failure = QStringLiteral("Die Angaben einer früheren, nicht abgeschlossenen "
                                     "Datenwiederherstellung konnten nicht gelesen werden.");
            detail = f.errorString();
            return false;
        }
        pendingBefore = f.readAll();
    }
    {
        Session work;
        DataEnv fill = target;
        fill.session = &work;
        Connection &live = target.session->connection();
        Transaction onServer(*server);
        Transaction onLive(live, Connection::TransactionMode::Immediate);
        // Finishing a restore whose server part committed: the server's tables stay as others
        // have them now.
        std::optional<WorkstationTablesOnly> only;
        if (workstationOnly)
            only.emplace();
        if (!work.open(scratch + QStringLiteral("/mandant"), scratch + QStringLiteral("/system"))) {
            failure = QStringLiteral("Die Sicherung konnte nicht zwischengespeichert werden.");
            detail = work.lastError();
        } else if (!onServer.isActive() || !onLive.isActive()) {
            failure = kNoTransaction;
            detail = server->lastError() + u' ' + live.lastError();
        } else if (!serverrestore::prepare(work.connection(), *server, target.clientNumber, &detail)) {
            failure = QStringLiteral("Die Sicherung konnte nicht zwischengespeichert werden.");
        } else {
            ClientImportResult res;
            {
                serverrestore::LocalView local(appContext());
                ScopedAppContext scope(&local);
                res =
                    importxmlbackup(target.clientNumber, cTempPath, appVersion, ClientImportKeys::Own, &fill);
            }
            if (!res.ok) {
                failure = importfailure(res);
                detail = res.error;
            } else if (!deleteallmansets(true, &target) || !clearfacilitytables(cTempPath, &target)) {
                failure = kNotCleared;
                detail = server->lastError() + u' ' + live.lastError();
            } else if (QString table, why; !serverrestore::copy(work.connection(), *server, target, &table,
                                                                &detail, &why, workstationOnly)) {
                failure = QStringLiteral("Die Tabelle %1 konnte nicht auf den SQL-Server geschrieben werden.")
                              .arg(table.toUpper()) +
                          (why.isEmpty() ? QString() : u'\r' + why);
            } else {
                crashpoint("restore-filled");
                if (!serverrestore::writePending(pending, QFileInfo(backupFile).absoluteFilePath().toUtf8(),
                                                 &detail)) {
                    failure = kNotCommitted;
                } else if (!onServer.commit()) {
                    failure = kNotCommitted;
                    detail = server->lastError();
                    serverrestore::putBackPending(pending, pendingBefore);
                } else if (!serverrestore::commitQuietly(*target.session, onLive)) {
                    half = true;
                    detail = live.lastError();
                } else if (!QFile::remove(pending)) {
                    // Left lying, the next open would repeat a restore that is whole.
                    appContext().silentLog(QStringLiteral("Die Datei '%1' ließ sich nicht entfernen.")
                                               .arg(QDir::toNativeSeparators(pending)));
                }
            }
        }
        // What did not commit is rolled back as the transactions end.
        work.close();
    }
    removeTree(scratch);
    return failure.isEmpty() && !half;
}

} // namespace kita
