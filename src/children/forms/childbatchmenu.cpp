/*
 * Offers the batch actions of the child search list and runs the one chosen. childBatchMenu()
 * filters a fixed table by rights, search area, marks and year, then calls the entry's own step or
 * hands its form to batch(). That function puts the marked keys into a cursor, opens the form with
 * the cursor's name, drops the cursor and searches again. The sibling step needs its cursor only
 * to read the keys. Whoever creates a cursor here also drops it, on early returns too.
 */
#include "children/forms/childbatchmenu.h"

#include "children/childsearch.h"
#include "children/forms/childsearchforms.h"
#include "data/cursors.h"
#include "data/session.h"
#include "ui/forms/areacombo.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/formsregistry.h"
#include "ui/hooks.h"
#include "ui/xformlogic.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/prompter.h"

#include <QCoreApplication>
#include <QFile>

namespace kita {

QString newChildCursorName()
{
    // The process id keeps two running programs apart and the counter the calls within one:
    // process 4711 gets C_KI4711_1, then C_KI4711_2. The counter is not locked, so the calls
    // belong on one thread.
    static int counter = 0;
    return QStringLiteral("C_KI%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
}

void dropChildCursor(const QString &name)
{
    // Without an open session or without such a cursor nothing happens, so it may be called after
    // a creation that failed.
    if (Session *s = currentSession(); s && s->isOpen() && cursor::exists(s->connection(), name))
        cursor::drop(s->connection(), name);
}

namespace {

// The list as it is now after a batch, without asking about missing criteria.
void searchagain(xselectform &list)
{
    list.sm.select(QString(), true);
}

// Runs a modal batch form over the marked children (as a cursor); "" and the message
// when none is marked.
void batch(xselectform &list, const QString &form, const QList<Value> &more = {})
{
    const QString name = newChildCursorName();
    // Nothing marked and a failed creation both end here. The cursor may exist although it is
    // empty, so it is dropped before the message.
    if (list.slm->createkeycursor(name, true) <= 0) {
        dropChildCursor(name);
        MsgInfo(QStringLiteral("Sie haben keine Kinder markiert!"));
        return;
    }
    // The cursor may be dropped only after doform() has returned, since the form works from it
    // while it is open. Its name comes first among the arguments, the mode after it.
    formsRegistry().doform(form, QList<Value>{Value(name)} + more);
    dropChildCursor(name);
    searchagain(list);
}

void siblings(xselectform &list)
{
    const QString name = newChildCursorName();
    list.slm->createkeycursor(name, true);
    // The keys are read out at once, so the cursor is gone before a dialog appears and no later
    // return can leave it behind. Planning is kept apart from applying: a message ends the step,
    // and applysiblings() runs only after a yes.
    const SiblingMarking plan = plansiblings(childkeysofcursor(name));
    dropChildCursor(name);
    if (!plan.message.isEmpty()) {
        MsgInfo(plan.message);
        return;
    }
    if (MsgYesNo(plan.question)) {
        applysiblings(plan);
        searchagain(list);
    }
}

void paste(xselectform &list)
{
    // The right is tested before the import form opens. Afterwards the child record opens only for
    // a key above 0.
    if (!list.allowed(u'v', true))
        return;
    const qint64 k = formsRegistry().doform(QStringLiteral("frmImportKinder")).toInt();
    if (k > 0)
        formsRegistry().doform(childRecordForm(), {Value(k)});
}

void dorazede(xselectform &list)
{
    // The number serves only the wording; batch() collects the marked keys again for the cursor.
    const int n = int(list.slm->markedKeys().size());
    if (MsgYesNo(n == 1
                     ? QStringLiteral("Möchten Sie das markierte Kind jetzt nach DORAZEDE übertragen?")
                     : QStringLiteral("Möchten Sie die %1 markierten Kinder jetzt nach DORAZEDE übertragen?")
                           .arg(n)))
        batch(list, QStringLiteral("dorazedeaddkinder"));
}

// When an entry is offered.
enum Offer { Always, Clipboard, Dorazede, Status, Admin, Holiday, Agreement, Refund };

// An entry of the menu: the block it stands in (a line between blocks), when it is
// offered, its caption, and the batch form with its mode or a step of its own.
struct BatchEntry
{
    // The texts are never null but may be empty, because the menu reads the first character of
    // mode. An entry with a step ignores form and mode.
    int block;
    Offer offer;
    const char *caption, *form, *mode;
    void (*step)(xselectform &);
};

// The order here is the order in the menu. Entries of one block must stand together, since a line
// is drawn wherever the block number changes.
const BatchEntry kEntries[] = {
    {0, Always, "Markierte Kinder in Ablage &kopieren", "exportxmlkinder", "", nullptr},
    {0, Clipboard, "Kind(er) aus Ablage &einfügen", "", "", paste},
    {1, Dorazede, "Markierte Kinder nach DORAZEDE übertragen", "", "", dorazede},
    {2, Always, "&Austrittsdatum für markierte Kinder festlegen", "frmaustrittkinder", "", nullptr},
    {3, Always, "Markierte Kinder einer Gruppe zuordnen", "frmbatchgruppenzuordnung", "", nullptr},
    {3, Always, "Bei markierten Kindern ein Merkmal setzen oder entfernen", "frmbatcheditkinder", "MM",
     nullptr},
    {3, Always, "Markierte Kinder als Geschwister zusammenführen", "", "", siblings},
    {3, Status, "Bei markierten Kindern den Status ändern", "frmbatcheditkinder", "STATUS", nullptr},
    {3, Admin, "Bei markierten Kindern ein neues ID setzen", "frmbatcheditkinder", "ID", nullptr},
    {4, Holiday, "Bei markierten Kindern eine neue Ferienbuchung anlegen", "frmbatchcreatebuchung", "",
     nullptr},
    {4, Agreement, "Bei markierten Kindern eine neue Beitragsvereinbarung anlegen", "frmbatchcreatebv", "",
     nullptr},
    {5, Refund,
     "Bei markierten Kindern für 2020 die staatliche Beitragserstattung (Corona-Pandemie) festlegen",
     "frmbatcheberstattung", "B", nullptr},
    {5, Refund,
     "Bei markierten Kindern für 2021 die staatliche Beitragserstattung (Corona-Pandemie) festlegen",
     "frmbatcheberstattung2021", "B", nullptr},
};

} // namespace

void childBatchMenu(xselectform &list)
{
    // Areas count from 1, so the combo box index 2 is area 3. A list without the box counts as
    // area 1 and gets neither the DORAZEDE nor the status entry.
    const int area = list.cboSuchbereich ? list.cboSuchbereich->currentIndex() + 1 : 1;
    // A module the rights deny altogether offers none of its batch forms.
    const bool open = !(uiHooks().rightsResolver && userAllowed(QStringLiteral("ki"), u'-'));
    const int year = appContext().today().year();
    const auto offered = [&](Offer o) {
        switch (o) {
        case Always:
            return true;
        case Clipboard:
            return QFile::exists(appContext().folder(u't') + QStringLiteral("dk.txt"));
        case Dorazede:
            return area == 2 && !list.slm->markedKeys().isEmpty();
        case Status:
            return area == 3 || area == 4;
        case Admin:
            return appContext().flag(AppFlag::AdminMode);
        case Holiday:
            return open && userAllowed(QStringLiteral("be"), u'n');
        case Agreement:
            return open && userAllowed(QStringLiteral("bp"), u'n');
        case Refund:
            return year >= 2020 && year <= 2022 && userAllowed(QStringLiteral("ki"), u'3');
        }
        return false;
    };
    QList<MenuEntry> menu;
    QList<const BatchEntry *> shown;
    for (const BatchEntry &e : kEntries) {
        if (!offered(e.offer))
            continue;
        // The line is added only in front of an entry that is really shown, so hidden blocks leave
        // no double, leading or trailing lines: with block 1 hidden, blocks 0 and 2 have one line
        // between them. last() is never null here, because a null is followed by its entry in the
        // same pass.
        if (!shown.isEmpty() && shown.last()->block != e.block) {
            menu << MenuEntry{QString(), true, true};
            shown << nullptr;
        }
        menu << MenuEntry{QString::fromUtf8(e.caption)};
        shown << &e;
    }
    // The answer is an index into menu, and shown has one element for each menu line, null for a
    // separator. A negative index or a separator therefore ends without action.
    const int chosen = prompter().chooseMenu(menu);
    const BatchEntry *e = chosen >= 0 && chosen < shown.size() ? shown.at(chosen) : nullptr;
    if (e && e->step)
        e->step(list);
    else if (e)
        batch(list, QString::fromLatin1(e->form),
              *e->mode ? QList<Value>{Value(QString::fromLatin1(e->mode))} : QList<Value>{});
}

} // namespace kita
