// The staff record form: tree, pages, save pass, new entries, deletion and moving
// between staff members.

#include "app/viewsettings.h"
#include "children/childbos.h"
#include "children/forms/detaillists.h"
#include "children/forms/stafffunction.h"
#include "children/forms/staffgroupmodule.h"
#include "children/forms/vaccinationmodule.h"
#include "data/datareader.h"
#include "kitayear/kitajahr.h"
#include "staff/forms/absencecalendar.h"
#include "staff/forms/absences.h"
#include "staff/forms/appointments.h"
#include "staff/forms/frmmitarb.h"
#include "staff/forms/staffmodules.h"
#include "ui/forms/controls.h"
#include "ui/forms/detaillist.h"
#include "ui/forms/editmodulframe.h"
#include "ui/forms/selectors.h"
#include "ui/forms/stafftimeline.h"
#include "ui/forms/stdtoolbar.h"
#include "ui/formsregistry.h"
#include "ui/hooks.h"
#include "ui/notavailable.h"
#include "ui/xformlogic.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/prompter.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace kita {

namespace {

// Carries out the form's commands on whatever page is open, using the page number and section
// letter to find the record meant. New entries, tasks and reports first check their conditions and
// then go through savechanges(), stopping if it fails. A started entry sets lnew and turns the
// delete button into a cancel button; deleteentry() reads the same flag to undo instead of delete.
// After a removal the tree is rebuilt before another section is opened.
bool may(const QString &area, QChar letter)
{
    return userAllowed(area, letter);
}

} // namespace

// ---------------------------------------------------------------- commands

void frmmitarb::setdeletebutton()
{
    // The text is restored each time, because newentry() changes it to "Abbrechen".
    cmdDelete->setText(QStringLiteral("&Entfernen"));
    const int p = activepage();
    // Stays disabled on pages 1, 5, 6 and 10, where neither a record module nor a list is shown.
    cmdDelete->setEnabled(may(QStringLiteral("mi"), u'd') && (pagemodule(p) || p == 4 || p == 9 || p == 11));
}

// ---------------------------------------------------------------- new, delete

void frmmitarb::newentry(const QString &cmode)
{
    const int p = activepage();
    // An empty mode means that the open page decides what is created; newmenu() passes "AN", "AUB"
    // or a T followed by the kind.
    const QString mode = cmode.trimmed().toUpper();
    const bool termin = p == 7 || cactivemodul == u'f' || cactivemodul == u'C' || cactivemodul == u'F' ||
                        cactivemodul == u't' || mode.startsWith(u'T');
    if (termin) {
        if (!may(QStringLiteral("te"), u'n') || !savechanges())
            return;
        // The preset by the mode's type letter, else by the open list's.
        const QChar letter = mode.size() > 1 ? mode.at(1) : cactivesubmodul.toUpper();
        QString values = QStringLiteral("_adrnr=") + QString::number(nmabnr);
        if (letter == u'U')
            values += QStringLiteral("|typ=U|betreff=Urlaub");
        else if (letter == u'K')
            values += QStringLiteral("|typ=K|betreff=Krank");
        // For person 42 and the letter U the full preset reads
        // "_adrnr=42|typ=U|betreff=Urlaub|ganztag=.T.|fehlzeit=.T.".
        values += QStringLiteral("|ganztag=.T.|fehlzeit=.T.");
        showpage(7);
        headline(QString(), QStringLiteral("Neue Fehlzeit"));
        if (emTermin->beginnedit(Value(QStringLiteral("~NEW~")), Value(values))) {
            pfr1->currentWidget()->setFocus();
            lnew = true;
            cmdDelete->setText(QStringLiteral("Abbrechen"));
            cmdDelete->setEnabled(true);
        }
        return;
    }
    if (!may(QStringLiteral("mi"), u'n')) {
        MsgInfo(noRightText());
        return;
    }
    // Read before the save pass, which can reload or undo the module and so lose the number of the
    // employment on screen.
    const qint64 shown = p == 2 ? emAnstellung->ds().value(QStringLiteral("idnr")).toInt() : 0;
    if (!savechanges())
        return;
    lnew = false;
    headline(QString(), QString());
    bool started = false;
    // A new person replaces the whole record, so it goes through initdata() and returns here
    // without the shared steps at the end.
    if (mode.isEmpty() && (p == 1 || p == 10)) {
        openeditmodul(QStringLiteral("M"));
        initdata(Value(QStringLiteral("~NEW~")), QStringLiteral("M"));
        return;
    }
    // A given mode outranks the page: "AUB" starts an interruption even from the employment list.
    // With an empty mode the page or section letter decides.
    if (mode == u"AUB" || (mode.isEmpty() && p == 3)) {
        showpage(3);
        started = emAnstellunterbrechung->beginnedit(Value(QStringLiteral("~NEW~")), Value(nmabnr));
        headline(QString(), QStringLiteral("Neue Anstellungsunterbrechung"));
    } else if (mode == u"AN" ||
               (mode.isEmpty() && (p == 2 || cactivemodul == u'A' || cactivemodul == u'B'))) {
        // Must be set before beginnedit(), which starts the entry. From page 2 it names the
        // employment just shown; from elsewhere 0 says there is none.
        emAnstellung->nanstellnr = p == 2 ? shown : 0;
        showpage(2);
        started = emAnstellung->beginnedit(Value(QStringLiteral("~NEW~")), Value(nmabnr));
        headline(QString(), QStringLiteral("Neue Anstellung"));
    } else if (mode.isEmpty() && (p == 8 || cactivemodul == u'G' || cactivemodul == u'g')) {
        showpage(8);
        started = emGrultg->beginnedit(Value(QStringLiteral("~NEW~")), Value(nmabnr));
        headline(QString(), QStringLiteral("Neue Gruppenzuordnung"));
    } else if (mode.isEmpty() && (p == 11 || cactivemodul == u'q' || cactivemodul == u'Q')) {
        // The list is on page 11, but a single function is edited on page 12.
        showpage(12);
        started = emMabfun->beginnedit(Value(QStringLiteral("~NEW~")),
                                       Value(QStringLiteral("_adrnr=") + QString::number(nmabnr)));
        headline(QString(), QStringLiteral("Neue Zusatzfunktion/Qualifikation"));
    }
    // Reached with false when no branch matched or the module refused to start; the button and
    // lnew then stay as they are.
    if (started) {
        pfr1->currentWidget()->setFocus();
        lnew = true;
        cmdDelete->setText(QStringLiteral("Abbrechen"));
        cmdDelete->setEnabled(true);
    }
}

void frmmitarb::newmenu()
{
    const QChar m = cactivemodul;
    // The order of the entries fixes the meaning of the chosen index, and any index outside them
    // creates nothing.
    if (m == u'A' || m == u'B' || m == u'a' || m == u'u') {
        const int chosen =
            prompter().chooseMenu({MenuEntry{QStringLiteral("Neue Anstellung anlegen")},
                                   MenuEntry{QStringLiteral("Neue Anstellungsunterbrechung anlegen")}});
        if (chosen == 0)
            newentry(QStringLiteral("AN"));
        else if (chosen == 1)
            newentry(QStringLiteral("AUB"));
    } else if (m == u'f' || m == u't' || m == u'C') {
        const int chosen = prompter().chooseMenu({MenuEntry{QStringLiteral("Urlaub")},
                                                  MenuEntry{QStringLiteral("Krankheit")},
                                                  MenuEntry{QStringLiteral("Sonstige")}});
        // Must match the menu order above: choosing "Krankheit" gives 1, so "TK", from which
        // newentry() takes the letter K.
        static const char *const modes[] = {"TU", "TK", "TS"};
        if (chosen >= 0 && chosen < 3)
            newentry(QString::fromLatin1(modes[chosen]));
    }
}

void frmmitarb::deleteentry()
{
    const int p = activepage();
    // Absences and appointments are removed under the appointments' right.
    if (!may(p == 4 || p == 7 ? QStringLiteral("te") : QStringLiteral("mi"), u'd')) {
        MsgInfo(noRightText());
        return;
    }
    // For an entry not yet stored the same button means cancel, so the module is told to undo.
    const QString action = lnew ? QStringLiteral("UNDO") : QStringLiteral("DELETE");
    bool removed = false;
    if (xeditmodul *m = pagemodule(p)) {
        removed = m->endedit(action);
    } else if (p == 11) {
        removed = lmFunktionen->delete_();
    } else if (p == 4) {
        removed = Lmfehlzeiten->delete_();
    }
    if (removed) {
        // Both flags are cleared before another section opens, so that the save pass does not try
        // to store the removed record.
        lnew = false;
        leditaction = false;
        // The tree comes first, since getkeyofnavbereich() searches the nodes it has just rebuilt.
        // The active key is emptied because it may still name the removed record.
        filltree(QStringLiteral("~"));
        cactivekey.clear();
        openeditmodul(getkeyofnavbereich());
    }
    if (!lnew)
        setdeletebutton();
}

// ---------------------------------------------------------------- moving, keys, closing

void frmmitarb::takeaddress(qint64 adrnr)
{
    // Looks for a staff row with the chosen address, to keep one person from being entered twice.
    QueryResult r;
    if (readDataRows(QStringLiteral("mi"), QStringLiteral("%d\\mitarb m"), QStringLiteral("m.adrnr"),
                     QStringLiteral("m.adrnr = ?"), {Value(adrnr)}, QString(), r) == ReadOutcome::Rows) {
        // The person is a staff member already: the new entry is dropped, the person opens.
        emMitarb->endedit(QStringLiteral("UNDO"));
        // Cleared after the undo and before loading, and the initdata() used here is the one
        // without a save pass, so nothing of the dropped entry is stored.
        leditaction = false;
        initdata(Value(adrnr), QString());
        return;
    }
    emMitarb->ds().set(QStringLiteral("adrnr"), Value(adrnr));
}

void frmmitarb::Activate()
{
    xrecordform::Activate();
    // Refreshes what other windows may have changed. It is skipped before opening is complete,
    // during a save pass and while no person has been loaded.
    if (m_opened && !m_busy && nmabnr > 0)
        filltree();
}

void frmmitarb::popup(InputControl *control)
{
    static const QHash<int, QString> keys = {{1, QStringLiteral("emMitarb")},
                                             {2, QStringLiteral("emAnstellung")},
                                             {3, QStringLiteral("emAnstellUnterbrechung")},
                                             {12, QStringLiteral("emMabFun")}};
    const int p = activepage();
    // Pages without an entry in the table get no popup.
    if (keys.contains(p))
        controlpopup(control, keys.value(p));
}

bool frmmitarb::search()
{
    formsRegistry().doform(QStringLiteral("dsfMitarbeiter"));
    return true;
}

void frmmitarb::createtask()
{
    // The modal form has no reference of its own and gives an empty text, so it is built from the
    // person's number here.
    QString refs = gettaskref();
    if (refs.isEmpty())
        refs = staffTaskRef(nmabnr);
    // Comes before the record numbers are read, because a new record has to be stored to have its
    // final number.
    if (!savechanges())
        return;
    const auto key = [](xeditmodul *m, const char *field) {
        return QString::number(m->ds().value(QString::fromLatin1(field)).toInt());
    };
    switch (activepage()) {
    case 2:
        refs += QStringLiteral(";an") + key(emAnstellung, "idnr");
        break;
    case 3:
        refs += QStringLiteral(";an") + key(emAnstellunterbrechung, "idnr");
        break;
    case 8:
        // Page 8 adds two references: record 17 in group 4 gives ";gl17;gr4".
        refs +=
            QStringLiteral(";gl") + key(emGrultg, "idnr") + QStringLiteral(";gr") + key(emGrultg, "grunr");
        break;
    case 12:
        refs += QStringLiteral(";mf") + key(emMabfun, "mfnr");
        break;
    default:
        break;
    }
    // Checked up front, so that a missing form leads to a message instead of a failed call; the
    // first test guards against a null factory.
    if (!formsRegistry().factory() || !formsRegistry().factory()->contains(QStringLiteral("sysdemTask"))) {
        showNotAvailable(QStringLiteral("sysdemTask"));
        return;
    }
    formsRegistry().doform(QStringLiteral("sysdemTask"), {Value(QStringLiteral("~NEW~")), Value(refs)});
}

QString frmmitarb::gettaskref() const
{
    return m_modal ? QString() : staffTaskRef(nmabnr);
}

void frmmitarb::reports(const QString &)
{
    if (!allowed(u'p', true))
        return;
    // Forces the saving branch of savechanges() even without a noted change, so that the print is
    // based on stored data.
    leditaction = true;
    if (!savechanges())
        return;
    // The calendar prints its own view and needs no report runner.
    if (activepage() == 5) {
        emFehlzeitenkalender->printkalender();
        return;
    }
    // The measles page prints the staff member's measles information.
    if (activepage() == 10) {
        formsRegistry().doform(QStringLiteral("frmmasernimpfinfo"),
                               {Value(QStringLiteral("A")), Value(nmabnr)});
        return;
    }
    const auto &runner = uiHooks().recordReportRunner;
    // The hook may be empty, and calling an empty std::function would throw.
    if (!runner) {
        showNotAvailable();
        return;
    }
    runner(QStringLiteral("mi"), Value(nmabnr));
}

void frmmitarb::savesettings()
{
    const ViewSettingDefs &view = viewSettingDefs();
    storeViewFlag(view.mitarbeiterUebersicht, true);
    // Stored the other way round, as openWith() reads it: a switched-off filter is saved as true.
    storeViewFlag(view.mitarbeiterOhneFilter, !lfilterkj);
    storeViewFlag(view.mitarbeiterBemerkung, lshowbemerkung);
}

} // namespace kita
