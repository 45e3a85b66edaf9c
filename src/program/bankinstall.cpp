#include "program/bankinstall.h"

#include "data/bankkit.h"
#include "data/session.h"
#include "data/xibanvalidator.h"
#include "program/menu/commands.h"
#include "program/startsteps.h"
#include "program/xapplkita.h"
#include "ui/statuscontrol.h"
#include "users/xuser.h"
#include "util/messages.h"
#include "util/prompter.h"

#include <QDir>
#include <QStandardPaths>
#include <memory>

namespace kita {

namespace {

const QString kHowToImport = QStringLiteral("Die Datei der Bundesbank liest der Administrator unter "
                                            "Administration > Bankleitzahlenverzeichnis einlesen ein.");

// Each workstation reads the directory from the system folder: one that reads its own
// folder finds it empty while its neighbours' is filled.
QString where()
{
    const QString text = bankDirectoryWhere();
    return text.isEmpty() ? QString() : text + u' ';
}

QString dated(const QDate &d)
{
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

// A bank directory older than a year takes bank codes it does not know with a warning.
QString staleNotice()
{
    const QDate stand = bankDirectoryDate();
    return (stand.isValid() ? QStringLiteral("Das Bankleitzahlenverzeichnis vom %1 ist älter als ein Jahr")
                                  .arg(dated(stand))
                            : QStringLiteral("Das Bankleitzahlenverzeichnis ist unbekannten Datums")) +
           QStringLiteral(": unbekannte Bankleitzahlen werden nur gemeldet. ") + kHowToImport;
}

// Said once, beside the work: in the status bar, or in silent.log of a run without
// windows.
void notice(xapplkita &app, const QString &text)
{
    if (app.lsilent || app.lbatchmode)
        app.silentlog(text);
    else
        setStatusBarText(text);
}

// Runs fn on the open client's session, else on the system database alone.
bool onSystemTables(xapplkita &app, const std::function<bool()> &fn)
{
    Session *s = currentSession();
    if (s && s->isOpen())
        return fn();
    bool ok = false;
    withSystemDatabase(app, [&] { return ok = fn(); });
    return ok;
}

bool importBanks(xapplkita &app, const QString &file)
{
    return onSystemTables(app, [&] {
        if (!ImportBLZDaten(file))
            return false;
        app.lblzktotest = bindBankKit();
        if (app.lblzktotest)
            setStatusBarText(bankDirectoryStale() ? staleNotice() : QString());
        return true;
    });
}

// The bank file of ktoblzcheck or a newer one of the Bundesbank, offered to the one who
// set the installation up (who has just given the administrator password), to the
// administrator at each start while the directory is empty, and from the administration
// menu at any time.
void offerBankDirectory(xapplkita &app, bool fromMenu)
{
    if (!fromMenu && (app.lblzktotest || !app.lsepa || currentUser().isreader()))
        return;
    const QString installed = installedBlzFile();
    QString text;
    if (!bankKitBound())
        text = (QStringLiteral("Das Bankleitzahlenverzeichnis ist leer: Bankleitzahlen, Kontonummern, "
                               "IBAN und BIC werden ohne es nicht gegen die Banken geprüft. ") +
                where())
                   .trimmed() +
               QStringLiteral("\n\n");
    else if (const QDate stand = bankDirectoryDate(); stand.isValid())
        text = QStringLiteral("Das Bankleitzahlenverzeichnis ist vom %1.\n\n").arg(dated(stand));
    const QString later = fromMenu ? QStringLiteral("Abbrechen;S;90") : QStringLiteral("Später;S;90");
    QString buttons;
    if (!installed.isEmpty()) {
        text += QStringLiteral("Soll die Bankleitzahlendatei der Bundesbank vom %1 eingelesen werden, die "
                               "mit dem Programm installiert ist, oder eine neuere Datei?")
                    .arg(dated(blzFileDate(installed)));
        buttons = QStringLiteral("Einlesen;E;90|Neuere Datei...;D;110|") + later;
    } else {
        text += QStringLiteral("Soll eine Bankleitzahlendatei der Bundesbank eingelesen werden?");
        buttons = QStringLiteral("Datei auswählen...;D;120|") + later;
    }
    const QString answer = MsgVar(text, app.caption(), buttons, true);
    if (answer == u"E") {
        importBanks(app, installed);
    } else if (answer == u"D") {
        const QString file = prompter().openFile(
            QStandardPaths::writableLocation(QStandardPaths::DownloadLocation), {QStringLiteral("txt")},
            QStringLiteral("Bankleitzahlendatei der Bundesbank"));
        if (!file.isEmpty())
            importBanks(app, file);
    }
}

} // namespace

void installBanking(xapplkita &app)
{
    // With an empty bank directory every bank-code check would fail: the start then
    // says so and the checks stay off.
    app.steps.initbankingcomponent = [&app] {
        const bool bound = onSystemTables(app, [] { return bindBankKit(); });
        if (bound && bankDirectoryStale())
            notice(app, staleNotice());
        return bound;
    };
    // Said once in the status bar, not in a box at every start.
    app.steps.bankingnotice = [&app](const QString &text) {
        notice(app,
               text + QStringLiteral(": das Bankleitzahlenverzeichnis ist leer. ") + where() + kHowToImport);
    };
    // The start that makes the installation offers the import, and so does every start of
    // the administrator while the directory is empty: a first start ended early does not
    // lose it.
    auto made = std::make_shared<bool>(false);
    if (const auto newinstallation = app.steps.newinstallation)
        app.steps.newinstallation = [newinstallation, made] { return *made = newinstallation(); };
    if (const auto autostart = app.steps.autostart)
        app.steps.autostart = [&app, autostart, made] {
            autostart();
            if (*made || app.ladminmode)
                offerBankDirectory(app, false);
        };
    commandRegistry().add(
        QStringLiteral("ImportBLZDaten"),
        [&app](const QList<Value> &args) {
            return importBanks(app, args.isEmpty() ? QString() : args.first().toString());
        },
        QStringLiteral("Bankleitzahlen aus der Datei der Bundesbank einlesen"));
    // The administration menu's entry: the same choice as at the start.
    commandRegistry().add(
        QStringLiteral("BankverzeichnisEinlesen"),
        [&app](const QList<Value> &) {
            offerBankDirectory(app, true);
            return true;
        },
        QStringLiteral("Bankleitzahlenverzeichnis einlesen"));
}

} // namespace kita
