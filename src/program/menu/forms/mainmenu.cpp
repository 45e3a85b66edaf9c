/*
 * Turns a menu definition into a live menu bar and carries out what its entries stand for.
 * MainMenu::build makes the popups; a triggered entry passes its MenuAction to runMenuAction,
 * which opens a form, runs a registered command or an import, or performs a standard action. Many
 * of the commands registered at the end lead back to openProgramForm or to the helpers that hand
 * files and addresses to the desktop. Popups built here keep their actions paired with the
 * definition items, and refresh uses these pairs to update enabled state and captions.
 */
#include "program/menu/forms/mainmenu.h"

#include "app/appsettings.h"
#include "app/xapplication.h"
#include "program/helppages.h"
#include "program/menu/commands.h"
#include "program/menu/forms/helpwindow.h"
#include "program/menu/manual.h"
#include "reports/auswert.h"
#include "staff/roster/dienstarten.h"
#include "ui/forms/desktopopen.h"
#include "ui/forms/mainwindow.h"
#include "ui/forms/toolbars.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "ui/notavailable.h"
#include "users/xuser.h"
#include "util/messages.h"
#include "util/prompter.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QUrl>
#include <functional>

namespace kita {

namespace {

bool openUrl(const QString &url)
{
    // An openurl step set on the application takes the place of the desktop, and its answer is
    // final; no second attempt follows.
    if (goApp && goApp->steps.openurl)
        return goApp->steps.openurl(url);
    return QDesktopServices::openUrl(QUrl(url));
}

bool openFileWithItsProgram(const QString &file)
{
    if (!QFileInfo::exists(file)) {
        showNotAvailable();
        return false;
    }
    return openUrl(QUrl::fromLocalFile(file).toString());
}

// A file for the desktop's program; where none opens it (no browser, no PDF viewer on
// this computer) the user is told so and offered what the program has instead.
bool openFileOrOffer(const QString &file, const QString &missing, const QString &offer,
                     const std::function<bool()> &instead)
{
    if (!QFileInfo::exists(file)) {
        showNotAvailable();
        return false;
    }
    // The offer follows a failed opening, not a missing file. lastDesktopFailure is read before
    // instead() can open something else, and the text in missing is used only when the failure is
    // not ProgramFailed.
    if (openUrl(QUrl::fromLocalFile(file).toString()))
        return true;
    // The file by its name: the question is about what to open instead, not where the
    // installation lies.
    const QString why =
        lastDesktopFailure() == DesktopFailure::ProgramFailed
            ? QStringLiteral(" konnte nicht geöffnet werden: Das Programm, das auf diesem Rechner dafür "
                             "eingerichtet ist, hat einen Fehler gemeldet.")
            : QStringLiteral(" konnte nicht geöffnet werden: Auf diesem Rechner ist dafür kein Programm "
                             "eingerichtet (") +
                  missing + QStringLiteral(").");
    // A question of which way on, under a question mark: nothing is at risk in either answer.
    if (!MsgAskYesNo(QFileInfo(file).fileName() + why + QStringLiteral("\r\r") + offer))
        return false;
    return instead();
}

QString programFolder()
{
    return goApp ? goApp->capppath : QDir::currentPath() + QDir::separator();
}

// A page of the program folder in its viewer; a page this installation does not have is a
// function it does not offer, not an empty window.
bool openProgramPage(const QString &viewer, const QString &file)
{
    if (!QFileInfo::exists(file))
        return showNotAvailable();
    openProgramForm(viewer, {Value(file)}, true);
    return true;
}

// The edition firm's web addresses are settings of the installation ([Qarn] of the
// system ini); without one the bar has nothing to open.
bool openQarnAddress(const SettingDef &row, const QString &path)
{
    const QString host = goApp ? IniRows(goApp->sysini).text(row, QString()).trimmed() : QString();
    if (host.isEmpty()) {
        showNotAvailable();
        return false;
    }
    // A setting that names its scheme is used as it stands; a bare host gets https. Where a path
    // follows, slashes at the end are cut first, so a host ending in "//" and the path "/x" meet
    // in a single slash.
    QString url = host.contains(QStringLiteral("://")) ? host : QStringLiteral("https://") + host;
    if (!path.isEmpty()) {
        while (url.endsWith(u'/'))
            url.chop(1);
        url += path;
    }
    return openUrl(url);
}

void standardAction(const QString &name)
{
    if (name == u"quit") {
        // The program ends only when closeallforms returns true; a false answer leaves it running.
        if (formsRegistry().closeallforms())
            QCoreApplication::quit();
        return;
    }
    if (name == u"closeall") {
        formsRegistry().closeallforms();
        return;
    }
    // A suffix starting with htm, so HTM and html too, opens in the help window, any other type
    // with the desktop's program; no file at all ends in the not-available message.
    if (name == u"help") {
        // The help file set at start, else the manual the program ships.
        QString file = goApp ? goApp->chelpfile : QString();
        if (file.isEmpty() && goApp)
            file = shippedFile(programFolder(), goApp->chelpfilename);
        if (file.isEmpty())
            showNotAvailable();
        else if (QFileInfo(file).suffix().startsWith(QStringLiteral("htm"), Qt::CaseInsensitive)) {
            if (!HelpWindow::showManual(file))
                showNotAvailable();
        } else
            openFileWithItsProgram(file);
        return;
    }
    // The edit bars act on the focused field, whichever kind of text field it is.
    QWidget *w = QApplication::focusWidget();
    if (!w)
        return;
    const char *slot = name == u"undo"    ? "undo"
                       : name == u"cut"   ? "cut"
                       : name == u"copy"  ? "copy"
                       : name == u"paste" ? "paste"
                                          : "selectAll";
    // The slot is called by name, so line edits and text edits both work without a common base
    // class. A focused widget without such a slot is left alone: invokeMethod just returns false.
    QMetaObject::invokeMethod(w, slot);
}

} // namespace

// Without start the registry's doform does the work and gives the result. With start a new
// instance is made here, and only a modal form yields the result of run(); the others return an
// empty Value.
Value openProgramForm(const QString &name, const QList<Value> &args, bool start)
{
    FormsRegistry &registry = formsRegistry();
    if (!start)
        return registry.doform(name, args);
    if (!registry.factory() || !registry.factory()->contains(name)) {
        showNotAvailable(name);
        return Value();
    }
    // Started directly: a new instance, even when one is open already.
    ManagedForm *f = registry.factory()->create(name, args.mid(0, 2));
    if (!f)
        return Value();
    if (f->isModal()) {
        // The form's object can be deleted while run() is still going on; the QPointer then reads
        // null, and release() must not be called on what is gone.
        QPointer<QObject> alive = f->object();
        const Value result = f->run();
        if (alive)
            f->release();
        return result;
    }
    // The form is entered in the registry before it runs; when addform refuses it, it is released
    // here and never run.
    if (!registry.addform(f)) {
        f->release();
        return Value();
    }
    f->run();
    return Value();
}

void runMenuAction(const MenuAction &action)
{
    // argsAt, where set, works the arguments out at the moment of the click and replaces the fixed
    // args.
    const QList<Value> args = action.argsAt ? action.argsAt() : action.args;
    switch (action.kind) {
    case MenuAction::OpenForm:
        openProgramForm(action.target, args);
        break;
    case MenuAction::StartForm:
        openProgramForm(action.target, args, true);
        break;
    case MenuAction::Command:
        commandRegistry().run(action.target, args);
        break;
    case MenuAction::ImportBar:
        // The target is the bar's number as text, so number 12 matches "12" but not "012".
        for (const ImportBar &b : importBars())
            if (QString::number(b.number) == action.target)
                runImportCall(b.call);
        break;
    case MenuAction::Standard:
        standardAction(action.target);
        break;
    case MenuAction::None:
    case MenuAction::Popup:
        break;
    }
}

MainMenu::MainMenu(QMainWindow *window, MenuDefinition definition, QObject *parent)
    : QObject(parent), m_window(window), m_definition(std::move(definition))
{
}

MainMenu::~MainMenu() = default;

QMenu *MainMenu::popup(const QString &name) const
{
    // Names are kept in lower case, so "Window" and "window" find the same popup; an unknown name
    // gives nullptr.
    return m_popups.value(name.toLower());
}

// Builds one popup and, through recursion, the popups its entries lead to. Each new one is a child
// of the menu above it, so deleting a pad's menu takes them along. A popup must not lead back to
// itself in the definition, or the recursion has no end. A name without a definition gives an
// empty menu.
QMenu *MainMenu::buildPopup(const QString &name, QWidget *parent)
{
    const MenuPopup *def = m_definition.popup(name);
    auto *main = qobject_cast<MainWindow *>(m_window.data());
    if (name.compare(QStringLiteral("window"), Qt::CaseInsensitive) == 0 && main) {
        // The window menu lists the open forms; it rebuilds itself whenever it is shown.
        m_popups.insert(name.toLower(), main->windowMenu());
        return main->windowMenu();
    }
    auto *menu = new QMenu(parent);
    menu->setObjectName(name);
    menu->setSeparatorsCollapsible(false);
    menu->setToolTipsVisible(false);
    m_popups.insert(name.toLower(), menu);
    if (!def)
        return menu;
    QList<Bound> bound;
    for (const MenuItem &item : def->items) {
        // A left-out entry gets no action at all, so a later change of the condition shows only
        // after the next build(); skip, in contrast, just disables.
        if (item.exists && !item.exists())
            continue;
        if (item.isSeparator()) {
            menu->addSeparator();
            continue;
        }
        const QString caption = item.dynamicCaption ? item.dynamicCaption() : item.caption;
        QAction *a = nullptr;
        if (item.action.kind == MenuAction::Popup) {
            QMenu *sub = buildPopup(item.action.target, menu);
            sub->setTitle(menuCaption(caption));
            a = menu->addMenu(sub);
        } else {
            a = menu->addAction(menuCaption(caption));
            const MenuAction action = item.action;
            connect(a, &QAction::triggered, this, [action] {
                if (goApp)
                    goApp->guarded(QStringLiteral("mainmenu"), [&action] {
                        runMenuAction(action);
                        return true;
                    });
                else
                    runMenuAction(action);
            });
        }
        // Text after a tab is drawn in the shortcut column. keyText is for display alone; the key
        // works only through item.key and setShortcut.
        if (!item.keyText.isEmpty())
            a->setText(a->text() + u'\t' + item.keyText);
        if (!item.key.isEmpty()) {
            a->setShortcut(QKeySequence(item.key));
            // Keys of the edit bars must not take the keys away from the fields.
            a->setShortcutContext(Qt::WindowShortcut);
        }
        if (!item.message.isEmpty())
            a->setStatusTip(item.message);
        if (!item.icon.isEmpty())
            a->setIcon(toolbarPicture(item.icon, caption));
        a->setObjectName(plainCaption(caption));
        bound << Bound{a, &item};
    }
    // The pairs point into m_definition, so its items must not change while menus built from them
    // exist. They are stored before refresh, which looks them up here. Refreshing at once, not
    // only on aboutToShow, matters for shortcuts: a disabled action does not answer to its key,
    // even when the popup has not been opened yet.
    m_bound.insert(menu, bound);
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { refresh(menu); });
    refresh(menu);
    return menu;
}

void MainMenu::refresh(QMenu *menu)
{
    // A menu without stored pairs, such as the main window's window menu, gives an empty list and
    // nothing happens.
    for (const Bound &b : m_bound.value(menu)) {
        b.action->setEnabled(!(b.item->skip && b.item->skip()));
        if (b.item->dynamicCaption) {
            // setText replaces the whole text, so the key text has to be added again: "Plan" with
            // "F5" becomes "Plan", a tab and "F5".
            QString c = menuCaption(b.item->dynamicCaption());
            if (!b.item->keyText.isEmpty())
                c += u'\t' + b.item->keyText;
            if (b.action->menu())
                b.action->menu()->setTitle(c);
            b.action->setText(c);
        }
    }
}

void MainMenu::build()
{
    if (!m_window)
        return;
    QMenuBar *bar = m_window->menuBar();
    bar->clear();
    // Looked up before m_popups is cleared. The window menu belongs to the main window and must
    // outlive the rebuild; the other pads were made here and are deleted. deleteLater keeps them
    // valid until control returns to the event loop, so a rebuild can start from one of their own
    // entries.
    QMenu *windowMenu = popup(QStringLiteral("window"));
    for (QMenu *m : std::as_const(m_pads))
        if (m != windowMenu)
            m->deleteLater();
    m_pads.clear();
    m_popups.clear();
    m_bound.clear();
    for (const MenuPad &pad : m_definition.pads) {
        if (pad.exists && !pad.exists())
            continue;
        QMenu *menu = buildPopup(pad.popup, bar);
        menu->setTitle(menuCaption(pad.caption));
        if (!pad.message.isEmpty())
            menu->menuAction()->setStatusTip(pad.message);
        bar->addMenu(menu);
        m_pads << menu;
    }
    bar->setVisible(true);
}

void registerMenuCommands(CommandRegistry &registry)
{
    // Printing and searching of the form in front (the menu offers them while the
    // standard toolbar's print or find button is enabled).
    registry.add(QStringLiteral("Reports"), [](const QList<Value> &) {
        xform *f = activeForm();
        if (f)
            f->reports();
        return f != nullptr;
    });
    registry.add(QStringLiteral("Search"), [](const QList<Value> &) {
        xform *f = activeForm();
        return f && f->search();
    });
    registry.add(QStringLiteral("changepw"), [](const QList<Value> &) { return currentUser().changepw(); });
    registry.add(QStringLiteral("showOptionen"), [](const QList<Value> &) {
        // A user barred from the options gets the short form; closing either re-reads them.
        const bool simple = currentUser().allowed(QStringLiteral("opt"), QStringLiteral("-"));
        openProgramForm(simple ? QStringLiteral("frmOptionenSimple") : QStringLiteral("frmOptionen"), {},
                        true);
        return true;
    });
    // Holds the registry by reference, which works since the command is stored in that same
    // registry. The test command is optional and runs before the form opens.
    registry.add(QStringLiteral("openZusatzFun"), [&registry](const QList<Value> &) {
        if (registry.contains(QStringLiteral("testArtenOfZusatzfunktionen")))
            registry.run(QStringLiteral("testArtenOfZusatzfunktionen"));
        openProgramForm(QStringLiteral("dsfFunktionen"));
        return true;
    });
    registry.add(QStringLiteral("openDienstplan"), [](const QList<Value> &) {
        // The roster needs duty kinds to give its duties.
        if (bodienstarten::countdienstarten() <= 0) {
            MsgInfo(
                QStringLiteral("Bislang sind keine Dienstarten definiert!\n\nBitte legen Sie die gewünschten "
                               "Dienstarten unter Verwaltung->Stammdaten an"));
            // True although no form opened: the user has been given an answer.
            return true;
        }
        openProgramForm(QStringLiteral("frmdienstplan"), {}, true);
        return true;
    });
    registry.add(QStringLiteral("showappinfo"), [](const QList<Value> &) {
        openProgramForm(QStringLiteral("XInfoDialog"), {}, true);
        return true;
    });
    // An installation without pages of its own shows the ones the program ships.
    registry.add(QStringLiteral("showversioninfo"), [](const QList<Value> &) {
        return openProgramPage(QStringLiteral("sysfrmHTMLView"),
                               helpPage(programFolder(), QStringLiteral("version.htm"),
                                        QStringLiteral("version.htm"), goApp ? goApp->ctmppath : QString()));
    });
    registry.add(QStringLiteral("showupdateinfo"), [](const QList<Value> &) {
        return openProgramPage(QStringLiteral("sysfrmHTML2View"),
                               helpPage(programFolder(), QStringLiteral("help/update.htm"),
                                        QStringLiteral("update.htm"), goApp ? goApp->ctmppath : QString()));
    });
    registry.add(QStringLiteral("showhandbuch"), [](const QList<Value> &) {
        const QString pdf = QStringLiteral("help/Handbuch-VelnarDIVA7.pdf");
        const QString found = shippedFile(programFolder(), pdf);
        // With nothing found the plain path in the program folder is passed on, so that
        // openFileOrOffer answers a missing handbook in its usual way.
        const QString file = found.isEmpty() ? QDir(programFolder()).filePath(pdf) : found;
        return openFileOrOffer(file, QStringLiteral("keine Anzeige für PDF-Dateien"),
                               QStringLiteral("Soll der Ordner des Handbuchs geöffnet werden?"), [file] {
                                   const QString folder = QFileInfo(file).absolutePath();
                                   if (openUrl(QUrl::fromLocalFile(folder).toString()))
                                       return true;
                                   MsgInfo(QStringLiteral("Das Handbuch liegt im Ordner ") +
                                           QDir::toNativeSeparators(folder) + u'.');
                                   return false;
                               });
    });
    registry.add(QStringLiteral("showWebOnlineHelp"), [](const QList<Value> &) {
        const QString toc = shippedFile(programFolder(), QStringLiteral("help/manual/help_toc.html"));
        QString file = webOnlineHelpFile(programFolder());
        // Three cases: the web help file exists and is used; it is missing and the shipped
        // contents page takes over; neither is there, and the first path goes on, for which
        // openFileOrOffer reports that the function is not available.
        if (!QFileInfo::exists(file))
            file = toc.isEmpty() ? webOnlineHelpFile(programFolder()) : toc;
        return openFileOrOffer(
            file, QStringLiteral("kein Browser"),
            QStringLiteral("Soll die Hilfe im Hilfefenster des Programmes angezeigt werden?"), [toc] {
                // The help window needs toc, whichever file the desktop failed on; an empty toc or
                // an unreadable manual ends in the not-available message.
                if (!toc.isEmpty() && HelpWindow::showManual(toc))
                    return true;
                return showNotAvailable();
            });
    });
    registry.add(QStringLiteral("qarnkundensupport"), [](const QList<Value> &) {
        return openQarnAddress(appSettingDefs().qarnkundenportal,
                               QStringLiteral("/Hotlineformulare/VelnarDIVA/"));
    });
    registry.add(QStringLiteral("openQARNmrvk"), [](const QList<Value> &) {
        return openQarnAddress(appSettingDefs().qarnmorvek, QString());
    });
    registry.add(QStringLiteral("AuswertUpdate"), [](const QList<Value> &) {
        AuswertUpdate();
        return true;
    });
    registry.add(QStringLiteral("checkfornewupdate"), [](const QList<Value> &) {
        if (goApp)
            goApp->checkfornewupdate(true);
        return true;
    });
    registry.add(QStringLiteral("editDokumente"), [](const QList<Value> &args) {
        // A contract template opens with the program the desktop associates with it; the
        // configuration files (ini, cfg and txt) are offered otherwise and edited in the
        // program's own text window, which says when a change needs a restart.
        const QString folder = args.value(0).toString();
        const bool rtf =
            args.value(1).toString().trimmed().compare(QStringLiteral("RTF"), Qt::CaseInsensitive) == 0;
        const QString file = prompter().openFile(
            folder,
            rtf ? QStringList{QStringLiteral("RTF")}
                : QStringList{QStringLiteral("INI"), QStringLiteral("CFG"), QStringLiteral("TXT")},
            QStringLiteral("Öffnen"));
        if (file.isEmpty() || !QFileInfo(file).isFile())
            return false;
        const QString suffix = QFileInfo(file).suffix().toLower();
        // The chosen file's suffix decides, not the second argument: "Setup.INI" is lowered to
        // "ini" and goes to the text window.
        if (suffix == u"ini" || suffix == u"cfg" || suffix == u"txt") {
            formsRegistry().doform(QStringLiteral("sysfrmeditfile"), {Value(file)});
            return true;
        }
        return openFileWithItsProgram(file);
    });
}

} // namespace kita
