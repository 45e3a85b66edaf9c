#include "admin/restore.h"

#include "admin/adminsettings.h"
#include "admin/backupfolders_p.h"
#include "admin/restoreserver.h"
#include "data/boenv.h"
#include "data/catalogue.h"
#include "data/changelog.h"
#include "data/clientschema.h"
#include "data/clientswap.h"
#include "data/odbc.h"
#include "data/services_tables.h"
#include "data/session.h"
#include "data/sqliteconnection.h"
#include "data/systables.h"
#include "imports/clientimport.h"
#include "io/backupxml.h"
#include "util/appcontext.h"
#include "util/crashpoint.h"
#include "util/identity.h"
#include "util/messages.h"
#include "util/options.h"
#include "util/prompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <sqlite3.h>

namespace kita {

using namespace restoredetail;

namespace {

const QString kMarker = identity::backupIdentFileName.toString();

using backupfolders::userFolder;
using backupfolders::withSlash;

// After the warning that the current data is overwritten, the chosen backups
// are restored; true when at least one was.
bool confirmAndRestore(xrestore &r)
{
    if (!MsgConfirm(QStringLiteral(
            "ACHTUNG! - Wichtiger Hinweis:\r\rDurch eine Datenrücksicherung wird der aktuelle "
            "Datenbestand überschrieben. Führen Sie diese Funktion also nur im äußersten Notfall "
            "aus, damit Ihnen keine Daten verloren gehen.\r\rWollen Sie die Datenrücksicherung "
            "fortsetzen?")))
        return false;
    const bool any = r.restoreselectedmandanten();
    if (any)
        MsgInfo(QStringLiteral("Daten wurden wiederhergestellt!"));
    return any;
}

// The files a client set may hold: one per table, the contracts and the settings.
QStringList setfilenames()
{
    QStringList names = {QStringLiteral("vertrag.xml"), QStringLiteral("settings.xml")};
    for (const BackupTable &t : backupTables())
        names << t.file;
    return names;
}

QString marker()
{
    return kMarker;
}

// The client held exclusively for the lifetime of the guard, shared again after.
class ExclusiveHold
{
public:
    explicit ExclusiveHold(Session &s)
        : m_session(s), m_held(s.clientHold().change(ClientHold::Mode::Exclusive))
    {
    }
    ~ExclusiveHold()
    {
        if (m_held)
            m_session.clientHold().change(ClientHold::Mode::Shared);
    }
    bool held() const { return m_held; }

private:
    Session &m_session;
    bool m_held;
};

// A consistent copy of the live database into the new file to, page by page (a
// rebuild of every table would cost as much as the restore's own inserts). The
// error text, empty when the copy is complete.
QString copyDatabase(SqliteConnection &live, const QString &to)
{
    sqlite3 *dest = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(to).constData(), &dest,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup *copy = sqlite3_backup_init(dest, "main", live.handle(), "main");
        if (copy) {
            rc = sqlite3_backup_step(copy, -1);
            const int finished = sqlite3_backup_finish(copy);
            rc = rc == SQLITE_DONE ? finished : rc;
        } else {
            rc = sqlite3_errcode(dest);
        }
    }
    QString error;
    if (rc != SQLITE_OK)
        error = QString::fromUtf8(dest && sqlite3_errcode(dest) != SQLITE_OK ? sqlite3_errmsg(dest)
                                                                             : sqlite3_errstr(rc));
    sqlite3_close(dest);
    return error;
}

} // namespace

xrestore::xrestore() = default;
xrestore::~xrestore() = default;

QString xrestore::restorepassword()
{
    // A setting of the installation: the program option, else [Allgemein]
    // RestorePasswort of the system ini; the default is the password the program
    // always had, so that older encrypted sets still open.
    QString v = opt::restorepassword.value().toString().trimmed();
    if (v.isEmpty())
        v = contextText(adminSettingDefs().restorepasswort).trimmed();
    return v.isEmpty() ? QStringLiteral("tz4ql9wmo3") : v;
}

bool xrestore::readbackupinfo(const QString &cBackupFile)
{
    const QString comment = oZip.getzipinfo(cBackupFile);
    if (comment.isEmpty())
        return false;
    const QString ident = comment.leftJustified(102, u' ');
    const QString app = ident.mid(0, 12).trimmed();
    if (app.isEmpty() || app != identity::appId)
        return false;
    cbackuptype = ident.mid(16, 2).trimmed();
    cbackupdb = ident.mid(18, 1);
    cbidappversion = ident.mid(12, 1) + u'.' + ident.mid(13, 1) + QStringLiteral(" - ") +
                     QString::number(ident.mid(14, 2).toInt());
    const QString ts = ident.mid(20, 12);
    cbiderstellt =
        ts.mid(6, 2) + u'.' + ts.mid(4, 2) + u'.' + ts.mid(0, 4) + u' ' + ts.mid(8, 2) + u':' + ts.mid(10, 2);
    cbiduser = ident.mid(32, 30).trimmed();
    cbidinfo = ident.mid(62, 40).trimmed();
    return true;
}

bool xrestore::unzipfiles(const QString &cBackupFile, const QString &cDestPath)
{
    oZip.cpassword = restorepassword();
    oZip.lshowstatus = true;
    // A whole-installation set holds client sets, a client set only its own files.
    oZip.callowed = cbackuptype == u"GM" && cBackupFile == cbackupfilename
                        ? QStringList{QStringLiteral("*.zip")}
                        : setfilenames();
    return oZip.unzip(cBackupFile, cDestPath);
}

bool xrestore::validatebackup(const QString &cBackupFile)
{
    cbiderstellt.clear();
    cbidappversion.clear();
    cbiduser.clear();
    cbidinfo.clear();
    cbackuptype.clear();
    if (readbackupinfo(cBackupFile))
        return true;
    // An older set has no ident; it is known by its marker file.
    if (!unzipfiles(cBackupFile, cbackuptemppath) ||
        !QFileInfo::exists(withSlash(cbackuptemppath) + marker()))
        return false;
    cbackuptype = QStringLiteral("MA");
    const QString ts = QFileInfo(cBackupFile).completeBaseName().section(u'-', 2, 2);
    if (ts.size() >= 12)
        cbiderstellt = ts.mid(6, 2) + u'.' + ts.mid(4, 2) + u'.' + ts.mid(0, 4) + u' ' + ts.mid(8, 2) + u':' +
                       ts.mid(10, 2);
    return true;
}

bool xrestore::preparerestore(const QString &cBackupFile)
{
    if (!QFileInfo::exists(cBackupFile))
        return MsgInfo(QStringLiteral("Die Backupdatei '%1' existiert nicht!").arg(cBackupFile));
    cbackupfilename = cBackupFile;
    const QString temp = userFolder() + QStringLiteral("temp/bak/");
    if (!preparetemppath(temp, QStringLiteral("*.*")))
        return MsgInfo(QStringLiteral("Verzeichnis für Datenwiederherstellung nicht gefunden!"));
    cbackuptemppath = temp;
    if (!validatebackup(cBackupFile))
        return MsgInfo(
            QStringLiteral("Ungültige Sicherungsdaten!\rWiederherstellungsvorgang wird abgebrochen."));
    return true;
}

bool xrestore::restore(const QString &cBackupFile)
{
    if (!preparerestore(cBackupFile))
        return false;
    if (cbackuptype == u"MA")
        return restoremandantalt();
    if (cbackuptype == u"MX")
        return restoresinglemandant();
    if (cbackuptype == u"GM")
        return restoregesamt();
    if (cbackuptype != u"MF")
        MsgErr(QStringLiteral("Ungültiger Backuptyp"));
    return false;
}

bool xrestore::restoremandantalt()
{
    const QString app = identity::appName.toString();
    if (!MsgYesNo(
            QStringLiteral(
                "Die ausgewählte Sicherungsdatei vom %1 Uhr\rwurde mit einer alten %2-Version erstellt.\r"
                "Bitte achten Sie insbesondere darauf, dass Sie die Rücksicherung\r"
                "für den richtigen Mandaten vornehmen!\r\rWollen Sie die Daten wiederherstellen?")
                .arg(cbiderstellt, app)))
        return false;
    abackups = {BackupRow{cbackupfilename, QStringLiteral("unbekannt (Altes Sicherungsverfahren)"),
                          QStringLiteral("MA"), QString(), 0, false}};
    nbackupcount = 1;
    if (!selectbackups || selectbackups(*this) <= 0)
        return false;
    return confirmAndRestore(*this);
}

bool xrestore::restoresinglemandant()
{
    const QString copy = cbackuptemppath + QFileInfo(cbackupfilename).fileName();
    QFile::remove(copy);
    if (!QFile::copy(cbackupfilename, copy))
        return false;
    return restorebackups();
}

bool xrestore::restoregesamt()
{
    if (!unzipfiles(cbackupfilename, cbackuptemppath))
        return false;
    return restorebackups();
}

void xrestore::getgesamtbackupinfo()
{
    abackups.clear();
    QDir d(cbackuptemppath);
    const QStringList files = d.entryList({QStringLiteral("*.zip")}, QDir::Files, QDir::Name);
    for (int i = 0; i < files.size(); ++i)
        getbackupinfo(i, d.absoluteFilePath(files.at(i)));
    nbackupcount = int(abackups.size());
}

void xrestore::getbackupinfo(int, const QString &cBackupFile)
{
    BackupRow r;
    r.file = cBackupFile;
    if (readbackupinfo(cBackupFile)) {
        r.name = cbidinfo;
        r.type = cbackuptype;
    }
    r.clientpart = QFileInfo(cBackupFile).completeBaseName().section(u'-', 1, 1);
    if (clients) {
        const QList<BackupClient> all = clients->clients(0);
        const bool server = appContext().serverMode();
        for (const BackupClient &c : all) {
            if ((!server && cbackupdb == u"L" && !r.clientpart.isEmpty() && c.id == r.clientpart) ||
                (server && cbackupdb == u"Z" && c.mannr == r.clientpart.toLongLong())) {
                r.mannr = c.mannr;
                break;
            }
        }
        if (r.mannr == 0)
            for (const BackupClient &c : all)
                if (!r.name.isEmpty() && c.einrichtng == r.name) {
                    r.mannr = c.mannr;
                    break;
                }
    }
    abackups << r;
}

bool xrestore::restorebackups()
{
    getgesamtbackupinfo();
    if (abackups.isEmpty() || !selectbackups || selectbackups(*this) <= 0)
        return false;
    return confirmAndRestore(*this);
}

bool xrestore::restoreselectedmandanten()
{
    // Each client is written through its own environment: the active client and
    // the current session stay as they are.
    const DataEnv current = currentDataEnv();
    bool any = false;
    for (BackupRow &r : abackups) {
        if (!r.chosen)
            continue;
        qint64 target = r.mannr;
        if (target == 0 && clients)
            target = clients->choose(QStringLiteral("Wählen Sie den Mandanten aus, der dem Mandaten '%1' aus "
                                                    "der Sicherung zugeordnet werden soll.")
                                         .arg(r.name));
        if (target == 0)
            continue;
        DataEnv env = current;
        if (target != current.clientNumber) {
            if (!clients)
                continue;
            const QList<BackupClient> all = clients->clients(0);
            const auto it = std::find_if(all.begin(), all.end(),
                                         [target](const BackupClient &c) { return c.mannr == target; });
            if (it == all.end() || !clients->environment(*it, env))
                continue;
        }
        any = restoremandant(r.file, userFolder() + QStringLiteral("temp/xml/"), &env) || any;
    }
    if (clients)
        clients->closeenvironment();
    return any;
}

bool xrestore::restoremandant(const QString &cBackupFile, const QString &cTempPath, const DataEnv *env)
{
    if (!preparetemppath(cTempPath, QStringLiteral("*.*")))
        return false;
    if (!unzipfiles(cBackupFile, cTempPath) || !QFileInfo::exists(withSlash(cTempPath) + marker()))
        return false;
    // The ident of the set being restored (older sets: the time from the name).
    if (!readbackupinfo(cBackupFile)) {
        cbidappversion.clear();
        cbiduser.clear();
        cbidinfo.clear();
    }
    const DataEnv target = env ? *env : currentDataEnv();
    Session *live = target.session;
    if (!live || !live->isOpen())
        return MsgErr(QStringLiteral("Keine Datenbank geöffnet!"));
    const QString clientFolder = live->clientFolder(), systemFolder = live->systemFolder();
    const qint64 mannr = target.clientNumber;
    const QString dbName = QString::fromLatin1(Session::kDatabaseFile);
    const QString fresh = clientswap::copyFolder(clientFolder);
    // A restore that stops says why, to the user and in the change log, so that what
    // was refused can be looked up afterwards.
    const auto stopped = [&](const QString &why, const QString &detail = QString()) {
        return failedrestore(cBackupFile, why, detail, target);
    };
    if (appContext().serverMode())
        return restoreonserver(cBackupFile, cTempPath, target);
    // No other session may have the client open while its database is replaced.
    ExclusiveHold exclusive(*live);
    if (!exclusive.held())
        return stopped(
            orReason(live->clientHold().lastError(),
                     QStringLiteral("Der Mandant wird an einem anderen Arbeitsplatz bearbeitet.")));
    QString leftover;
    if (!clientswap::discard(clientFolder, &leftover))
        return stopped(orReason(leftover, QStringLiteral("Eine frühere Wiederherstellung ließ sich nicht "
                                                         "aufräumen.")));
    if (!QDir().mkpath(fresh))
        return stopped(QStringLiteral("Das Verzeichnis '%1' kann nicht angelegt werden.")
                           .arg(QDir::toNativeSeparators(fresh)));

    // A consistent copy of the live database is filled; the live one stays as it is.
    if (const QString e = copyDatabase(live->sqlite(), fresh + u'/' + dbName); !e.isEmpty()) {
        removeTree(fresh);
        return stopped(QStringLiteral("Die Datenbank des Mandanten konnte nicht kopiert werden."), e);
    }

    // The copy and the client's rows of the system tables commit together, and
    // with them the copy's mark: from that commit on the restore is complete and
    // only the rename is left, which the next open of the client also does.
    QString failure, detail;
    {
        Session work;
        if (!work.open(fresh, systemFolder)) {
            removeTree(fresh);
            return stopped(orReason(work.lastError(),
                                    QStringLiteral("Die Kopie der Datenbank ließ sich nicht öffnen.")));
        }
        DataEnv fill = target;
        fill.session = &work;
        Connection &c = work.connection();
        // The whole client is written in one transaction: with the default page cache
        // its indexes would spill to the file, and sync the journal, long before the commit.
        c.exec(QStringLiteral("PRAGMA main.cache_size = -65536"));
        {
            Transaction t(c, Connection::TransactionMode::Immediate);
            if (!t.isActive()) {
                failure = kNoTransaction;
                detail = c.lastError();
            } else if (!deleteallmansets(true, &fill) || !clearfacilitytables(cTempPath, &fill)) {
                failure = kNotCleared;
                detail = c.lastError();
            } else {
                const ClientImportResult res =
                    importxmlbackup(mannr, cTempPath, cbidappversion, ClientImportKeys::Own, &fill);
                if (!res.ok) {
                    failure = importfailure(res);
                    detail = res.error;
                } else if (!clientswap::mark(c)) {
                    failure = kNotCommitted;
                    detail = c.lastError();
                } else {
                    crashpoint("restore-filled");
                    if (!t.commit()) {
                        failure = kNotCommitted;
                        detail = c.lastError();
                    }
                }
            }
            // What did not commit is rolled back as the transaction ends.
        }
        work.close();
    }
    if (!failure.isEmpty()) {
        // A commit that failed half way may have left the system database's journal
        // waiting on the super-journal in the copy's folder; what cannot be settled now
        // stays for the next open of the client, which settles it.
        QString ignored;
        clientswap::discard(clientFolder, &ignored);
        return stopped(failure, detail);
    }
    crashpoint("restore-committed");

    live->closeForReplace();
    QString error;
    const bool replaced = clientswap::complete(clientFolder, &error);
    const bool reopened = replaced && live->openExisting(clientFolder, systemFolder);
    if (!replaced)
        return MsgErr(
            QStringLiteral("Die Datenwiederherstellung ist eingelesen, aber nicht abgeschlossen.\r%1\r"
                           "Sie wird beim nächsten Öffnen des Mandanten abgeschlossen.")
                .arg(error));
    if (!reopened)
        return MsgErr(live->lastError());

    loggedrestore(cBackupFile, target);
    return true;
}

void xrestore::loggedrestore(const QString &cBackupFile, const DataEnv &target) const
{
    changeLog().addmsg(
        QStringLiteral("RESTORE"),
        QStringLiteral("Datenwiederherstellung der Einrichtung '%1' ausgeführt").arg(cbidinfo),
        QStringLiteral("Backupdatei '%1' wurde eingelesen.<br>Erstellt mit Version %2 am %3 von %4")
            .arg(QFileInfo(cBackupFile).fileName(), cbidappversion, cbiderstellt, cbiduser),
        &target);
}

bool xrestore::failedrestore(const QString &cBackupFile, const QString &why, const QString &detail,
                             const DataEnv &target) const
{
    // The engine's own text goes to the log only: it helps whoever looks into the fault.
    QString text = QStringLiteral("Backupdatei '%1' wurde nicht eingelesen: %2")
                       .arg(QFileInfo(cBackupFile).fileName(), why)
                       .toHtmlEscaped();
    if (!detail.trimmed().isEmpty())
        text += QStringLiteral("<br>") + detail.trimmed().toHtmlEscaped();
    changeLog().addmsg(
        QStringLiteral("RESTORE"),
        QStringLiteral("Datenwiederherstellung der Einrichtung '%1' abgebrochen").arg(cbidinfo), text,
        &target);
    return MsgErr(QStringLiteral("Die Datenwiederherstellung wurde abgebrochen.\r%1\r"
                                 "Der Datenbestand des Mandanten ist unverändert.")
                      .arg(why));
}

bool xrestore::restoreonserver(const QString &cBackupFile, const QString &cTempPath, const DataEnv &target)
{
    QString failure, detail;
    bool half = false;
    if (restoreOnServer(cTempPath, cbidappversion, cBackupFile, target, failure, detail, half,
                        lworkstationonly)) {
        loggedrestore(cBackupFile, target);
        return true;
    }
    if (!half)
        return failedrestore(cBackupFile, failure, detail, target);
    changeLog().addmsg(
        QStringLiteral("RESTORE"),
        QStringLiteral("Datenwiederherstellung der Einrichtung '%1' nicht abgeschlossen").arg(cbidinfo),
        QStringLiteral("Backupdatei '%1' wurde auf dem SQL-Server eingelesen, auf dem Arbeitsplatz nicht: "
                       "%2")
            .arg(QFileInfo(cBackupFile).fileName(), detail.trimmed())
            .toHtmlEscaped(),
        &target);
    return MsgErr(QStringLiteral("Die Datenwiederherstellung ist auf dem SQL-Server eingelesen, auf diesem "
                                 "Arbeitsplatz aber nicht abgeschlossen.\rDer Teil dieses Arbeitsplatzes "
                                 "wird beim nächsten Öffnen des Mandanten aus der Sicherung '%1' "
                                 "nachgeholt; die Daten auf dem SQL-Server bleiben dabei, wie sie dann "
                                 "sind.")
                      .arg(QDir::toNativeSeparators(cBackupFile)));
}

bool xrestore::finishserverrestore(const DataEnv &target)
{
    if (!appContext().serverMode() || !target.session || !target.session->isOpen())
        return true;
    const QString pending = serverRestorePendingFile(target);
    if (!QFileInfo::exists(pending))
        return true;
    QFile f(pending);
    if (!f.open(QIODevice::ReadOnly))
        return MsgErr(QStringLiteral("Die letzte Datenwiederherstellung des Mandanten ist auf diesem "
                                     "Arbeitsplatz nicht abgeschlossen; ihre Angaben konnten nicht gelesen "
                                     "werden.\rBitte lesen Sie die Sicherung des Mandanten erneut ein."));
    const QString set = QString::fromUtf8(f.readAll()).trimmed();
    f.close();
    if (set.isEmpty() || !QFileInfo::exists(set))
        return MsgErr(QStringLiteral("Die letzte Datenwiederherstellung des Mandanten ist auf diesem "
                                     "Arbeitsplatz nicht abgeschlossen, und ihre Sicherung '%1' ist nicht "
                                     "mehr vorhanden.\rBitte lesen Sie eine Sicherung des Mandanten erneut "
                                     "ein.")
                          .arg(QDir::toNativeSeparators(set)));
    // The server's part committed (the record is written before its commit and taken back
    // when that fails): only this workstation's part is missing. The server's tables are left
    // alone, as other workstations may have worked on them since. The restore says itself why
    // it stopped; the record stays for the next open then.
    xrestore again;
    again.lworkstationonly = true;
    if (!again.restoremandant(set, userFolder() + QStringLiteral("temp/xml/"), &target))
        return false;
    MsgInfo(
        QStringLiteral("Die letzte Datenwiederherstellung des Mandanten war auf diesem Arbeitsplatz nicht "
                       "abgeschlossen. Der Teil dieses Arbeitsplatzes wurde jetzt aus der Sicherung '%1' "
                       "nachgeholt; die Daten auf dem SQL-Server blieben, wie sie sind.")
            .arg(QDir::toNativeSeparators(set)));
    return true;
}

} // namespace kita
