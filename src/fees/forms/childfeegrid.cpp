/*
 * Shows the position slots of a bo voucher as table rows and protects each cell by the state of
 * its position. Filling runs from bo to the cells with m_filling set, so that only edits reach the
 * owner: the delegate writes an edit to the model, itemChanged fires and storegridline is called.
 * The slot methods count rows from 1, Qt and most callbacks from 0. Fee types travel as an index
 * into the offered list, which fillbalist rebuilds, so rows have to be filled again after it.
 * Colours and edit rights come together from one table of eight styles.
 */
#include "fees/forms/childfeegrid.h"

#include "fees/bbeleg.h"
#include "fees/feelookups.h"
#include "ui/controlslogic.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/moneytext.h"
#include "util/options.h"

#include <QComboBox>
#include <QCompleter>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyledItemDelegate>

namespace kita {

namespace {

// Keeps the style number with the cell so that cellstyle can read it back. It must differ from
// Qt::UserRole, which holds the fee type's list index in column 0.
constexpr int kStyleRole = Qt::UserRole + 7;

// Adding 0.5 before the cut rounds to the nearest pixel: 145 units at a scale of 1.5 are 217.5 and
// give 218. A scale that is zero, negative or no number counts as 1.
int scaled(int units)
{
    const double scale = opt::nscale.value().toDouble();
    return int(units * (scale > 0 ? scale : 1.0) + 0.5);
}

// Trimmed because callers compare the result with bare letters such as "V"; a value padded with
// blanks would match none of them.
QString field(const boBBeleg *bo, const char *name)
{
    return bo->ds.value(QString::fromLatin1(name)).toString().trimmed();
}

bool flag(const boBBeleg *bo, const char *name)
{
    return bo->ds.value(QString::fromLatin1(name)).toBool();
}

// A position in one of these states has its whole row read-only, see setgridlinestyles.
bool closedState(const QString &s)
{
    return s == u"A" || s == u"B" || s == u"S";
}

// The fee-type cell edits as a list of the fee types offered, typing completes; the
// amount cells as plain numbers, the text at most 40 characters.
class FeeGridDelegate : public QStyledItemDelegate
{
public:
    // The grid is the delegate's parent and so deletes it; it also supplies the fee type list and
    // the quantity option, hence the second pointer.
    explicit FeeGridDelegate(ctgkindbetrag *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        if (index.column() == 0) {
            auto *box = new QComboBox(parent);
            box->setObjectName(QStringLiteral("cboBeitragsart"));
            // The list begins with an empty entry, so box index 0 means no fee type and box index
            // 1 is the first entry of aba. getbartnr counts the same way.
            box->addItems(m_grid->balist());
            box->setMaxVisibleItems(15);
            box->setEditable(true);
            // Typed text must not become a new entry: its index would have no fee type behind it
            // in aba.
            box->setInsertPolicy(QComboBox::NoInsert);
            // The completer exists only once the box is editable, so setEditable has to come
            // first.
            box->completer()->setCompletionMode(QCompleter::PopupCompletion);
            box->completer()->setCaseSensitivity(Qt::CaseInsensitive);
            return box;
        }
        QWidget *w = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *e = qobject_cast<QLineEdit *>(w)) {
            e->setObjectName(QStringLiteral("txtCell"));
            if (index.column() == 1)
                e->setMaxLength(40);
            if (index.column() >= 2)
                e->setAlignment(Qt::AlignRight);
        }
        return w;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *box = qobject_cast<QComboBox *>(editor)) {
            // Clamped because the stored index may lie beyond the list: index 6 with five entries
            // selects the last one, 4.
            box->setCurrentIndex(qBound(0, index.data(Qt::UserRole).toInt(), box->count() - 1));
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *box = qobject_cast<QComboBox *>(editor)) {
            // A typed name that is no entry keeps the fee type.
            int i = box->findText(box->currentText().trimmed(), Qt::MatchFixedString);
            // The search ignores case but wants the whole name. Emptied text matches the blank
            // entry 0 and so removes the fee type.
            if (i < 0)
                i = index.data(Qt::UserRole).toInt();
            // The index is written before the text. Each change fires itemChanged, and a
            // storegridline that reads celltext must find the new index already at the first call.
            model->setData(index, i, Qt::UserRole);
            model->setData(index, i > 0 ? box->itemText(i) : QString(), Qt::DisplayRole);
            return;
        }
        // An amount cell takes only an amount, as the fee type form's amount box does; what
        // is refused leaves the value typed before. The message waits for the editor to
        // close, so that its focus change does not commit the text a second time.
        if (auto *e = qobject_cast<QLineEdit *>(editor); e && index.column() >= 2) {
            if (const QString error = entryerror(e->text(), index.column()); !error.isEmpty()) {
                // The text is captured by value, since the editor may be gone when the message
                // runs. With the grid as context, the call is dropped if the grid is destroyed
                // first.
                QMetaObject::invokeMethod(
                    m_grid, [error] { MsgInfo(error); }, Qt::QueuedConnection);
                return;
            }
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    // Column 2 is the quantity, the ones after it amounts.
    QString entryerror(const QString &text, int column) const
    {
        // Empty text is accepted, so a quantity or an amount can be cleared.
        if (text.trimmed().isEmpty())
            return QString();
        NumberEntry entry;
        if (column == 2)
            return parseNumberEntry(text, &entry) ? QString()
                                                  : numberInvalidText(m_grid->lmengedezimal ? 2 : 0);
        if (!parseNumberEntry(text, &entry))
            return moneyInvalidText();
        // The bound holds for both signs, so negative amounts are accepted as well.
        constexpr qint64 kWholeMax = 99999999999999;
        return numberFitError(entry, -kWholeMax, kWholeMax, 2);
    }

    ctgkindbetrag *m_grid;
};

} // namespace

const ctgkindbetrag::Style &ctgkindbetrag::style(int number)
{
    // The order carries meaning: 1 to 3 and 4 to 6 are the same three roles on two backgrounds, so
    // adding 3 switches the set. An invalid fore colour stands for the palette's text colour.
    static const Style styles[] = {
        {"VST", QColor(255, 255, 196), QColor(), false},
        {"VRO", QColor(255, 255, 196), QColor(182, 182, 182), true},
        {"VAG", QColor(255, 255, 196), QColor(0, 182, 0), true},
        {"BST", QColor(255, 255, 255), QColor(), false},
        {"BRO", QColor(255, 255, 255), QColor(182, 182, 182), true},
        {"BAG", QColor(255, 255, 255), QColor(0, 182, 0), true},
        {"BEZ", QColor(204, 255, 204), QColor(0, 102, 0), true},
        {"INA", QColor(196, 196, 196), QColor(91, 91, 91), true},
    };
    // Numbers outside the range are clamped: 0 gives VST, 9 gives INA.
    return styles[qBound(1, number, 8) - 1];
}

ctgkindbetrag::ctgkindbetrag(QWidget *parent) : QTableWidget(parent)
{
    setObjectName(QStringLiteral("ctgBP"));
    setItemDelegate(new FeeGridDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    setAlternatingRowColors(false);
    setFrameShape(QFrame::NoFrame);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);
    setStyleSheet(
        QStringLiteral("QTableWidget::item:selected { background: rgb(49, 106, 197); color: white; }"));
    // Programmatic filling fires this signal too. Without the m_filling check, fillgrid would send
    // every displayed value back to the owner as if it had been typed.
    connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (m_filling || !item)
            return;
        if (storegridline)
            storegridline(item->row(), item->column());
    });
    connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        // Moving between the cells of one row is no change of position, so the details are neither
        // stored nor loaded again.
        if (m_filling || row < 0 || row == m_selected)
            return;
        m_selected = row;
        // The details are stored before those of the new row are loaded, as loading would
        // overwrite what was typed. The second callback takes the slot: row 0 is passed as 1.
        if (storepositionsdetails)
            storepositionsdetails();
        if (setpositionsdetails)
            setpositionsdetails(row + 1);
    });
    connect(this, &QTableWidget::cellDoubleClicked, this, [this](int row, int col) {
        // Column 0 is left out because a double click there belongs to the fee type list.
        if (col != 0 && lshowextendedgrid && editbeitragsposition)
            editbeitragsposition(row);
    });
}

void ctgkindbetrag::initgrid()
{
    m_filling = true;
    clear();
    setColumnCount(9);
    setheaders({QStringLiteral("Beitragsart"), QStringLiteral("Positionstext"), QStringLiteral("Menge"),
                QStringLiteral("E-Betrag"), QStringLiteral("Betrag"), QStringLiteral("Anteil JA"),
                QStringLiteral("Anteil BZ3"), QStringLiteral("Anteil BZ2"), QStringLiteral("Anteil BZ")});
    setcolumnwidths({120, 145, 40, 60, 60, 60, 60, 60, 60});
    // One row per slot, as many as the voucher can hold, so slot n is always row n - 1.
    setRowCount(boBBeleg::nposmax);
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < 9; ++c)
            setItem(r, c, new QTableWidgetItem);
    m_filling = false;
    // At this stage only the types on general offer are listed; those a voucher still uses are
    // added by fillgrid.
    fillbalist(true);
    if (refreshgridview)
        refreshgridview();
}

void ctgkindbetrag::setheaders(const QStringList &headers)
{
    setHorizontalHeaderLabels(headers);
}

void ctgkindbetrag::setcolumnwidths(const QList<int> &widths)
{
    // The text takes what the grid has beyond the columns; a column is never narrower
    // than its caption or its amounts.
    horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // Room for a four-digit amount with decimals, in the grid's own font, plus a margin.
    const int digits = fontMetrics().horizontalAdvance(QStringLiteral("9.999,99")) + 10;
    for (int c = 0; c < widths.size() && c < columnCount(); ++c) {
        // A width of 0 hides the column. Column 1 gets no width of its own, since it stretches.
        setColumnHidden(c, widths.at(c) == 0);
        if (widths.at(c) <= 0 || c == 1)
            continue;
        int w = scaled(widths.at(c));
        // The hint depends on the caption, so setheaders must have run before, as in initgrid.
        if (c >= 2)
            w = std::max({w, digits, horizontalHeader()->sectionSizeHint(c)});
        setColumnWidth(c, w);
    }
}

void ctgkindbetrag::fillbalist(bool first)
{
    // m_list and aba grow side by side, but m_list has the blank entry in front: m_list.at(i)
    // belongs to aba.at(i - 1). Without bo the blank entry alone remains.
    m_list = {QString()};
    aba.clear();
    nbarten = 0;
    if (!bo)
        return;
    QList<qint64> used;
    if (!first)
        for (int r = 1; r <= boBBeleg::nposmax; ++r)
            if (bo->opos(r).bartnr > 0)
                used << bo->opos(r).bartnr;
    const QList<bobarten::FeeType> &types = bo->oba.feeTypes();
    for (int i = 0; i < types.size(); ++i) {
        const bobarten::FeeType &t = types.at(i);
        // A type with status H is no longer offered, except where a slot of this voucher has it;
        // otherwise that row would show an empty name.
        if (t.status.trimmed() == u"H" && !used.contains(t.bartnr))
            continue;
        aba.append({i, t.bartnr});
        m_list << t.bez.trimmed();
    }
    nbarten = int(aba.size());
}

int ctgkindbetrag::getbartcomboidx(qint64 bartnr) const
{
    // 0 stands both for a slot without a fee type and for a type that is not in the list. The
    // third entry of aba gives 3.
    if (bartnr <= 0)
        return 0;
    for (int i = 0; i < aba.size(); ++i)
        if (aba.at(i).second == bartnr)
            return i + 1;
    return 0;
}

qint64 ctgkindbetrag::getbartnr(int index) const
{
    return index >= 1 && index <= nbarten ? aba.at(index - 1).second : 0;
}

void ctgkindbetrag::setcell(int row, int col, const QString &text)
{
    QTableWidgetItem *it = item(row, col);
    if (!it) {
        it = new QTableWidgetItem;
        setItem(row, col, it);
    }
    it->setText(text);
    if (col >= 2)
        it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void ctgkindbetrag::setgridlineitems(int row)
{
    if (!bo || row < 1 || row > rowCount())
        return;
    // The earlier value is put back at the end instead of false, so that a caller who is itself
    // filling stays silent.
    const bool was = m_filling;
    m_filling = true;
    const BelegPosition &p = bo->opos(row);
    const int r = row - 1;
    if (p.bartnr <= 0) {
        for (int c = 0; c < 9; ++c)
            setcell(r, c, QString());
        item(r, 0)->setData(Qt::UserRole, 0);
    } else {
        const int idx = getbartcomboidx(p.bartnr);
        setcell(r, 0, idx > 0 ? m_list.value(idx) : QString());
        item(r, 0)->setData(Qt::UserRole, idx);
        // A billed position shows its text as composed with quantity, unit amount and month. An
        // open one shows the raw text, because the cell can be edited and would otherwise store
        // the composed form.
        const bool billed = p.pstatus == u"A" || p.pstatus == u"B";
        setcell(r, 1,
                billed ? formatBPosText(p.text, p.menge, p.ebetrag,
                                        int(bo->ds.value(QStringLiteral("bjahr")).toInt()),
                                        int(bo->ds.value(QStringLiteral("bmonat")).toInt()))
                       : p.text);
        setcell(r, 2, astryk(Value(p.menge)));
        setcell(r, 3, astryk(Value(p.ebetrag)));
        // The amount is worked out here, not read: quantity 2 at 35,50 shows 71,00. A position in
        // state S shows zero.
        setcell(r, 4,
                p.pstatus == u"S" ? astryk(Value(Money()))
                                  : astryk(Value(Money(p.menge * p.ebetrag.toDouble()))));
    }
    m_filling = was;
    setgridlinebetraege(row);
}

void ctgkindbetrag::setgridlinebetraege(int row)
{
    if (!bo || row < 1 || row > rowCount())
        return;
    const bool was = m_filling;
    m_filling = true;
    const BelegPosition &p = bo->opos(row);
    const int r = row - 1;
    // The order must follow the columns: index 0 goes to column 5, index 3 to column 8.
    const Money shares[] = {p.betragja, p.betragwbz, p.betragabz, p.betragbz};
    for (int c = 5; c <= 8; ++c)
        setcell(r, c, p.bartnr > 0 ? astryk(Value(shares[c - 5])) : QString());
    m_filling = was;
}

bool ctgkindbetrag::rowsharesopen(int row) const
{
    if (!bo)
        return false;
    // The slot number is not checked here; callers pass 1 to nposmax, as iseditablegriditem does.
    const BelegPosition &p = bo->opos(row);
    if (!leditorrules)
        return true;
    return field(bo, "btyp") == u"V" || (p.ptyp != u"V" && p.pstatus != u"A" && p.pstatus != u"B");
}

bool ctgkindbetrag::iseditablegriditem(int row, const QString &which) const
{
    if (!bo || row < 1 || row > boBBeleg::nposmax || !rowsharesopen(row))
        return false;
    const BelegPosition &p = bo->opos(row);
    // A share can be typed when its mode is blank or "B". With any other mode, or a payer not
    // flagged on the voucher, it is read-only.
    const auto fixed = [](const QString &m) { return m.trimmed().isEmpty() || m.trimmed() == u"B"; };
    if (which == u"JA")
        return flag(bo, "jainbp") && fixed(p.bmja);
    if (which == u"WBZ")
        return flag(bo, "wbzinbp") && fixed(p.bmwbz);
    if (which == u"ABZ")
        return flag(bo, "abzinbp") && fixed(p.bmabz);
    return false;
}

void ctgkindbetrag::setstyle(int row, int col, int number)
{
    QTableWidgetItem *it = item(row, col);
    if (!it)
        return;
    const Style &s = style(number);
    it->setData(kStyleRole, number);
    it->setBackground(s.back);
    // Set in both cases, because a cell that was grey or green before would keep that colour.
    it->setForeground(s.fore.isValid() ? QBrush(s.fore) : palette().text());
    // Read-only cells stay enabled and selectable, so a row can still be chosen and
    // double-clicked.
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!s.readonly)
        f |= Qt::ItemIsEditable;
    it->setFlags(f);
}

void ctgkindbetrag::setgridlinestyles(int row)
{
    if (!bo || row < 1 || row > rowCount())
        return;
    const bool was = m_filling;
    m_filling = true;
    const BelegPosition &p = bo->opos(row);
    const int r = row - 1;
    QString state = p.pstatus.trimmed();
    const QString recordStatus = field(bo, "bstatus");
    // A closed record closes its open positions too, while a position that has a closed state of
    // its own keeps that one.
    if (!closedState(state) && (recordStatus == u"A" || recordStatus == u"S"))
        state = recordStatus;
    // Picks the set of styles. An open agreement position gets offset 0, so edit is 1 (VST) and
    // show is 2 (VRO); a position of a voucher gets 3, so 4 (BST) and 5 (BRO).
    const int offset = state != u"B" && (p.ptyp == u"V" || field(bo, "btyp") == u"V") ? 0 : 3;
    const int edit = 1 + offset, show = 2 + offset;
    if (p.bartnr > 0 && !closedState(state)) {
        setstyle(r, 0, p.ptyp == u"V" ? show : edit);
        setstyle(r, 1, edit);
        // Quantity and unit amount open only where the fee type allows several units or a free
        // amount.
        setstyle(r, 2, bo->oba.ismultiple(p.bartnr) ? edit : show);
        setstyle(r, 3, bo->oba.isvariabel(p.bartnr) ? edit : show);
        setstyle(r, 4, show);
        setstyle(r, 5, iseditablegriditem(row, QStringLiteral("JA")) ? edit : show);
        setstyle(r, 6, iseditablegriditem(row, QStringLiteral("WBZ")) ? edit : show);
        setstyle(r, 7, iseditablegriditem(row, QStringLiteral("ABZ")) ? edit : show);
        setstyle(r, 8, show);
    } else {
        const int closed = state == u"S" ? 8 : state == u"A" ? 3 + offset : state == u"B" ? 7 : show;
        for (int c = 0; c < 9; ++c)
            setstyle(r, c, closed);
        // An empty slot of an open record keeps its first cell editable, since choosing a fee type
        // there is how a new position starts.
        if (!closedState(state))
            setstyle(r, 0, edit);
    }
    m_filling = was;
}

void ctgkindbetrag::fillgrid()
{
    // The list comes first: the indexes stored in the rows refer to it, and a rebuilt list may
    // have moved them.
    fillbalist(false);
    for (int r = 1; r <= boBBeleg::nposmax; ++r) {
        setgridlineitems(r);
        setgridlinestyles(r);
    }
}

int ctgkindbetrag::cellstyle(int row, int col) const
{
    const QTableWidgetItem *it = item(row, col);
    return it ? it->data(kStyleRole).toInt() : 0;
}

QString ctgkindbetrag::celltext(int row, int col) const
{
    const QTableWidgetItem *it = item(row, col);
    if (!it)
        return QString();
    if (col == 0) {
        // Column 0 answers with the list index as digits, not with the name shown: "3" for the
        // third type offered, empty for none. getbartnr turns it into the number.
        const int idx = it->data(Qt::UserRole).toInt();
        return idx > 0 ? QString::number(idx) : QString();
    }
    return it->text().trimmed();
}

} // namespace kita
