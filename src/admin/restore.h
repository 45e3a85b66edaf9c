#pragma once

#include "admin/backup.h"
#include "admin/restorecommon.h"
#include "io/zip.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

namespace kita {

// One client set offered for restore.
struct BackupRow
{
    QString file;       // full path of the client set
    QString name;       // facility name from its ident
    QString type;       // backup type
    QString clientpart; // client part of its file name
    qint64 mannr = 0;   // client to restore into; 0 while none is assigned
    bool chosen = false;
};

// Reads backup sets back into the installation. A client is restored into a
// fresh copy of its database that replaces the live one only when every table
// was read: a restore that fails leaves the client exactly as it was.
class xrestore
{
public:
    xrestore();
    ~xrestore();

    QString cbackupfilename;
    QString cbackuptemppath;
    QString cbackuptype;
    QString cbackupdb;
    QString cbidappversion;
    QString cbiderstellt;
    QString cbiduser;
    QString cbidinfo;
    int nbackupcount = 0;
    QList<BackupRow> abackups;
    xzip oZip;
    ClientDirectory *clients = nullptr;
    // The selection dialog: ticks rows (chosen) and assigns target clients, and
    // returns the number of ticked rows (0 on cancel). Without one nothing is chosen.
    std::function<int(xrestore &)> selectbackups;

    bool restore(const QString &cBackupFile);
    // Imports the facility of a client set into the active client from dStartDate on;
    // true when the set was handed to the facility importer.
    bool import(const QString &cImportFile, const QDate &dStartDate);
    bool preparerestore(const QString &cBackupFile);
    bool validatebackup(const QString &cBackupFile);
    bool readbackupinfo(const QString &cBackupFile);
    bool unzipfiles(const QString &cBackupFile, const QString &cDestPath);
    void getgesamtbackupinfo();
    void getbackupinfo(int nIdx, const QString &cBackupFile);
    bool restorebackups();
    bool restoreselectedmandanten();
    // Restores one client set into the client of env (without one, the active
    // client of the current session); false when nothing was restored (no marker
    // file, or a failure that changed nothing).
    bool restoremandant(const QString &cBackupFile, const QString &cTempPath, const DataEnv *env = nullptr);
    // The restore of a client set into the client on the SQL server (server mode).
    bool restoreonserver(const QString &cBackupFile, const QString &cTempPath, const DataEnv &target);
    // A restore into the client on the SQL server whose server part committed while this
    // workstation's part did not: this workstation's part done from its set, the server's
    // tables left as others have them since, and the user told (at the client's open). True
    // when none waited or the finish went through.
    static bool finishserverrestore(const DataEnv &target);
    // The restore on the server does this workstation's part only (finishserverrestore).
    bool lworkstationonly = false;
    // The change-log entry of a restore done; of one stopped, with the message that says why
    // (false).
    void loggedrestore(const QString &cBackupFile, const DataEnv &target) const;
    bool failedrestore(const QString &cBackupFile, const QString &why, const QString &detail,
                       const DataEnv &target) const;
    bool restoremandantalt();
    bool restoresinglemandant();
    bool restoregesamt();
    static bool preparetemppath(const QString &cPath, const QString &cDelFilter)
    {
        return xbackup::preparetemppath(cPath, cDelFilter);
    }

    // The password every unzip of a restore is given: the setting
    // "restorepassword", by default the installation's former built-in one.
    static QString restorepassword();
};

} // namespace kita
