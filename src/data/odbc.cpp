#include "data/odbc.h"

#include "app/appsettings.h"
#include "app/xprofile.h"
#include "data/boenv.h"
#include "data/catalogue.h"
#include "data/catalogue_p.h"
#include "data/cursors.h"
#include "data/datasettings.h"
#include "data/hooks.h"
#include "data/lock.h"
#include "data/odbcdialect.h"
#include "data/record.h"
#include "data/session.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/scramble.h"
#include "util/strings.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <mutex>
#include <utility>

namespace kita {

namespace {

const QString kNoConnection = QStringLiteral("Keine Verbindung zur Datenquelle");
const QString kCannotConnect = QStringLiteral("Verbindung zu SQL-Server kann nicht aufgebaut werden!");
// The words of an outage, one for each of its ends; the driver's own text goes to the logs.
const QString kRestored =
    QStringLiteral("Die Verbindung zum SQL-Server war unterbrochen und wurde wiederhergestellt.");
// The next action reconnects by itself: the user keeps the program and the open work.
const QString kNotRestored = QStringLiteral(
    "Verbindung zu SQL-Server konnte nicht wiederhergestellt werden!\rDie Verbindung zum SQL-Server ist "
    "unterbrochen. Das Programm versucht es bei der nächsten Aktion erneut.");
const QString kRunBroken = QStringLiteral(
    "Die Verbindung zum SQL-Server wurde unterbrochen.\rDer Vorgang wurde abgebrochen und vollständig "
    "zurückgesetzt, es wurde nichts gespeichert.\rBitte führen Sie ihn erneut aus, sobald der SQL-Server "
    "wieder erreichbar ist.");

// A value of a connection string: as it is, or in braces when it holds characters
// that would end or change the item.
QString item(const QString &value)
{
    if (value.contains(u';') || value.contains(u'{') || value.contains(u'}') || value != value.trimmed())
        return odbcBraced(value);
    return value;
}

Connection *sessionConnection()
{
    Session *s = currentSession();
    return (s && s->isOpen()) ? &s->connection() : nullptr;
}

// Runs a query on the server and puts its rows into a cursor of the session.
bool queryIntoCursor(OdbcConnection &c, const QString &sql, const QString &cursorName, const Params &params,
                     qint64 *rows)
{
    *rows = 0;
    Connection *local = sessionConnection();
    const QString name = cursorName.isEmpty() ? QStringLiteral("SQLRESULT") : cursorName;
    if (local)
        cursor::drop(*local, name);
    QueryResult r;
    if (!c.query(sql, params, r))
        return false;
    *rows = r.size();
    if (!local || r.columns.isEmpty())
        return true;
    return cursor::createFrom(*local, name, r);
}

} // namespace

bool isConnectionLoss(const Connection *c)
{
    const auto *odbc = dynamic_cast<const OdbcConnection *>(c);
    return odbc && odbc->lostConnection();
}

xodbc *serverOdbc()
{
    return dataHooks().serverOdbc;
}

Connection *serverConnection()
{
    xodbc *g_odbc = serverOdbc();
    if (!g_odbc || !appContext().serverMode() || !g_odbc->isConnected())
        return nullptr;
    return &g_odbc->connection();
}

Connection *systemConnection()
{
    if (appContext().serverMode())
        return serverConnection();
    return sessionConnection();
}

QString systemSchema()
{
    return appContext().serverMode() ? QString() : QString::fromLatin1(Session::kSystemSchema);
}

QString systemTable(const QString &name)
{
    const QString schema = systemSchema();
    return schema.isEmpty() ? name.toLower() : schema + u'.' + name.toLower();
}

bool isServerTable(const QString &table)
{
    if (!appContext().serverMode())
        return false;
    // Asked before nearly every statement: the server's tables are gathered once for the
    // data ids as they are, and each name asked is kept with its answer.
    static std::mutex guard;
    static quint64 gatheredAt = ~quint64(0);
    static QSet<QString> serverTables;
    static QHash<QString, bool> answers;
    const std::lock_guard<std::mutex> lock(guard);
    if (gatheredAt != catalogueDataIdChanges()) {
        gatheredAt = catalogueDataIdChanges();
        const Catalogue &cat = Catalogue::instance();
        serverTables.clear();
        answers.clear();
        for (const QString &id : cat.dataIds())
            if (const DataIdDef *d = cat.dataId(id); d && d->server)
                serverTables.insert(d->table.trimmed().toLower());
    }
    if (const auto it = answers.constFind(table); it != answers.constEnd())
        return *it;
    const bool onServer = serverTables.contains(table.trimmed().toLower());
    // Names come from the program's own code: few. A bound all the same.
    if (answers.size() >= 4096)
        answers.clear();
    answers.insert(table, onServer);
    return onServer;
}

Connection *tableConnection(const QString &table)
{
    return isServerTable(table) ? serverConnection() : sessionConnection();
}

QString tableRef(const QString &table)
{
    if (!Catalogue::isIdentifier(table))
        return QString();
    if (isServerTable(table))
        return table.trimmed().toLower();
    Session *s = currentSession();
    return s && s->isOpen() ? s->qualified(table) : QStringLiteral("main.") + table.trimmed().toLower();
}

bool tablePresent(const QString &table)
{
    Connection *c = tableConnection(table);
    if (!c || !Catalogue::isIdentifier(table))
        return false;
    const QString name = table.trimmed().toLower();
    // Asked for every record of an import: the table's shape, which the connection keeps
    // once the table was found (until it changes the table itself), saves a look into the
    // catalogue each time; a missing table is looked for again.
    if (isServerTable(table))
        return c->tableShape(name, QString())->exists;
    Session *s = currentSession();
    return c->tableShape(name, s->schemaOf(name))->exists;
}

namespace {

// Whether the rows of a local client table carry the client they belong to, as the data
// reader asks it: a table with `mnr` that one of its data ids names per-client (with
// shared base data the fee, meal and similar tables belong to every client).
bool rowsOfOneClient(const TableDef &t)
{
    if (!t.field(QStringLiteral("mnr")))
        return false;
    const Catalogue &cat = Catalogue::instance();
    bool named = false;
    for (const QString &id : cat.dataIds())
        if (const DataIdDef *d = cat.dataId(id); d && d->table == t.name) {
            if (ismantable(id))
                return true;
            named = true;
        }
    return !named;
}

QString clientFilterOf(const QString &table, Params &params, const QString &alias, qint64 clientNumber)
{
    const TableDef *t = Catalogue::instance().table(table);
    if (!t || t->scope != TableScope::Client)
        return QString();
    // On the server every client table tells its clients apart by mnr; with SingleDB all
    // clients share the one local database; elsewhere the client's own database holds
    // only its rows.
    const bool shared = isServerTable(table) || (!boMultipleDatabases() && rowsOfOneClient(*t));
    if (!shared)
        return QString();
    params << Value(clientNumber);
    return QStringLiteral(" AND ") + (alias.isEmpty() ? QString() : alias + u'.') + QStringLiteral("mnr = ?");
}

} // namespace

QString serverClientFilter(const QString &table, Params &params, const QString &alias)
{
    return clientFilterOf(table, params, alias, appContext().clientNumber());
}

Connection *tableConnection(const QString &table, const DataEnv &env)
{
    if (isServerTable(table))
        return serverConnection();
    return env.session && env.session->isOpen() ? &env.session->connection() : nullptr;
}

QString serverClientFilter(const QString &table, Params &params, const QString &alias, const DataEnv &env)
{
    return clientFilterOf(table, params, alias, env.clientNumber);
}

// ------------------------------------------------------------------ xodbc

xodbc::xodbc() : xodbc(SqlDialect::MySql) {}

xodbc::xodbc(SqlDialect dialect) : xodbc(std::make_unique<OdbcConnection>(dialect)) {}

xodbc::xodbc(std::unique_ptr<OdbcConnection> conn) : m_conn(std::move(conn))
{
    // The outage is told here, in the program's words, once for the action that met it: the
    // statement that met it fails without a message of its own (isConnectionLoss), and the
    // further attempts at a new link the same action makes (its clean-up after a broken run,
    // its next statements) are only logged. A later action that finds the server still away
    // is told so, as it cannot run. The link's return is told once, unless the action that
    // told the outage found the server again at its next attempt (a link cut and taken up
    // at once): the user read what to do then.
    m_conn->onReconnect = [this](bool ok) {
        logLoss();
        if (ok) {
            log(QStringLiteral("SQL-Serververbindung wiederhergestellt"));
            nhandle = m_conn->generation();
            const bool tell = !m_outageTold || m_awayAfterTold || !toldInThisTurn();
            m_outageTold = m_awayAfterTold = false;
            m_toldTurn = ~quint64(0);
            if (tell)
                MsgInfo(kRestored);
            // Frees of locks the outage kept from the server are made now that it is back.
            freeOwedLater();
            return;
        }
        nhandle = 0;
        log(QStringLiteral("Fehler: SQL-Serververbindung nicht wiederhergestellt"));
        if (m_outageTold)
            m_awayAfterTold = true;
        if (toldInThisTurn())
            return;
        MsgErr(kNotRestored);
        noteTold();
        m_awayAfterTold = true;
    };
    m_conn->onRunBroken = [this] {
        logLoss();
        log(QStringLiteral(
            "Fehler: SQL-Serververbindung während eines Vorgangs verloren, Vorgang abgebrochen"));
        // What became of the run is told even where the action told the outage already.
        MsgErr(kRunBroken);
        noteTold();
    };
}

namespace {

// The turns of the GUI thread's event loop in which an outage was told: one action (a
// click and every statement it runs) is one turn. The count moves on once control is back
// in the event loop after the box, never inside the box's own loop.
quint64 g_turn = 0;
bool g_turnPosted = false;

quint64 turnOfTelling()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return ~quint64(0); // without an event loop every attempt is an action of its own
    if (!g_turnPosted) {
        g_turnPosted = true;
        QMetaObject::invokeMethod(
            app,
            [] {
                g_turnPosted = false;
                ++g_turn;
            },
            Qt::QueuedConnection);
    }
    return g_turn;
}

} // namespace

void xodbc::noteTold()
{
    m_outageTold = true;
    m_toldTurn = turnOfTelling();
}

bool xodbc::toldInThisTurn() const
{
    return m_outageTold && m_toldTurn == g_turn;
}

void xodbc::logLoss()
{
    const QString detail = m_conn->lostDetail();
    if (detail.isEmpty() || detail == m_loggedLoss)
        return;
    m_loggedLoss = detail;
    qCWarning(lcData).noquote() << "SQL-Serververbindung unterbrochen:" << detail;
    log(QStringLiteral("SQL-Serververbindung unterbrochen: ") + detail);
}

xodbc::~xodbc()
{
    if (dataHooks().serverOdbc == this)
        dataHooks().serverOdbc = nullptr;
    disconnect();
}

void xodbc::disconnect()
{
    if (m_conn->isOpen()) {
        m_conn->close();
        log(QStringLiteral("SQL-Serververbindung abgebaut"));
    }
    nhandle = 0;
    closelog();
}

QString xodbc::setting(const SettingDef &row) const
{
    return sysini ? IniRows(*sysini).text(row.in(m_section)) : QString();
}

QString xodbc::getconnectionstring()
{
    const DataSettingDefs &rows = dataSettingDefs();
    llog = sysini && IniRows(*sysini).flag(rows.log.in(m_section));
    lfieldslowercase = sysini && IniRows(*sysini).flag(rows.flc.in(m_section));
    if (!cconnstring.isEmpty())
        return cconnstring;
    cdsn = setting(rows.dsn).trimmed();
    QString server = decryptord(setting(rows.par1));
    QString driver, user, password, database, options;
    if (!server.isEmpty()) {
        driver = decryptord(setting(rows.par2));
        user = decryptord(setting(rows.par3));
        password = decryptord(setting(rows.par4));
        database = decryptord(setting(rows.par5));
        options = decryptord(setting(rows.par6));
    } else {
        server = setting(rows.server);
        driver = setting(rows.conndriver);
        user = setting(rows.uid);
        password = setting(rows.pwd);
        database = setting(rows.database);
        options = setting(rows.option);
    }
    cdatabase = database;
    cuserid = user;
    cpassw = password;
    const QString port = setting(rows.port).trimmed();
    if (driver.isEmpty())
        driver = QStringLiteral("MySQL ODBC 3.51 Driver");
    if (ini) {
        const QString own = settingValue(dataSettingDefs().driver, IniStores(*ini)).toString().trimmed();
        if (!own.isEmpty())
            driver = own;
    }
    cdriver = setting(rows.mode).trimmed();
    csqlmode = setting(rows.sqlmode).trimmed();
    if (csqlmode.isEmpty())
        csqlmode = QStringLiteral("-");
    if (server.isEmpty())
        return QString();
    QString s = QStringLiteral("DRIVER={") + driver + QStringLiteral("};Server=") + item(server) +
                QStringLiteral(";UID=") + item(user) + QStringLiteral(";PWD=") + item(password) +
                QStringLiteral(";database=") + item(database);
    if (!port.isEmpty())
        s += QStringLiteral(";port=") + item(port);
    s += QStringLiteral(";Option=") + item(options);
    return s;
}

QString xodbc::askEdited(const QString &connectionString) const
{
    // The password is not shown: the box offers the string without it, and the
    // password goes back in when the user left the item out.
    static const QRegularExpression pwd(
        QStringLiteral("(?:^|;)\\s*PWD\\s*=\\s*((?:\\{(?:[^}]|\\}\\})*\\})|[^;]*)"),
        QRegularExpression::CaseInsensitiveOption);
    const QString shown = connectionStringWithoutPassword(connectionString);
    QString edited = showInputBox(QStringLiteral("SQL-Connection-String"),
                                  QStringLiteral("SQL-Connection-String"), shown, 200)
                         .trimmed();
    if (edited.isEmpty())
        return connectionString;
    const auto m = pwd.match(connectionString);
    if (m.hasMatch() && !pwd.match(edited).hasMatch())
        edited += QStringLiteral(";PWD=") + m.captured(1);
    return edited;
}

bool xodbc::openWith(const QString &connectionString, const QString &failureText)
{
    if (m_conn->open(connectionString)) {
        nhandle = m_conn->generation();
        log(QStringLiteral("SQL-Serververbindung aufgebaut"));
        return true;
    }
    nhandle = 0;
    MsgErr(failureText + u'\r' + QString::number(m_conn->lastNativeError()) + u' ' + m_conn->lastError());
    log(QStringLiteral("Fehler: Keine SQL-Serververbindung aufgebaut"));
    return false;
}

bool xodbc::connect()
{
    cconnstring = getconnectionstring();
    openlog();
    m_conn->setSessionStatement(QString());
    if (m_conn->sqlDialect() == SqlDialect::MySql && csqlmode != u"-" && !csqlmode.isEmpty()) {
        // The mode names the server's own switches; anything else is refused.
        static const QRegularExpression modeRe(QStringLiteral("^[A-Za-z0-9_, ]+$"));
        if (modeRe.match(csqlmode).hasMatch())
            m_conn->setSessionStatement(QStringLiteral("SET SESSION sql_mode='") + csqlmode +
                                        QStringLiteral("';"));
        else
            MsgErr(QStringLiteral("Ungültiger SQLMode in den Verbindungseinstellungen: ") + csqlmode);
    }
    bool connected = false;
    if (!cdsn.isEmpty() && m_conn->sqlDialect() == SqlDialect::MySql) {
        const QString dsn = QStringLiteral("dsn=") + item(cdsn) + QStringLiteral(";uid=") + item(cuserid) +
                            QStringLiteral(";pwd=") + item(cpassw);
        connected = openWith(dsn, QStringLiteral("Verbindung zu Server via DSN ") + cdsn +
                                      QStringLiteral(" kann nicht aufgebaut werden!"));
    } else if (!cconnstring.isEmpty()) {
        // "VAR" (the platform's data-source dialog) has no counterpart here: the
        // configured string is used.
        QString use = cconnstring;
        if (cdriver.compare(QStringLiteral("EDIT"), Qt::CaseInsensitive) == 0)
            use = askEdited(cconnstring);
        connected = openWith(use, kCannotConnect);
        if (!connected && !appContext().silent() && dataHooks().odbcSettingsEditor &&
            MsgNoYes(
                QStringLiteral("Als Systemadministrator können Sie die Einstellungen zur Anbindung der "
                               "Datenbank bearbeiten.\r\rMöchten Sie die Einstellungen jetzt ändern?"))) {
            while (!connected) {
                if (!dataHooks().odbcSettingsEditor())
                    break;
                cconnstring.clear();
                cconnstring = getconnectionstring();
                connected = openWith(cconnstring, kCannotConnect);
                if (!connected &&
                    !MsgYesNo(QStringLiteral("Möchten Sie die Einstellungen nochmal anpassen?")))
                    break;
            }
        }
    } else {
        MsgErr(kCannotConnect + QStringLiteral("\rEs sind keine Verbindungseinstellungen verfügbar."));
    }
    return connected;
}

bool xodbc::odbcsqlexec(const QString &sql, const QString &cursorName, const Params &params)
{
    naffectedrows = 0;
    if (!m_conn->isOpen()) {
        MsgErr(kNoConnection);
        return false;
    }
    bool done = false;
    qint64 rows = 0;
    if (cursorName.isEmpty()) {
        done = m_conn->exec(sql, params);
        rows = m_conn->changes();
    } else {
        done = queryIntoCursor(*m_conn, sql, cursorName, params, &rows);
    }
    if (rows > 0)
        naffectedrows = rows;
    if (!done)
        return sqlerror(QStringLiteral("SQLStr: ") + sql);
    return true;
}

bool xodbc::sqlexec(const QString &sqlIn, const Params &params)
{
    QString sql = sqlIn;
    sql.remove(QChar(u'\0'));
    naffectedrows = 0;
    if (!m_conn->isOpen()) {
        MsgErr(kNoConnection);
        return false;
    }
    const bool isDelete = sql.trimmed().left(6).toUpper() == u"DELETE";
    if (m_conn->sqlDialect() == SqlDialect::MsSql) {
        const bool done = m_conn->exec(sql, params);
        if (m_conn->changes() > 0)
            naffectedrows = m_conn->changes();
        if (isDelete)
            log(QStringLiteral(",") + (done ? QStringLiteral("0") : QStringLiteral("-1")) + u',' +
                QString::number(naffectedrows) + QStringLiteral(" : ") + sql);
        return done ? true : sqlerror();
    }
    if (!odbcsqlexec(sql, QString(), params))
        return false;
    if (isDelete || llogall)
        log(u',' + QString::number(naffectedrows) + QStringLiteral(" : ") + sql);
    return true;
}

bool xodbc::sqlselect(const QString &sqlIn, const QString &cursorName, const Params &params)
{
    QString sql = sqlIn;
    sql.replace(QStringLiteral("=="), QStringLiteral("="));
    const QString name = cursorName.isEmpty() ? QStringLiteral("SQLRESULT") : cursorName;
    if (m_conn->sqlDialect() == SqlDialect::MsSql) {
        naffectedrows = 0;
        if (!m_conn->isOpen()) {
            MsgErr(kNoConnection);
            return false;
        }
        qint64 rows = 0;
        if (!queryIntoCursor(*m_conn, sql, name, params, &rows))
            return sqlerror();
        naffectedrows = rows;
        return rows > 0;
    }
    return odbcsqlexec(sql, name, params) && naffectedrows > 0;
}

QString xodbc::kvqtosql(const Value &value, QChar type, int length) const
{
    return mysqlLiteral(value, type, length);
}

QString xodbc::kvqtomssql(const Value &value, QChar type, int length) const
{
    return mssqlLiteral(value, type, length);
}

Value xodbc::sqltokvq(const Value &value, QChar type) const
{
    const QChar t = type.toUpper();
    if (t == u'L' && value.isNumeric())
        return Value(value.toDouble() != 0);
    if (t == u'N' && value.isMoney())
        return Value(value.toDouble());
    if (m_conn->sqlDialect() == SqlDialect::MsSql && t == u'D' && value.isDateTime())
        return Value(value.toDateTime().date());
    return value;
}

QString xodbc::preparecmd(const QString &text) const
{
    return translateToMySql(text);
}

qint64 xodbc::sqlgetlastid()
{
    const QString sql = m_conn->sqlDialect() == SqlDialect::MySql
                            ? QStringLiteral("SELECT LAST_INSERT_ID() AS LASTID")
                            // The key of this statement's own insert, not one a trigger made.
                            : QStringLiteral("SELECT SCOPE_IDENTITY() AS LASTID");
    QueryResult r;
    qint64 key = 0;
    if (m_conn->isOpen() && m_conn->query(sql, {}, r) && r.size() == 1)
        key = r.first(Value(qint64(0))).toInt();
    if ((m_conn->sqlDialect() == SqlDialect::MsSql && llog) || llogall)
        log(QStringLiteral("SQL-LAST-INSERT-ID: ") + QString::number(key));
    if (key <= 0) {
        MsgErr(QStringLiteral("ODBC-Fehler\rKeine gültige Datensatznummer generiert"));
        return 0;
    }
    return key;
}

bool xodbc::sqlerror(const QString &extra)
{
    // A lost link was told by the reconnect or is told when its run has ended.
    if (m_conn->lostConnection()) {
        logLoss();
        return false;
    }
    const QString number = QString::number(m_conn->lastNativeError());
    const QString text = m_conn->lastError();
    log(QStringLiteral("SQL-ODBC-FEHLER: ") + number + QStringLiteral(" / ") + text);
    QString msg = QStringLiteral("ODBC-Fehler: ") + number + u'\r' + text;
    if (!extra.isEmpty() && m_conn->sqlDialect() == SqlDialect::MySql)
        msg += QStringLiteral("\r\r") + extra;
    MsgErr(msg);
    return false;
}

bool xodbc::isodbctable(const QString &dataId) const
{
    const DataIdDef *d = Catalogue::instance().dataId(dataId.trimmed());
    return d && d->server;
}

bool xodbc::ismantable(const QString &dataId) const
{
    return ::kita::ismantable(dataId);
}

bool xodbc::gettablesdef()
{
    // The database's tables, column "name" as the MySQL status list has it.
    if (!sqlselect(
            QStringLiteral("SELECT table_name AS name FROM information_schema.tables WHERE table_schema = "
                           "DATABASE()"),
            QStringLiteral("curTABLES")))
        return false;
    return naffectedrows > 0;
}

bool xodbc::getfieldsdef(const QString &table)
{
    return sqlselect(
        QStringLiteral("SELECT column_name AS field, column_type AS type FROM "
                       "information_schema.columns WHERE table_schema = DATABASE() AND table_name = ? "
                       "ORDER BY ordinal_position"),
        QStringLiteral("curFIELDS"), {table.trimmed().toLower()});
}

QString xodbc::logFileName() const
{
    const QDate d = appContext().today();
    return QDir(appContext().folder(u'u'))
        .filePath(QStringLiteral("sql") + d.toString(QStringLiteral("yyyyMM")) + QStringLiteral(".log"));
}

bool xodbc::openlog()
{
    if (!llog)
        return false;
    if (m_log.isOpen())
        return true;
    m_log.setFileName(logFileName());
    if (!m_log.open(QIODevice::WriteOnly | QIODevice::Append)) {
        MsgErr(QStringLiteral("Datei ") + QDir::toNativeSeparators(m_log.fileName()) +
               QStringLiteral("\rkonnte nicht erzeugt werden!"));
        llog = false;
        return false;
    }
    log(QStringLiteral("=== Neue Arbeitssitzung ==="));
    return true;
}

void xodbc::closelog()
{
    if (m_log.isOpen())
        m_log.close();
}

void xodbc::log(const QString &text)
{
    if (!llog || !m_log.isOpen())
        return;
    const QString line = appContext().now().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")) +
                         QStringLiteral(": ") + QString::number(nhandle) + u' ' + text +
                         QStringLiteral("\r\n");
    m_log.write(line.toUtf8());
    m_log.flush();
}

bool xodbc::reconnect()
{
    return m_conn->reconnect();
}

bool xodbc::lostconnection() const
{
    return m_conn->lostConnection();
}

// ------------------------------------------------------------------ reader

xodbcreader::xodbcreader() : m_conn(std::make_unique<OdbcConnection>(SqlDialect::MySql))
{
    m_conn->setReconnectOnLoss(false);
}

xodbcreader::~xodbcreader() = default;

bool xodbcreader::connect()
{
    QString s = cconnstring;
    if (s.isEmpty() && sysini)
        s = settingValue(dataSettingDefs().readerconnectionstring, IniStores(*sysini)).toString();
    if (!s.isEmpty() && m_conn->open(s)) {
        nhandle = m_conn->generation();
        return true;
    }
    nhandle = 0;
    MsgErr(kCannotConnect + u'\r' + connectionStringWithoutPassword(s));
    return false;
}

bool xodbcreader::sqlexec(const QString &sql, const Params &params)
{
    naffectedrows = 0;
    if (!m_conn->isOpen()) {
        MsgErr(kNoConnection);
        return false;
    }
    if (!m_conn->exec(sql, params))
        return sqlerror();
    naffectedrows = qMax<qint64>(0, m_conn->changes());
    return true;
}

bool xodbcreader::sqlselect(const QString &sql, const QString &cursorName, const Params &params)
{
    naffectedrows = 0;
    if (!m_conn->isOpen()) {
        MsgErr(kNoConnection);
        return false;
    }
    qint64 rows = 0;
    if (!queryIntoCursor(*m_conn, sql, cursorName, params, &rows))
        return sqlerror();
    naffectedrows = rows;
    return rows > 0;
}

QString xodbcreader::kvqtosql(const Value &value, QChar type, int) const
{
    return readerLiteral(value, type);
}

Value xodbcreader::sqltokvq(const Value &value, QChar type) const
{
    return serverFieldValue(value, type);
}

QString xodbcreader::preparecmd(const QString &text) const
{
    return translateReduced(text);
}

qint64 xodbcreader::sqlgetlastid()
{
    // The server's own function for the key of this connection's insert.
    const qint64 key = m_conn->isOpen() ? m_conn->lastInsertId() : 0;
    if (key <= 0) {
        MsgErr(QStringLiteral("Keine gültige Datensatznummer generiert"));
        return 0;
    }
    return key;
}

bool xodbcreader::sqlerror(const QString &extra)
{
    QString msg = QStringLiteral("ODBC-Fehler: ") + QString::number(m_conn->lastNativeError()) + u'\r' +
                  m_conn->lastError();
    if (!extra.isEmpty())
        msg += QStringLiteral("\r\r") + extra;
    MsgErr(msg);
    return false;
}

} // namespace kita
