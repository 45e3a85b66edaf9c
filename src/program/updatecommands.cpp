#include "program/updatecommands.h"

#include "app/appsettings.h"
#include "app/settings.h"
#include "data/dataservices.h"
#include "data/hooks.h"
#include "data/serverupdate.h"
#include "data/session.h"
#include "data/upgrade.h"
#include "program/menu/commands.h"
#include "program/xapplkita.h"
#include "util/messages.h"
#include "util/prompter.h"

namespace kita {

namespace {

bool clientOpen()
{
    const Session *s = currentSession();
    return s && s->isOpen();
}

// The server's update, forced: it decides itself what the database lacks.
bool serverUpdate(xapplkita &app, bool showInfo)
{
    if (!app.odbc || !app.odbc->isConnected())
        return MsgErr(QStringLiteral("Keine Verbindung zum SQL-Server!"));
    return ServerDataBaseUpdate(*app.odbc, showInfo);
}

// The system update, which asks for the region version while the first client group has
// none; false when that choice was cancelled (the update itself has run, its result in
// updated).
bool sysUpdateChosen(bool showInfo, bool *updated = nullptr)
{
    bool cancelled = false;
    std::function<QString()> &chooser = dataHooks().dioezeseChooser;
    const std::function<QString()> asked = chooser;
    if (asked)
        chooser = [&asked, &cancelled] {
            const QString code = asked();
            cancelled = cancelled || code.trimmed().isEmpty();
            return code;
        };
    const bool ok = SysUpdate(showInfo);
    chooser = asked;
    if (updated)
        *updated = ok;
    return !cancelled;
}

bool aktualisiereDB(xapplkita &app)
{
    if (app.lserverdb)
        return serverUpdate(app, true);
    // The open client stays open (shared) around its update; its protocol and the
    // system's are shown, those of the user's and the group's files are not.
    if (!clientOpen())
        return MsgErr(QStringLiteral("Es ist kein Mandant geöffnet!"));
    // A cancelled region choice leaves the client as it is.
    bool sys = false;
    if (!sysUpdateChosen(true, &sys))
        return false;
    UserUpdate(true);
    GroupUpdate(true);
    const bool man = ManUpdate(true);
    return sys && man;
}

bool aktualisiereAllDB(xapplkita &app)
{
    if (app.lserverdb)
        return serverUpdate(app, false);
    // Every client is opened exclusively in turn: the windows over the open client's data
    // must close first.
    if (app.host && !app.host->closeallforms()) {
        MsgInfo(QStringLiteral("Schließen Sie bitte zuerst alle offenen Fenster!"));
        return false;
    }
    prompter().statusOpen(QStringLiteral("Aktualisierung"), QStringLiteral("Daten werden aktualisiert"));
    UserUpdate();
    IniRows(app.userini).write(appSettingDefs().benutzerversionsnr, Value(app.cversionsnr));
    GroupUpdate();
    // The group keeps its version under the same entry as the system.
    IniRows(app.groupini).write(appSettingDefs().versionsnr, Value(app.cversionsnr));
    // A cancelled region choice cancels the run before any client is touched, and the
    // system ini keeps its older version.
    if (!sysUpdateChosen(false)) {
        prompter().statusClose();
        return false;
    }
    IniRows(app.sysini).write(appSettingDefs().versionsnr, Value(app.cversionsnr));
    xmandant &man = *app.man;
    const bool filter = man.lgroupfilteron;
    man.lgroupfilteron = false;
    closeDataServices();
    int done = 0;
    // The scan ends with the client that was open before open again.
    while (man.scanmandanten(QStringLiteral("EXCLUSIVE"), true)) {
        ManUpdate();
        ++done;
        prompter().statusText(QStringLiteral("%1 Mandanten aktualisiert").arg(done));
    }
    man.lgroupfilteron = filter;
    openDataServices();
    prompter().statusClose();
    MsgInfo(QStringLiteral("%1 Mandanten aktualisiert!").arg(done));
    return true;
}

} // namespace

void installUpdateCommands(xapplkita &app)
{
    CommandRegistry &r = commandRegistry();
    r.add(
        QStringLiteral("AktualisiereDB"), [&app](const QList<Value> &) { return aktualisiereDB(app); },
        QStringLiteral("Mandant aktualisieren"));
    r.add(
        QStringLiteral("AktualisiereAllDB"), [&app](const QList<Value> &) { return aktualisiereAllDB(app); },
        QStringLiteral("Alle Mandanten aktualisieren"));
}

} // namespace kita
