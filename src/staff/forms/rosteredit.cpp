// Editing duties in the roster: inserting, editing, drawing, moving and stretching
// bars, resolving overlaps, the line operations, the context menu and the redraw of a
// line after a change; and the dialog that edits one duty.

#include "data/datareader.h"
#include "staff/forms/rosterform.h"
#include "staff/forms/rosterforms.h"
#include "staff/forms/rosterpanel.h"
#include "staff/forms/rosterschedule.h"
#include "ui/forms/combos.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/runmodal.h"
#include "ui/forms/selectors.h"
#include "util/prompter.h"
#include "util/times.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace kita {

namespace {

const QColor kCheckFailed(250, 180, 180);
const QColor kMessageCell(255, 0, 0);
const QColor kClosingDay(153, 153, 153);
// A passing bar number that fixueberschneidungen() puts on the bar just changed, to find it again
// after deletions have shifted the bar numbers.
constexpr int kMark = 99;

// ---------------------------------------------------------------- one duty

class frmeditdienst : public xform
{
public:
    // Builds the controls, then parses the duty and selects its values. Boxes must be filled by
    // then, or the selection falls back to their first entries.
    explicit frmeditdienst(const QString &duty, bodienstarten &kinds)
    {
        presetDialog(*this, QStringLiteral("frmeditdienst"), QStringLiteral("Dienst bearbeiten"),
                     Value(QString()));
        auto *lay = new QVBoxLayout(this);
        auto *head = new xinputheader(QStringLiteral("Details zum Dienst"), this);
        lay->addWidget(head);
        auto *grid = new QGridLayout;
        cboArt = new QComboBox(this);
        cboArt->setObjectName(QStringLiteral("cboArt"));
        cboArt->setMaxVisibleItems(12);
        cboArt->installEventFilter(this);
        // The caption is what the user sees and the id is the item's data, which eventFilter() and
        // take() work with.
        for (const bodienstarten::Row &k : kinds.adart)
            cboArt->addItem(k.bez, k.id);
        cboBeginn = new xtimecombobox(QStringLiteral("cboBeginn"), 0, 0, this);
        cboEnde = new xtimecombobox(QStringLiteral("cboEnde"), 0, 0, this);
        cboGruppe = new QComboBox(this);
        cboGruppe->setObjectName(QStringLiteral("cboGruppe"));
        cboGruppe->addItem(QString(), qint64(0));
        QueryResult r;
        readDataRows(QStringLiteral("gr"), QStringLiteral("%d\\gruppe g"), QStringLiteral("g.bez, g.grunr"),
                     QString(), {}, QStringLiteral("g.bez"), r);
        for (const auto &row : r.rows)
            cboGruppe->addItem(row.value(0).toString().trimmed(), row.value(1).toInt());
        cboBereich = new cboselectmanbereich(QStringLiteral("cboBereich"), this);
        const QList<QPair<QString, QWidget *>> rows{{QStringLiteral("Dienstart"), cboArt},
                                                    {QStringLiteral("Beginn"), cboBeginn},
                                                    {QStringLiteral("Ende"), cboEnde},
                                                    {QStringLiteral("Gruppe"), cboGruppe},
                                                    {QStringLiteral("Bereich"), cboBereich}};
        // Left on the last row's label by the loop, so the area has to stay the last entry of
        // rows.
        QLabel *label = nullptr;
        for (int i = 0; i < rows.size(); ++i) {
            label = new QLabel(rows.at(i).first, this);
            grid->addWidget(label, i, 0);
            grid->addWidget(rows.at(i).second, i, 1);
        }
        // The area row only for a client that works by areas.
        const bool areas = cboBereich->setbereiche();
        label->setObjectName(QStringLiteral("lblBereich"));
        label->setVisible(areas);
        lay->addLayout(grid);
        addOkCancel(lay, *this, [this] { take(); });
        if (auto *ok = findChild<QPushButton *>(QStringLiteral("cmdOK")))
            ok->setText(QStringLiteral("Übernehmen"));
        if (auto *cancel = findChild<QPushButton *>(QStringLiteral("cmdCancel")))
            cancel->setText(QStringLiteral("Abbruch"));

        m_dienst.set(duty);
        m_dienst.cvon = duty.section(u'|', 0, 0).trimmed();
        m_dienst.cbis = duty.section(u'|', 1, 1).trimmed();
        cboBeginn->setValue(Value(m_dienst.cvon));
        cboEnde->setValue(Value(m_dienst.cbis));
        cboArt->setCurrentIndex(qMax(0, cboArt->findData(m_dienst.cart)));
        // Group 0 or a group that isn't listed selects the empty first entry; take() then stores
        // 0.
        cboGruppe->setCurrentIndex(qMax(0, cboGruppe->findData(m_dienst.ngrunr)));
        cboBereich->setvalue(m_dienst.nbernr);
    }

protected:
    // The kind box is chosen by typing a kind's short code.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == cboArt && event->type() == QEvent::KeyPress) {
            const QString typed = static_cast<QKeyEvent *>(event)->text();
            if (!typed.isEmpty() && typed.at(0).isPrint()) {
                // The timer is invalid before the first key; after that, a pause of more than 1000
                // ms begins a new code.
                if (!m_typing.isValid() || m_typing.elapsed() > 1000)
                    m_code.clear();
                m_typing.start();
                m_code += typed;
                // Longest first: the code typed so far, then the last key alone. The match is
                // exact, upper and lower case included.
                for (const QString &code : {m_code, typed}) {
                    const int i = cboArt->findData(code);
                    if (i >= 0) {
                        cboArt->setCurrentIndex(i);
                        // The single key matched, so the earlier keys are dropped and the next key
                        // extends this one.
                        if (code == typed)
                            m_code = typed;
                        break;
                    }
                }
                return true;
            }
        }
        return xform::eventFilter(watched, event);
    }

private:
    // The result stays empty unless both times are usable; insertdienst() and editdienst() then
    // change nothing.
    void take()
    {
        const QString von = cboBeginn->value().toString().trimmed();
        const QString bis = cboEnde->value().toString().trimmed();
        QString result;
        // Empty, midnight or equal times make no duty.
        if (!von.isEmpty() && !bis.isEmpty() && timetomin(Value(von)) > 0 && timetomin(Value(bis)) > 0 &&
            timetomin(Value(von)) != timetomin(Value(bis))) {
            // The setters are used for begin, end and kind, while group and area are set as plain
            // fields; get() then puts the whole text together.
            m_dienst.setbeginn(mintotime(timetomin(Value(von)), QStringLiteral("C")));
            m_dienst.setend(mintotime(timetomin(Value(bis)), QStringLiteral("C")));
            m_dienst.setart(cboArt->currentData().toString());
            m_dienst.ngrunr = cboGruppe->currentData().toLongLong();
            // The whole facility, and a client without areas, give the client's own number.
            m_dienst.nbernr = cboBereich->getvalue();
            result = m_dienst.get();
        }
        ureturnvalue = Value(result);
        closeForm();
    }

    bodienst m_dienst;
    QComboBox *cboArt = nullptr;
    QString m_code;
    QElapsedTimer m_typing;
    xtimecombobox *cboBeginn = nullptr;
    xtimecombobox *cboEnde = nullptr;
    QComboBox *cboGruppe = nullptr;
    cboselectmanbereich *cboBereich = nullptr;
};

} // namespace

// The dialog as the roster opens it: the edited duty, "" when cancelled.
QString editdienstdialog(const QString &duty, bodienstarten &kinds)
{
    return runModal(std::make_unique<frmeditdienst>(duty, kinds)).toString();
}

// ---------------------------------------------------------------- the schedule's events

void frmdienstplan::connectschedule()
{
    // The schedule reports gestures by row and bar, and the handlers here turn them into changes
    // of duties. Rows and bars count from 1, and 0 for both means the click hit no bar.
    RosterSchedule *s = ctsDienstplan;
    connect(s, &RosterSchedule::rowClicked, this, [this](int row) {
        // Stored before the check, so that a head line can become the active row too.
        // getactivemabwotag() then fails for it, and refreshbuttons() disables both buttons.
        nactiverow = row;
        nactivebar = 0;
        getactivemabwotag(row);
        refreshbuttons();
    });
    connect(s, &RosterSchedule::barSelected, this, [this](int row, int bar) {
        getactivedienst(row, bar);
        refreshbuttons();
    });
    connect(s, &RosterSchedule::barDoubleClicked, this, [this](int row, int bar) { editdienst(row, bar); });
    connect(s, &RosterSchedule::barDrawn, this,
            [this](int row, int bar) { registerinserteddienst(row, bar); });
    connect(s, &RosterSchedule::barMoved, this,
            [this](int row, int bar, int start, int end) { changeanstellung(row, bar, start, end); });
    connect(s, &RosterSchedule::barRightClicked, this, [this](int row, int bar) { popup(row, bar); });
    connect(s, &RosterSchedule::scheduleClicked, this, [this](Qt::MouseButton button) {
        if (button == Qt::RightButton)
            popup(0, 0);
    });
    connect(s, &RosterSchedule::keyPressed, this,
            [this](int key, Qt::KeyboardModifiers modifiers) { keypressed(key, modifiers); });
}

// Handles Ctrl+X, Ctrl+C and Ctrl+V for the active duty; other keys are ignored. Cutting needs no
// copy step here, because deletedienst() itself fills the clipboard.
void frmdienstplan::keypressed(int key, Qt::KeyboardModifiers modifiers)
{
    if (!(modifiers & Qt::ControlModifier))
        return;
    if (key == Qt::Key_X) {
        deletedienst();
    } else if (key == Qt::Key_C) {
        // Copying without an active duty empties the clipboard, which also takes the paste entry
        // out of the context menu.
        cclipboarddienst = getactivedienst() ? cactivedienst : QString();
    } else if (key == Qt::Key_V && !cclipboarddienst.isEmpty()) {
        insertdienst(cclipboarddienst);
    }
}

// ---------------------------------------------------------------- rows and bars

bool frmdienstplan::ismabline(int row) const
{
    // Lines with a weekday belong to one day of a staff member; others, such as head lines, take
    // no duties.
    return linekey(row).weekday > 0;
}

// Makes a row the active one and sets its staff index and weekday; a negative row means the one
// already active. For a line without staff member or weekday it returns false and leaves the
// active values as they were.
bool frmdienstplan::getactivemabwotag(int row)
{
    if (row < 0)
        row = nactiverow;
    const LineKey k = linekey(row);
    if (k.index <= 0 || k.weekday <= 0)
        return false;
    // A bar number has meaning only within its row, so the selection doesn't carry over to another
    // one.
    if (row != nactiverow)
        nactivebar = 0;
    nactiverow = row;
    nactivemabidx = k.index;
    nactivewotag = k.weekday;
    return true;
}

// Selects a bar and copies its text to cactivedienst; negative arguments stand for the active row
// and bar. When the bar number is out of range the result is false, but the row may have become
// active already.
bool frmdienstplan::getactivedienst(int row, int bar)
{
    if (row < 0)
        row = nactiverow;
    if (bar < 0)
        bar = nactivebar;
    if (!getactivemabwotag(row) || bar < 1 || bar > getdienstcount(row))
        return false;
    nactivebar = bar;
    cactivedienst = getdienst(row, bar);
    return true;
}

// A row that doesn't exist counts as full, so adddienst() needs no check of its own for it.
bool frmdienstplan::iszeilevoll(int row) const
{
    const RosterSchedule::Row *r = ctsDienstplan->row(row);
    return !r || r->bars.size() >= r->maxbars;
}

// Bars count from 1, the list from 0. An unknown row or bar gives "", which the callers take as
// "nothing to edit".
QString frmdienstplan::getdienst(int row, int bar) const
{
    const RosterSchedule::Row *r = ctsDienstplan->row(row);
    return r && bar >= 1 && bar <= r->bars.size() ? r->bars.at(bar - 1).data : QString();
}

int frmdienstplan::getdienstcount(int row) const
{
    return ctsDienstplan->barCount(row);
}

// Loads the shared oDienstZeiten with this row's duties. It holds one row at a time, so call this
// before reading sums or the last end from it.
void frmdienstplan::getdienstzeiten(int row)
{
    oDienstZeiten->resetdienste();
    for (int b = 1; b <= getdienstcount(row); ++b)
        oDienstZeiten->adddienst(getdienst(row, b));
}

// The duties joined by "#", the form in which setdienstline() and copymabline() take them apart
// again. A row without duties gives "".
QString frmdienstplan::getdienstline(int row) const
{
    QStringList duties;
    for (int b = 1; b <= getdienstcount(row); ++b)
        duties << getdienst(row, b);
    return duties.join(u'#');
}

// ---------------------------------------------------------------- changing duties

int frmdienstplan::adddienst(int row, const QString &duty)
{
    // Puts a duty on the schedule and into oDC, which keeps the duties for the sums. Returns the
    // bar's number, or 0 for a full row.
    if (iszeilevoll(row))
        return 0;
    const int bar = adddptimebar(row, duty, false);
    // oDC is told only when a bar was made, so that the hours match the bars shown.
    if (bar > 0)
        oDM->oDC.adddienst(linekey(row).index, linekey(row).weekday, duty,
                           oDM->getmabquali(linekey(row).index));
    return bar;
}

// The text must be that of the bar being removed, taken beforehand: the bar is deleted first, and
// oDC then takes out the duty by its text. The bars behind it move down by one number.
void frmdienstplan::removedienst(int row, int bar, const QString &duty)
{
    ctsDienstplan->deleteBar(row, bar);
    oDM->oDC.removedienst(linekey(row).index, linekey(row).weekday, duty,
                          oDM->getmabquali(linekey(row).index));
}

// Replaces a duty in its bar and in oDC. Text that can't be parsed, or a missing bar, ends it
// before either is touched, so the two stay in step. The old text is empty for a bar just drawn,
// which oDC doesn't know yet.
void frmdienstplan::refreshdienst(int row, int bar, const QString &olddienst, const QString &newdienst)
{
    bodienst d;
    if (!d.set(newdienst))
        return;
    RosterSchedule::Bar *b = ctsDienstplan->bar(row, bar);
    if (!b)
        return;
    // Starting from a copy keeps the fields that aren't set below, such as the bar's number.
    RosterSchedule::Bar changed = *b;
    changed.start = d.nvonmin;
    changed.end = d.nbismin;
    // The same duty is coloured by its group or by its kind, depending on the view chosen.
    changed.color = lshowgruppencolor ? rostercolor(oGruppen.getcolor(d.ngrunr))
                                      : rostercolor(odienstarten->getcolor(Value(d.cart)));
    changed.data = newdienst;
    changed.text = d.cart;
    ctsDienstplan->setBar(row, bar, changed);
    oDM->oDC.changedienst(linekey(row).index, linekey(row).weekday, olddienst, newdienst,
                          oDM->getmabquali(linekey(row).index));
}

// Adds a duty to the active row. A given text, as from the clipboard, goes in directly; an empty
// one opens the dialog with a proposal first.
void frmdienstplan::insertdienst(const QString &duty)
{
    if (!allowed(u'e') || !getactivemabwotag() || iszeilevoll(nactiverow))
        return;
    QString result = duty;
    if (result.isEmpty()) {
        getdienstzeiten(nactiverow);
        oDienst.reset();
        const QString kind = cntDienstArtPanel->getactivedienstartid();
        oDienst.setart(kind);
        // A kind with a begin time of its own proposes its begin and end. Otherwise the new duty
        // is proposed to start where the last one of the row ends, which is why getdienstzeiten()
        // ran before.
        const QString begin = odienstarten->getbeginnzeit(Value(kind));
        if (!begin.isEmpty()) {
            oDienst.setbeginn(begin);
            oDienst.setend(odienstarten->getendzeit(Value(kind)));
        } else {
            oDienst.setbeginn(oDienstZeiten->getlastend());
        }
        result = editdienstdialog(oDienst.get(true), *odienstarten);
    }
    if (result.isEmpty())
        return;
    const int row = nactiverow;
    // The new bar takes precedence: duties it overlaps are shortened, split or removed.
    const int bar = adddienst(row, result);
    if (bar > 0)
        fixueberschneidungen(row, bar);
    refreshplan(row);
}

void frmdienstplan::editdienst(int row, int bar)
{
    const QString old = getdienst(row, bar);
    if (!allowed(u'e') || old.isEmpty())
        return;
    getactivedienst(row, bar);
    const QString result = editdienstdialog(old, *odienstarten);
    if (result.isEmpty() || result == old)
        return;
    // Tested before anything changes; otherwise the overlaps would be resolved around a bar that
    // refreshdienst() had refused to change.
    bodienst check;
    if (!check.set(result))
        return;
    refreshdienst(row, bar, old, result);
    fixueberschneidungen(row, bar);
    refreshplan(row);
}

// Takes over the new times, in minutes, of a bar moved or stretched with the mouse. Kind, group
// and area stay those of the old duty.
void frmdienstplan::changeanstellung(int row, int bar, int begin, int end)
{
    const QString old = getdienst(row, bar);
    if (!allowed(u'e') || old.isEmpty())
        return;
    oDienst.set(old);
    oDienst.setbeginn(begin);
    oDienst.setend(end);
    // A duty without a positive length yields an empty text and is dropped, as is a move that
    // changes nothing.
    const QString moved = oDienst.ndauer > 0 ? oDienst.get() : QString();
    if (moved.isEmpty() || moved == old)
        return;
    getactivedienst(row, bar);
    refreshdienst(row, bar, old, moved);
    fixueberschneidungen(row, bar);
    refreshplan(row);
}

// Makes a duty of a bar the user has drawn. Unlike in insertdienst(), the bar is on the schedule
// already, so a refusal has to delete it.
void frmdienstplan::registerinserteddienst(int row, int bar)
{
    const RosterSchedule::Bar *b = ctsDienstplan->bar(row, bar);
    if (!b)
        return;
    if (!allowed(u'e') || !ismabline(row)) {
        // The bar goes directly, not through removedienst(), since oDC hasn't heard of it yet.
        ctsDienstplan->deleteBar(row, bar);
        return;
    }
    getactivemabwotag(row);
    oDienst.reset();
    oDienst.setbeginn(b->start);
    oDienst.setend(b->end);
    oDienst.setart(cntDienstArtPanel->getactivedienstartid());
    oDienst.nbernr = 0;
    oDienst.ngrunr = 0;
    const QString duty = oDienst.get();
    if (duty.isEmpty()) {
        ctsDienstplan->deleteBar(row, bar);
        return;
    }
    // The empty old text tells oDC that no earlier duty is being replaced.
    refreshdienst(row, bar, QString(), duty);
    nactivebar = bar;
    fixueberschneidungen(row, bar);
    refreshplan(row);
}

// Removes a duty and keeps its text in the clipboard, so deleting also serves as cutting.
void frmdienstplan::deletedienst(int row, int bar)
{
    if (!allowed(u'e') || !getactivedienst(row, bar))
        return;
    // The row and bar are read back from the active values, because the arguments may be negative.
    const int r = nactiverow;
    cclipboarddienst = cactivedienst;
    removedienst(r, nactivebar, cactivedienst);
    // The number would now point to the next bar or to none, so the selection is cleared before
    // the redraw sets the buttons.
    nactivebar = 0;
    cactivedienst.clear();
    refreshplan(r);
}

// Clears the time of the given bar from the row's other duties; the given bar itself keeps its
// times. With it at 600 to 720, a duty of 630 to 700 is removed, 540 to 660 ends at 600, 660 to
// 780 begins at 720, and 540 to 780 is split into 540 to 600 and 720 to 780.
void frmdienstplan::fixueberschneidungen(int row, int bar)
{
    RosterSchedule::Bar *marked = ctsDienstplan->bar(row, bar);
    if (!marked || getdienstcount(row) < 2)
        return;
    marked->number = kMark;
    const auto markedBar = [&]() -> int {
        for (int b = 1; b <= getdienstcount(row); ++b)
            if (ctsDienstplan->bar(row, b)->number == kMark)
                return b;
        return 0;
    };
    // Copied now, because the pointer may no longer hold once bars are removed or added below.
    const int S = marked->start, E = marked->end;
    bool again = true;
    // One overlap is resolved per pass and the search then starts over, as the change may have
    // shifted the bar numbers.
    while (again) {
        again = false;
        for (int b = 1; b <= getdienstcount(row); ++b) {
            // A copy, since its times and text are still needed after the bar has been changed or
            // deleted.
            const RosterSchedule::Bar other = *ctsDienstplan->bar(row, b);
            // Duties that merely touch don't overlap: one that ends at 600 stays beside one that
            // begins at 600.
            if (other.number == kMark || !(other.start < E && other.end > S))
                continue;
            bodienst d;
            d.set(other.data);
            if (other.start >= S && other.end <= E) {
                removedienst(row, b, other.data);
            } else if (other.start < S && other.end > E) {
                d.setend(S);
                refreshdienst(row, b, other.data, d.get());
                // The part behind the marked bar becomes a duty of its own, made from the old text
                // so that it keeps kind, group and area.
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
            again = true;
            break;
        }
    }
    // The bar may have another number by now, so it is looked up by its mark, which is then taken
    // off.
    if (const int b = markedBar())
        ctsDienstplan->bar(row, b)->number = 0;
}

// ---------------------------------------------------------------- line operations

void frmdienstplan::deletemabline(int row)
{
    // Backwards, so that the numbers of the bars still to go stay valid. Each deletion passes
    // through the clipboard, which holds the duty of bar 1 at the end.
    for (int b = getdienstcount(row); b >= 1; --b)
        deletedienst(row, b);
}

// Replaces the duties of a row by those of a joined line; an empty line just clears it. It uses
// removedienst() rather than deletedienst(), so the clipboard is kept and the row is redrawn once.
void frmdienstplan::setdienstline(int row, const QString &line)
{
    if (!allowed(u'e') || !getactivemabwotag(row))
        return;
    for (int b = getdienstcount(row); b >= 1; --b)
        removedienst(row, b, getdienst(row, b));
    for (const QString &duty : line.split(u'#', Qt::SkipEmptyParts))
        adddienst(row, duty);
    refreshplan(row);
}

void frmdienstplan::copymabline(int row)
{
    // The row below must be a day line too. After a staff member's last day comes no such line,
    // and nothing is copied.
    if (!allowed(u'e') || !ismabline(row + 1))
        return;
    const QString line = getdienstline(row);
    const int target = row + 1;
    getactivemabwotag(target);
    for (int b = getdienstcount(target); b >= 1; --b)
        removedienst(target, b, getdienst(target, b));
    for (const QString &duty : line.split(u'#', Qt::SkipEmptyParts))
        adddienst(target, duty);
    refreshplan(target);
}

// ---------------------------------------------------------------- the context menu

void frmdienstplan::popup(int row, int bar)
{
    if (row == 0 && lpopupdone) {
        lpopupdone = false;
        return;
    }
    // Row 0 is the empty schedule. Its menu has no entries for a bar, and adding or pasting there
    // goes to the active row.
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
    // Built one to one from entries, separators included, so that the index chosen also fits
    // entries.
    QList<MenuEntry> menu;
    for (const Entry &e : entries)
        menu << MenuEntry{e.caption, true, e.separator};
    const int chosen = prompter().chooseMenu(menu);
    // Only a bar's menu is followed by the schedule's own right click, which the flag
    // swallows; after the menu of the empty schedule the next right click shows its menu.
    lpopupdone = onbar;
    // A menu closed without a choice gives an empty action, which matches none of the branches.
    const QString action = chosen >= 0 && chosen < entries.size() ? entries.at(chosen).action : QString();
    if (action == u"AddDienst")
        insertdienst();
    else if (action == u"EditDienst")
        editdienst(row, bar);
    else if (action == u"DelDienst")
        deletedienst(row, bar);
    else if (action == u"CopyDienst")
        cclipboarddienst = getdienst(row, bar);
    else if (action == u"PasteDienst")
        insertdienst(cclipboarddienst);
    else if (action == u"DeleteZeile")
        deletemabline(row);
    else if (action == u"CopyZeile")
        cclipboarddienstline = getdienstline(row);
    else if (action == u"CopyAufFolgetag")
        copymabline(row);
    else if (action == u"PasteZeile")
        setdienstline(row > 0 ? row : nactiverow, cclipboarddienstline);
}

// ---------------------------------------------------------------- redrawing

void frmdienstplan::refreshbuttons()
{
    // Inserting needs an active day line, removing also a selected bar, and both need the right to
    // edit.
    const bool row = getactivemabwotag();
    cmdEinfuegen->setEnabled(row && allowed(u'e'));
    cmdEntfernen->setEnabled(row && nactivebar > 0 && allowed(u'e'));
}

// The closing step of a change to duties: it redraws the row and then what depends on all rows. A
// row of 0 or less leaves out the row's part.
void frmdienstplan::refreshplan(int row)
{
    if (row > 0) {
        // Numbers the edits in sequence, so a row edited later has the higher number; editing a
        // row again replaces its old one.
        m_rowedits.insert(row, ++m_editcount);
        refreshrow(row);
    }
    // The staffing need is worked out again only while its overview is shown.
    if (lshowbelegungsuebersicht)
        refreshpersonalbedarf();
    cntDienstArtPanel->setdienstartstunden(oDM->oDC);
    refreshbuttons();
}

void frmdienstplan::refreshrow(int row)
{
    const LineKey k = linekey(row);
    if (k.index <= 0 || k.weekday <= 0)
        return;
    // Weekday 1 is the base date itself, so weekday 3 lies two days after it.
    const QDate date = dbasedate.addDays(k.weekday - 1);
    getdienstzeiten(row);
    // Must run before the sums below are read, as they are formed from the duties just loaded.
    oDienstZeiten->sumdiensttypen();
    const bodienstzeiten &z = *oDienstZeiten;
    // The working time leaves out the breaks: 540 minutes of duty with a 30 minute break show as
    // 510 minutes.
    ctsDienstplan->setCellText(row, 3, minToHStr(z.nsumges - z.nsumpause));
    ctsDienstplan->setCellText(row, 4, minToHStr(z.nsumak));
    ctsDienstplan->setCellText(row, 5, minToHStr(z.nsumvz));
    ctsDienstplan->setCellText(row, 6, minToHStr(z.nsumpause));
    const QString message = oDienstZeiten->validate(oDM->isu18(k.index, date));
    RosterSchedule::Row *r = ctsDienstplan->row(row);
    if (!message.isEmpty()) {
        ctsDienstplan->setCellText(row, 7, message);
        ctsDienstplan->setCellColor(row, 7, kMessageCell);
        // number holds the row's colour bar. Adding one only when there is none keeps repeated
        // failed checks from stacking bars. Minutes 1 to 1440 cover the whole day.
        if (r->number <= 0)
            r->number = ctsDienstplan->addColorBar(row, 1, 1440, kCheckFailed);
    } else {
        // The old bar goes first, because a failed check before may have left its red one; a new
        // one follows only if the line isn't white.
        deletecolorbar(row);
        QColor colour = getlinecolor(date);
        ctsDienstplan->setCellText(row, 7, QString());
        // A closing day overrides the colour of the date and uses the message cell, which is free
        // as the check passed.
        if (oDM->isschliesstag(date)) {
            colour = kClosingDay;
            ctsDienstplan->setCellText(row, 7, QStringLiteral("Schließtag"));
        }
        setlinecolor(row, colour);
        if (colour != QColor(Qt::white))
            ctsDienstplan->row(row)->number = ctsDienstplan->addColorBar(row, 1, 1440, colour);
    }
    settooltip(row);
    // The staff member's head line above shows the week's hours anew.
    const QString adrnr = QString::number(oDM->getmabadrnr(k.index));
    // Searches upwards to the head line with this person's number and stops there. A line without
    // a match leaves the head lines as they are.
    for (int up = row - 1; up >= 1; --up) {
        RosterSchedule::Row *h = ctsDienstplan->row(up);
        if (h->headline && h->key == adrnr) {
            h->texts =
                QStringList{oDM->getmabname(k.index) + QStringLiteral(" (") +
                            minToHStr(oDM->oDC.getmabarbeitsstunden(k.index)) + QStringLiteral(" Std.)")};
            // The texts were set on the row itself, so the repaint is requested here.
            ctsDienstplan->viewport()->update();
            break;
        }
    }
}

} // namespace kita
