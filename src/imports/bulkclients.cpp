/*
 * Sets up facilities in bulk from a semicolon-separated text file, each with its own client group,
 * client and user. The run decodes the file, then checks each line's fields and user name before
 * anything is created for it. Creation goes strictly from group to client to user, because the
 * later records need the group's number and the password needs the user's. A refused line or a
 * failed creation is recorded and the run goes on with the next line.
 */
#include "imports/bulkclients.h"

#include "data/boenv.h"
#include "data/sysbo.h"
#include "users/sysbos.h"
#include "users/xuser.h"
#include "util/appcontext.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

namespace kita {

namespace {

constexpr qint64 kStandardRole = 100;

bool serverData()
{
    return appContext().databaseMode() == u"o";
}

// The current client group for a run, restored at its end whatever happened.
class GroupScope
{
public:
    GroupScope() : m_group(boClientGroupNumber()) {}
    ~GroupScope() { setBoClientGroupNumber(m_group); }

private:
    qint64 m_group;
};

} // namespace

std::optional<BulkClient> parseBulkClientLine(const QString &line, bool server)
{
    // There is no quoting, so a field cannot contain a semicolon. Missing fields read as empty and
    // fail the checks below where they are required; surplus ones are ignored.
    const QStringList f = line.split(u';');
    const auto field = [&f](int i) { return f.value(i).trimmed(); };
    BulkClient c{field(0), field(1), field(2), field(3), server ? QString() : field(4)};
    if (c.name.isEmpty() || c.town.isEmpty() || c.user.size() < 5 || c.user.size() > 20 ||
        c.password.size() < 5 || c.password.size() > 10 || (!server && c.id.isEmpty()))
        return std::nullopt;
    return c;
}

QString bulkUserNameRefusal(const QString &user)
{
    const QString name = user.trimmed();
    if (name.isEmpty())
        return QStringLiteral("Kein Benutzername angegeben!");
    if (name.compare(QStringLiteral("SYSADMIN"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Ungültiger Benutzername!");
    // Both sides are trimmed and in upper case, so "anna1" is refused when "ANNA1" is stored. The
    // run asks again for each line, which also catches a name given to an earlier line of the same
    // file.
    if (currentUser().countusers(QStringLiteral("upper(trim(name)) = ?"), {Value(name.toUpper())}) > 0)
        return QStringLiteral("Dieser Benutzername kann nicht mehr vergeben werden!");
    return QString();
}

BulkCreated createBulkClient(const BulkClient &c, QChar region, bool pwToChange)
{
    // Must stand before the group is switched: it remembers the number now and puts it back on
    // each of the returns below.
    GroupScope keep;
    BulkCreated out;
    const QString label = c.name + QStringLiteral(", ") + c.town;
    bosysmgr group;
    if (!group.new_()) {
        out.text = QStringLiteral("Fehler beim Anlegen der Mandantengruppe ") + c.name + u'.';
        return out;
    }
    group.ds.set(QStringLiteral("name"), Value(label));
    group.ds.set(QStringLiteral("dioezese"), Value(QString(region)));
    const bool groupSaved = group.write();
    // The group's number is read only after the write, and a number of 0 or less counts as a
    // failure even if the write succeeded.
    const qint64 groupnr = group.ds.value(QStringLiteral("mangrpnr")).toInt();
    if (!groupSaved || groupnr <= 0) {
        out.text = QStringLiteral("Fehler beim Anlegen der Mandantengruppe ") + c.name + u'.';
        return out;
    }
    // Unlike the user, the client is given no group field below; the new group is made the current
    // one before the client record is started.
    setBoClientGroupNumber(groupnr);
    bomandant client;
    bool saved = client.new_();
    if (saved) {
        client.ds.set(QStringLiteral("name"), Value(c.name));
        client.ds.set(QStringLiteral("einrichtng"), Value(c.name));
        client.ds.set(QStringLiteral("ort"), Value(c.town));
        // Matches parseBulkClientLine(), which demands the id in this mode and leaves it empty on
        // a server.
        if (!serverData())
            client.ds.set(QStringLiteral("id"), Value(c.id.toUpper()));
        saved = client.write();
    }
    if (!saved) {
        // The group stays for the administrator to use or remove; nothing else is made.
        out.text = QStringLiteral("Der Mandant ") + label + QStringLiteral(" konnte nicht angelegt werden.");
        return out;
    }
    bouser user;
    saved = user.new_();
    if (saved) {
        user.ds.set(QStringLiteral("name"), Value(c.user));
        user.ds.set(QStringLiteral("fullname"), Value(c.user));
        user.ds.set(QStringLiteral("rolenr"), Value(kStandardRole));
        user.ds.set(QStringLiteral("mangrpnr"), Value(groupnr));
        user.ds.set(QStringLiteral("dioezese"), Value(QString(region)));
        user.ds.set(QStringLiteral("pwtochange"), Value(pwToChange));
        saved = user.write();
    }
    const qint64 usernr = saved ? user.ds.value(QStringLiteral("usernr")).toInt() : 0;
    // The stored form is bound to the user's number, as for every user of the program.
    if (saved && usernr > 0) {
        // This takes a second write, since the number that goes into the password form is read
        // only after the first.
        user.ds.set(QStringLiteral("pw"), Value(currentUser().passwordform(c.password, usernr)));
        saved = user.write();
    }
    // Covers a failure of either write. The result is not ok although group and client are stored,
    // so the caller lists the facility as refused.
    if (!saved || usernr <= 0) {
        out.text = QStringLiteral("Mandant ") + label + QStringLiteral(" angelegt, der Benutzer ") + c.user +
                   QStringLiteral(" konnte nicht angelegt werden.");
        return out;
    }
    out.ok = true;
    out.text = QStringLiteral("Mandant ") + label + QStringLiteral(" angelegt");
    return out;
}

BulkRun createBulkClientsFromFile(const QString &file, QChar region, bool pwToChange)
{
    BulkRun run;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return run;
    const QByteArray raw = f.readAll();
    // UTF-8 when it is valid UTF-8, else the Windows code page of older files.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(raw);
    // One invalid byte is enough to decode the whole file again: a lone 0xFC is not valid UTF-8
    // and becomes "ü" in windows-1252. Latin-1 steps in where Qt has no decoder for that code
    // page.
    if (utf8.hasError()) {
        QStringDecoder cp("windows-1252");
        text = cp.isValid() ? QString(cp.decode(raw)) : QString::fromLatin1(raw);
    }
    const bool server = serverData();
    // "\r\n" must come first in the pattern. Otherwise each Windows line end would yield an empty
    // piece, and the loop would stop after the first record.
    for (const QString &line : text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
        if (line.trimmed().isEmpty())
            break;
        ++run.read;
        const std::optional<BulkClient> c = parseBulkClientLine(line, server);
        // The test for a missing record comes first, as the user name may be read only from a
        // parsed one.
        if (!c || !bulkUserNameRefusal(c->user).isEmpty()) {
            run.protocol << QStringLiteral("Ungültiger Datensatz: ") + line;
            run.refused << line;
            continue;
        }
        const BulkCreated made = createBulkClient(*c, region, pwToChange);
        run.protocol << made.text;
        // Each line read ends up either in created or in refused: 5 read and 3 created leave 2
        // entries in refused.
        if (made.ok)
            ++run.created;
        else
            run.refused << c->name + QStringLiteral(", ") + c->town;
    }
    return run;
}

} // namespace kita
