// Editing duties in the roster: the active line and bar, inserting, editing, drawing,
// moving and stretching bars, resolving overlaps, the line operations and the context menu.

#include "staff/forms/rostereditor.h"

#include "staff/forms/rosterdutydialog.h"
#include "staff/forms/rosterform.h"
#include "staff/forms/rosterforms.h"
#include "staff/forms/rosterpanel.h"
#include "staff/forms/rosterschedule.h"
#include "util/prompter.h"

namespace kita {

namespace {

// Carries out duty edits in the roster, keeping the bars drawn in the schedule and the duties held
// by the data model in step. Commands arrive from keys, the context menu or mouse changes to a
// bar, pass the edit permission check, and set the active line and bar that later commands fall
// back on. Changes then go through adddienst, removedienst or refreshdienst, which touch both bar
// and model. After a single duty is inserted, edited, moved or drawn, fixueberschneidungen makes
// its neighbours give way, and refreshplan runs last.
constexpr int kMark = 99;

} // namespace

RosterEditor::RosterEditor(frmdienstplan &form) : f(form) {}

// Ctrl+C with no active duty empties the clipboard. Paste needs the check for a filled clipboard
// because insertdienst takes an empty string as a request to open the dialog.
void RosterEditor::keypressed(int key, Qt::KeyboardModifiers modifiers)
{
    if (!(modifiers & Qt::ControlModifier))
        return;
    if (key == Qt::Key_X) {
        deletedienst();
    } else if (key == Qt::Key_C) {
        cclipboarddienst = getactivedienst() ? cactivedienst : QString();
    } else if (key == Qt::Key_V && !cclipboarddienst.isEmpty()) {
        insertdienst(cclipboarddienst);
    }
}

// A negative row stands for the line already active. Rows without a positive staff index and
// weekday are refused, and the active state then stays as it was.
bool RosterEditor::getactivemabwotag(int row)
{
    if (row < 0)
        row = nactiverow;
    const frmdienstplan::LineKey k = f.linekey(row);
    if (k.index <= 0 || k.weekday <= 0)
        return false;
    // A bar number only has meaning within its own line, so it is dropped when the line changes. 0
    // means no active bar, since bars count from 1.
    if (row != nactiverow)
        nactivebar = 0;
    nactiverow = row;
    nactivemabidx = k.index;
    nactivewotag = k.weekday;
    return true;
}

// Negative arguments stand for the active line and bar. On failure cactivedienst keeps its former
// text, so callers must test the result before they use it. The line may have become active even
// though the bar was refused.
bool RosterEditor::getactivedienst(int row, int bar)
{
    if (row < 0)
        row = nactiverow;
    if (bar < 0)
        bar = nactivebar;
    if (!getactivemabwotag(row) || bar < 1 || bar > f.getdienstcount(row))
        return false;
    nactivebar = bar;
    cactivedienst = f.getdienst(row, bar);
    return true;
}

// ---------------------------------------------------------------- changing duties

int RosterEditor::adddienst(int row, const QString &duty)
{
    if (f.iszeilevoll(row))
        return 0;
    // The bar comes first, and the model only learns of the duty if the bar exists. Otherwise the
    // model would hold a duty that the schedule does not show.
    const int bar = f.adddptimebar(row, duty, false);
    if (bar > 0)
        f.week.oDM->oDC.adddienst(f.linekey(row).index, f.linekey(row).weekday, duty,
                                  f.week.oDM->getmabquali(f.linekey(row).index));
    return bar;
}

// The duty text has to be passed in because the bar is gone by the time the model is told.
void RosterEditor::removedienst(int row, int bar, const QString &duty)
{
    f.ctsDienstplan->deleteBar(row, bar);
    f.week.oDM->oDC.removedienst(f.linekey(row).index, f.linekey(row).weekday, duty,
                                 f.week.oDM->getmabquali(f.linekey(row).index));
}

// Replaces a duty in place. A new text that cannot be parsed, or a bar that does not exist, leaves
// both schedule and model untouched. An empty old text is passed for a bar that had no duty yet.
void RosterEditor::refreshdienst(int row, int bar, const QString &olddienst, const QString &newdienst)
{
    bodienst d;
    if (!d.set(newdienst))
        return;
    RosterSchedule::Bar *b = f.ctsDienstplan->bar(row, bar);
    if (!b)
        return;
    // Working on a copy of the bar carries over the fields not set here, such as its number.
    RosterSchedule::Bar changed = *b;
    changed.start = d.nvonmin;
    changed.end = d.nbismin;
    changed.color = f.lshowgruppencolor ? rostercolor(f.week.oGruppen.getcolor(d.ngrunr))
                                        : rostercolor(f.week.odienstarten->getcolor(Value(d.cart)));
    changed.data = newdienst;
    changed.text = d.cart;
    f.ctsDienstplan->setBar(row, bar, changed);
    f.week.oDM->oDC.changedienst(f.linekey(row).index, f.linekey(row).weekday, olddienst, newdienst,
                                 f.week.oDM->getmabquali(f.linekey(row).index));
}

// An empty duty opens the dialog with a prefilled proposal, while a given one, as when pasting, is
// inserted directly. The target is the active line, so it must be set beforehand.
void RosterEditor::insertdienst(const QString &duty)
{
    if (!f.allowed(u'e') || !getactivemabwotag() || f.iszeilevoll(nactiverow))
        return;
    QString result = duty;
    if (result.isEmpty()) {
        f.getdienstzeiten(nactiverow);
        f.week.oDienst.reset();
        const QString kind = f.cntDienstArtPanel->getactivedienstartid();
        f.week.oDienst.setart(kind);
        // A duty type with its own begin time supplies both begin and end. Without one, only the
        // begin is proposed, taken from the last end in oDienstZeiten.
        const QString begin = f.week.odienstarten->getbeginnzeit(Value(kind));
        if (!begin.isEmpty()) {
            f.week.oDienst.setbeginn(begin);
            f.week.oDienst.setend(f.week.odienstarten->getendzeit(Value(kind)));
        } else {
            f.week.oDienst.setbeginn(f.week.oDienstZeiten->getlastend());
        }
        result = editdienstdialog(f.week.oDienst.get(true), *f.week.odienstarten);
    }
    if (result.isEmpty())
        return;
    const int row = nactiverow;
    const int bar = adddienst(row, result);
    if (bar > 0)
        fixueberschneidungen(row, bar);
    f.refreshplan(row);
}

void RosterEditor::editdienst(int row, int bar)
{
    const QString old = f.getdienst(row, bar);
    if (!f.allowed(u'e') || old.isEmpty())
        return;
    getactivedienst(row, bar);
    const QString result = editdienstdialog(old, *f.week.odienstarten);
    if (result.isEmpty() || result == old)
        return;
    // refreshdienst would silently ignore an unreadable text, but the overlap step would still
    // run. Checking here ends the edit before anything changes.
    bodienst check;
    if (!check.set(result))
        return;
    refreshdienst(row, bar, old, result);
    fixueberschneidungen(row, bar);
    f.refreshplan(row);
}

// Takes over new times after a bar was moved or stretched. The old duty text is the base, so only
// begin and end differ. A result without a positive duration, or equal to the old text, changes
// nothing.
void RosterEditor::changeanstellung(int row, int bar, int begin, int end)
{
    const QString old = f.getdienst(row, bar);
    if (!f.allowed(u'e') || old.isEmpty())
        return;
    f.week.oDienst.set(old);
    f.week.oDienst.setbeginn(begin);
    f.week.oDienst.setend(end);
    const QString moved = f.week.oDienst.ndauer > 0 ? f.week.oDienst.get() : QString();
    if (moved.isEmpty() || moved == old)
        return;
    getactivedienst(row, bar);
    refreshdienst(row, bar, old, moved);
    fixueberschneidungen(row, bar);
    f.refreshplan(row);
}

// The bar is already in the schedule but has no duty behind it. It either receives one built from
// its times and the selected duty type, or is deleted again, so that no bar stays without a duty.
void RosterEditor::registerinserteddienst(int row, int bar)
{
    const RosterSchedule::Bar *b = f.ctsDienstplan->bar(row, bar);
    if (!b)
        return;
    if (!f.allowed(u'e') || !f.ismabline(row)) {
        f.ctsDienstplan->deleteBar(row, bar);
        return;
    }
    getactivemabwotag(row);
    f.week.oDienst.reset();
    f.week.oDienst.setbeginn(b->start);
    f.week.oDienst.setend(b->end);
    f.week.oDienst.setart(f.cntDienstArtPanel->getactivedienstartid());
    f.week.oDienst.nbernr = 0;
    f.week.oDienst.ngrunr = 0;
    const QString duty = f.week.oDienst.get();
    if (duty.isEmpty()) {
        f.ctsDienstplan->deleteBar(row, bar);
        return;
    }
    refreshdienst(row, bar, QString(), duty);
    nactivebar = bar;
    fixueberschneidungen(row, bar);
    f.refreshplan(row);
}

// Works as a cut: the removed duty lands in the clipboard.
void RosterEditor::deletedienst(int row, int bar)
{
    if (!f.allowed(u'e') || !getactivedienst(row, bar))
        return;
    // The active duty is cleared only after removedienst, which receives cactivedienst by
    // reference and still needs its text.
    const int r = nactiverow;
    cclipboarddienst = cactivedienst;
    removedienst(r, nactivebar, cactivedienst);
    nactivebar = 0;
    cactivedienst.clear();
    f.refreshplan(r);
}

// The bar passed in wins, and other duties on the line are removed, shortened or split around it.
void RosterEditor::fixueberschneidungen(int row, int bar)
{
    RosterSchedule::Bar *marked = f.ctsDienstplan->bar(row, bar);
    if (!marked || f.getdienstcount(row) < 2)
        return;
    // Removing and adding bars can shift the numbering, so the winning bar is recognised by this
    // mark and not by its position.
    marked->number = kMark;
    const auto markedBar = [&]() -> int {
        for (int b = 1; b <= f.getdienstcount(row); ++b)
            if (f.ctsDienstplan->bar(row, b)->number == kMark)
                return b;
        return 0;
    };
    // The times are copied now because the pointer may no longer be valid once bars are changed.
    const int S = marked->start, E = marked->end;
    bool again = true;
    while (again) {
        again = false;
        for (int b = 1; b <= f.getdienstcount(row); ++b) {
            // A copy is needed, as its text is still read after the bar itself has been changed or
            // deleted.
            const RosterSchedule::Bar other = *f.ctsDienstplan->bar(row, b);
            // Bars that merely touch do not overlap: with S = 600 and E = 720, a bar from 480 to
            // 600 is left alone.
            if (other.number == kMark || !(other.start < E && other.end > S))
                continue;
            bodienst d;
            d.set(other.data);
            // Example with S = 600 and E = 720: 630 to 700 is removed, 480 to 960 becomes 480 to
            // 600 plus 720 to 960, 480 to 660 ends at 600, and 660 to 900 starts at 720.
            if (other.start >= S && other.end <= E) {
                removedienst(row, b, other.data);
            } else if (other.start < S && other.end > E) {
                d.setend(S);
                refreshdienst(row, b, other.data, d.get());
                // The rear part is built from the original text, since d has already been cut to
                // end at S.
                bodienst rest;
                rest.set(other.data);
                rest.setbeginn(E);
                adddienst(row, rest.get());
            } else if (other.start < S) {
                d.setend(S);
                refreshdienst(row, b, other.data, d.get());
            } else {
                d.setbeginn(E);
                refreshdienst(row, b, other.data, d.get());
            }
            // Each change may alter the count and order of the bars, so the scan starts over from
            // the first one.
            again = true;
            break;
        }
    }
    if (const int b = markedBar())
        f.ctsDienstplan->bar(row, b)->number = 0;
}

// ---------------------------------------------------------------- line operations

void RosterEditor::deletemabline(int row)
{
    // Counting down keeps the numbers of the bars still to be deleted valid. As each step goes
    // through deletedienst, the clipboard ends up with the duty of bar 1.
    for (int b = f.getdienstcount(row); b >= 1; --b)
        deletedienst(row, b);
}

// Replaces all duties of a line with those in a text separated by "#". Empty parts are skipped, so
// an empty text just clears the line.
void RosterEditor::setdienstline(int row, const QString &line)
{
    if (!f.allowed(u'e') || !getactivemabwotag(row))
        return;
    for (int b = f.getdienstcount(row); b >= 1; --b)
        removedienst(row, b, f.getdienst(row, b));
    for (const QString &duty : line.split(u'#', Qt::SkipEmptyParts))
        adddienst(row, duty);
    f.refreshplan(row);
}

// Copies onto the next row, replacing its duties, and makes that row active. Nothing happens if
// the next row is not a staff line.
void RosterEditor::copymabline(int row)
{
    if (!f.allowed(u'e') || !f.ismabline(row + 1))
        return;
    const QString line = f.getdienstline(row);
    const int target = row + 1;
    getactivemabwotag(target);
    for (int b = f.getdienstcount(target); b >= 1; --b)
        removedienst(target, b, f.getdienst(target, b));
    for (const QString &duty : line.split(u'#', Qt::SkipEmptyParts))
        adddienst(target, duty);
    f.refreshplan(target);
}

// ---------------------------------------------------------------- the context menu

void RosterEditor::popup(int row, int bar)
{
    if (row == 0 && lpopupdone) {
        lpopupdone = false;
        return;
    }
    // Row 0 means the click hit no line, so the active line stays and serves as the target for
    // adding or pasting.
    const bool onbar = row > 0 && bar > 0;
    if (onbar)
        getactivedienst(row, bar);
    else if (row > 0)
        getactivemabwotag(row);
    struct Entry
    {
        QString caption, action;
        bool separator = false;
    };
    QList<Entry> entries{{QStringLiteral("Dienst hinzufügen"), QStringLiteral("AddDienst")}};
    if (onbar)
        entries << Entry{QStringLiteral("Dienst bearbeiten"), QStringLiteral("EditDienst")}
                << Entry{QStringLiteral("Dienst entfernen"), QStringLiteral("DelDienst")}
                << Entry{QString(), QString(), true}
                << Entry{QStringLiteral("Dienst &kopieren"), QStringLiteral("CopyDienst")};
    if (!cclipboarddienst.isEmpty())
        entries << Entry{QStringLiteral("Dienst ein&fügen"), QStringLiteral("PasteDienst")};
    if (onbar)
        entries << Entry{QString(), QString(), true}
                << Entry{QStringLiteral("Dienste der Zeile entfernen"), QStringLiteral("DeleteZeile")}
                << Entry{QStringLiteral("Dienste der Zeile kopieren"), QStringLiteral("CopyZeile")}
                << Entry{QStringLiteral("Dienste der Zeile auf Folgetag kopieren"),
                         QStringLiteral("CopyAufFolgetag")};
    if (!cclipboarddienstline.isEmpty())
        entries << Entry{QStringLiteral("Dienste aus &Zwischenablage einfügen"),
                         QStringLiteral("PasteZeile")};
    QList<MenuEntry> menu;
    // Separators are carried along as entries, so a chosen index fits both lists. On a bar, index
    // 3 is a separator and 4 is copy.
    for (const Entry &e : entries)
        menu << MenuEntry{e.caption, true, e.separator};
    const int chosen = prompter().chooseMenu(menu);
    // Only a bar's menu is followed by the schedule's own right click, which the flag
    // swallows; after the menu of the empty schedule the next right click shows its menu.
    lpopupdone = onbar;
    // A cancelled or out of range choice gives an empty action, which matches none of the
    // branches.
    const QString action = chosen >= 0 && chosen < entries.size() ? entries.at(chosen).action : QString();
    if (action == u"AddDienst")
        insertdienst();
    else if (action == u"EditDienst")
        editdienst(row, bar);
    else if (action == u"DelDienst")
        deletedienst(row, bar);
    else if (action == u"CopyDienst")
        cclipboarddienst = f.getdienst(row, bar);
    else if (action == u"PasteDienst")
        insertdienst(cclipboarddienst);
    else if (action == u"DeleteZeile")
        deletemabline(row);
    else if (action == u"CopyZeile")
        cclipboarddienstline = f.getdienstline(row);
    else if (action == u"CopyAufFolgetag")
        copymabline(row);
    else if (action == u"PasteZeile")
        setdienstline(row > 0 ? row : nactiverow, cclipboarddienstline);
}

} // namespace kita
