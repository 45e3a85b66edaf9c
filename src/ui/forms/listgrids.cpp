/*
 * Grids, a list box and sort buttons for showing query results. An xgrid fills its model in
 * requery, and its delegate asks the virtual rowlook and editorlook for the colours at each paint,
 * so a derived grid moves its bar by changing the active row and repainting. Rows are counted from
 * 1 there, with 0 for none. The two sort button classes share one course: check the order text,
 * remember the current key, read the list in the new order, then find that key again.
 */
#include "ui/forms/listgrids.h"

#include "data/catalogue.h"
#include "data/cursors.h"
#include "data/datareader.h"
#include "data/session.h"
#include "ui/displaytext.h"
#include "ui/forms/dliform.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/querybuilder.h"
#include "ui/resultmodel.h"
#include "util/strings.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QTreeWidget>

namespace kita {

namespace {

// The selection gets the same two colours as the rest of the text, so selected text in an editor
// does not stand out from the row's bar.
QString editorSheet(const QColor &back, const QColor &fore, bool bold)
{
    return QStringLiteral("QLineEdit { background: %1; color: %2; selection-background-color: %1; "
                          "selection-color: %2; font-weight: %3; }")
        .arg(back.name(), fore.name(), bold ? QStringLiteral("bold") : QStringLiteral("normal"));
}

// The list grids draw the look of their rows; the view's own marks of the current
// cell and of selected rows stay off. Each row gets a 1-pixel line below it.
class GridRowDelegate : public QStyledItemDelegate
{
public:
    explicit GridRowDelegate(xgrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &i) const override
    {
        QStyleOptionViewItem o = option;
        initStyleOption(&o, i);
        // Without these two flags the style does not paint its own selection or focus frame over
        // the colours from rowlook.
        o.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        QColor back = Qt::white;
        QColor fore = Qt::black;
        bool bold = false;
        // Model rows start at 0 and rowlook counts from 1, hence the + 1.
        m_grid->rowlook(i.row() + 1, back, fore, bold);
        p->fillRect(o.rect, back);
        o.backgroundBrush = back;
        o.palette.setColor(QPalette::Text, fore);
        o.font.setBold(bold);
        const QWidget *w = o.widget;
        QStyle *style = w ? w->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &o, p, w);
        p->save();
        p->setPen(QColor(192, 192, 192));
        // Drawn last and inside the cell, on its bottom pixel row, so the line neither gets
        // painted over by the fill nor adds to the row height.
        p->drawLine(o.rect.bottomLeft(), o.rect.bottomRight());
        p->restore();
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &o, const QModelIndex &i) const override
    {
        QWidget *e = QStyledItemDelegate::createEditor(parent, o, i);
        // Only a line edit takes the grid's look; an editor of another kind stays as the base
        // class made it.
        if (auto *line = qobject_cast<QLineEdit *>(e)) {
            QColor back;
            QColor fore;
            bool bold = false;
            m_grid->editorlook(back, fore, bold);
            line->setStyleSheet(editorSheet(back, fore, bold));
        }
        return e;
    }

private:
    xgrid *m_grid;
};

// The names a statement's field list gives its columns: the word after "as", else the
// field itself without its alias.
QStringList selectedNames(const QString &fields)
{
    QStringList out;
    static const QRegularExpression as(QStringLiteral("\\s+as\\s+(\\w+)\\s*$"),
                                       QRegularExpression::CaseInsensitiveOption);
    for (const QString &f : fields.split(u',')) {
        const QString t = f.trimmed();
        const QRegularExpressionMatch m = as.match(t);
        // "a.bez as name" gives "name", and "a.bez" without an "as" gives "bez".
        out << (m.hasMatch() ? m.captured(1) : t.section(u'.', -1));
    }
    return out;
}

} // namespace

// Accepts a comma list of fields, each with an optional asc or desc: "bez desc, id" is tested as
// "bez" and "id". One item that is no field expression rejects the whole order, as does an empty
// text. With an empty names list only the form is tested, not whether the field exists.
bool isSortOrder(const QString &order, const QStringList &names)
{
    static const QRegularExpression direction(QStringLiteral("\\s+(asc|desc)$"),
                                              QRegularExpression::CaseInsensitiveOption);
    const QStringList items = order.split(u',');
    if (order.trimmed().isEmpty())
        return false;
    for (const QString &item : items) {
        QString field = item.trimmed();
        field.remove(direction);
        if (!isSqlFieldExpr(field))
            return false;
        if (!names.isEmpty() && !names.contains(field, Qt::CaseInsensitive))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------- grid base

xgrid::xgrid(const QString &name, QWidget *parent) : QTableView(parent)
{
    setObjectName(name);
    m_result = new ResultTableModel(TextStyle::List, this);
    setModel(m_result);
    // A view does not take ownership of its delegate; the grid is the delegate's parent and
    // deletes it.
    setItemDelegate(new GridRowDelegate(this));
    verticalHeader()->hide(); // no record or delete mark
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(RowHeight);
    // Fixed mode with minimum and default both at RowHeight gives the even rows that fittoform
    // divides by.
    verticalHeader()->setDefaultSectionSize(RowHeight);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setFixedHeight(HeaderHeight);
    horizontalHeader()->setHighlightSections(false);
    setShowGrid(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setWordWrap(false);
}

bool xgrid::requery()
{
    Session *s = currentSession();
    QueryResult r;
    const bool ok = s && s->isOpen() && cursor::read(s->connection(), recordsource, r);
    // A failed read puts an empty result into the model, so the rows of an earlier read do not
    // stay visible.
    m_result->setResult(ok ? r : QueryResult());
    return ok;
}

int xgrid::recno() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() + 1 : 0;
}

void xgrid::rowlook(int, QColor &back, QColor &fore, bool &bold) const
{
    back = Qt::white;
    fore = Qt::black;
    bold = false;
}

void xgrid::editorlook(QColor &back, QColor &fore, bool &bold) const
{
    back = Qt::white;
    fore = Qt::black;
    bold = false;
}

// ---------------------------------------------------------------- standard list grid

xstdlistgrid::xstdlistgrid(const QString &name, QWidget *parent) : xgrid(name, parent)
{
    gridmodel()->setColumns({ResultColumn{QString(), QStringLiteral("text")}});
    horizontalHeader()->setStretchLastSection(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(this, &QAbstractItemView::clicked, this, [this] { Q_EMIT gridclicked(); });
}

void xstdlistgrid::rowlook(int recno, QColor &back, QColor &fore, bool &bold) const
{
    // The second test keeps a recno of 0 from matching when no row is active.
    const bool active = recno == nactiverecno && nactiverecno > 0;
    back = active ? nmarkcolor : QColor(Qt::white);
    fore = active ? QColor(Qt::white) : QColor(Qt::black);
    bold = false;
}

void xstdlistgrid::editorlook(QColor &back, QColor &fore, bool &bold) const
{
    back = nmarkcolor;
    fore = Qt::white;
    bold = false;
}

void xstdlistgrid::focusInEvent(QFocusEvent *e)
{
    xgrid::focusInEvent(e);
    // The bar shows only while the grid has the focus: it is set here from the current row,
    // cleared to 0 in focusOutEvent, and followed by currentChanged in between. The current row
    // itself survives the loss of focus, so the bar returns to it.
    nactiverecno = recno();
    viewport()->update();
}

void xstdlistgrid::focusOutEvent(QFocusEvent *e)
{
    xgrid::focusOutEvent(e);
    nactiverecno = 0;
    viewport()->update();
}

void xstdlistgrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    xgrid::currentChanged(current, previous);
    // A current row set by the program while the focus is elsewhere must not bring up the bar;
    // focusInEvent picks that row up later.
    if (hasFocus()) {
        nactiverecno = recno();
        viewport()->update();
    }
}

// ---------------------------------------------------------------- list grid

xlistgrid::xlistgrid(const QString &name, QWidget *parent) : xgrid(name, parent)
{
    horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background: %1; font-weight: bold; }")
            .arg(headercolor.name()));
    if (parent) {
        m_watched = parent;
        parent->installEventFilter(this);
    }
}

// Climbs from the parent upwards and takes the nearest object that has a property nActiveRecNo; 0
// when none has it. The grid keeps no copy, so whoever changes the property must also have the
// grid repainted for the bar to move.
int xlistgrid::activerecno() const
{
    for (const QObject *o = parentWidget(); o; o = o->parent()) {
        const QVariant v = o->property("nActiveRecNo");
        if (v.isValid())
            return v.toInt();
    }
    return 0;
}

void xlistgrid::rowlook(int recno, QColor &back, QColor &fore, bool &bold) const
{
    const bool active = recno > 0 && recno == activerecno();
    back = active ? barcolor : listcolor;
    fore = active ? QColor(Qt::white) : QColor(Qt::black);
    bold = active;
}

void xlistgrid::editorlook(QColor &back, QColor &fore, bool &bold) const
{
    back = barcolor;
    fore = Qt::white;
    bold = true;
}

void xlistgrid::fittoform()
{
    QWidget *form = parentWidget();
    if (!form)
        return;
    const bool was = updatesEnabled();
    setUpdatesEnabled(false);
    const int w = qMax(0, form->width() - x() - right);
    // Only whole rows count: with 205 pixels left and rows of 20, the height is set for 10 rows
    // and 5 pixels stay free. The qMax keeps a parent that is too small from giving a negative
    // count.
    const int rows = qMax(0, (form->height() - y() - bottom - HeaderHeight) / RowHeight);
    resize(w, 2 + HeaderHeight + rows * RowHeight);
    // Restores the former state instead of switching updates on, so a caller that has turned them
    // off keeps them off.
    setUpdatesEnabled(was);
}

bool xlistgrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watched && event->type() == QEvent::Resize)
        fittoform();
    // The resize is passed on, not consumed, so the parent still handles it itself.
    return xgrid::eventFilter(watched, event);
}

void xlistgrid::changeEvent(QEvent *e)
{
    xgrid::changeEvent(e);
    // After a move to another parent the filter must follow, or the grid would go on fitting
    // itself to the resizes of the old one.
    if (e->type() == QEvent::ParentChange) {
        if (m_watched)
            m_watched->removeEventFilter(this);
        m_watched = parentWidget();
        if (m_watched)
            m_watched->installEventFilter(this);
    }
}

// ---------------------------------------------------------------- list box

xlist::xlist(const QString &name, QWidget *parent) : QListWidget(parent)
{
    setObjectName(name);
    setStyleSheet(QStringLiteral("QListWidget { border: 1px solid rgb(171,173,179); background: white; }"));
}

bool xlist::requery()
{
    // Cleared before the checks, so the box is empty, not outdated, when there is no session, no
    // rowsource or a failed query.
    clear();
    Session *s = currentSession();
    QueryResult r;
    if (!s || !s->isOpen() || rowsource.trimmed().isEmpty() ||
        !s->connection().query(rowsource, rowsourceparams, r))
        return false;
    for (const QList<Value> &row : r.rows) {
        QStringList texts;
        for (const Value &v : row)
            texts << displayText(v);
        auto *item = new QListWidgetItem(texts.join(u' '), this);
        // The text joins all columns of the row, while the first column's value is kept
        // unformatted as the item's data.
        if (!row.isEmpty())
            item->setData(Qt::UserRole, row.first().toVariant());
    }
    return true;
}

// ---------------------------------------------------------------- simple list form

xdlisortlistbuttons::xdlisortlistbuttons(xdliform *f, QWidget *parent) : xsortlistbuttons(parent), form(f)
{
    cmdS1 = addbutton(QStringLiteral("Nr"), 40, QStringLiteral("id"));
    cmdS1->setObjectName(QStringLiteral("cmdS1"));
    cmdS2 = addbutton(QStringLiteral("Bezeichnung"), 200, QStringLiteral("bez"));
    cmdS2->setObjectName(QStringLiteral("cmdS2"));
    setsortorder = [this](const QString &order) { applyorder(order); };
}

// Prepares the reader without running it. The order may name a column of the select list, by its
// alias if it has one, or a field of the table; anything else returns false before the reader is
// touched.
bool xdlisortlistbuttons::buildlistsql(const QString &order, xdatareader &reader) const
{
    if (!form)
        return false;
    const TableDef *t = Catalogue::instance().table(form->calias);
    if (!t || form->cselect.trimmed().isEmpty())
        return false;
    QStringList names = selectedNames(form->cselect);
    for (const FieldDef &f : t->fields)
        names << f.name;
    if (!isSortOrder(order, names))
        return false;
    reader.clearall();
    reader.lmanfilter = false;
    reader.setfrom(form->cpath + t->name);
    reader.setfields(form->cselect);
    reader.setwhere(QStringLiteral(".not. deleted()"));
    if (!form->cwhere.trimmed().isEmpty())
        reader.addwherestr(form->cwhere);
    reader.setorder(order.trimmed());
    return reader.buildsql();
}

bool xdlisortlistbuttons::applyorder(const QString &order)
{
    if (!form)
        return false;
    QTreeWidget *list = form->lstListe;
    // The key must be read before the list is cleared; the rows are found again by key, since
    // their numbers change with the order.
    const Value keep = form->keyOf(list->currentIndex().row());
    xdatareader reader;
    Session *s = currentSession();
    if (!s || !s->isOpen() || !buildlistsql(order, reader))
        return false;
    // The table needs no null test here, because buildlistsql has already returned false for an
    // unknown one.
    const QString name = QStringLiteral("c") + Catalogue::instance().table(form->calias)->name;
    // No cursor comes of an empty result: the list is then empty.
    QueryResult r;
    if (reader.sqlselect(name) && !cursor::read(s->connection(), name, r))
        return false;
    list->setUpdatesEnabled(false);
    list->clear();
    for (const QList<Value> &row : r.rows) {
        QStringList texts;
        // At most two columns are shown, even if the select list delivers more.
        for (int c = 0; c < 2 && c < row.size(); ++c)
            texts << displayText(row.at(c));
        list->addTopLevelItem(new QTreeWidgetItem(texts));
    }
    if (!keep.isNull())
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (astr(form->keyOf(i)) == astr(keep)) {
                // Keys are compared as text, and the first match becomes current. If the key is
                // gone from the result, no row is chosen here.
                list->setCurrentItem(list->topLevelItem(i));
                break;
            }
    list->setUpdatesEnabled(true);
    list->setFocus();
    return true;
}

// ---------------------------------------------------------------- select form

xdsfsortlistbuttons::xdsfsortlistbuttons(xselectlistmodul *l, QWidget *parent)
    : xsortlistbuttons(parent), list(l)
{
    setsortorder = [this](const QString &order) { applyorder(order); };
}

xdsfsortlistbuttons::xdsfsortlistbuttons(xselectform *form, QWidget *parent)
    : xdsfsortlistbuttons(form ? form->slm : nullptr, parent)
{
}

void xdsfsortlistbuttons::definebuttons(const QList<Button> &defs)
{
    resetbuttons();
    // At most four buttons are made; further definitions are ignored. The names cmdS1 to cmdS4 are
    // what button(n) searches for, so n counts from 1.
    for (int i = 0; i < defs.size() && i < 4; ++i)
        addbutton(defs.at(i).caption, defs.at(i).width, defs.at(i).sort)
            ->setObjectName(QStringLiteral("cmdS%1").arg(i + 1));
}

xsortlistbutton *xdsfsortlistbuttons::button(int n) const
{
    return findChild<xsortlistbutton *>(QStringLiteral("cmdS%1").arg(n), Qt::FindDirectChildrenOnly);
}

bool xdsfsortlistbuttons::applyorder(const QString &order)
{
    // An empty list is not sorted and keeps its former order. No names are given to isSortOrder,
    // so only the form of the order text is tested.
    if (!list || !list->osql || list->lstList->model()->rowCount() == 0 || !isSortOrder(order))
        return false;
    const Value keep = list->currentKey();
    QTableView *view = list->lstList;
    view->clearSelection();
    // The current row is dropped before the rows are replaced, so that no old position is taken
    // over into the new order; the key in keep brings it back afterwards.
    view->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    list->osql->setorder(list->def.orderWithKeys(order.trimmed()));
    if (!list->osql->buildsql())
        return false;
    // Painting is held from here until the row is set again, so the steps in between do not show
    // on screen.
    view->setUpdatesEnabled(false);
    list->setlist();
    view->clearSelection();
    if (!keep.isNull())
        list->setCurrentKey(keep);
    else
        view->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    view->setUpdatesEnabled(true);
    view->viewport()->update();
    view->setFocus();
    return true;
}

} // namespace kita
