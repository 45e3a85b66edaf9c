#include "program/startsteps.h"

#include "admin/backup.h"
#include "admin/hooks.h"
#include "app/appsettings.h"
#include "data/boenv.h"
#include "data/bofactory.h"
#include "data/changelog.h"
#include "data/clientschema.h"
#include "data/conversion.h"
#include "data/dataservices.h"
#include "data/datasettings.h"
#include "data/hooks.h"
#include "data/mssql.h"
#include "data/odbc.h"
#include "data/serverupdate.h"
#include "data/services_tables.h"
#include "data/session.h"
#include "data/sqliteconnection.h"
#include "data/sysbo.h"
#include "data/systables.h"
#include "data/upgrade.h"
#include "imports/clientimport.h"
#include "program/menu/commands.h"
#include "program/menu/menudef.h"
#include "program/xapplkita.h"
#include "sepa/hooks.h"
#include "staff/bodiensta.h"
#include "ui/hooks.h"
#include "users/usertables.h"
#include "util/messages.h"
#include "util/options.h"
#include "util/prompter.h"
#include "util/scramble.h"

#include <QDir>
#include <optional>

namespace kita {

namespace {

// From the client's login to the entry of the login, a client file that another workstation
// keeps locked is waited for and told once: each write of the start would wait for it and
// tell it anew, a box every few seconds for one cause.
std::optional<SqliteLockToldOnce> &startLocks()
{
    static std::optional<SqliteLockToldOnce> hold;
    return hold;
}

// The version an ini was last brought to: the user's, the group's and the system's ini each keep
// it under the entry of the system's row.
const SettingDef &versionRow()
{
    return appSettingDefs().versionsnr;
}

// The SQL server is configured when the settings name a server.
bool serverConfigured(const xprofile &sysini)
{
    const DataSettingDefs &d = dataSettingDefs();
    const IniStores sys(sysini);
    return !settingValue(d.server, sys).toString().trimmed().isEmpty() ||
           !decryptord(settingValue(d.par1, sys).toString()).isEmpty();
}

// The installation key comes before anything reads a stored secret (the server's
// connection is the first). The first start of a new installation makes it unasked;
// later a missing or damaged key file is reported, and a new one is made only when the
// administrator confirms, since nothing encrypted under the former key can be read with
// it. Without a key the start goes on: what needs a stored secret says so when it is met,
// and nothing is encrypted in place of a value.
bool checkinstallationkey(xapplkita &app)
{
    app.optvalues.insert(opt::installationkeyconfirm.key(), Value(true));
    const InstallationKeyState state = installationKeyState();
    if (state == InstallationKeyState::Present)
        return true;
    const QString file = QDir::toNativeSeparators(installationKeyFile());
    const QString notCreated =
        QStringLiteral("Die Schlüsseldatei der Installation '%1' kann nicht angelegt werden.").arg(file);
    const bool newInstallation = IniRows(app.userini)
                                     .text(appSettingDefs().benutzerversionsnr)
                                     .compare(u"NEUINSTALLATION", Qt::CaseInsensitive) == 0;
    if (state == InstallationKeyState::Missing && newInstallation)
        return createInstallationKeyFile() || MsgErr(notCreated);
    MsgErr(keyFileMessage());
    if (!prompter().confirm(
            QStringLiteral("Soll eine neue Schlüsseldatei '%1' angelegt werden?\rAlle mit der bisherigen "
                           "Schlüsseldatei verschlüsselt gespeicherten Werte (Rechte der Benutzer, "
                           "Zugangsdaten, Kennwörter) können danach nicht mehr gelesen werden und müssen neu "
                           "eingegeben werden; die neue Datei ist an alle Arbeitsplätze der Installation zu "
                           "kopieren.\rNur der Administrator der Installation bestätigt dies.")
                .arg(file),
            app.caption()))
        return true;
    return createInstallationKeyFile() || MsgErr(notCreated);
}

bool setdatabasemode(xapplkita &app)
{
    if (!serverConfigured(app.sysini))
        return true;
    const bool mssql = settingValue(dataSettingDefs().sqldbms, IniStores(app.sysini))
                           .toString()
                           .trimmed()
                           .compare(QStringLiteral("MSSQL"), Qt::CaseInsensitive) == 0;
    if (mssql)
        app.odbc = std::make_unique<xodbcmssql>();
    else
        app.odbc = std::make_unique<xodbc>();
    app.odbc->sysini = &app.sysini;
    app.odbc->ini = &app.Ini;
    app.cdatabasemode = QStringLiteral("o");
    app.lserverdb = true;
    app.Tables.cdatabasemode = app.cdatabasemode;
    app.cdbms = app.odbc->cdbms;
    dataHooks().serverOdbc = app.odbc.get();
    return app.odbc->connect();
}

// A new installation has the tables of the clients but none yet: the client login
// opens the client record form for the first one.
bool createclienttables()
{
    Connection &c = currentSession()->connection();
    return createUserTables(c) || MsgErr(c.lastError());
}

void writeVersion(xprofile &ini, const QString &version)
{
    IniRows(ini).write(versionRow(), Value(version));
}

// A new installation: the system tables are made and brought to this version; the
// user's, the group's and the system's ini then carry it, so that no later step of
// this start counts anything as outdated.
bool newinstallation(xapplkita &app)
{
    if (!app.lserverdb && !withSystemDatabase(app, [] {
            Connection &c = currentSession()->connection();
            if (!createSystemTables(c) || !createServiceTables(c))
                return MsgErr(c.lastError());
            SysUpdate();
            return createclienttables();
        }))
        return false;
    writeVersion(app.userini, app.cversionsnr);
    writeVersion(app.groupini, app.cversionsnr);
    writeVersion(app.sysini, app.cversionsnr);
    return true;
}

// The system tables, then every client of the installation, each held exclusively
// while its schema is brought up to date. A table that could not be updated is named
// in the update's protocol and does not end the start.
bool updatelocaldatabase(xapplkita &app)
{
    if (!withSystemDatabase(app, [] {
            SysUpdate();
            return true;
        }))
        return false;
    registerClientSchema();
    // Every client of the installation, whatever group it is in.
    xmandant &man = *app.man;
    const bool filter = man.lgroupfilteron;
    man.lgroupfilteron = false;
    // A client whose file another workstation writes keeps its old layout; its open tries
    // once more and, failing that, says so (one message, not one for every statement).
    // A client already at the program's layout is not behind, whatever the lock.
    while (man.scanmandanten(QStringLiteral("EXCLUSIVE"))) {
        const UpgradeOptions options = programUpgradeOptions(false);
        const UpgradeResult r = upgradeClientDatabase(options);
        if (Session *s = currentSession())
            setClientLayoutPending(s->clientFolder(), clientLeftBehindByLock(r, options));
    }
    man.lgroupfilteron = filter;
    // The client login of this start chooses the client to work with.
    man.closedb();
    return true;
}

// The data version of the server database: REG under SYSTEM / PROFILE / DATAVERSION.
const Params kDataVersionPath = {Value(QStringLiteral("SYSTEM")), Value(QStringLiteral("PROFILE")),
                                 Value(QStringLiteral("DATAVERSION"))};
const QString kDataVersionWhere =
    QStringLiteral(" WHERE reftype = 'S' AND refnr = 0 AND sect = ? AND grup = ? AND name = ?");

int serverDataVersion(Connection &c)
{
    QueryResult r;
    if (!c.query(QStringLiteral("SELECT value FROM reg") + kDataVersionWhere, kDataVersionPath, r) ||
        r.isEmpty())
        return 0;
    return r.first().toString().trimmed().toInt();
}

bool setServerDataVersion(Connection &c, int version)
{
    const Value v(QString::number(version));
    if (c.selectValue(QStringLiteral("SELECT count(*) FROM reg") + kDataVersionWhere, kDataVersionPath,
                      Value(qint64(0)))
            .toInt() > 0)
        return c.exec(QStringLiteral("UPDATE reg SET value = ?") + kDataVersionWhere,
                      Params{v} + kDataVersionPath);
    return c.exec(QStringLiteral("INSERT INTO reg (reftype, refnr, sect, grup, name, value, comment) "
                                 "VALUES ('S', 0, ?, ?, ?, ?, '')"),
                  kDataVersionPath + Params{v});
}

// The server database follows the program when the data version stored in its
// settings is older; the mark makes the user's and group's steps follow.
bool updateserverdatabase(xapplkita &app)
{
    if (!app.odbc || !app.odbc->isConnected())
        return true;
    Connection &c = app.odbc->connection();
    // A database at the program's version may still lack what a catalogue of that version
    // added after it was made: the update runs then too.
    if (serverDataVersion(c) >= app.versionnumber() && !serverSchemaIncomplete(*app.odbc))
        return true;
    // A failed step keeps the old version, so that the next start tries again. The program
    // opens all the same (the data can be read, the administrator may have to look), but the
    // user is told once why, and the money runs refuse until the layout is complete.
    QStringList refused;
    if (!ServerDataBaseUpdate(*app.odbc, false, &refused)) {
        setLayoutRefusal(layoutFailureText(refused));
        MsgErr(layoutRefusal());
        return true;
    }
    setLayoutRefusal(QString());
    if (!setServerDataVersion(c, app.versionnumber()))
        return true;
    writeVersion(app.sysini, app.cversionsnr);
    app.lupdateran = true;
    return true;
}

// The user's and the group's files follow the program version, and always after a
// database update of this start.
bool updateuserfiles(xapplkita &app)
{
    const auto due = [&app](const xprofile &ini) {
        return app.lupdateran || IniRows(ini).text(versionRow()) != app.cversionsnr;
    };
    // A write to the user's or the group's tables takes every file of the session, the
    // client's too: while another workstation writes the client's file, which kept its layout
    // old, they wait for the next start instead of a box for every definition.
    if (!app.lserverdb && !layoutRefusal().isEmpty())
        return true;
    if (due(app.userini)) {
        app.lserverdb ? ServerUserUpdate() : UserUpdate();
        app.lupdateran = true;
        writeVersion(app.userini, app.cversionsnr);
    }
    if (due(app.groupini)) {
        app.lserverdb ? ServerGroupUpdate() : GroupUpdate();
        app.lupdateran = true;
        writeVersion(app.groupini, app.cversionsnr);
    }
    return true;
}

} // namespace

bool withSystemDatabase(xapplkita &app, const std::function<bool()> &fn)
{
    const QString scratch = app.ctmppath + QStringLiteral("systemdb");
    bool ok = false;
    {
        Session s;
        if (!s.open(scratch, app.csyspath)) {
            MsgErr(s.lastError());
            return false;
        }
        ScopedSession current(&s);
        ok = fn();
    }
    QDir(scratch).removeRecursively();
    return ok;
}

void installProgramSteps(xapplkita &app)
{
    dataHooks().manTableResolver = [&app](const QString &id) { return app.Tables.ismantable(id); };
    StartSteps &st = app.steps;
    st.setdatabasemode = [&app] { return checkinstallationkey(app) && setdatabasemode(app); };
    st.createchangelog = [&app] {
        setBoChangeLogOn(app.lchangelog);
        changeLog();
        return true;
    };
    st.newinstallation = [&app] { return newinstallation(app); };
    st.updatelocaldatabase = [&app] { return updatelocaldatabase(app); };
    st.updateserverdatabase = [&app] { return updateserverdatabase(app); };
    // One run of the server update serves every client: the per-client step has
    // nothing left to do.
    st.updateclientsonserver = [&app] { return !app.lupdateran || ServerManUpdate(); };
    st.updateuserfiles = [&app] { return updateuserfiles(app); };
    st.changelogentry = [&app](const QString &type) {
        // The change log lies beside the client's data: before a client is open there is
        // nowhere to write it.
        // A client whose file another workstation writes, kept at its old layout, gets no
        // entry: it would wait and fail with a box of its own.
        const Session *s = currentSession();
        if (s && s->isOpen() && (app.lserverdb || layoutRefusal().isEmpty()))
            changeLog().add(QString(), type, QString());
        if (type == u"LOGIN")
            startLocks().reset();
    };
    st.autostart = [&app] { app.showonstart(app.lfirststart); };
    installClientSteps(app);
}

void installClientSteps(xapplkita &app)
{
    xmankita &man = *app.man;
    StartSteps &st = app.steps;
    st.manlogin = [&app, &man] {
        startLocks().emplace();
        // The folders are known once the start has read the ini files.
        app.mandirectory = std::make_unique<ManClientDirectory>(man, app.csyspath, app.cdatapath);
        adminHooks().backupClientDirectory = app.mandirectory.get();
        man.nmangroupnr = app.nmangroupnr;
        // A batch job has nobody to ask for a first client: it goes on without one.
        if (app.lautologin && man.countmandanten() == 0)
            return true;
        return man.login();
    };
    st.closedb = [&man] {
        startLocks().reset();
        man.closedb();
    };
    // The SEPA run over several clients reads each through its own data environment.
    sepaHooks().clients = [&app] {
        QList<SepaClient> out;
        if (app.mandirectory)
            for (const BackupClient &c : app.mandirectory->clients(int(app.nmangroupnr)))
                out << SepaClient{c.mannr, c.id};
        return out;
    };
    sepaHooks().environment = [&app](const SepaClient &client, DataEnv &env) {
        if (appContext().serverMode()) {
            // One database for all clients: the client filter chooses the rows.
            env = currentDataEnv();
            env.clientNumber = client.mannr;
            env.clientId = client.id;
            return env.session != nullptr;
        }
        if (!app.mandirectory)
            return false;
        for (const BackupClient &c : app.mandirectory->clients(0))
            if (c.mannr == client.mannr)
                return app.mandirectory->environment(c, env);
        return false;
    };
    sepaHooks().closeenvironment = [&app] {
        if (app.mandirectory)
            app.mandirectory->closeenvironment();
    };
    adminHooks().activeClientSaved = [&man] { man.setactivemandant(man.nmannr); };
    adminHooks().changeClientGroup = [&man](qint64 group) {
        man.changemangroup(group);
        return man.nmangroupnr == group;
    };
    uiHooks().clientActivator = [&man](qint64 client) { man.setmandant(client); };
    // The client change of the File menu, the group change of the administration menu
    // and the clearing of the prompt.
    commandRegistry().add(QStringLiteral("changemandant"), [&man](const QList<Value> &) {
        man.change();
        return true;
    });
    // The program toolbar's area choice: the chosen area (or the whole facility) becomes
    // the active one, and the toolbar's bound value follows it.
    commandRegistry().add(QStringLiteral("activatemanbereich"), [&app, &man](const QList<Value> &args) {
        const qint64 area = args.value(0).toInt();
        man.activatemanbereich(area);
        app.cmanbereich = QString::number(area);
        return true;
    });
    commandRegistry().add(QStringLiteral("changemangroup"), [&man](const QList<Value> &) {
        man.changemangroup();
        return true;
    });
    addClearDb(commandRegistry(), [&man] {
        closeDataServices();
        const bool ok = man.cleardb();
        openDataServices();
        return ok;
    });
    menuServices().clientCount = [&man] { return man.countmandanten(); };
    dataHooks().clientGroupNameResolver = [&man](qint64 group) { return man.getmangroupname(group); };
}

void installProgramJobs(xapplkita &app)
{
    registerBo<bodiensta>(boFactory(), QStringLiteral("bodiensta"));
    app.steps.batchbackup = [&app](int group) { app.backupjob(group); };
    ClientImportConversions &conv = clientImportConversions();
    conv.updateLocalVersion4 = updateLocalVersion4;
    conv.updateDataToVersion5 = updateDataToVersion5;
    conv.updateDataToVersion6 = updateDataToVersion6;
    conv.updateDataToVersion619 = updateDataToVersion619;
}

} // namespace kita
