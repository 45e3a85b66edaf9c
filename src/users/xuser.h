#pragma once

#include "util/value.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace kita {

// Who is working: the logged-in user with the permission string, the rights check and
// the role operations on the user records.
class xuser
{
public:
    qint64 nusernr = 0; // 99999 is the built-in system administrator
    QString cname;
    QString cfullname;
    QString czeichen;
    QString cfunktion;
    QString ctelefon;
    QString ctelefax;
    QString cemail;
    QString cuserpath;
    QString cperms; // the clear permission string
    QString cdioezese;
    QString cdefaultdioezese;
    bool lsysadmin = true;
    bool lglobal = false;
    bool lpwtochange = false;
    QDate dlastpwchange;
    bool lextsecure = false;
    int nminpasswordlength = 8;
    int npwchangeinterval = 90;
    int nminpassworddiff = 3;
    bool lvalidatewithsqlconnection = false;
    bool lusernamecasesensitive = false;
    // Administrator mode: the system administrator, or a global user without rights.
    bool ladminmode = false;
    // The rights check is in force from version 2 on; below it every right but the
    // lock is granted.
    int nuserversion = 2;
    // The stored permission string could not be read back (changed, copied from another
    // row or made under another key): the user has no right at all.
    bool lpermsunreadable = false;

    // The user's client group, which the client manager takes over.
    qint64 nmangroupnr = 0;
    // Local tables ("f") or an SQL server ("o").
    QString cdatabasemode = QStringLiteral("f");

    // The role list: numbers and names, at most kMaxRoles.
    static constexpr int kMaxRoles = 100;
    int nrolescount = 0;
    QList<qint64> arolenrs;
    QStringList arolenames;

    static constexpr qint64 kSystemAdministrator = 99999;

    // Installation settings of the login (system ini [Login]), read by login(): the
    // password salt, the stored forms of the administrator, server administrator and
    // reset passwords ("" when not set), and the account of batch starts.
    QString cpwkeyhex;
    QString cadminpw;
    QString cserveradminpw;
    QString cresetpw;
    qint64 nbatchuser = kSystemAdministrator;
    // The start carries a batch job: no dialog, the batch account.
    bool lbatch = false;
    // Runs when a user of the user table has been set (the program fills it).
    std::function<void()> afteruserset;
    // The server's check of a login name and password (by default the MS SQL
    // connection's own; false without one), used while lvalidatewithsqlconnection is on.
    std::function<bool(const QString &user, const QString &password)> userconnection;

    // The user login of the start (see the login steps in xuserlogin.cpp).
    bool login();
    QString getusername(qint64 usernr, bool shortName = false) const;
    // The number of user records; where is a condition of the program's own with
    // bound parameters.
    int countusers(const QString &where = QString(), const QList<Value> &params = {}) const;
    void setlastuser() const;
    qint64 dologinform() const;
    qint64 newuser() const;
    bool changepw();
    bool getadminconfirm() const;
    // Stamps the login ("LOGIN") or logout time in the user's record.
    void setlogio(const QString &mode) const;
    void logout() const { setlogio(QStringLiteral("LOGOUT")); }
    void closetables() const {}

    // The check of the login form: the accepted user number, 0 after the message.
    // byOk: started by "OK" (a failure is recorded as "LOGINERR" too).
    qint64 checklogin(const QString &name, const QString &password, bool adminMode, bool byOk) const;
    bool sqluserconnection(const QString &name, const QString &password) const;
    // The stored form of a password of a user number under the installation's salt.
    QString passwordform(const QString &password, qint64 usernr) const;
    // The stored administrator password matches the entry.
    bool isadminpassword(const QString &password) const;
    // Reads the installation settings above from the system ini; a new installation
    // gets its password salt here.
    void readloginsettings();
    // Stores the administrator password (its salted form) in the system ini.
    bool setadminpassword(const QString &password);
    // The first start's dialog that sets the administrator password; false when cancelled.
    bool setadminpasswordform();
    // The reset of the user table by the reset password, after the question.
    void resetusers() const;

    // Makes a user the current one: the system administrator, or a user of a client
    // group from the user table. False when the user cannot work: no record, no readable
    // rights, no region. The data layer writes the new number into audit columns and
    // the change log from then on.
    bool setuser(qint64 usernr);

    // The rights check on the user's own string.
    bool allowed(const QString &area, const QString &right) const;
    // The same check on another permission string.
    bool allowed(const QString &area, const QString &right, const QString &perms) const;
    static bool allowedIn(const QString &perms, const QString &area, const QString &right, int userVersion);

    qint64 getusernr() const { return nusernr; }
    QString getuserpath() const { return cuserpath.trimmed(); }
    bool isreader() const;
    bool issupervisor() const { return lsysadmin; }
    bool isglobaluser() const { return lglobal || ladminmode; }

    // The clear permission string stored for a user; "" when there is none. nullopt when
    // the stored value cannot be read back.
    std::optional<QString> getuserperms(qint64 usernr) const;
    // Stores a clear permission string in the user's record.
    bool setuserperms(qint64 usernr, const QString &perms) const;

    // The stored form of permission strings: encrypted and bound to their row, so that
    // a value copied to another user or role does not read back.
    static QString storedUserPerm(qint64 usernr, const QString &perms);
    static std::optional<QString> readUserPerm(qint64 usernr, const QString &stored);
    static QString storedRolePerm(qint64 regkey, const QString &perms);
    static std::optional<QString> readRolePerm(qint64 regkey, const QString &stored);

    // Roles of the user's region version.
    void addrole(const QString &rolename, const QString &roleperm);
    // The clear permission string of a role number; def for 0, 1 and roles without one.
    QString getroleperm(qint64 rolenr, const QString &def = QString()) const;
    void transferrole(qint64 rolenr, const QString &roleperm) const;
    qint64 getstandardrolenr(const QString &rolename) const;
    void filluserrolesarray();
    qint64 getrolenrbyname(const QString &rolename) const;

    // The region's reference number in the settings (the letter's character code).
    qint64 regionRef() const;
};

// One role by name, for renaming and removing it from the user edit form.
class xuserrole
{
public:
    explicit xuserrole(const xuser &user) : m_user(user) {}

    QString crolename;
    qint64 nstdrolenr = 0;
    QString cstdroleperm;
    qint64 nrolekey = 0;
    qint64 nindividualrolenr = 0;
    qint64 nrolenr = 0;
    QString croleperm;
    // False when the role's stored string could not be read back: it is never copied.
    bool lpermreadable = true;
    int nreferencecount = 0;

    bool setrole(const QString &rolename);
    bool isrole() const { return nrolenr > 0; }
    bool isstdrole() const { return nstdrolenr > 0; }
    bool isindividualrole() const { return nrolekey > 0; }
    // The new name, or "" when nothing was renamed.
    QString rename(const QString &oldname, const QString &newname = QString());
    void transferrolepermissions(qint64 rolenr, const QString &roleperm, qint64 newrolenr = 0) const;
    // Removes a role; true when it is gone and the caller should refresh its list
    // (`delete` is a C++ keyword).
    bool delete_(const QString &rolename);
    // The role pick form with the message, no role preselected and the loaded role
    // left out; the chosen name, "" when cancelled.
    QString selectrole(const QString &msg) const;

private:
    const xuser &m_user;
};

// The logged-in user of the running program.
xuser &currentUser();

} // namespace kita
