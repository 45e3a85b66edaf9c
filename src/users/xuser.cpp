/*
 * Signs a user on, answers what that user may do, and maintains the roles from which rights are
 * handed out. setuser refills the one object behind currentUser from the user's sysuse row,
 * decodes the rights string, settles region and client group, and only then passes the result to
 * setBoUser; allowed later parses that string on each question. Shipped roles come from sysusr, a
 * region's own or adapted ones from reg rows, and a role number above 1000 is such a row's key
 * plus 1000. Users hold their own encoded copy of the rights, so a changed role reaches them only
 * when xuserrole rewrites their rows.
 */
#include "users/xuser.h"

#include "data/boenv.h"
#include "data/hooks.h"
#include "data/registry.h"
#include "data/session.h"
#include "ui/formsregistry.h"
#include "users/basegroup.h"
#include "users/sysbos.h"
#include "users/systemdb.h"
#include "users/usersettings.h"
#include "users/xmandant.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/scramble.h"

#include <QPointer>

namespace kita {

namespace {

// This word stands for the whole rights string, not for an area in it; allowedIn compares it
// before it splits the string into sets.
const QString kReader = QStringLiteral("READER");
const QString kRoleSect = QStringLiteral("USER");
const QString kRoleGroup = QStringLiteral("USERROLE");
// Memo columns take numbers as numbers (their declared type gives them numeric
// affinity), so the digit string of a stored form starts with a mark.
const QString kStoredMark = QStringLiteral("~");

// The context names the row the string belongs to, such as "user:5". Reading needs the same
// context again, so an encoded string must not be copied from one row to another; encode the plain
// rights anew instead.
QString bound(const QString &perms, const QString &context)
{
    return kStoredMark + cryptbound(perms.trimmed(), context);
}

std::optional<QString> unbound(const QString &stored, const QString &context)
{
    const QString s = stored.trimmed();
    // Text without the mark gives nullopt, not an empty string. The difference matters, because
    // allowedIn takes empty rights as permission for everything but the lock.
    if (!s.startsWith(kStoredMark))
        return std::nullopt;
    return decryptbound(s.mid(kStoredMark.size()), context);
}

using usersdb::db;

// The server keeps every table in its one database.
QString table(const char *name)
{
    if (appContext().serverMode())
        return QString::fromLatin1(name);
    // In local mode the name depends on the current session, so one must be open before any query
    // here is built.
    return currentSession()->qualified(QString::fromLatin1(name));
}

// The rights a right is also granted by.
QString impliedBy(const QString &right)
{
    // The caller looks up one level only, so each list is written out in full: "n" grants "e", and
    // therefore stands under "v" and "l" as well.
    if (right == u"l")
        return QStringLiteral("vendpa");
    if (right == u"v")
        return QStringLiteral("ena");
    if (right == u"e")
        return QStringLiteral("na");
    return QString();
}

// Digits 1 to 9 work the other way round from letters: listing one takes something away. "0" is
// not among them and is treated as an ordinary right.
bool isDigitRight(const QString &right)
{
    return right.size() == 1 && right[0] >= u'1' && right[0] <= u'9';
}

// The string is still encoded here; readRolePerm needs the key beside it to decode it.
struct RegRole
{
    qint64 key = 0;
    QString name;
    QString stored;
};

// The role rows of the settings for a region, one of a name when given.
QList<RegRole> regRoles(qint64 region, const QString &name = QString(), qint64 key = 0)
{
    QList<RegRole> out;
    Connection *c = db();
    if (!c)
        return out;
    QString sql = QStringLiteral("SELECT idnr, name, value FROM ") + table("reg") +
                  QStringLiteral(" WHERE trim(sect) = ? AND trim(grup) = ?");
    Params params{kRoleSect, kRoleGroup};
    // A key selects its row whatever the region and name. Without one, the region's letter code in
    // refnr limits the rows.
    if (key > 0) {
        sql += QStringLiteral(" AND idnr = ?");
        params << Value(key);
    } else {
        sql += QStringLiteral(" AND reftype = 'D' AND refnr = ?");
        params << Value(region);
        // A null name means all roles of the region, while an empty but non-null one would look
        // for rows with a blank name.
        if (!name.isNull()) {
            sql += QStringLiteral(" AND trim(name) = ?");
            params << Value(name.trimmed());
        }
    }
    QueryResult r;
    // The order by key makes the first row the same one each time; callers that look for one role
    // take the first row should a name occur twice.
    if (!c->query(sql + QStringLiteral(" ORDER BY idnr"), params, r))
        return out;
    for (int i = 0; i < r.size(); ++i)
        out.push_back({qint64(r.value(i, QStringLiteral("idnr")).toInt()),
                       r.value(i, QStringLiteral("name")).toString().trimmed(),
                       r.value(i, QStringLiteral("value")).toString().trimmed()});
    return out;
}

// Unlike a RegRole, this one carries its rights already decoded.
struct StdRole
{
    qint64 nr = 0;
    QString name;
    QString perm;
};

// The condition becomes part of the SQL text, so it has to be fixed program text with exactly one
// placeholder; the variable part goes in as the argument.
std::optional<StdRole> stdRoleWhere(const QString &where, const Value &arg)
{
    Connection *c = db();
    if (!c)
        return std::nullopt;
    QueryResult r;
    if (!c->query(QStringLiteral("SELECT rolenr, bez, perm FROM ") + table("sysusr") +
                      QStringLiteral(" WHERE ") + where,
                  {arg}, r) ||
        r.isEmpty())
        return std::nullopt;
    // The shipped roles keep the program's scrambled form.
    return StdRole{qint64(r.value(0, QStringLiteral("rolenr")).toInt()),
                   r.value(0, QStringLiteral("bez")).toString().trimmed(),
                   decryptstr(r.value(0, QStringLiteral("perm")).toString().trimmed())};
}

std::optional<StdRole> stdRoleByName(const QString &name)
{
    // A blank name is turned away here, as it would otherwise match a role row whose designation
    // is blank.
    if (name.trimmed().isEmpty())
        return std::nullopt;
    return stdRoleWhere(QStringLiteral("trim(bez) = ?"), Value(name.trimmed()));
}

// Only the column is trimmed and upper-cased in the comparison, so the region has to arrive in
// that form already. A missing connection counts as 0 users.
int countRoleUsers(qint64 rolenr, const QString &region)
{
    Connection *c = db();
    if (!c)
        return 0;
    return c
        ->selectValue(QStringLiteral("SELECT COUNT(*) FROM ") + table("sysuse") +
                          QStringLiteral(" WHERE rolenr = ? AND upper(trim(dioezese)) = ?"),
                      {Value(rolenr), Value(region)}, Value(0))
        .toInt();
}

// Writes a role row's string, bound to its key.
bool writeRegValue(qint64 key, const QString &perms)
{
    // The key goes into the encoding as well as into the WHERE clause, so it must be the key of a
    // row that already exists.
    Connection *c = db();
    return c &&
           c->exec(QStringLiteral("UPDATE ") + table("reg") + QStringLiteral(" SET value = ? WHERE idnr = ?"),
                   {Value(xuser::storedRolePerm(key, perms)), Value(key)});
}

// A region version not chosen: the user works as "Sonstige" in this run and is asked
// again at the next start, so that a cancelled choice neither ends the start nor is stored.
const QString kNoRegion = QStringLiteral("S");

// The region version chosen in the region choice, "" when cancelled.
QString chooseRegion()
{
    // Only the first letter is kept, so " mz" becomes "M". Without a chooser installed the answer
    // is the same as for a cancelled choice.
    const std::function<QString()> &choose = dataHooks().dioezeseChooser;
    return choose ? choose().trimmed().toUpper().left(1) : QString();
}

// The client group chosen in the group selection; 0 when cancelled or not offered. An
// installation whose base group could not be made has nothing to choose: it works in the
// base group 1, as a local one does.
qint64 chooseClientGroup()
{
    if (!clientGroupsInUse())
        return 1;
    return formsRegistry().doform(QStringLiteral("sysSelectManGroup")).toInt();
}

} // namespace

// Made on the first call and kept until the program ends. A change of user refills this same
// object, so references to it stay valid but show the new user's data.
xuser &currentUser()
{
    static xuser user;
    return user;
}

bool xuser::setuser(qint64 usernr)
{
    // What the installation and the start set stays; the user's own data start afresh.
    xuser kept = std::move(*this);
    *this = xuser();
    // The reset above puts every member back to its default, so a new member that must outlast a
    // change of user has to be added to this list. A false return further down does not bring the
    // previous user back.
    cdefaultdioezese = kept.cdefaultdioezese;
    lextsecure = kept.lextsecure;
    nminpasswordlength = kept.nminpasswordlength;
    npwchangeinterval = kept.npwchangeinterval;
    lvalidatewithsqlconnection = kept.lvalidatewithsqlconnection;
    cdatabasemode = kept.cdatabasemode;
    nuserversion = kept.nuserversion;
    cpwkeyhex = kept.cpwkeyhex;
    cadminpw = kept.cadminpw;
    cserveradminpw = kept.cserveradminpw;
    cresetpw = kept.cresetpw;
    nbatchuser = kept.nbatchuser;
    lbatch = kept.lbatch;
    afteruserset = std::move(kept.afteruserset);
    userconnection = std::move(kept.userconnection);
    nusernr = usernr;
    setlastuser();

    if (usernr == kSystemAdministrator) {
        cname = QStringLiteral("ADMIN");
        cfullname = QStringLiteral("Systemadministrator");
        ladminmode = true;
        // Without a client manager, region and group come out as "" and 0, and the checks of the
        // batch branch then end the login with a log entry.
        xmandant *man = xmandant::current();
        if (lbatch) {
            // Unattended: the region and the client group the client groups give.
            cdioezese = man ? man->getmaindioezese().trimmed().toUpper() : QString();
            nmangroupnr = man ? man->getmainmangroupnr() : 0;
            // Nobody reads a box here: the batch log says why the job did not run.
            if (cdioezese.isEmpty()) {
                appContext().silentLog(QStringLiteral("Die Anmeldung als Batch-Benutzer ist nicht möglich: "
                                                      "Den Mandantengruppen ist kein Diözesankennzeichen "
                                                      "zugeordnet."));
                return false;
            }
            if (nmangroupnr <= 0) {
                appContext().silentLog(QStringLiteral("Die Anmeldung als Batch-Benutzer ist nicht möglich: "
                                                      "Keiner Mandantengruppe ist ein Mandant zugeordnet."));
                return false;
            }
            // Indexing the region needs at least one character, which the check for an empty
            // region above guarantees.
            setBoUser(nusernr, cname, cdioezese[0]);
            return true;
        }
        // The administrator names the region of this session, unless the edition presets it.
        // The box offers the region chosen at the first start, which most sessions keep.
        cdioezese = cdefaultdioezese.trimmed().toUpper();
        if (cdioezese.isEmpty())
            cdioezese = inputbox(QStringLiteral("Geben Sie das Diözesankennzeichen an."), QString(),
                                 installationRegion())
                            .trimmed()
                            .toUpper();
        if (cdioezese.isEmpty()) {
            MsgOk(QStringLiteral(
                "Ohne Diözesankennzeichen ist keine Anmeldung als Systemadministrator möglich."));
            return false;
        }
        if (cdatabasemode == u"f")
            nmangroupnr = 1;
        else
            nmangroupnr = chooseClientGroup();
        if (nmangroupnr <= 0)
            return false;
        setBoUser(nusernr, cname, cdioezese[0]);
        return true;
    }

    Connection *c = db();
    QueryResult r;
    if (!c ||
        !c->query(QStringLiteral("SELECT * FROM ") + table("sysuse") + QStringLiteral(" WHERE usernr = ?"),
                  {Value(usernr)}, r) ||
        r.isEmpty())
        return false;
    const auto text = [&r](const char *column) {
        return r.value(0, QString::fromLatin1(column)).toString().trimmed();
    };
    cname = text("name");
    cfullname = text("fullname");
    lsysadmin = r.value(0, QStringLiteral("super")).toBool();
    lpwtochange = r.value(0, QStringLiteral("pwtochange")).toBool();
    dlastpwchange = r.value(0, QStringLiteral("lastpwch")).toDate();
    // A missing or invalid date counts as overdue, but a table without the column forces nothing.
    // With an interval of 90 days, a change 90 days ago still holds and one 91 days ago is due.
    if (lextsecure && r.columnIndex(QStringLiteral("lastpwch")) >= 0 &&
        (!dlastpwchange.isValid() || dlastpwchange < appContext().today().addDays(-npwchangeinterval)))
        lpwtochange = true;
    czeichen = text("zeichen");
    cfunktion = text("funktion");
    cuserpath = text("userpath");
    ctelefon = text("telefon");
    ctelefax = text("fax");
    cemail = text("email");
    cdioezese = text("dioezese").toUpper();
    if (cdioezese.isEmpty()) {
        // An installation without a region gets one now, for every user; a new server
        // database has no other source of one either.
        cdioezese = chooseRegion();
        if (!cdioezese.isEmpty())
            storeInstallationRegion(cdioezese);
        else
            cdioezese = kNoRegion;
    }
    const QString storedPerm = r.value(0, QStringLiteral("perm")).toString();
    const std::optional<QString> perms = readUserPerm(usernr, storedPerm);
    // The flag has to be kept beside the string, because cperms is empty both for a user without
    // stored rights and for one whose rights cannot be decoded.
    lpermsunreadable = !perms;
    cperms = perms.value_or(QString());
    // Rights made under another key are no rights here; say which key is in use.
    if (lpermsunreadable && storedPerm.trimmed().startsWith(kStoredMark))
        MsgErr(undecryptableMessage());
    nmangroupnr = r.value(0, QStringLiteral("mangrpnr")).toInt();
    if (cdioezese.isEmpty() || lpermsunreadable)
        return false;
    if (nmangroupnr <= 0) {
        // A global user works in the workstation's group, else chooses one.
        qint64 group = contextNumber(userSettingDefs().defaultgroup);
        // The number saved for the workstation counts only while a group of that number still has
        // a name; otherwise the user is asked.
        if (group > 0 && clientGroupName(group).isEmpty())
            group = 0;
        if (group <= 0)
            group = chooseClientGroup();
        if (group <= 0)
            return false;
        nmangroupnr = group;
        lglobal = true;
        // For a user without a group of their own, empty rights that were read properly mean full
        // rights, so the administrator flags go with them. A global user with a rights string
        // keeps the value of the super column.
        if (cperms.isEmpty()) {
            lsysadmin = true;
            ladminmode = true;
        }
    } else if (cperms.isEmpty()) {
        // A group user needs rights.
        return false;
    }
    setBoUser(nusernr, cname, cdioezese[0]);
    // Runs for users with a sysuse row only; the administrator and the batch login have returned
    // before this point.
    if (afteruserset)
        afteruserset();
    return true;
}

// The string is a list such as "ART:v;KND:-", with an area before the colon and its rights after
// it. The right "-" asks whether an area is locked, so here it is true for KND and false for ART.
// Area names compare without regard to case, rights with it.
bool xuser::allowedIn(const QString &perms, const QString &area, const QString &right, int userVersion)
{
    const bool lock = right == u"-";
    // Empty rights and user versions below 2 allow everything, but the lock question still goes
    // through the list, as "allowed" would there mean "locked".
    if (!lock && (perms.isEmpty() || userVersion < 2))
        return true;
    const bool digit = isDigitRight(right);
    // This is the answer for an area the string does not name: a single lower-case letter is
    // granted, while upper-case letters and longer names are refused. A digit starts as false and
    // is turned into a grant at the end.
    bool result = !digit && right.size() == 1 && right[0].isLetter() && right[0].isLower();
    if (perms == kReader) {
        result = right == u"l" || right == u"v" || right == u"p";
    } else {
        const QString wanted = area.toLower();
        const QStringList sets = perms.split(u';');
        for (const QString &set : sets) {
            const qsizetype colon = set.indexOf(u':');
            // In a set without a colon, left(-1) yields the whole text, so the set names an area
            // with no rights and its letters are refused.
            if (set.left(colon).trimmed().toLower() != wanted)
                continue;
            const QString rights = colon < 0 ? QString() : set.mid(colon + 1);
            result = false;
            if (!right.isEmpty()) {
                // With "ART:v", the right "l" is not listed itself, but impliedBy("l") contains
                // "v", so reading the list is granted; "e" needs "e", "n" or "a" and is refused.
                result = rights.contains(right);
                for (QChar ch : impliedBy(right))
                    result = result || rights.contains(ch);
                // An area set to "-" alone also carries all digit restrictions, so after the
                // reversal at the end digits are refused there just like letters.
                if (digit && rights.trimmed() == u"-")
                    result = true;
            }
            // The first set for an area decides; a later one for the same area is not looked at.
            break;
        }
    }
    // With "ART:v1", the digit 1 is found, result is true and the answer is false. The digit 2 is
    // not found and is therefore allowed.
    return digit ? !result : result;
}

bool xuser::allowed(const QString &area, const QString &right) const
{
    // The flag must be asked as well: unreadable rights leave cperms empty, which allowedIn alone
    // would take as full rights.
    return !lpermsunreadable && allowedIn(cperms, area, right, nuserversion);
}

// Judges the given string, not the user's own, and does not look at lpermsunreadable. The caller
// has to make sure that the string was readable; only the user version comes from this object.
bool xuser::allowed(const QString &area, const QString &right, const QString &perms) const
{
    return allowedIn(perms, area, right, nuserversion);
}

bool xuser::isreader() const
{
    // Goes by the whole string, so a user whose area list grants nothing beyond reading does not
    // count as a reader.
    return cperms == kReader || cperms == u"ZREPORT";
}

QString xuser::storedUserPerm(qint64 usernr, const QString &perms)
{
    return bound(perms, QStringLiteral("user:%1").arg(usernr));
}

std::optional<QString> xuser::readUserPerm(qint64 usernr, const QString &stored)
{
    // An empty column is no stored form either: only what the program wrote counts.
    return unbound(stored, QStringLiteral("user:%1").arg(usernr));
}

QString xuser::storedRolePerm(qint64 regkey, const QString &perms)
{
    return bound(perms, QStringLiteral("role:%1").arg(regkey));
}

std::optional<QString> xuser::readRolePerm(qint64 regkey, const QString &stored)
{
    return unbound(stored, QStringLiteral("role:%1").arg(regkey));
}

// nullopt covers a missing connection and a string that does not decode. Callers must keep it
// apart from an empty string, which stands for unrestricted rights.
std::optional<QString> xuser::getuserperms(qint64 usernr) const
{
    Connection *c = db();
    if (!c)
        return std::nullopt;
    QueryResult r;
    if (!c->query(QStringLiteral("SELECT perm FROM ") + table("sysuse") + QStringLiteral(" WHERE usernr = ?"),
                  {Value(usernr)}, r) ||
        r.isEmpty())
        return QString();
    return readUserPerm(usernr, r.value(0, QStringLiteral("perm")).toString());
}

// Changes the database row only; if it belongs to the user signed on, cperms keeps the old rights
// until setuser runs again.
bool xuser::setuserperms(qint64 usernr, const QString &perms) const
{
    Connection *c = db();
    return c && c->exec(QStringLiteral("UPDATE ") + table("sysuse") +
                            QStringLiteral(" SET perm = ? WHERE usernr = ?"),
                        {Value(storedUserPerm(usernr, perms)), Value(usernr)});
}

// The region is stored in the settings as the character code of its first letter: "M" gives 77. No
// region gives 0.
qint64 xuser::regionRef() const
{
    const QString region = cdioezese.trimmed().toUpper();
    return region.isEmpty() ? 0 : region[0].unicode();
}

qint64 xuser::getstandardrolenr(const QString &rolename) const
{
    const auto role = stdRoleByName(rolename);
    return role ? role->nr : 0;
}

// Numbers 2 to 999 are shipped roles, larger ones are settings rows, so 1042 reads the row with
// key 42. Numbers below 2, unknown roles and unreadable strings all end with the default.
QString xuser::getroleperm(qint64 rolenr, const QString &def) const
{
    QString perm;
    if (rolenr >= 2 && rolenr <= 999) {
        if (const auto role = stdRoleWhere(QStringLiteral("rolenr = ?"), Value(rolenr))) {
            // A region's row of the same name takes precedence over the shipped role. If its
            // string cannot be read, the result is the default and not the shipped rights.
            const QList<RegRole> adapted = regRoles(regionRef(), role->name);
            if (adapted.isEmpty())
                perm = role->perm;
            else
                perm = readRolePerm(adapted.first().key, adapted.first().stored).value_or(QString());
        }
    } else if (rolenr >= 1000) {
        const QList<RegRole> rows = regRoles(0, QString(), rolenr - 1000);
        if (!rows.isEmpty())
            perm = readRolePerm(rows.first().key, rows.first().stored).value_or(QString());
    }
    return perm.isEmpty() ? def : perm;
}

void xuser::addrole(const QString &rolename, const QString &roleperm)
{
    if (roleperm.contains(u'\'')) {
        MsgOk(QStringLiteral("Ungültiges Rechteformat!"));
        return;
    }
    const QString name = rolename.trimmed();
    if (name.isEmpty())
        return;
    const qint64 stdnr = getstandardrolenr(name);
    const QList<RegRole> existing = regRoles(regionRef(), name);
    // Overwriting a shipped role leaves sysusr untouched: the new rights go into a settings row of
    // the same name, which the lookups prefer from then on.
    if (stdnr > 0) {
        if (!MsgYesNo(QStringLiteral("Wollen Sie die Berechtigungen der Standard-Benutzerrolle '") + name +
                      QStringLiteral("' überschreiben?")))
            return;
    } else if (!existing.isEmpty()) {
        if (!MsgYesNo(QStringLiteral("Wollen Sie die vorhandene Benutzerrolle '") + name +
                      QStringLiteral("' überschreiben?")))
            return;
    }
    qint64 key = existing.isEmpty() ? 0 : existing.first().key;
    if (key == 0) {
        // The row's key binds its string, so the row exists before the string is written.
        xregistry reg;
        reg.setdef(QStringLiteral("D"), regionRef(), kRoleSect, kRoleGroup, name, QString());
        key = reg.nregkey;
    }
    if (key == 0 || !writeRegValue(key, roleperm))
        return;
    // Users of an adapted shipped role keep its shipped number. A role shipped as 12 and adapted
    // in row 42 is thus counted under 12, while a role that exists only in row 42 is counted under
    // 1042.
    const qint64 rolenr = stdnr > 1 ? stdnr : key + 1000;
    const int users = countRoleUsers(rolenr, cdioezese.trimmed().toUpper());
    if (users > 0 &&
        MsgYesNo(QStringLiteral("Die geänderte Benutzerrolle ist bei %1 Benutzern zugeordnet.").arg(users) +
                 QStringLiteral("\n\nSollen die Berechtigungen für diese Benutzer neu gesetzt werden?")))
        transferrole(rolenr, roleperm);
}

void xuser::transferrole(qint64 rolenr, const QString &roleperm) const
{
    xuserrole(*this).transferrolepermissions(rolenr, roleperm);
}

// Fills two lists that belong together by index. They are empty when there is no connection.
void xuser::filluserrolesarray()
{
    arolenrs.clear();
    arolenames.clear();
    Connection *c = db();
    if (c) {
        QueryResult r;
        if (c->query(QStringLiteral("SELECT rolenr, bez FROM ") + table("sysusr") +
                         QStringLiteral(" ORDER BY bez"),
                     {}, r))
            for (int i = 0; i < r.size(); ++i) {
                arolenrs << r.value(i, QStringLiteral("rolenr")).toInt();
                arolenames << r.value(i, QStringLiteral("bez")).toString().trimmed();
            }
        // An adapted shipped role has the name of one already listed, so it is skipped here and
        // appears once, under its shipped number.
        for (const RegRole &row : regRoles(regionRef()))
            if (!arolenames.contains(row.name)) {
                arolenrs << row.key + 1000;
                arolenames << row.name;
            }
    }
    // Both lists are cut at the same length so that an index still means the same role in each.
    arolenrs = arolenrs.mid(0, kMaxRoles);
    arolenames = arolenames.mid(0, kMaxRoles);
    nrolescount = int(arolenrs.size());
}

// Searches the lists as last filled, so filluserrolesarray has to run first. A role dropped by the
// limit there gives 0, like an unknown one.
qint64 xuser::getrolenrbyname(const QString &rolename) const
{
    const QString name = rolename.trimmed();
    if (name.isEmpty())
        return 0;
    const qsizetype i = arolenames.indexOf(name);
    return i < 0 ? 0 : arolenrs[i];
}

// Loads everything about one name, and the other methods rely on these fields. For a role shipped
// as 12 and adapted in row 42, nstdrolenr is 12, nrolekey 42, nindividualrolenr 1042 and nrolenr
// 12, while croleperm comes from row 42.
bool xuserrole::setrole(const QString &rolename)
{
    crolename = rolename.trimmed();
    nstdrolenr = nrolekey = nindividualrolenr = nrolenr = 0;
    cstdroleperm.clear();
    croleperm.clear();
    lpermreadable = true;
    nreferencecount = 0;
    if (const auto role = stdRoleByName(crolename)) {
        nstdrolenr = role->nr;
        cstdroleperm = role->perm;
    }
    const QList<RegRole> rows =
        crolename.isEmpty() ? QList<RegRole>() : regRoles(m_user.regionRef(), crolename);
    if (!rows.isEmpty()) {
        nrolekey = rows.first().key;
        nindividualrolenr = nrolekey + 1000;
    }
    nrolenr = nstdrolenr > 0 ? nstdrolenr : nindividualrolenr;
    if (!rows.isEmpty()) {
        const auto perm = xuser::readRolePerm(nrolekey, rows.first().stored);
        // An unreadable string leaves croleperm empty, which would mean full rights if it were
        // given to a user. Whoever hands croleperm on must check this flag first.
        lpermreadable = perm.has_value();
        croleperm = perm.value_or(QString());
    } else {
        croleperm = cstdroleperm;
    }
    if (nrolenr > 0)
        nreferencecount = countRoleUsers(nrolenr, m_user.cdioezese.trimmed().toUpper());
    return isrole();
}

// Rewrites the rights of the region's users with this role, and with a new role number also moves
// them to that role.
void xuserrole::transferrolepermissions(qint64 rolenr, const QString &roleperm, qint64 newrolenr) const
{
    if (rolenr <= 1)
        return;
    Connection *c = db();
    if (!c)
        return;
    QueryResult r;
    if (!c->query(QStringLiteral("SELECT usernr FROM ") + table("sysuse") +
                      QStringLiteral(" WHERE rolenr = ? AND upper(trim(dioezese)) = ?"),
                  {Value(rolenr), Value(m_user.cdioezese.trimmed().toUpper())}, r))
        return;
    int changed = 0;
    {
        // The block ends the transaction before a message box opens, so no write lock is held
        // while the box waits for an answer.
        Transaction tr(*c, Connection::TransactionMode::Immediate);
        if (!tr.isActive())
            return;
        for (int i = 0; i < r.size(); ++i) {
            const qint64 usernr = r.value(i, QStringLiteral("usernr")).toInt();
            QString sql = QStringLiteral("UPDATE ") + table("sysuse") + QStringLiteral(" SET perm = ?");
            // The string is encoded for each user separately, because it is bound to the user
            // number; one UPDATE with a shared value would leave rights that do not read back.
            Params params{Value(xuser::storedUserPerm(usernr, roleperm))};
            if (newrolenr > 0) {
                sql += QStringLiteral(", rolenr = ?");
                params << Value(newrolenr);
            }
            params << Value(usernr);
            if (!c->exec(sql + QStringLiteral(" WHERE usernr = ?"), params))
                return;
            ++changed;
        }
        if (!tr.commit())
            return;
    }
    if (changed > 0)
        MsgInfo(QStringLiteral("Berechtigungen wurden auf %1 Benutzer übertragen").arg(changed));
    else
        MsgOk(QStringLiteral("Die gewählte Rolle ist keinem Benutzer zugeordnet!"));
}

// Returns the new name, or an empty string when nothing was renamed. A null new name opens the
// input box, while an empty one counts as a cancelled input.
QString xuserrole::rename(const QString &oldname, const QString &newname)
{
    if (!setrole(oldname))
        return QString();
    const QString oldName = crolename;
    if (isstdrole() && !isindividualrole()) {
        MsgOk(QStringLiteral("Die Standardbenutzerrolle '") + oldName +
              QStringLiteral("' kann nicht umbenannt werden!"));
        return QString();
    }
    QString name = newname.trimmed();
    if (newname.isNull())
        name = inputbox(QStringLiteral("Bitte geben Sie die neue Bezeichnung für die Benutzerrolle '") +
                            oldName + QStringLiteral("' ein!"),
                        QStringLiteral("Benutzerrolle umbenennen"), oldName)
                   .trimmed();
    if (name.isEmpty())
        return QString();
    Connection *c = db();
    if (!c)
        return QString();
    // Only the name changes. The key stays, and with it the role number and the stored string,
    // which is bound to the key.
    const auto renameRow = [&] {
        return c->exec(QStringLiteral("UPDATE ") + table("reg") +
                           QStringLiteral(" SET name = ? WHERE idnr = ?"),
                       {Value(name), Value(nrolekey)});
    };
    // A second object is needed for the target, since setrole on this one would overwrite the key
    // and rights of the role being renamed.
    xuserrole other(m_user);
    if (!other.setrole(name))
        return renameRow() ? name : QString();
    if (!MsgYesNo(QStringLiteral("Ein Benutzerrolle mit der Bezeichnung '") + name +
                  QStringLiteral("' ist bereits vohanden. Sollen die Berechtigungen der Rolle '") + oldName +
                  QStringLiteral("' auf diese Rolle übertragen werden?")))
        return QString();
    // A string that does not read back is never handed on.
    if (!lpermreadable)
        return QString();
    if (other.isindividualrole()) {
        other.transferrolepermissions(other.nrolenr, croleperm);
        // The rights are encoded anew for the target's row, as the old stored string is bound to
        // the other key. The old row is deleted only after this write has succeeded.
        if (!writeRegValue(other.nrolekey, croleperm) ||
            !c->exec(QStringLiteral("DELETE FROM ") + table("reg") + QStringLiteral(" WHERE idnr = ?"),
                     {Value(nrolekey)}))
            return QString();
        return name;
    }
    if (!renameRow())
        return QString();
    // The target exists only as a shipped role, so the renamed row has just become its adapted
    // version, and the users under the shipped number now receive these rights.
    transferrolepermissions(other.nstdrolenr, croleperm);
    return name;
}

bool xuserrole::delete_(const QString &rolename)
{
    const QString name = rolename.trimmed();
    if (!setrole(name)) {
        MsgOk(QStringLiteral("Keine Benutzerrolle mit der Bezeichnung '") + name +
              QStringLiteral("' gefunden!"));
        return false;
    }
    Connection *c = db();
    if (!c)
        return false;
    const auto removeRow = [&] {
        return c->exec(QStringLiteral("DELETE FROM ") + table("reg") + QStringLiteral(" WHERE idnr = ?"),
                       {Value(nrolekey)});
    };
    if (isindividualrole() && nreferencecount == 0)
        return removeRow();
    // Adapted and shipped at once: only the adapted row can go, and its users, who already carry
    // the shipped number, get back the shipped rights.
    if (isindividualrole() && isstdrole()) {
        if (MsgYesNo(QStringLiteral("Wenn Sie die angepasste Version der Benutzerrolle '") + crolename +
                     QStringLiteral("' löschen, erhalten die zugeordneten Benutzer automatisch die "
                                    "Berechtigungen der Standard-Benutzerrolle '") +
                     crolename + QStringLiteral("'.\n\nWollen Sie die angepasste Version jetzt löschen?")) &&
            removeRow())
            transferrolepermissions(nstdrolenr, cstdroleperm);
        // The standard role stays, so the list keeps it.
        return false;
    }
    if (isindividualrole()) {
        // arg applies to the last literal alone, so a "%1" within the role name is left as it is.
        const QString chosen = selectrole(
            QStringLiteral("Die Benutzerrolle '") + crolename +
            QStringLiteral("', die Sie entfernen wollen ist bei %1 Benutzern zugeordnet. Welche neue "
                           "Benutzerrolle soll diesen Benutzern zugeordnet werden?")
                .arg(nreferencecount));
        xuserrole target(m_user);
        // The replacement has to exist and be readable, because its rights are about to be written
        // to every user of the removed role.
        if (chosen.isEmpty() || !target.setrole(chosen) || !target.lpermreadable)
            return false;
        if (!removeRow())
            return false;
        // nrolenr still holds the removed role's number, since deleting the row does not change
        // this object; the users are found by it and moved to the target's number.
        transferrolepermissions(nrolenr, target.croleperm, target.nrolenr);
        return true;
    }
    MsgOk(QStringLiteral("Die Standard-Benutzerrolle '") + crolename +
          QStringLiteral("' kann nicht entfernt werden!"));
    return false;
}

QString xuserrole::selectrole(const QString &msg) const
{
    // The pick form takes three parameters, more than doform hands on.
    ManagedForm *f = formFactory().create(QStringLiteral("sysselectuserrole"),
                                          {Value(msg), Value(QString()), Value(crolename)});
    if (!f)
        return QString();
    // The form's object may be gone once run has returned. The QPointer turns null in that case,
    // and release is then left out.
    QPointer<QObject> alive = f->object();
    const QString chosen = f->run().toString().trimmed();
    if (alive)
        f->release();
    return chosen;
}

} // namespace kita
