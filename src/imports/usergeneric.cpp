#include "imports/usergeneric.h"

#include "data/connection.h"
#include "data/odbc.h"
#include "data/sysbo.h"
#include "io/logfile.h"
#include "users/usertables.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/options.h"
#include "util/scramble.h"

namespace kita {

namespace {

// The client group whose trimmed name is that text; 0 when none, nullopt when the groups cannot
// be read (no group is called unknown for it).
std::optional<qint64> mangroupNrByName(const QString &name)
{
    if (name.trimmed().isEmpty())
        return 0;
    Connection *c = tableConnection(QStringLiteral("sysmgr"));
    QueryResult r;
    if (!c || !c->query(QStringLiteral("SELECT mangrpnr FROM ") + tableRef(QStringLiteral("sysmgr")) +
                            QStringLiteral(" WHERE trim(name) = ? ORDER BY mangrpnr"),
                        {Value(name.trimmed())}, r))
        return std::nullopt;
    return r.first(Value(qint64(0))).toInt();
}

QString storedUsersUnread()
{
    return QStringLiteral("die gespeicherten Benutzer oder Mandantengruppen konnten nicht gelesen werden");
}

} // namespace

std::optional<bool> diUserGeneric::isUserName(const QString &name)
{
    Connection *c = tableConnection(QStringLiteral("sysuse"));
    QueryResult r;
    if (!c || !c->query(QStringLiteral("SELECT COUNT(*) FROM ") + tableRef(QStringLiteral("sysuse")) +
                            QStringLiteral(" WHERE trim(name) = ?"),
                        {Value(name.trimmed())}, r))
        return std::nullopt;
    return r.first(Value(qint64(0))).toInt() > 0;
}

QString diUserGeneric::getUserPasswordHex(const QString &pw, qint64 usernr)
{
    // The same salted hash the user form stores, so that imported users log in alike.
    return crypthex(pw, usernr, opt::pwkeyhex.value().toString());
}

QString diUserGeneric::beyondOwnRights(qint64 rolenr, qint64 mangrpnr)
{
    const xuser &me = currentUser();
    // Only a user of all client groups may make another one.
    if (mangrpnr <= 0 && !me.isglobaluser())
        return QStringLiteral("ein Benutzer aller Mandantengruppen geht über die eigenen Rechte hinaus");
    const QString perms = me.getroleperm(rolenr);
    // Without rights of its role a group user cannot work at all, but a user of all
    // groups works as administrator.
    if (perms.isEmpty())
        return mangrpnr > 0 || me.ladminmode
                   ? QString()
                   : QStringLiteral("ein Benutzer aller Mandantengruppen ohne Rechte der Rolle arbeitet als "
                                    "Administrator");
    for (const RightsArea &area : rightsAreas()) {
        QStringList rights;
        for (QChar r : area.stdrights)
            if (r != u'x')
                rights << QString(r);
        for (const SpecialRight &s : area.specials())
            rights << s.tag;
        for (const QString &r : rights)
            if (xuser::allowedIn(perms, area.id, r, 2) && !me.allowed(area.id, r))
                return QStringLiteral("die Rolle gibt im Bereich '%1' mehr Rechte, als Sie selbst haben")
                    .arg(area.bez.trimmed());
    }
    return QString();
}

bool diUserGeneric::importFile(const QString &file)
{
    protocol.reset();
    cimpfile = file;
    nusercount = nusernew = nuserfailed = 0;
    if (!openCalcDocument(file, 1)) {
        protocol.lines << QStringLiteral("Die Datei '%1' kann nicht gelesen werden: %2").arg(file, error());
        return false;
    }
    if (!defineFields(1, "USERNAME")) {
        protocol.lines << QStringLiteral("Die ausgewählte Datei entspricht nicht dem erwarteten Format!");
        closeDocument();
        return false;
    }
    xlogfile log;
    log.starthtml(appContext().folder(u't') + QStringLiteral("import-user-DATETIME.htm"),
                  QStringLiteral("Informationen zum Datenimport der Benutzer vom ") +
                      appContext().now().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
    clogfile = log.getlogfilename();
    // Only the login name is required: any other column the sheet lacks reads as empty.
    if (const QString missing = missingColumnsLine(); !missing.isEmpty()) {
        protocol.lines << missing;
        log.addline(missing.toHtmlEscaped());
    }
    importUser(log);
    if (nusercount == 0) {
        log.add(QStringLiteral("<br><b>Es konnten keine Benutzer eingelesen werden!</b>"));
    } else {
        log.add(QStringLiteral("<br><b>Es wurden %1 Benutzer eingelesen</b>").arg(nusercount));
        if (nusernew > 0)
            log.add(QStringLiteral("davon wurden %1 Benutzer neu angelegt").arg(nusernew));
        if (nuserfailed > 0)
            log.add(QStringLiteral("davon wurden %1 Benutzer ignoriert").arg(nuserfailed));
    }
    if (protocol.cancelled)
        log.add(QStringLiteral("<br>Der Import wurde abgebrochen."));
    log.closelogandview(true);
    // The writer may have chosen another name when the first one was taken.
    clogfile = log.getlogfilename();
    closeDocument();
    return true;
}

void diUserGeneric::importUser(xlogfile &log)
{
    const int last = lastRow();
    // Each user (the record and its password) is written whole or not at all, and the users
    // are kept with the run's commit: a run killed half-way leaves no user without its
    // password, and a commit that fails leaves none.
    BatchRunSetup setup;
    setup.title = QStringLiteral("Benutzer aus Exceltabelle importieren");
    setup.table = QStringLiteral("sysuse");
    ImportRows rows(protocol, setup);
    rows.progress = progress;
    // addUser tells its refusals in the words of this import.
    rows.tell = [](const QString &) {};
    const int before = nusernew;
    if (!rows.start()) {
        const QString line = QStringLiteral("Die Benutzer können nicht angelegt werden: ") + rows.error();
        log.addline(line.toHtmlEscaped(), Value(qint64(3)));
        protocol.lines << line;
    }
    for (ndatarow = 2; !getField("USERNAME").isEmpty(); ++ndatarow) {
        ++nusercount;
        const int made = nusernew;
        rows.row(
            ndatarow, QString(), QString(),
            [&](RowUnit &unit, QString &, RowResult &) { return addUser(unit, log); },
            [&] {
                // A row undone after its user was counted: the user is not there.
                if (nusernew > made) {
                    nusernew = made;
                    ++nuserfailed;
                    addLog(log,
                           QStringLiteral("Benutzer ") + getField("USERNAME") +
                               QStringLiteral(" wurde nicht angelegt: Datensatz nicht gespeichert"),
                           3);
                } else if (!rows.started()) {
                    ++nuserfailed;
                }
            });
        if (!rows.next(ndatarow, last))
            break;
    }
    if (rows.started() && !rows.finish()) {
        // Nothing of the run was kept.
        nuserfailed += nusernew - before;
        nusernew = before;
        log.addline(protocol.lines.last().toHtmlEscaped(), Value(qint64(3)));
    }
}

void diUserGeneric::addLog(xlogfile &log, const QString &text, int colour)
{
    // Refusals name their row, so that the sheet can be mended.
    const QString line = colour == 1 ? text : text + QStringLiteral(" (Zeile %1)").arg(ndatarow);
    log.addline(line.toHtmlEscaped(), Value(qint64(colour)));
    if (colour != 1)
        protocol.lines << line;
}

bool diUserGeneric::addUser(RowUnit &unit, xlogfile &log)
{
    const auto F = [this](Column c) { return getField(c); };
    const QString login = F("USERNAME");
    const QString fullname =
        F("FULLNAME").isEmpty() ? (F("VORNAME") + u' ' + F("NAME")).trimmed() : F("FULLNAME");
    const auto refuse = [&](const QString &why) {
        ++nuserfailed;
        addLog(log, why, 3);
        return false;
    };
    const std::optional<bool> taken = isUserName(login);
    if (!taken)
        return refuse(QStringLiteral("Benutzer ") + login + QStringLiteral(" wurde nicht angelegt: ") +
                      storedUsersUnread());
    if (*taken)
        return refuse(QStringLiteral("Anmeldename '") + login +
                      QStringLiteral("' existiert bereits. Benutzer ") + fullname +
                      QStringLiteral(" wurde nicht angelegt"));

    xuser roles = currentUser();
    roles.filluserrolesarray();
    qint64 rolenr = roles.getrolenrbyname(F("BENUTZERROLLE"));
    if (rolenr <= 0)
        rolenr = 100;
    // An empty facility makes a user of all client groups; a name that is no client group
    // is refused, never read as "all groups".
    const std::optional<qint64> named = mangroupNrByName(F("EINRICHTUNG"));
    if (!named)
        return refuse(QStringLiteral("Benutzer ") + login + QStringLiteral(" wurde nicht angelegt: ") +
                      storedUsersUnread());
    const qint64 group = *named;
    if (group <= 0 && !F("EINRICHTUNG").isEmpty())
        return refuse(QStringLiteral("Benutzer ") + login +
                      QStringLiteral(" wurde nicht angelegt: die Einrichtung '") + F("EINRICHTUNG") +
                      QStringLiteral("' ist keine bekannte Mandantengruppe"));
    const QString beyond = beyondOwnRights(rolenr, group);
    if (!beyond.isEmpty())
        return refuse(QStringLiteral("Benutzer ") + login + QStringLiteral(" wurde nicht angelegt: ") +
                      beyond);

    Imported<bouser> u;
    QString why;
    if (!u.new_())
        return refuse(QStringLiteral("Benutzer ") + login + QStringLiteral(" wurde nicht angelegt: ") +
                      u.geterror());
    if (!putImportTexts(u,
                        {{"name", login, "USERNAME"},
                         {"fullname", fullname, "FULLNAME"},
                         {"telefon", F("TELEFON"), "TELEFON"},
                         {"fax", F("FAX"), "FAX"},
                         {"email", F("EMAIL"), "EMAIL"},
                         {"funktion", F("FUNKTION"), "FUNKTION"},
                         {"zeichen", F("ZEICHEN"), "ZEICHEN"}},
                        why))
        return refuse(QStringLiteral("Benutzer ") + login + QStringLiteral(" wurde nicht angelegt: ") + why);
    u.ds.set(QStringLiteral("mangrpnr"), Value(group));
    u.ds.set(QStringLiteral("rolenr"), Value(rolenr));
    u.ds.set(QStringLiteral("pwtochange"), Value(true));
    if (!unit.write(u))
        return refuse(
            QStringLiteral("Benutzer ") + login + QStringLiteral(" wurde nicht angelegt: ") +
            (u.geterror().isEmpty() ? QStringLiteral("Datensatz nicht gespeichert") : u.geterror()));
    nusernr = u.ds.value(QStringLiteral("usernr")).toInt();
    if (nusernr <= 0)
        nusernr = u.getkey().toInt();
    // The password's stored form is bound to the number the first write gave.
    u.ds.set(QStringLiteral("pw"), Value(getUserPasswordHex(F("PASSWORT"), nusernr)));
    if (!unit.write(u))
        return refuse(QStringLiteral("Das Passwort des Benutzers ") + login +
                      QStringLiteral(" konnte nicht gespeichert werden: ") + u.geterror());
    ++nusernew;
    addLog(log, QStringLiteral("Benutzer ") + fullname + QStringLiteral(" neu angelegt"), 1);
    return true;
}

} // namespace kita
