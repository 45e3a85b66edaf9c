// The user login of the start, the login check and the user operations around it.

#include "data/boenv.h"
#include "data/changelog.h"
#include "data/mssql.h"
#include "data/session.h"
#include "ui/formsregistry.h"
#include "users/systemdb.h"
#include "users/usersettings.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/options.h"
#include "util/scramble.h"

#include <QRandomGenerator>
#include <algorithm>

namespace kita {

namespace {

// One text for an unknown name, a wrong password and a wrong administrator password, so the
// message does not tell which entry failed.
const QString kIncorrect = QStringLiteral("Ihre Benutzerangaben sind nicht korrekt!");

using usersdb::db;

QString sysuse()
{
    return usersdb::sysTable("sysuse");
}

// A row of the system's ini, whatever the store the row names.
QString sysSetting(const SettingDef &d)
{
    return IniRows(appContext().ini(IniScope::System)).text(d);
}

bool storeSysSetting(const SettingDef &d, const Value &v)
{
    return IniRows(appContext().ini(IniScope::System)).write(d, v);
}

// Only a text that is a whole number counts: " 42 " gives 42 and "0" gives 0, while "", "42x" and
// a number too large for 64 bits give def.
qint64 numberOf(const QString &text, qint64 def)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? n : def;
}

void logEntry(const QString &type, const QString &text)
{
    changeLog().addmsg(type, text);
}

} // namespace

QString xuser::passwordform(const QString &password, qint64 usernr) const
{
    return crypthex(password, usernr, cpwkeyhex);
}

// Without a stored administrator password nothing matches. The check uses the number 99999 and the
// salt that setadminpassword() uses, so both have to stay the same on either side.
bool xuser::isadminpassword(const QString &password) const
{
    return !cadminpw.isEmpty() &&
           verifyPasswordHex(password, kSystemAdministrator, cpwkeyhex, cadminpw) == PasswordCheck::Match;
}

// The salt comes first because the password checks of this class take cpwkeyhex. It is looked for
// in the system ini, then in the option, and only then made anew: under a different salt the
// stored passwords would no longer match.
void xuser::readloginsettings()
{
    const UserSettingDefs &u = userSettingDefs();
    cpwkeyhex = sysSetting(u.pwkey).trimmed();
    // A key the run already has (set by an earlier login or a test) goes on.
    if (cpwkeyhex.isEmpty())
        cpwkeyhex = opt::pwkeyhex.value().toString();
    if (cpwkeyhex.isEmpty()) {
        // Four random 32-bit words, each padded to 8 hexadecimal digits, give 32 characters: 0x1AF
        // becomes "000001AF". Without the padding the length would vary with the values.
        quint32 words[4];
        QRandomGenerator::system()->fillRange(words);
        for (quint32 w : words)
            cpwkeyhex += QStringLiteral("%1").arg(w, 8, 16, QChar(u'0')).toUpper();
        storeSysSetting(u.pwkey, Value(cpwkeyhex));
    }
    // Every password box of the program takes the salt as the option "pwkeyhex".
    opt::pwkeyhex.set(Value(cpwkeyhex));
    cadminpw = sysSetting(u.adminpasswort).trimmed();
    cserveradminpw = sysSetting(u.serveradminpasswort).trimmed();
    cresetpw = sysSetting(u.resetpasswort).trimmed();
    const QString batch = sysSetting(u.batchuser).trimmed();
    // A text that is no number, such as "abc", gives 99999 here too, but only an empty entry is
    // filled in below, so a typed value stays in the ini.
    nbatchuser = numberOf(batch, kSystemAdministrator);
    // The shipped batch account stands in the ini, so that the administrator sees what to change.
    if (batch.isEmpty())
        storeSysSetting(u.batchuser, Value(nbatchuser));
}

bool xuser::setadminpassword(const QString &password)
{
    const QString stored = passwordform(password, kSystemAdministrator);
    // An empty form counts as a failure. cadminpw changes only after the ini has taken the value,
    // so a failed write leaves the old password in force.
    if (stored.isEmpty() || !storeSysSetting(userSettingDefs().adminpasswort, Value(stored)))
        return false;
    cadminpw = stored;
    return true;
}

bool xuser::setadminpasswordform()
{
    // The dialog's yes is not enough: cadminpw, which setadminpassword() fills, has to be set as
    // well.
    return formsRegistry().doform(QStringLiteral("sysfrmAdminPW")).toBool() && !cadminpw.isEmpty();
}

void xuser::resetusers() const
{
    Connection *c = db();
    // The question comes before the transaction, so that the exclusive lock is not held while the
    // dialog waits.
    if (!c || !MsgNoYes(QStringLiteral(
                  "Mit dem Rücksetzpasswort werden alle Programmbenutzer gelöscht. Beim nächsten "
                  "Programmstart wird ein neuer erster Benutzer angelegt.\r\rWollen Sie die "
                  "Benutzerdaten wirklich löschen?")))
        return;
    // Only while no other workstation works with the users.
    Transaction tr(*c, Connection::TransactionMode::Exclusive);
    // The log entry and the message follow the commit, so a failed delete or commit reports no
    // reset.
    if (!tr.isActive() || !c->exec(QStringLiteral("DELETE FROM ") + sysuse()) || !tr.commit())
        return;
    logEntry(QStringLiteral("USRRESET"), QStringLiteral("Benutzerdaten mit dem Rücksetzpasswort gelöscht"));
    MsgInfo(QStringLiteral("Die aktuellen Benutzerdaten wurden gelöscht!"));
}

// The order matters: the settings supply the salt and the passwords for the checks, then the user
// number is found, setuser() makes that user current, and changepw() and setlogio() work on
// nusernr. The time is stamped last, so a login that ends at the password change is not recorded.
bool xuser::login()
{
    readloginsettings();
    const int least = lextsecure ? 8 : 5;
    const UserSettingDefs &u = userSettingDefs();
    // The setting can only raise the limit: with lextsecure off, 6 gives 6, while 3 or an
    // unreadable text gives 5; with lextsecure on, 6 gives 8.
    nminpasswordlength = std::max(least, int(numberOf(sysSetting(u.minpasswordlength), least)));
    npwchangeinterval = std::max(365, int(numberOf(sysSetting(u.passwordchangeinterval), 365)));
    lvalidatewithsqlconnection = sysSetting(u.connectsqluser).trimmed().toUpper().startsWith(u'J') ||
                                 sysSetting(u.connectsqluser).trimmed() == u"1";
    opt::nminpasswordlength.set(Value(qint64(nminpasswordlength)));

    qint64 usernr = 0;
    if (lbatch) {
        // The number comes from the settings without a password check, but still has to pass
        // setuser() below.
        usernr = nbatchuser;
        appContext().silentLog(
            QStringLiteral("Anmeldung als Batch-Benutzer %1 (%2)")
                .arg(usernr)
                .arg(getusername(usernr).isEmpty() ? QStringLiteral("unbekannt") : getusername(usernr)));
    } else {
        // Without a password only when the installation switched the login off, and then
        // only as the configured user with that user's rights, written to the change log.
        const qint64 defaultUser = contextNumber(userSettingDefs().defaultuser);
        const bool loginOff = sysSetting(u.userlogin).toUpper() == u"OFF";
        // All conditions have to hold, otherwise a form is used as usual: a default user of 99999,
        // or one without a record, does not get in without a password.
        if (loginOff && defaultUser > 0 && defaultUser != kSystemAdministrator &&
            countusers(QStringLiteral("usernr = ?"), {Value(defaultUser)}) > 0) {
            usernr = defaultUser;
            logEntry(QStringLiteral("LOGIN"),
                     QStringLiteral("Anmeldung ohne Passwort als Standardbenutzer '%1' (Benutzeranmeldung "
                                    "abgeschaltet)")
                         .arg(getusername(usernr, true)));
        } else {
            // The administrator password has to exist before anyone logs in here or the first user
            // is created.
            if (cadminpw.isEmpty() && !setadminpasswordform())
                return false;
            // An empty user table leads to newuser(), as after resetusers().
            usernr = countusers() > 0 ? dologinform() : newuser();
        }
    }
    if (usernr <= 0 || !setuser(usernr))
        return false;
    if (lpwtochange && !changepw())
        return false;
    setlogio(QStringLiteral("LOGIN"));
    closetables();
    return true;
}

// The current user's names come from memory. The test for nusernr > 0 keeps number 0 from matching
// the unset members before the login. As this test comes first, a logged-in administrator gets
// cname or cfullname and not the fixed text. Without a connection or a record the result is "".
QString xuser::getusername(qint64 usernr, bool shortName) const
{
    if (usernr == nusernr && nusernr > 0)
        return shortName ? cname : cfullname;
    if (usernr == kSystemAdministrator)
        return QStringLiteral("Systemadministrator");
    Connection *c = db();
    if (!c)
        return QString();
    return c
        ->selectValue(QStringLiteral("SELECT ") +
                          (shortName ? QStringLiteral("name") : QStringLiteral("fullname")) +
                          QStringLiteral(" FROM ") + sysuse() + QStringLiteral(" WHERE usernr = ?"),
                      {Value(usernr)}, Value(QString()))
        .toString()
        .trimmed();
}

// The result is 0 without a connection too, so 0 alone does not prove an empty table. The
// condition goes into the SQL as it stands, so values belong in params, as in "usernr = ?" from
// login().
int xuser::countusers(const QString &where, const QList<Value> &params) const
{
    Connection *c = db();
    if (!c)
        return 0;
    QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + sysuse();
    if (!where.trimmed().isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    return c->selectValue(sql, params, Value(0)).toInt();
}

void xuser::setlastuser() const
{
    IniRows(appContext().ini(IniScope::Workstation)).write(userSettingDefs().letzteruser, Value(nusernr));
}

qint64 xuser::dologinform() const
{
    return formsRegistry().doform(QStringLiteral("sysfrmlogin")).toInt();
}

qint64 xuser::newuser() const
{
    return formsRegistry().doform(QStringLiteral("sysfrmNewUser")).toInt();
}

bool xuser::changepw()
{
    // True although nothing changes: false would make login() give up when lpwtochange is set.
    if (nusernr == kSystemAdministrator) {
        MsgOk(QStringLiteral("Das Systempasswort kann nicht geändert werden!"));
        return true;
    }
    const bool changed = formsRegistry().doform(QStringLiteral("sysfrmChangePW"), {Value(nusernr)}).toBool();
    if (changed) {
        dlastpwchange = appContext().today();
        lpwtochange = false;
    }
    return changed;
}

bool xuser::getadminconfirm() const
{
    return formsRegistry().doform(QStringLiteral("sysfrmlogin"), {Value(QStringLiteral("ADMIN"))}).toInt() >
           0;
}

// Nothing is stamped before a user is set or for the built-in administrator. Any mode other than
// "LOGIN" counts as a logout. The column is one of two fixed names, since SQL cannot bind a column
// name as a parameter.
void xuser::setlogio(const QString &mode) const
{
    Connection *c = db();
    if (!c || nusernr <= 0 || nusernr == kSystemAdministrator)
        return;
    const QString column = mode == u"LOGIN" ? QStringLiteral("lastlogin") : QStringLiteral("lastlogout");
    c->exec(QStringLiteral("UPDATE ") + sysuse() + QStringLiteral(" SET ") + column +
                QStringLiteral(" = ? WHERE usernr = ?"),
            {Value(appContext().now()), Value(nusernr)});
}

bool xuser::sqluserconnection(const QString &name, const QString &password) const
{
    if (userconnection)
        return userconnection(name, password);
    // The cast gives null without a server connection as well as with one of another type; either
    // way the answer is false.
    auto *mssql = dynamic_cast<xodbcmssql *>(serverOdbc());
    return mssql && mssql->isuserconnection(name, password);
}

// The name SYSADMIN is settled in its own branch and does not reach the user table; other names
// are looked up there. No member changes here: the caller gets the number, and setuser() makes it
// the current user.
qint64 xuser::checklogin(const QString &nameIn, const QString &password, bool adminMode, bool byOk) const
{
    const QString name = nameIn.trimmed();
    // This entry comes on top of the "LOGINF" ones below, so a wrong password confirmed with "OK"
    // leaves two entries in the log.
    const auto failed = [&] {
        if (byOk)
            logEntry(QStringLiteral("LOGINERR"),
                     QStringLiteral("Gescheiterter Anmeldeversuch mit Username '") + name + u'\'');
        return qint64(0);
    };
    if (name.isEmpty()) {
        MsgOk(QStringLiteral("Bitte geben Sie Ihren Benutzernamen an!"));
        return failed();
    }
    // The trimming serves this test only; the stored password forms are checked against the entry
    // as typed, blanks included.
    if (password.trimmed().isEmpty()) {
        MsgOk(QStringLiteral("Bitte geben Sie Ihr Passwort an!"));
        return failed();
    }
    const bool server = cdatabasemode != u"f";
    // The comparison is exact: "sysadmin" is looked up in the user table like any other name.
    if (name == u"SYSADMIN") {
        // On a server its own administrator password replaces the local one; while none is set
        // there, the local one counts.
        const QString &first = server && !cserveradminpw.isEmpty() ? cserveradminpw : cadminpw;
        if (!first.isEmpty() &&
            verifyPasswordHex(password, kSystemAdministrator, cpwkeyhex, first) == PasswordCheck::Match)
            return kSystemAdministrator;
        // The reset password works with local tables only and logs nobody in: the result is 0
        // whether or not the question was confirmed.
        if (!server && !cresetpw.isEmpty() &&
            verifyPasswordHex(password, kSystemAdministrator, cpwkeyhex, cresetpw) == PasswordCheck::Match) {
            resetusers();
            return failed();
        }
        if (adminMode) {
            // For a confirmation the local administrator password counts even where the server's
            // was compared above; for a login it does not.
            if (isadminpassword(password))
                return kSystemAdministrator;
            // Failed confirmations are recorded as well: they are attempts at the
            // administrator's password.
            logEntry(QStringLiteral("LOGINF"), QStringLiteral("Administrations-Login fehlgeschlagen"));
            MsgOk(QStringLiteral("Ungültiges Adminstrationspasswort!"));
            return failed();
        }
        logEntry(QStringLiteral("LOGINF"), QStringLiteral("Administrations-Login fehlgeschlagen"));
        MsgOk(kIncorrect);
        return failed();
    }
    qint64 found = 0;
    Connection *c = db();
    QueryResult r;
    if (lvalidatewithsqlconnection) {
        // The server decides on name and password; the stored password plays no part.
        if (c &&
            c->query(QStringLiteral("SELECT usernr FROM ") + sysuse() +
                         QStringLiteral(" WHERE trim(name) = ? ORDER BY usernr"),
                     {Value(name)}, r) &&
            r.size() > 0 && sqluserconnection(name, password.trimmed()))
            found = r.value(0, QStringLiteral("usernr")).toInt();
    } else if (c && c->query(QStringLiteral("SELECT usernr, name, pw FROM ") + sysuse() +
                                 QStringLiteral(" WHERE upper(trim(name)) = upper(?) ORDER BY usernr"),
                             {Value(name)}, r)) {
        // The rows come in ascending user number and the first match ends the loop. If "Meier" (3)
        // and "MEIER" (7) both fit the name, the password decides between them, and 3 wins if it
        // matches both.
        for (int i = 0; i < r.size() && found == 0; ++i) {
            const QString rowName = r.value(i, QStringLiteral("name")).toString().trimmed();
            // The query ignores case, so the final decision falls here: with
            // lusernamecasesensitive on, the entry "meier" skips the row "Meier"; with it off, the
            // row is checked.
            if (rowName != name &&
                (lusernamecasesensitive || rowName.compare(name, Qt::CaseInsensitive) != 0))
                continue;
            // The password form is made with the user number, so the number has to come from the
            // same row as the password.
            const qint64 nr = r.value(i, QStringLiteral("usernr")).toInt();
            const QString stored = r.value(i, QStringLiteral("pw")).toString().trimmed();
            // The older form cannot be checked: such a user cannot log in until an
            // administrator sets a new password.
            if (stored.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive) &&
                verifyPasswordHex(password, nr, cpwkeyhex, stored) == PasswordCheck::Match)
                found = nr;
        }
    }
    if (found == 0) {
        logEntry(QStringLiteral("LOGINF"),
                 QStringLiteral("Login mit Benutzer ") + name + QStringLiteral(" fehlgeschlagen"));
        MsgOk(kIncorrect);
        return failed();
    }
    return found;
}

} // namespace kita
