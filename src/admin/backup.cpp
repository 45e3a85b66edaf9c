/*
 * Writes backup sets, which are zip archives of a client's data exported to XML, and finds and
 * opens the client databases they are made from. A manual backup checks the destination, builds
 * the set in the user's temp folder and copies it over when finished, while the automatic one zips
 * straight into its rotating folder. The steps share the state of one xbackup object:
 * cbackuptemppath has to be set before backupmandant(), which sets the cbackupfilename that
 * copytodestination() reads. The client is taken from the DataEnv given to the object, or else
 * from the current one.
 */
#include "admin/backup.h"

#include "admin/adminsettings.h"
#include "admin/backupfolders_p.h"
#include "admin/guardedrun.h"
#include "admin/retention.h"
#include "app/appsettings.h"
#include "app/xapplication.h"
#include "correspondence/hooks.h"
#include "data/boenv.h"
#include "data/changelog.h"
#include "data/clientschema.h"
#include "data/session.h"
#include "data/sqliteconnection.h"
#include "io/backupxml.h"
#include "util/appcontext.h"
#include "util/identity.h"
#include "util/messages.h"
#include "util/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace kita {

namespace {

using backupfolders::userFolder;
using backupfolders::withSlash;

QString appId()
{
    return identity::appId.toString();
}
QString versionChars()
{
    return identity::versionNumber.left(4).toString();
}
QString dbcName()
{
    return identity::dbcName.toString();
}

} // namespace

ClientDirectory::~ClientDirectory() = default;

qint64 ClientDirectory::choose(const QString &)
{
    return 0;
}

// The system folder is kept without a trailing slash and the data folder with one; the paths built
// below rely on this.
LocalClientDirectory::LocalClientDirectory(const QString &systemFolder, const QString &dataFolder,
                                           std::function<void(const BackupClient &)> onActivate)
    : m_sys(QDir::fromNativeSeparators(systemFolder)), m_data(withSlash(dataFolder)),
      m_onActivate(std::move(onActivate))
{
    while (m_sys.endsWith(u'/'))
        m_sys.chop(1);
}

LocalClientDirectory::~LocalClientDirectory()
{
    // The global current session is a plain pointer, so it is cleared before the session it points
    // to is destroyed. A session made current by someone else is left alone.
    if (m_session && currentSession() == m_session.get())
        setCurrentSession(nullptr);
}

// An empty list stands for no clients as well as for a database that is absent, cannot be opened,
// has no sysman table or fails the query; the caller cannot tell these apart.
QList<BackupClient> LocalClientDirectory::clients(int group)
{
    QList<BackupClient> out;
    SqliteConnection c;
    if (!QFileInfo::exists(m_sys + u'/' + QString::fromLatin1(Session::kDatabaseFile)) ||
        !c.open(m_sys + u'/' + QString::fromLatin1(Session::kDatabaseFile)) ||
        !c.tableExists(QStringLiteral("sysman")))
        return out;
    const QList<ColumnInfo> cols = c.tableColumns(QStringLiteral("sysman"));
    auto has = [&](const char *n) {
        return std::any_of(cols.begin(), cols.end(),
                           [n](const ColumnInfo &ci) { return ci.name == QLatin1String(n); });
    };
    // Columns that a database may lack are checked first. An absent einrichtng is replaced by an
    // empty text, so the result always has three columns and the row indexes below hold.
    QString sql = QStringLiteral("SELECT mannr, id, ") +
                  (has("einrichtng") ? QStringLiteral("einrichtng") : QStringLiteral("''")) +
                  QStringLiteral(" FROM sysman WHERE 1 = 1");
    // Rows with a parent number are areas of a client and are left out; NULL counts as 0, that is,
    // as no parent.
    if (has("parentnr"))
        sql += QStringLiteral(" AND coalesce(parentnr, 0) = 0");
    Params p;
    // Without a sysmgm table the group number has no effect and the clients of all groups are
    // listed.
    if (group > 0 && c.tableExists(QStringLiteral("sysmgm"))) {
        sql += QStringLiteral(" AND mannr IN (SELECT mannr FROM sysmgm WHERE mangrpnr = ?)");
        p << Value(qint64(group));
    }
    sql += QStringLiteral(" ORDER BY mannr");
    QueryResult r;
    if (!c.query(sql, p, r))
        return out;
    for (const auto &row : r.rows) {
        BackupClient b;
        b.mannr = row.value(0).toInt();
        b.id = row.value(1).toString().trimmed();
        b.einrichtng = row.value(2).toString().trimmed();
        b.folder = m_data + b.id;
        out << b;
    }
    return out;
}

bool LocalClientDirectory::activate(qint64 mannr)
{
    const QList<BackupClient> all = clients(0);
    const auto it =
        std::find_if(all.begin(), all.end(), [mannr](const BackupClient &b) { return b.mannr == mannr; });
    // With an empty id the folder would be the data folder itself instead of a client's folder
    // below it.
    if (it == all.end() || it->id.isEmpty())
        return false;
    // The new database is opened before the old session is touched, so a failure leaves the
    // previous client active.
    auto s = std::make_unique<Session>();
    if (!s->openExisting(it->folder, m_sys))
        return MsgErr(s->lastError());
    // Has to happen before the assignment below, which destroys the old session while it may still
    // be the current one.
    if (m_session && currentSession() == m_session.get())
        setCurrentSession(nullptr);
    m_session = std::move(s);
    m_session->makeCurrent();
    m_active = mannr;
    // Called last, when the new session is already current and active() already returns the new
    // number.
    if (m_onActivate)
        m_onActivate(*it);
    return true;
}

bool LocalClientDirectory::environment(const BackupClient &client, DataEnv &env)
{
    if (client.id.isEmpty())
        return false;
    // Only one database is held open beside the active one. A DataEnv filled by an earlier call
    // points to the session closed here and must not be used any more.
    m_other.reset();
    auto s = std::make_unique<Session>();
    if (!s->openExisting(client.folder, m_sys))
        return MsgErr(s->lastError());
    m_other = std::move(s);
    // Starts from the current environment so that the logged-in user is kept; only session, client
    // number and id are then exchanged.
    env = currentDataEnv();
    env.session = m_other.get();
    env.clientNumber = client.mannr;
    env.clientId = client.id;
    return true;
}

void LocalClientDirectory::closeenvironment()
{
    m_other.reset();
}

xbackup::xbackup() = default;
xbackup::~xbackup() = default;

QString xbackup::facilityname() const
{
    return facilityName(dataEnv());
}

// Exact to the minute and sorting by time as plain text. Calls within the same minute return the
// same value, and so lead to the same file name for the same client.
QString xbackup::getbackuptimestamp() const
{
    return appContext().now().toString(QStringLiteral("yyyyMMddHHmm"));
}

// Builds an ident of fixed columns: 12 characters program id, 4 version, 2 type, 1 mode, a blank,
// 12 timestamp, 30 user and 40 name, 102 in all. Longer values are cut to their width, because a
// single overlong one would shift every column after it.
QString xbackup::getbackupinfo(const QString &cType, const QString &cName) const
{
    const QString user = cusername.isEmpty() ? dataEnv().userName : cusername;
    QString ident = appId().leftJustified(12, u' ', true) + versionChars().leftJustified(4, u' ', true) +
                    cType.leftJustified(2, u' ', true) + (appContext().serverMode() ? u'Z' : u'L') + u' ' +
                    getbackuptimestamp() + user.leftJustified(30, u' ', true) +
                    cName.leftJustified(40, u' ', true);
    // Trailing blanks go, so the ident can be shorter than 102 characters and the name column may
    // end early.
    while (ident.endsWith(u' '))
        ident.chop(1);
    return ident;
}

QString xbackup::getbackupfilenamebase() const
{
    const DataEnv env = dataEnv();
    const QString part = appContext().serverMode() ? QString::number(env.clientNumber).rightJustified(6, u'0')
                                                   : env.clientId.trimmed();
    // The closing hyphen matters for the file patterns in autobackupmandant(): without it the
    // pattern for client "K1" would also match, and delete, the sets of client "K10". In server
    // mode client 42 appears as 000042.
    return dbcName() + u'-' + part + u'-';
}

// Creates the folder if needed and deletes the files in it that match the filter. Subfolders stay,
// and a file that cannot be deleted does not make the call fail.
bool xbackup::preparetemppath(const QString &cPath, const QString &cDelFilter)
{
    QString p = QDir::fromNativeSeparators(cPath.trimmed());
    while (p.endsWith(u'/'))
        p.chop(1);
    if (!QDir(p).exists() && !MakeDir(p))
        return false;
    QDir d(p);
    const QString filter = cDelFilter.isEmpty() ? QStringLiteral("*") : cDelFilter;
    // In QDir filters "*.*" matches only names containing a dot, so it is widened to "*" to catch
    // the others too.
    for (const QString &f :
         d.entryList({filter == u"*.*" ? QStringLiteral("*") : filter}, QDir::Files | QDir::Hidden))
        d.remove(f);
    return true;
}

bool xbackup::backupmandant()
{
    if (cbackupmode.compare(QStringLiteral("XML"), Qt::CaseInsensitive) != 0)
        return MsgErr(QStringLiteral("Die Dateisicherung ist in dieser Version nicht verfügbar."));
    const QString temp = userFolder() + QStringLiteral("temp/xml/");
    // Emptied for each client, since the zip step below takes every *.xml in the folder and would
    // otherwise pack tables of the client written before.
    if (!preparetemppath(temp, QStringLiteral("*.*")))
        return false;
    const DataEnv env = dataEnv();
    if (!all2xml(temp, cstatusheader, &oZip, &env))
        return false;
    cbackupfilename = getbackupfilenamebase() + getbackuptimestamp() + QStringLiteral(".zip");
    // The same oZip serves one client after the other, so its options are set anew for each set.
    oZip.lshowstatus = true;
    oZip.lincludesubdirs = false;
    oZip.cpassword.clear();
    oZip.cfilter.clear();
    oZip.setzipinfo(getbackupinfo(QStringLiteral("MX"), facilityname()));
    return oZip.zip(withSlash(cbackuptemppath) + cbackupfilename, u'"' + temp + QStringLiteral("*.xml\""));
}

// Wraps the client sets lying in the temp folder into one archive. It relies on preparebackup()
// having emptied that folder before the first client was written. Afterwards cbackupfilename names
// the wrapping set, which is therefore the one copytodestination() copies.
bool xbackup::backupgesamt()
{
    cbackupfilename = dbcName() + u'-' + getbackuptimestamp() + QStringLiteral(".zip");
    oZip.lshowstatus = true;
    oZip.lincludesubdirs = false;
    oZip.cpassword.clear();
    oZip.cfilter.clear();
    oZip.setzipinfo(getbackupinfo(QStringLiteral("GM"), QStringLiteral("Gesamtsicherung")));
    return oZip.zip(withSlash(cbackuptemppath) + cbackupfilename,
                    u'"' + withSlash(cbackuptemppath) + QStringLiteral("*.zip\""));
}

bool xbackup::setdestination(const QString &cDestPath)
{
    // Cleared first, so that a rejected path does not leave an earlier destination in force.
    cdestpath.clear();
    const QString p = cDestPath.trimmed();
    if (p.isEmpty())
        return MsgErr(QStringLiteral("Kein Pfad zur Speicherung des Backups angegeben!"));
    if (!QDir(QDir::fromNativeSeparators(p)).exists())
        return MsgErr(QStringLiteral("Das angegebene Verzeichnis '%1' existiert nicht!").arg(p));
    cdestpath = withSlash(p);
    return true;
}

bool xbackup::preparebackup(const QString &cDestPath)
{
    // A different folder from the temp/xml of backupmandant(), which is emptied for each client;
    // finished sets have to survive that until they are wrapped and copied.
    const QString temp = userFolder() + QStringLiteral("temp/bak/");
    if (!preparetemppath(temp, QStringLiteral("*.*")))
        return false;
    cbackuptemppath = temp;
    return setdestination(cDestPath);
}

bool xbackup::copytodestination()
{
    const QString src = withSlash(cbackuptemppath) + cbackupfilename;
    if (!QFileInfo::exists(src))
        return MsgErr(QStringLiteral("Backupdatei '%1' nicht gefunden!").arg(src));
    // Copied under a name of its own and renamed when complete: the folder never
    // holds a half-copied set under a set's name.
    const QString dst = cdestpath + cbackupfilename;
    const QString part = dst + QString::fromLatin1(xzip::kPartSuffix);
    // QFile::copy() does not overwrite, so a partial file left from an earlier attempt would make
    // the copy fail.
    QFile::remove(part);
    if (!QFile::copy(src, part) || !moveFile(part, dst)) {
        QFile::remove(part);
        return MsgErr(
            QStringLiteral("Die Backupdatei kann in dem gewählten Verzeichnis nicht gespeichert werden!"));
    }
    return true;
}

bool xbackup::backupactivemandant(const QString &cDestPath, bool lNoMsg)
{
    // The order is fixed: the first step sets the folders, the second the file name, the third
    // needs both. The chain stops at the first failure, and nothing is logged then.
    if (!preparebackup(cDestPath) || !backupmandant() || !copytodestination())
        return false;
    const QString text = QStringLiteral("Backupdatei '%1' wurde erstellt.").arg(cdestpath + cbackupfilename);
    changeLog().addmsg(QStringLiteral("BACKUP"),
                       QStringLiteral("Backup des Mandanten '%1' ausgeführt").arg(facilityname()), text);
    if (!lNoMsg)
        MsgInfo(text);
    return true;
}

bool xbackup::backupallmandanten(const QString &cDestPath, bool lNoMsg)
{
    if (!preparebackup(cDestPath))
        return false;
    const QList<BackupClient> all = clients ? clients->clients(0) : QList<BackupClient>();
    // With one client or no directory the result is a plain client set without a wrapping archive.
    if (clients && all.size() > 1) {
        // Each client is written through its own database; the active one stays.
        bool ok = true;
        for (const BackupClient &c : all) {
            DataEnv env;
            if (!clients->environment(c, env)) {
                // A failing client does not end the loop, so the others are still tried, but the
                // whole backup then returns false and nothing is copied to the destination.
                ok = false;
                continue;
            }
            m_env = env;
            // The call stands before "&& ok" so that it still runs after an earlier client has
            // failed.
            ok = backupmandant() && ok;
        }
        // The environment points to the session that closeenvironment() destroys, so it is dropped
        // first. From here on dataEnv() means the active client again, also for the file
        // information of the wrapping set.
        m_env.reset();
        clients->closeenvironment();
        if (!ok || !backupgesamt())
            return false;
    } else if (!backupmandant()) {
        return false;
    }
    if (!copytodestination())
        return false;
    const QString text = QStringLiteral("Backupdatei '%1' wurde erstellt.").arg(cdestpath + cbackupfilename);
    changeLog().addmsg(QStringLiteral("BACKUP"), QStringLiteral("Gesamtbackup ausgeführt"), text);
    if (!lNoMsg)
        MsgInfo(text);
    return true;
}

bool xbackup::autobackupmandant(const QString &cBackupPath)
{
    const QString path = withSlash(cBackupPath);
    if (!QDir().mkpath(path))
        return MsgInfo(
            QStringLiteral("Verzeichnis für automatische Datensicherung konnte nicht erstellt werden."));
    QDir d(path);
    // What a run that was cut off left behind never became a set.
    for (const QString &f : d.entryList({getbackupfilenamebase() + QStringLiteral("*.zip") +
                                         QString::fromLatin1(xzip::kPartSuffix) + u'*'},
                                        QDir::Files | QDir::Hidden))
        d.remove(f);
    QFileInfoList sets = d.entryInfoList({getbackupfilenamebase() + QStringLiteral("*.zip")}, QDir::Files);
    // Thins out before the new set is written: of seven sets the two oldest go, and the new one
    // makes six. If writing fails, the five kept sets are still there.
    if (sets.size() > 5) {
        // Compares days, not times. The stable sort keeps sets of the same day in the name order
        // of the listing, which is their time order because the timestamp is part of the name.
        std::stable_sort(sets.begin(), sets.end(), [](const QFileInfo &a, const QFileInfo &b) {
            return a.lastModified().date() < b.lastModified().date();
        });
        for (int i = 0; i < sets.size() - 5; ++i)
            QFile::remove(sets.at(i).absoluteFilePath());
    }
    // The set is written directly into its final folder, so neither preparebackup() nor
    // copytodestination() takes part, and preparebackup() would empty the folder of older sets.
    cbackuptemppath = path;
    cstatusheader = QStringLiteral("Automatische Tagessicherung");
    return backupmandant();
}

QString autobackupfolder(xapplication &app)
{
    QString folder = withSlash(app.cgrouppath) + QStringLiteral("backup/");
    // The last non-empty entry wins, so the user's path goes before the group's and that before
    // the system's.
    for (const xprofile *ini : {&app.sysini, &app.groupini, &app.userini}) {
        const QString p =
            settingValue(adminSettingDefs().autobackuppfad, IniStores(*ini)).toString().trimmed();
        if (!p.isEmpty())
            folder = withSlash(app.expandpathvariables(p));
    }
    return folder;
}

bool autobackupon(xapplication &app)
{
    const AdminSettingDefs &a = adminSettingDefs();
    // Off in any one of the three is final; another ini cannot switch the backup on again.
    for (const xprofile *ini : {&app.Ini, &app.groupini, &app.userini})
        if (settingOff(a.autobackup, IniStores(*ini)))
            return false;
    if (app.ladminmode)
        return settingOn(a.adminautobackup, IniStores(app.sysini));
    return true;
}

// Asking changes the answer: the first call of a day stores the date, and further calls return
// false for everyone sharing that group ini. The dates are compared as text for being different,
// so a clock set back also counts as a new day.
bool isfirststart(xapplication &app)
{
    const QString today = app.today().toString(QStringLiteral("dd.MM.yyyy"));
    const IniStores group(app.groupini);
    const SettingDef &last = adminSettingDefs().letzteraufruf;
    if (settingValue(last, group).toString().trimmed() == today)
        return false;
    group.write(last, Value(today));
    return true;
}

int autobackupclients(ClientDirectory &dir, int group, const QString &folder)
{
    int written = 0;
    for (const BackupClient &c : dir.clients(group)) {
        DataEnv env;
        if (!dir.environment(c, env))
            continue;
        // A new object for each client, so no file name or environment is carried over. It is gone
        // before the next environment() call closes the session it uses.
        xbackup b;
        b.setDataEnv(env);
        if (b.autobackupmandant(folder))
            ++written;
    }
    dir.closeenvironment();
    return written;
}

int dailybackup(xapplication &app, ClientDirectory &dir, bool readonlyuser)
{
    // isfirststart() is evaluated first and marks the day even when another condition then
    // prevents the backup. A run that fails later is likewise not repeated on the same day.
    if (!isfirststart(app) || readonlyuser || !autobackupon(app))
        return 0;
    return autobackupclients(dir, 0, autobackupfolder(app));
}

// Asks neither autobackupon() nor isfirststart(), so the job writes its sets on every call. No
// client is activated; each database is opened beside the current session.
int batchbackupjob(xapplication &app, int group)
{
    registerClientSchema();
    LocalClientDirectory dir(app.csyspath, app.cdatapath);
    return autobackupclients(dir, group, autobackupfolder(app));
}

void installAdmin(xapplication &app)
{
    // The reference to app is held by a function stored in app itself, so it does not outlive the
    // object. The number of sets written is dropped here.
    app.steps.batchbackup = [&app](int group) { batchbackupjob(app, group); };
    installRunBackup();
    // The info centre's reminder of the data-protection clean-up counts what is due.
    correspondenceHooks().cleanupDue = [](CleanupCounts &counts) {
        bodatadeleter deleter;
        // With nothing due the counts stay as the caller passed them, and only the return value
        // tells so.
        if (!deleter.somethingtodelete())
            return false;
        counts = {deleter.gettodeletecount(1), deleter.gettodeletecount(2), deleter.gettodeletecount(3),
                  deleter.gettodeletecount(4)};
        return true;
    };
}

} // namespace kita
