/*
 * Connects the application to MS SQL Server and carries out schema work such as dropping
 * constraints and indexes. The connection string is built from the ini settings, and building it
 * also fills the server, driver and database members that the catalogue queries and the login
 * check use later. The schema methods share one pattern: a query fills a named cursor, its rows
 * are copied into memory, the cursor is dropped, and the statements then run from the copy.
 */
#include "data/mssql.h"

#include "app/appsettings.h"
#include "app/xprofile.h"
#include "data/cursors.h"
#include "data/datasettings.h"
#include "data/odbcdialect.h"
#include "data/session.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/scramble.h"

namespace kita {

namespace {

// A semicolon would end the value early, braces have a meaning of their own in a connection
// string, and blanks at the edges could be lost. Such values are braced, the others stay readable.
QString item(const QString &value)
{
    if (value.contains(u';') || value.contains(u'{') || value.contains(u'}') || value != value.trimmed())
        return odbcBraced(value);
    return value;
}

// A closing bracket inside the name is doubled so that it cannot end the quoting: a]b becomes
// [a]]b].
QString bracket(const QString &name)
{
    QString n = name.trimmed();
    n.replace(u']', QStringLiteral("]]"));
    return u'[' + n + u']';
}

} // namespace

xodbcmssql::xodbcmssql() : xodbcmssql(std::make_unique<OdbcConnection>(SqlDialect::MsSql)) {}

xodbcmssql::xodbcmssql(std::unique_ptr<OdbcConnection> conn) : xodbc(std::move(conn))
{
    cdbms = QStringLiteral("MS SQL Server");
    cdatabase.clear();
    connection().setReconnectOnLoss(false);
}

QString xodbcmssql::getconnectionstring()
{
    // The section and the two flags are taken over even when a ready cconnstring ends the method
    // early; the other members then keep their values.
    m_section = cinisect;
    const DataSettingDefs &rows = dataSettingDefs();
    llog = sysini && IniRows(*sysini).flag(rows.log.in(m_section));
    lfieldslowercase = sysini && IniRows(*sysini).flag(rows.flc.in(m_section));
    if (!cconnstring.isEmpty())
        return cconnstring;
    // The encrypted PAR rows win as a set: once PAR1 yields a server, all values come from them.
    // If it is missing or unreadable, all come from the plain rows; the two sets are not mixed.
    cserver = decryptord(setting(rows.par1));
    QString user, password, options;
    if (!cserver.isEmpty()) {
        codbcdriver = decryptord(setting(rows.par2));
        user = decryptord(setting(rows.par3));
        password = decryptord(setting(rows.par4));
        cdatabase = decryptord(setting(rows.par5));
        options = decryptord(setting(rows.par6));
    } else {
        cserver = setting(rows.server);
        codbcdriver = setting(rows.conndriver);
        user = setting(rows.uid);
        password = setting(rows.pwd);
        cdatabase = setting(rows.database);
        options = setting(rows.option);
    }
    Q_UNUSED(options); // read, but not part of this server's string
    cuserid = user;
    cpassw = password;
    if (codbcdriver.isEmpty())
        codbcdriver = QStringLiteral("SQL Server Native Client 10.0");
    // A driver named in this ini overrides both the system setting and the default above.
    if (ini) {
        const QString own = settingValue(dataSettingDefs().driver, IniStores(*ini)).toString().trimmed();
        if (!own.isEmpty())
            codbcdriver = own;
    }
    cdriver = setting(rows.mode).trimmed();
    // An empty string tells the caller that no server is configured.
    if (cserver.isEmpty())
        return QString();
    return QStringLiteral("DRIVER={") + codbcdriver + QStringLiteral("};SERVER=") + item(cserver) +
           QStringLiteral(";UID=") + item(user) + QStringLiteral(";PWD=") + item(password) +
           QStringLiteral(";APP=") + item(appContext().caption()) + QStringLiteral(";SERVER=") +
           item(cserver) + QStringLiteral(";DATABASE=") + item(cdatabase) + QStringLiteral(";Regional=No");
}

bool xodbcmssql::connect()
{
    // The built string serves this call only.
    const QString keep = cconnstring;
    // getconnectionstring returns a filled cconnstring as it is. Restoring the former value keeps
    // a string built during this connect from being reused, so the next connect reads the settings
    // again, while a string set by the caller stays in force.
    const bool done = xodbc::connect();
    cconnstring = keep;
    return done;
}

QString xodbcmssql::kvqtosql(const Value &value, QChar type, int length) const
{
    return mssqlLiteral(value, type, length);
}

Value xodbcmssql::sqltokvq(const Value &value, QChar type) const
{
    return serverFieldValue(value, type);
}

QString xodbcmssql::preparecmd(const QString &text) const
{
    return translateToMsSql(text);
}

bool xodbcmssql::gettablesdef()
{
    // The catalogue is bound from cdatabase, which getconnectionstring fills only when it builds
    // the string from the settings.
    return sqlselect(QStringLiteral("SELECT * FROM information_schema.tables WHERE TABLE_CATALOG = ?"),
                     QStringLiteral("curTABLES"), {cdatabase});
}

bool xodbcmssql::getfieldsdef(const QString &table)
{
    return sqlselect(QStringLiteral("SELECT * FROM information_schema.columns WHERE table_catalog = ? AND "
                                    "table_name = ?"),
                     QStringLiteral("curFIELDS"), {cdatabase, table.trimmed().toLower()});
}

QString xodbcmssql::constraintsOfColumnSql()
{
    // Constraints of every kind (default, check, foreign key, unique, primary key) by
    // their name, which holds table and column between underscores.
    return QStringLiteral("SELECT name FROM sys.objects WHERE type_desc LIKE '%CONSTRAINT' AND name LIKE ?");
}

QStringList xodbcmssql::constraintNamePatterns(const QString &table, const QString &field)
{
    // The server cuts long column names in the names it makes up: the search tries
    // the name, then its first 8, then its first 6 characters.
    const QString f = field.trimmed();
    QStringList out;
    // In LIKE a bare underscore matches any character, so [_] stands for a real one. Field
    // geburtsdatum of table kunde gives %[_]kunde[_]%[_]geburtsdatum[_]%, then the same with
    // geburtsd and geburt. For a field of up to 6 characters the three parts are equal and one
    // pattern remains.
    for (const QString &part : {f, f.left(8), f.left(6)}) {
        const QString p = QStringLiteral("%[_]") + table.trimmed() + QStringLiteral("[_]%[_]") + part +
                          QStringLiteral("[_]%");
        if (!out.contains(p))
            out << p;
    }
    return out;
}

QString xodbcmssql::dropConstraintSql(const QString &table, const QString &name)
{
    return QStringLiteral("ALTER TABLE ") + bracket(table) + QStringLiteral(" DROP CONSTRAINT ") +
           bracket(name);
}

QString xodbcmssql::isConstraintSql()
{
    return QStringLiteral("SELECT name FROM sys.objects WHERE type_desc LIKE '%CONSTRAINT' AND name = ?");
}

QString xodbcmssql::indexSql()
{
    // OBJECT_ID gives NULL for an unknown table, so the query then finds no row.
    return QStringLiteral("SELECT name FROM sys.indexes WHERE object_id = OBJECT_ID(?) AND name = ?");
}

QString xodbcmssql::dropIndexSql(const QString &table, const QString &index)
{
    return QStringLiteral("DROP INDEX ") + bracket(index) + QStringLiteral(" ON ") + bracket(table);
}

void xodbcmssql::dropconstraints(const QString &table, const QString &field)
{
    for (const QString &pattern : constraintNamePatterns(table, field)) {
        // The next, shorter pattern is tried only when this query fails; the first one that
        // succeeds ends the search.
        if (!sqlselect(constraintsOfColumnSql(), QStringLiteral("curCN"), {pattern}))
            continue;
        Session *s = currentSession();
        QueryResult r;
        if (s && s->isOpen()) {
            // Constraints that could not be listed are left; the change that needed them gone
            // then fails on them and says so.
            const bool listed = cursor::read(s->connection(), QStringLiteral("curCN"), r);
            cursor::drop(s->connection(), QStringLiteral("curCN"));
            if (!listed)
                return;
        }
        for (const auto &row : r.rows)
            dropconstraint(table, row.value(0).toString().trimmed());
        return;
    }
}

bool xodbcmssql::dropconstraint(const QString &table, const QString &name)
{
    return sqlexec(dropConstraintSql(table, name));
}

bool xodbcmssql::isconstraint(const QString &name)
{
    if (!sqlselect(isConstraintSql(), QStringLiteral("curCN"), {name.trimmed()}))
        return false;
    bool found = false;
    if (Session *s = currentSession(); s && s->isOpen()) {
        QueryResult r;
        const bool listed = cursor::read(s->connection(), QStringLiteral("curCN"), r);
        // The names are compared again here, exactly and with case, because the server compares by
        // its collation and may accept another spelling.
        for (const auto &row : listed ? r.rows : QList<QList<Value>>())
            found = found || row.value(0).toString().trimmed() == name.trimmed();
        cursor::drop(s->connection(), QStringLiteral("curCN"));
    }
    return found;
}

bool xodbcmssql::dropindex(const QString &table, const QString &index)
{
    if (!sqlselect(indexSql(), QStringLiteral("curIN"), {table.trimmed(), index.trimmed()}))
        return false;
    bool dropped = false;
    if (Session *s = currentSession(); s && s->isOpen()) {
        QueryResult r;
        const bool listed = cursor::read(s->connection(), QStringLiteral("curIN"), r);
        cursor::drop(s->connection(), QStringLiteral("curIN"));
        // sqlexec stands left of || so that it runs for every row; the result is true when at
        // least one index was dropped.
        for (const auto &row : listed ? r.rows : QList<QList<Value>>())
            dropped = sqlexec(dropIndexSql(table, row.value(0).toString())) || dropped;
    }
    return dropped;
}

QString xodbcmssql::userConnectionString(const QString &user, const QString &password) const
{
    // Server, driver and database come from the members, so getconnectionstring must have filled
    // them before. User and password are braced whatever they hold, since they are typed in for
    // the check.
    return QStringLiteral("DRIVER={") + codbcdriver + QStringLiteral("};SERVER=") + item(cserver) +
           QStringLiteral(";UID=") + odbcBraced(user) + QStringLiteral(";PWD=") + odbcBraced(password) +
           QStringLiteral(";APP=") + item(appContext().caption()) + QStringLiteral(";SERVER=") +
           item(cserver) + QStringLiteral(";DATABASE=") + item(cdatabase) + QStringLiteral(";Regional=No");
}

bool xodbcmssql::isuserconnection(const QString &user, const QString &password)
{
    if (user.isEmpty() || password.isEmpty())
        return false;
    // A connection of its own, opened without any prompt and closed at once.
    OdbcConnection probe(SqlDialect::MsSql);
    // The application's own connection stays untouched. False means only that the login did not
    // open, be it for the password or for an unreachable server.
    const bool opened = probe.open(userConnectionString(user, password));
    probe.close();
    return opened;
}

} // namespace kita
