/*
 * Builds the program's main toolbar and keeps its buttons in step with the user's rights, the
 * options and the open client. The constructor creates the buttons through add and hangs small
 * functions on them; refreshstate asks those functions whether a button is shown and enabled, and
 * a click runs them. Rights and options are read afresh whenever such a function runs. A left
 * click passes through the handler connected in add, a right click through mouseReleaseEvent.
 * setportal and setdorazede find their buttons again by name, so the names must match those given
 * in the constructor.
 */
#include "program/menu/forms/apptoolbar.h"

#include "app/xapplication.h"
#include "data/boenv.h"
#include "data/changelog.h"
#include "program/menu/commands.h"
#include "program/menu/forms/mainmenu.h"
#include "program/menu/menudef.h"
#include "users/xuser.h"
#include "util/messages.h"
#include "util/options.h"
#include "util/portalkind.h"

#include <QApplication>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStandardItemModel>

namespace kita {

using namespace menuterms;

QIcon programPicture(const QString &file, const QString &caption)
{
    return toolbarPicture(file, caption);
}

xappbutton::xappbutton(const QString &name, const QString &caption, const QString &tooltip,
                       const QString &pic, const QString &type, QWidget *parent)
    : xtoolbarbutton(name, caption, parent)
{
    ctype = type;
    setToolTip(tooltip);
    setpicture(pic);
    setIconSize(QSize(20, 20));
    // Measured last, because the size hint depends on the icon and the icon size set above. The
    // floor is 24: a hint of 18 gives 24, a hint of 90 stays 90.
    ncaptionwidth = std::max(24, sizeHint().width());
}

// Keeps the file name and rebuilds the icon. The current ccaption is passed along for the case
// that no bitmap ships and a badge has to be drawn from it.
void xappbutton::setpicture(const QString &file)
{
    picture = file;
    setIcon(programPicture(file, ccaption));
}

void xappbutton::mouseReleaseEvent(QMouseEvent *e)
{
    // QToolButton emits clicked for the left button, so the right click is handled here. The
    // release must lie inside the button: dragging off it before letting go cancels the action.
    if (e->button() == Qt::RightButton && rect().contains(e->position().toPoint())) {
        // The same modal rule as in add applies here, since a right click does not pass through
        // that handler.
        if (isEnabled() && onrightclick && mayPress() && !(notOverModal && QApplication::activeModalWidget()))
            onrightclick();
        // Accepted even if nothing was run, so that the release does not travel on to the parent
        // widget.
        e->accept();
        return;
    }
    xtoolbarbutton::mouseReleaseEvent(e);
}

namespace {

void open(const QString &form, const QList<Value> &args = {})
{
    openProgramForm(form, args);
}

bool mayCreateChildren()
{
    return currentUser().allowed(QStringLiteral("ki"), QStringLiteral("n"));
}

// Returns the configured import call, or an empty string if there is none to offer: name or call
// is blank, or the call contains FEHLZEIT in upper or lower case. The import button uses the
// result both to decide whether it is shown and as the call to run.
QString firstImportCall()
{
    const QString name = optionText(opt::importvar1name).trimmed();
    const QString call = optionText(opt::importvar1methode).trimmed();
    if (name.isEmpty() || call.isEmpty() || call.toUpper().contains(u"FEHLZEIT"))
        return QString();
    return call;
}

// An unset service and a blank answer both count as "BASE", so callers get a non-empty name.
QString portalName()
{
    const auto &p = menuServices().portalProcedure;
    const QString v = p ? p().trimmed() : QString();
    return v.isEmpty() ? QStringLiteral("BASE") : v;
}

// Without a registered service the answer is false, so the button does nothing and shows the
// inactive picture.
bool dorazedeActive()
{
    const auto &active = menuServices().dorazedeActive;
    return active && active();
}

// Runs the portal synchronisation for both mouse buttons: the left one passes an empty argument,
// the right one "DATALOG".
void portalSync(const QString &arg)
{
    if (portalProcedure() == u"BASE") {
        MsgInfo(QStringLiteral("Portalabgleich nicht aktiviert!"));
        return;
    }
    // The log entry is written before the synchronisation starts, so it records the attempt and
    // not the result. It is skipped when no such command is registered.
    if (commandRegistry().contains(QStringLiteral("changelogentry")))
        commandRegistry().run(
            QStringLiteral("changelogentry"),
            {Value(QStringLiteral("PAB")), Value(QStringLiteral("Abgleich mit ") + portalName())});
    // An empty argument becomes an empty list, so the command can tell "no argument" from an empty
    // text.
    commandRegistry().run(QStringLiteral("portalsync"),
                          arg.isEmpty() ? QList<Value>{} : QList<Value>{Value(arg)});
}

} // namespace

xapptoolbar::xapptoolbar(QWidget *parent) : xtoolbar(QStringLiteral("Verwaltung"), parent)
{
    setMovable(true);
    setIconSize(QSize(20, 20));
    xappbutton *b = add("cmdDashBoard", "Info-Zentrale", "Info-Zentrale anzeigen", "dashboard.bmp", "F");
    b->visibleWhen = [] { return !locked(QStringLiteral("info")); };
    b->onclick = [] { open(QStringLiteral("frmDashboard")); };
    addSeparator();

    struct ListButton
    {
        const char *name, *caption, *tip, *picture, *area, *form;
    };
    // Adds a button that opens one list form and is enabled by the lock of one area. The area and
    // form names are copied into QString objects that the lambdas hold by value, because the
    // description passed in is a temporary and is gone when the button is clicked.
    auto listButton = [this](const ListButton &d) {
        xappbutton *lb = add(d.name, d.caption, d.tip, d.picture, "C");
        const QString area = QString::fromLatin1(d.area);
        const QString form = QString::fromUtf8(d.form);
        lb->notOverModal = true;
        lb->enabledWhen = [area] { return !locked(area); };
        lb->onclick = [form] { open(form); };
        return lb;
    };
    listButton({"cmdKinder", "Kinder", "Kinder ", "kind.bmp", "ki", "dsfKinder"});
    b = add("cmdNeuesKind", "Neues Kind", "Neues Kind aufnehmen", "addkind.bmp", "C");
    b->notOverModal = true;
    b->enabledWhen = mayCreateChildren;
    b->onclick = [] { open(QStringLiteral("assKindErfassen")); };
    listButton({"cmdGruppen", "Gruppen", "Gruppen", "gruppe.bmp", "gr", "dsfGruppen"});
    listButton({"cmdErzber", "Erz.-Berechtigte", "Erziehungsberechtigte", "erzber.bmp", "eb", "dsfErzber"});
    addSeparator();
    listButton({"cmdMitarbeiter", "Mitarbeiter", "Mitarbeiter", "mitarb.bmp", "mi", "dsfMitarbeiter"});
    listButton({"cmdAerzte", "Ärzte", "Ärzte", "arzt.bmp", "az", "dsfAerzte"});
    listButton({"cmdAdressen", "Adressen", "Sonstige Adressen", "adressen.bmp", "ad", "dsfAdressen"});
    addSeparator();

    b = add("cmdDienstplan", "Dienstplan", "Dienstplan", "dienstp.bmp", "F");
    b->visibleWhen = [] { return option(opt::ldienstplan); };
    b->enabledWhen = [] { return !locked(QStringLiteral("dp")); };
    // The lock is tested again at the click, because the enabled state dates from the last
    // refreshstate and the rights may have changed since.
    b->onclick = [] {
        if (!locked(QStringLiteral("dp")))
            openProgramForm(QStringLiteral("frmdienstplan"), {}, true);
    };
    b = add("cmdKalender", "Kalender", "Terminkalender", "kalender.bmp", "F");
    b->notOverModal = true;
    // Two conditions must hold: the area "te" is not locked and its right "1" is not denied.
    b->enabledWhen = [] {
        return !locked(QStringLiteral("te")) && !denied(QStringLiteral("te"), QStringLiteral("1"));
    };
    b->onclick = [] { open(QStringLiteral("frmweekkal")); };
    b = add("cmdAnstellungen", "Anstellungsübersicht", "Anstellungsübersicht", "anstueb.bmp", "F");
    b->notOverModal = true;
    b->enabledWhen = [] { return !locked(QStringLiteral("mi")); };
    b->onclick = [] { open(QStringLiteral("frmshowanstellungsuebersicht")); };
    b = add("cmdAnalyse", "Analyse", "Analyse", "analyse.bmp", "F");
    b->notOverModal = true;
    b->enabledWhen = [] { return !locked(QStringLiteral("analyse")); };
    // The option is read at the click, so changing it switches the form without rebuilding the
    // toolbar.
    b->onclick = [] {
        open(option(opt::zeitkatklv) ? QStringLiteral("frmAsGruppenbelegung")
                                     : QStringLiteral("frmAsAnalyse"));
    };
    addSeparator();

    b = add("cmdBeitraege", "Beiträge", "Elternbeiträge ermitteln", "betrags.bmp", "F");
    b->notOverModal = true;
    b->enabledWhen = [] { return !locked(QStringLiteral("beitr")) && !reader(); };
    b->onclick = [] { open(QStringLiteral("assBeitragserhebung")); };
    b->onrightclick = [] { open(QStringLiteral("dsfOffenePosten")); };
    b = add("cmdZahlungen", "Zahlungen", "Zahlungsverkehr", "dta.bmp", "F");
    b->notOverModal = true;
    b->enabledWhen = [] { return !locked(QStringLiteral("za")) && !reader(); };
    b->onclick = [] { open(QStringLiteral("dsfSZahlungen")); };
    addSeparator();

    cboManBereich = new cboselectmanbereich(QStringLiteral("cboManBereich"), this);
    cboManBereich->lplacedinform = false;
    cboManBereich->onchange = [](qint64 nr) {
        commandRegistry().run(QStringLiteral("activatemanbereich"), {Value(nr)});
    };
    // The action is kept because a widget placed in a QToolBar is shown and hidden through its
    // action, not by calling setVisible on the widget.
    m_areaAction = addWidget(cboManBereich);
    addSeparator();

    b = add("cmdImport", "Kinder importieren", "Kinder aus externen XML-Dateien importieren", "impkind.bmp",
            "F");
    b->notOverModal = true;
    b->visibleWhen = [] { return !firstImportCall().isEmpty(); };
    b->enabledWhen = mayCreateChildren;
    // The call is fetched again, since the option may have been emptied after the button was last
    // shown.
    b->onclick = [] {
        const QString call = firstImportCall();
        if (!call.isEmpty())
            runImportCall(call);
    };
    b = add("cmdDORAZEDE", "DORAZEDE", "Datenabgleich mit DORAZEDE", "dorazede2.bmp", "F");
    b->enabledWhen = [] { return !denied(QStringLiteral("extras"), QStringLiteral("4")); };
    b->onclick = [] {
        if (dorazedeActive())
            openProgramForm(QStringLiteral("frmKL2Abgleich"), {}, true);
    };
    b->onrightclick = [] {
        if (dorazedeActive())
            openProgramForm(QStringLiteral("frmKL2Abgleich"), {Value(QStringLiteral("DATALOG"))}, true);
    };
    b = add("cmdPortal", "Portalabgleich", "Daten mit Portal abgleichen", "portal.bmp", "F");
    b->notOverModal = true;
    b->enabledWhen = mayCreateChildren;
    // Needs both a portal other than "BASE" and a portal id for the client. Without an application
    // object client number 0 is asked for.
    b->visibleWhen = [] {
        return portalProcedure() != u"BASE" && !clientPortalId(goApp ? goApp->nmannr : 0).isEmpty();
    };
    b->onclick = [] { portalSync(QString()); };
    b->onrightclick = [] { portalSync(QStringLiteral("DATALOG")); };

    // These calls come last: setportal and setdorazede use the buttons they look up without a null
    // test, and refreshstate needs m_areaAction. refreshstate follows setportal so that captions
    // are applied with the portal's name and width already in place.
    setportal();
    setdorazede();
    refreshstate();
}

// Creates a button, places it in the toolbar and connects its click. The handler reads onclick and
// notOverModal when the click arrives, which is why the constructor can set them after add has
// returned.
xappbutton *xapptoolbar::add(const QString &name, const QString &caption, const QString &tooltip,
                             const QString &picture, const QString &type)
{
    auto *b = new xappbutton(name, caption, tooltip, picture, type, this);
    QAction *a = addWidget(b);
    a->setObjectName(name);
    connect(b, &QToolButton::clicked, this, [b] {
        if (b->notOverModal && QApplication::activeModalWidget())
            return;
        if (b->onclick) {
            // With an application object the action runs inside its guarded call; without one it
            // runs directly.
            if (goApp)
                goApp->guarded(QStringLiteral("xapptoolbar"), [b] {
                    b->onclick();
                    return true;
                });
            else
                b->onclick();
        }
    });
    return b;
}

// Searches the children by object name and returns null if no button has that name.
xappbutton *xapptoolbar::button(const QString &name) const
{
    return findChild<xappbutton *>(name);
}

void xapptoolbar::refreshstate()
{
    const bool captions = option(opt::toolbuttoncaptions);
    const bool zreport = evaluationsOnly();
    for (QAction *a : actions()) {
        auto *b = qobject_cast<xappbutton *>(widgetForAction(a));
        // Separators and the area choice are actions too, but their widgets are no xappbutton, so
        // the cast gives null and they are passed over.
        if (!b)
            continue;
        a->setVisible(!b->visibleWhen || b->visibleWhen());
        // For a user limited to evaluations all these buttons are disabled, whatever their own
        // rights say.
        b->setEnabled(!zreport && b->allowed());
        b->showcaption(captions);
    }
    // setbereiche refills the choice and its result decides whether the place is shown.
    m_areaAction->setVisible(cboManBereich->setbereiche(goApp ? goApp->nmannr : 0));
    cboManBereich->setEnabled(!zreport);
}

void xapptoolbar::aktualisiereBereichsAuswahl(qint64 mannr, qint64 nbereich)
{
    // The list is refilled before the area is selected, so that the value is looked for among the
    // new client's areas. With nbereich 0 the selection stays as setbereiche left it.
    const bool shown = cboManBereich->setbereiche(mannr);
    if (nbereich > 0)
        cboManBereich->setvalue(nbereich);
    m_areaAction->setVisible(shown);
}

bool xapptoolbar::areaChoiceShown() const
{
    // This is the action's own flag, so it can be true while the whole toolbar is hidden.
    return m_areaAction->isVisible();
}

void xapptoolbar::setportal()
{
    xappbutton *b = button(QStringLiteral("cmdPortal"));
    // With "BASE" the old caption stays; the button's visibleWhen hides it at the next
    // refreshstate.
    if (portalProcedure() == u"BASE")
        return;
    const QString name = portalName();
    b->ccaption = name;
    b->setToolTip(QStringLiteral("Datenabgleich mit ") + name);
    // Kivan gets a fixed width of 65. Other names are measured in the button's font plus 34
    // pixels: a name 50 pixels wide gives 84.
    b->ncaptionwidth = portalKindOf(name) == PortalKind::Kivan
                           ? 65
                           : std::max(24, b->fontMetrics().horizontalAdvance(name) + 34);
}

void xapptoolbar::setdorazede()
{
    button(QStringLiteral("cmdDORAZEDE"))
        ->setpicture(dorazedeActive() ? QStringLiteral("dorazede2.bmp") : QStringLiteral("dorazede.bmp"));
}

} // namespace kita
