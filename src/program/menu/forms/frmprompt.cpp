/*
 * Provides the administrator's command line with its two popup menus, and registers several of the
 * commands they use. Typed text is parsed into a PromptCommand, and execute sends it to the
 * command registry or opens a form. The menus reach the same registry and forms without parsing.
 * What is run from the line or the menus goes through guardedRun, so a thrown error is reported
 * and the window survives. registerPromptCommands must have run before the commands it adds can be
 * found by name.
 */
#include "program/menu/forms/frmprompt.h"

#include "admin/forms/tabletoolforms.h"
#include "analysis/mandantenuebersicht.h"
#include "app/guardedapplication.h"
#include "app/xapplication.h"
#include "data/tables.h"
#include "program/menu/commands.h"
#include "program/menu/forms/mainmenu.h"
#include "program/menu/promptcommand.h"
#include "reports/reportfiles.h"
#include "ui/forms/controls.h"
#include "ui/forms/memoedit.h"
#include "ui/formsregistry.h"
#include "util/messages.h"
#include "util/prompter.h"
#include "util/scramble.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

namespace kita {

namespace {

// Runs an entry of the tools; a fault is reported and the prompt stays open.
void guardedRun(const std::function<void()> &fn)
{
    // The boundary works with a callable that returns a result, so a fixed true is added for
    // functions that return nothing.
    errorBoundary(QStringLiteral("frmPrompt"), [&fn] {
        fn();
        return true;
    });
}

// Empty when there is no application object.
QString systemFolder()
{
    return goApp ? goApp->csyspath : QString();
}

} // namespace

frmPrompt::frmPrompt()
{
    cname = QStringLiteral("frmPrompt");
    setObjectName(cname);
    setWindowTitle(QStringLiteral("Prompt"));
    lmodal = false;
    setMinimumWidth(300);
    auto *lay = new QHBoxLayout(this);
    auto *lbl = new QLabel(QStringLiteral("Befehlszeile"), this);
    lbl->setObjectName(QStringLiteral("lblBefehl"));
    txtBefehl = new QLineEdit(this);
    txtBefehl->setObjectName(QStringLiteral("txtBefehl"));
    txtBefehl->setMaxLength(200);
    cmdAusfuehren = new xbutton(QStringLiteral("cmdAusfuehren"), QStringLiteral("Ausführen"), this);
    cmdAktionen = new xbutton(QStringLiteral("cmdAktionen"), QStringLiteral("..."), this);
    cmdAktionen->setToolTip(QStringLiteral("Aktionen ausführen"));
    // Without focus the button leaves the cursor in the command line when it is clicked.
    cmdAktionen->setFocusPolicy(Qt::NoFocus);
    cmdAktionen->setFixedWidth(24);
    cmdAbbruch = new xbutton(QStringLiteral("cmdAbbruch"), QStringLiteral("Abbruch"), this);
    lay->addWidget(lbl);
    lay->addWidget(txtBefehl, 1);
    lay->addWidget(cmdAusfuehren);
    lay->addWidget(cmdAktionen);
    lay->addWidget(cmdAbbruch);
    // Taken after the widgets are in the layout, since the hint is computed from them. The window
    // can then grow in width but not in height.
    setFixedHeight(sizeHint().height());
    cmdAusfuehren->setDefault(true);
    connect(cmdAusfuehren, &QPushButton::clicked, this, [this] { execute(); });
    connect(txtBefehl, &QLineEdit::returnPressed, this, [this] { execute(); });
    connect(cmdAktionen, &QPushButton::clicked, this, [this] { actionsMenu(); });
    connect(cmdAbbruch, &QPushButton::clicked, this, &xform::closeForm);
    // A push button emits clicked for the left button, so right clicks on these two are caught by
    // eventFilter.
    cmdAusfuehren->installEventFilter(this);
    cmdAbbruch->installEventFilter(this);
}

bool frmPrompt::Init(bool skipAfterInit)
{
    // Typed operations change data without asking: only the administrator runs them.
    if (!goApp || !goApp->ladminmode) {
        MsgErr(QStringLiteral("Die Befehlszeile steht nur im Administratormodus zur Verfügung."));
        return false;
    }
    if (!xform::Init(skipAfterInit))
        return false;
    // The form has no rights module of its own: whoever may open it may run the actions.
    cmdAktionen->setEnabled(allowed(QChar(u'e')));
    return true;
}

// Turns a right click on "Ausführen" into the actions menu and one on "Abbruch" into the tools
// menu. Returning true consumes the release, so the button itself does not see it; other events go
// on to the base class.
bool frmPrompt::eventFilter(QObject *watched, QEvent *event)
{
    // The type is tested first because the cast to QMouseEvent is valid for mouse events alone.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
        if (watched == cmdAusfuehren) {
            actionsMenu();
            return true;
        }
        if (watched == cmdAbbruch) {
            toolsMenu();
            return true;
        }
    }
    return xform::eventFilter(watched, event);
}

void frmPrompt::execute()
{
    // Tested again here, since the prompt is not modal and administrator mode may have ended while
    // it stayed open.
    if (!goApp || !goApp->ladminmode)
        return;
    const QString text = txtBefehl->text().trimmed();
    const PromptCommand c = parsePromptCommand(text);
    // The lambda refers to the local command and text, so it has to run before execute returns.
    guardedRun([&c, &text] {
        switch (c.kind) {
        case PromptCommand::Nothing:
            break;
        case PromptCommand::Repair:
            commandRegistry().run(QStringLiteral("repairtable"));
            break;
        case PromptCommand::Tuse:
            // This reaches the "tuse" command registered below, which reads the table name as its
            // first argument.
            commandRegistry().run(QStringLiteral("tuse"), {Value(c.table)});
            break;
        case PromptCommand::Reports:
            openProgramForm(QStringLiteral("sysdliAuswert"));
            break;
        case PromptCommand::Sysausw:
            openProgramForm(QStringLiteral("sysdliSysAuswert"));
            break;
        case PromptCommand::ClearDb:
            // The operation asks its two questions itself.
            commandRegistry().run(QStringLiteral("cleardb"));
            break;
        case PromptCommand::Call: {
            // A form without a menu entry (the query tool) is opened by its name; a name
            // is an operation first.
            const FormFactory *forms = formsRegistry().factory();
            // If a name is both a command and a form, the command wins. A name that is neither
            // also goes to the registry, and an error thrown there ends in the guard.
            if (!commandRegistry().contains(c.call.name) && forms && forms->contains(c.call.name))
                openProgramForm(c.call.name, c.call.args);
            else
                commandRegistry().run(c.call);
            break;
        }
        case PromptCommand::Invalid:
            // What the program cannot take as a call of its own operations is not run.
            throw ProgramError(10, QStringLiteral("Syntaxfehler."), QStringLiteral("frmPrompt"), 0, text);
        }
    });
}

// Shows the maintenance actions and runs the one chosen. Captions and functions stand side by side
// in one list, so an entry can be added or moved without renumbering anything.
void frmPrompt::actionsMenu()
{
    struct Entry
    {
        QString caption;
        std::function<void()> run;
    };
    // These helpers return a function that holds name and arguments by value, because it is called
    // after the helper has returned.
    const auto form = [](const QString &name, const QList<Value> &args = {}) {
        return [name, args] { openProgramForm(name, args); };
    };
    const auto command = [](const QString &name, const QList<Value> &args = {}) {
        return [name, args] { commandRegistry().run(name, args); };
    };
    QList<Entry> entries = {
        {"Systemparameter ändern", form("sysfrmEditSysDef")},
        {"Berichte aktualisieren", command("upReport")},
        {"Berichte bearbeiten", form("sysdliAuswert")},
        {"Berichtsvorgaben bearbeiten", form("sysdsfsysausw")},
        {"Berichtsvorgaben auf Berichte übertragen",
         [] {
             // The message appears if the command reports success.
             if (commandRegistry().run(QStringLiteral("AuswertUpdate")))
                 MsgInfo(QStringLiteral("Auswertungen wurden aktualisiert!"));
         }},
        {QString(), {}},
        {"Tabelle bearbeiten", command("edittable")},
        {"Tabelle packen", command("packtable")},
        {"Tabelle neu aufbauen", command("rebuildTable")},
        {"Tabellenfeld ersetzen", form("sysfrmreplace")},
        {"Tabelle filtern", form("sysfrmsearch")},
        {"Offene Tabellen anzeigen", command("showOpenFiles")},
        {QString(), {}},
        {"ReportBands bearbeiten", form("sysfrmEditBands")},
        {"Mail-Templates bearbeiten", form("sysdsfmailtemplate")},
        {"Feldparameter ändern", form("sysfrmeditsyspdc")},
        {"Zentralauswertungen", form("frmcreatedioeauswert")},
        {QString(), {}},
        {"IBAN- und BIC-Test", form("frmibanbictest")},
        {"Mandatenprofil bearbeiten", form("sysList", {Value(QStringLiteral("sysmpr"))})},
        {"Konfigurationsdateien bearbeiten",
         [] {
             // The folder is read when the entry is run, not when the menu is built.
             commandRegistry().run(QStringLiteral("editDokumente"),
                                   {Value(systemFolder()), Value(QStringLiteral("TXT"))});
         }},
        {QString(), {}},
        {"Parameter der SQL-Verbindung bearbeiten", form("frmsqlparams")},
        {"Portalprofile einrichten", form("frmPortalProfile")},
        {"Verarbeitungsprotokolle", form("sysdsflogfiles")},
    };
    // Offered while the change log is switched on.
    if (goApp && goApp->lchangelog)
        entries << Entry{"Datenprotokoll anzeigen", form("sysfrmtagesprotokoll")};
    QList<MenuEntry> shown;
    // Menu and entries must keep the same order and length, because the chosen index is used on
    // both. An entry without a caption becomes a separator.
    for (const Entry &e : entries)
        shown << MenuEntry{e.caption, true, e.caption.isEmpty()};
    const int chosen = prompter().chooseMenu(shown);
    // A negative index means nothing was chosen. A separator has no function, so its index ends
    // here as well.
    if (chosen < 0 || chosen >= entries.size() || !entries.at(chosen).run)
        return;
    guardedRun(entries.at(chosen).run);
}

// Offers the tools behind "Abbruch". Two of them work on the command line itself: they replace the
// typed text by its converted form, from where it can be copied.
void frmPrompt::toolsMenu()
{
    const QList<MenuEntry> shown = {{QStringLiteral("Dokumentation erzeugen")},
                                    {QString(), true, true},
                                    {QStringLiteral("CRYPT_VH")},
                                    {QStringLiteral("DECRYPT_VH")},
                                    {QString(), true, true},
                                    {QStringLiteral("INI-Dateien bearbeiten")}};
    const int chosen = prompter().chooseMenu(shown);
    guardedRun([this, chosen] {
        // The numbers are positions in the list above with the separators counted: 0 is the
        // documentation, 1 a separator, 2 and 3 the conversions, 4 a separator, 5 the INI files.
        // Inserting an entry shifts these cases.
        switch (chosen) {
        case 0:
            openProgramForm(QStringLiteral("frmcreatedocumentation"));
            break;
        case 2:
            txtBefehl->setText(crypt_vh(txtBefehl->text().trimmed()));
            break;
        case 3:
            txtBefehl->setText(decrypt_vh(txtBefehl->text().trimmed()));
            break;
        case 5:
            openProgramForm(QStringLiteral("sysfrmeditprofile"));
            break;
        // Covers the separators and a cancelled menu.
        default:
            break;
        }
    });
    txtBefehl->update();
}

// Adds the commands to the registry that is passed in. The handlers read their arguments with
// QList::value, which gives a default Value when one is missing, so the menus can call them
// without arguments.
void registerPromptCommands(CommandRegistry &registry)
{
    registry.add(
        QStringLiteral("edittable"), [](const QList<Value> &) { return editTableInteractive(); },
        QStringLiteral("Tabelle bearbeiten"));
    // "TUSE <table>" at the prompt opens that table in the editing window.
    registry.add(
        QStringLiteral("tuse"),
        [](const QList<Value> &args) { return editNamedTable(args.value(0).toString()); },
        QStringLiteral("Tabelle bearbeiten"));
    registry.add(
        QStringLiteral("packtable"), [](const QList<Value> &) { return packTableInteractive(); },
        QStringLiteral("Tabelle packen"));
    registry.add(
        QStringLiteral("rebuildTable"), [](const QList<Value> &) { return rebuildTableInteractive(); },
        QStringLiteral("Tabelle neu aufbauen"));
    registry.add(
        QStringLiteral("upReport"),
        [](const QList<Value> &args) {
            // The arguments are the folder, a flag and the file extension. A missing or blank
            // extension becomes "frx", while " lbx " is trimmed to "lbx".
            const QString path = args.value(0).isNull() ? QString() : args.value(0).toString();
            const QString ext = args.value(2).isNull() ? QString() : args.value(2).toString().trimmed();
            upReport(path, args.value(1).toBool(), ext.isEmpty() ? QStringLiteral("frx") : ext);
            return true;
        },
        QStringLiteral("Berichte aktualisieren"));
    registry.add(
        QStringLiteral("showOpenFiles"),
        [](const QList<Value> &) {
            QString text = getopenfiles().join(u'\n');
            // The clipboard is filled before the memo window opens, so the list can be pasted
            // while that window is still showing. The pointer is tested in case no clipboard is
            // available.
            if (QClipboard *clip = QGuiApplication::clipboard())
                clip->setText(text);
            sysfrmmemoedit::edit(QStringLiteral("Offene Tabellen"), text);
            return true;
        },
        QStringLiteral("Offene Tabellen anzeigen"));
    // The overview of every client, for a global user or when called with .T.
    registry.add(
        QStringLiteral("showMandantenStatistik"),
        [](const QList<Value> &args) {
            // The flag is the command's first argument, read in the same way by the printing
            // command below.
            showMandantenStatistik(args.value(0).toBool());
            return true;
        },
        QStringLiteral("Mandantenübersicht anzeigen"));
    registry.add(
        QStringLiteral("printMandantenStatistik"),
        [](const QList<Value> &args) {
            printMandantenStatistik(args.value(0).toBool());
            return true;
        },
        QStringLiteral("Mandantenübersicht drucken"));
}

} // namespace kita
