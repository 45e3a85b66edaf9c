#pragma once

#include "data/dataenv.h"
#include "io/zip.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace kita {

class Session;
class xapplication;

// One client as the backup and the restore need it.
struct BackupClient
{
    qint64 mannr = 0;
    QString id;         // folder id
    QString einrichtng; // facility name
    QString folder;     // data folder, without trailing separator
};

// The part of the client manager that backups and restores use: the clients of
// a group, switching the active client (its database becomes the current session)
// and opening a client's database beside it.
class ClientDirectory
{
public:
    virtual ~ClientDirectory();
    // Clients (not areas) of the group, 0 = all, in order of their numbers.
    virtual QList<BackupClient> clients(int group) = 0;
    // Makes the client active and opens its database; false when that fails.
    virtual bool activate(qint64 mannr) = 0;
    virtual qint64 active() const = 0;
    // Opens the database of a client listed by clients() beside the active one for
    // work that runs against it (the logged-in user stays): the active client and the
    // current session stay as they are. False when that fails. Open until the next
    // call or close.
    virtual bool environment(const BackupClient &client, DataEnv &env) = 0;
    virtual void closeenvironment() = 0;
    // Lets the user pick a client; 0 when none was chosen.
    virtual qint64 choose(const QString &label);
};

// Clients of a local installation: SYSMAN and SYSMGM of the system folder's
// database, each client's database in the data folder under its id. The session
// of the active client is owned here; onActivate tells the application.
class LocalClientDirectory : public ClientDirectory
{
public:
    LocalClientDirectory(const QString &systemFolder, const QString &dataFolder,
                         std::function<void(const BackupClient &)> onActivate = {});
    ~LocalClientDirectory() override;
    QList<BackupClient> clients(int group) override;
    bool activate(qint64 mannr) override;
    qint64 active() const override { return m_active; }
    bool environment(const BackupClient &client, DataEnv &env) override;
    void closeenvironment() override;
    Session *session() const { return m_session.get(); }

private:
    QString m_sys, m_data;
    std::function<void(const BackupClient &)> m_onActivate;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<Session> m_other; // of environment()
    qint64 m_active = 0;
};

// Writes backup sets: the active client, all clients wrapped in one set, and the
// automatic daily set of a client in a rotating folder.
class xbackup
{
public:
    xbackup();
    ~xbackup();

    QString cdestpath;
    QString cbackuptemppath;
    QString cbackupfilename;
    QString cstatusheader = QStringLiteral("Datensicherung");
    QString cbackupmode = QStringLiteral("XML");
    xzip oZip;
    // Full name of the user for the ident; the logged-in user when empty.
    QString cusername;
    ClientDirectory *clients = nullptr; // for the backup of all clients
    // The client a set is written of; without one set, the active client.
    void setDataEnv(const DataEnv &env) { m_env = env; }
    DataEnv dataEnv() const { return m_env ? *m_env : currentDataEnv(); }

    bool backupactivemandant(const QString &cDestPath, bool lNoMsg = false);
    bool backupallmandanten(const QString &cDestPath, bool lNoMsg = false);
    bool autobackupmandant(const QString &cBackupPath);
    bool backupmandant();
    bool backupgesamt();
    bool preparebackup(const QString &cDestPath);
    bool setdestination(const QString &cDestPath);
    bool copytodestination();
    QString getbackupinfo(const QString &cType, const QString &cName) const;
    QString getbackupfilenamebase() const;
    QString getbackuptimestamp() const;
    static bool preparetemppath(const QString &cPath, const QString &cDelFilter);

    // The facility name of the client backed up (einrichtng of its SYSMAN row).
    QString facilityname() const;

private:
    std::optional<DataEnv> m_env;
};

// The folder of the automatic backup: the client group's folder + "backup",
// replaced by [Allgemein] AutoBackupPfad of the system, group and user ini.
QString autobackupfolder(xapplication &app);
// Whether the automatic backup is on ([Allgemein] AutoBackup "OFF" in the
// workstation, group or user ini switches it off; administrators need the
// system ini's AdminAutoBackup "ON").
bool autobackupon(xapplication &app);
// First start of the day: the group ini's [Allgemein] LetzterAufruf differs from
// today; it is then set to today.
bool isfirststart(xapplication &app);
// The automatic backup of every client of the group (0: all) into the folder;
// a client that fails does not stop the others. Returns the number of sets written.
int autobackupclients(ClientDirectory &dir, int group, const QString &folder);
// The daily backup at the first start of a day (not for read-only users, not
// when switched off). Returns the number of sets written.
int dailybackup(xapplication &app, ClientDirectory &dir, bool readonlyuser);
// The batch job "backup:<group>": the automatic backup of the group's clients
// over the local installation of the application. Returns the number of sets.
int batchbackupjob(xapplication &app, int group);
// Plugs the batch job "backup:" into the application object.
void installAdmin(xapplication &app);

} // namespace kita
