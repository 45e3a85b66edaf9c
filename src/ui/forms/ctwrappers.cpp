/*
 * Wraps a tree list, a schedule, a chart and a rich-text editor as widgets created by name. In the
 * list, addcolumn() records for each column whether it is numeric and how it is aligned; the
 * delegate looks both up when a cell is drawn and turns the raw value into German text, so the
 * stored data keeps its type. In the chart, setcategories() starts afresh and has to come before
 * addbars() and addline(), which run over the categories and widen a shared value range that
 * fitValueAxis() applies to the axis.
 */
#include "ui/forms/ctwrappers.h"

#include "ui/forms/grids.h"
#include "ui/forms/schedule.h"
#include "util/strings.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QLocale>
#include <QResizeEvent>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QValueAxis>

namespace kita {

QColor editAreaColor()
{
    return QColor(236, 236, 236);
}

// German display whatever the process locale: dates dd.mm.yyyy, decimal comma,
// thousands points; numeric columns with 2 decimals.
QString listDisplayText(const QVariant &v, bool numeric)
{
    const QLocale de(QLocale::German, QLocale::Germany);
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().isValid() ? v.toDate().toString(QStringLiteral("dd.MM.yyyy")) : QString();
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    case QMetaType::Double:
    case QMetaType::Float:
        // 1234.5 shows as "1.234,50" in a numeric column. Elsewhere 15 significant digits drop the
        // binary tail, so 0.1 + 0.2 shows as "0,3".
        return numeric ? de.toString(v.toDouble(), 'f', 2) : de.toString(v.toDouble(), 'g', 15);
    case QMetaType::Int:
    case QMetaType::LongLong:
        // A whole number gets decimals only in a numeric column: 5 becomes "5,00" there and stays
        // "5" elsewhere.
        return numeric ? de.toString(v.toDouble(), 'f', 2) : v.toString();
    default:
        // Strings pass unchanged even in numeric columns. This covers the cells from additem(),
        // which have to arrive already formatted.
        return v.toString();
    }
}

namespace {

class ListDelegate : public QStyledItemDelegate
{
public:
    explicit ListDelegate(xctlist *list) : QStyledItemDelegate(list), m_list(list) {}

protected:
    void initStyleOption(QStyleOptionViewItem *o, const QModelIndex &i) const override
    {
        QStyledItemDelegate::initStyleOption(o, i);
        // An alignment set on the item itself wins; the column's alignment only fills the gap.
        if (!i.data(Qt::TextAlignmentRole).isValid())
            o->displayAlignment = m_list->columnAlignment(i.column());
        const QVariant d = i.data(Qt::DisplayRole);
        if (d.isValid())
            o->text = listDisplayText(d, m_list->isNumericColumn(i.column()));
    }

private:
    xctlist *m_list;
};

} // namespace

// ---------------------------------------------------------------- list

xctlist::xctlist(const QString &name, QWidget *parent) : QWidget(parent)
{
    setObjectName(name);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("lblTitle"));
    m_title->setFrameStyle(QFrame::Panel | QFrame::Raised);
    // Without the background fill the label would not paint the grey set in its palette.
    m_title->setAutoFillBackground(true);
    QPalette tp = m_title->palette();
    tp.setColor(QPalette::Window, QColor(190, 190, 190));
    m_title->setPalette(tp);
    m_title->hide();
    lay->addWidget(m_title);
    ctList = new QTreeWidget(this);
    ctList->setObjectName(QStringLiteral("ctList"));
    ctList->setRootIsDecorated(false);
    ctList->setUniformRowHeights(true);
    ctList->setHeaderHidden(true);
    // A new tree widget has one column; starting from none lets the first addcolumn() return 0.
    ctList->setColumnCount(0);
    ctList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ctList->setAlternatingRowColors(true);
    // The view does not take ownership of a delegate; it is freed as a child of this list.
    ctList->setItemDelegate(new ListDelegate(this));
    ctList->setStyleSheet(QStringLiteral(
        "QTreeWidget { border: 1px solid black; background: white; "
        "alternate-background-color: rgb(235,235,235); } "
        "QHeaderView::section { background: rgb(190,190,190); border: 1px outset rgb(190,190,190); }"));
    lay->addWidget(ctList, 1);
}

int xctlist::addcolumn(const QString &header, int width, const QString &type, const QString &align)
{
    const int col = ctList->columnCount();
    ctList->setColumnCount(col + 1);
    ctList->headerItem()->setText(col, header);
    // The scale is applied once, when the column is added, so it has to be set before. Fractions
    // are cut off: 75 at scale 1.25 gives 93.
    ctList->setColumnWidth(col, int(width * scale));
    const bool numeric = type.trimmed().toUpper() == u"Y";
    const Qt::Alignment a = gridColumnAlignment(type, align);
    ctList->headerItem()->setTextAlignment(col, a);
    // Both lists are indexed by column and grow only here. A column added directly on ctList would
    // have no entry and count as non-numeric and left-aligned.
    m_numeric << numeric;
    m_align << a;
    return col;
}

Qt::Alignment xctlist::columnAlignment(int column) const
{
    return m_align.value(column, Qt::AlignLeft | Qt::AlignVCenter);
}

void xctlist::settitle(const QString &title)
{
    m_title->setText(title);
    m_title->show();
}

void xctlist::showheaders()
{
    ctList->setHeaderHidden(false);
}

int xctlist::additem(const QString &cells, const Value &key)
{
    // Empty parts are kept, so "a\n\nb" fills three cells with the middle one blank and later
    // cells stay in their columns.
    auto *item = new QTreeWidgetItem(cells.split(u'\n'));
    // A null key stores nothing, and getlistkey() then answers 0 for this row.
    if (!key.isNull())
        item->setData(0, KeyRole, key.toVariant());
    ctList->addTopLevelItem(item);
    // The row was appended last, so the new count is also its number from 1.
    return ctList->topLevelItemCount();
}

int xctlist::getlistcount() const
{
    return ctList->topLevelItemCount();
}

Value xctlist::getlistkey(int row) const
{
    // Zero or a negative row means the current one. With no current row listindex() gives 0, which
    // the range check below turns into key 0.
    const int r = row > 0 ? row : listindex();
    if (r < 1 || r > getlistcount())
        return Value(qint64(0));
    const QVariant d = ctList->topLevelItem(r - 1)->data(0, KeyRole);
    return d.isValid() ? Value::fromVariant(d) : Value(qint64(0));
}

int xctlist::countselected() const
{
    int n = 0;
    for (int r = 0; r < getlistcount(); ++r)
        if (ctList->topLevelItem(r)->isSelected())
            ++n;
    return n;
}

bool xctlist::selected(int row) const
{
    return row >= 1 && row <= getlistcount() && ctList->topLevelItem(row - 1)->isSelected();
}

int xctlist::listindex() const
{
    const QModelIndex i = ctList->currentIndex();
    return i.isValid() ? i.row() + 1 : 0;
}

void xctlist::setlistindex(int index)
{
    // Goes through the selection model because NoUpdate moves the current row without touching the
    // marks; setting the current item on the widget would also change the selection.
    QItemSelectionModel *sel = ctList->selectionModel();
    if (index >= 1 && index <= getlistcount())
        sel->setCurrentIndex(ctList->model()->index(index - 1, 0), QItemSelectionModel::NoUpdate);
    else
        sel->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

// ---------------------------------------------------------------- schedule

xctschedule::xctschedule(const QString &name, QWidget *parent) : QWidget(parent)
{
    setObjectName(name);
    ctSchedule = new ScheduleControl(this);
    ctSchedule->setDateOffset(2);
    // The flat look: flat ruler, every area in the edit-area colour, single borders.
    const QColor area = editAreaColor();
    ctSchedule->setRulerFlat(true);
    ctSchedule->setColors(area, area, area, area);
    ctSchedule->setFrameStyle(QFrame::Box | QFrame::Plain);
    ctSchedule->setGeometry(rect());
}

void xctschedule::resizeEvent(QResizeEvent *e)
{
    // No layout manages the control, so it has to be refitted at each resize.
    QWidget::resizeEvent(e);
    ctSchedule->setGeometry(rect());
}

// ---------------------------------------------------------------- chart

xctchart::xctchart(const QString &name, QWidget *parent) : QChartView(parent)
{
    setObjectName(name);
    setRenderHint(QPainter::Antialiasing);
    chart()->legend()->setAlignment(Qt::AlignBottom);
}

void xctchart::setcategories(const QStringList &categories, const QString &title)
{
    QChart *c = chart();
    c->removeAllSeries();
    // removeAxis() hands ownership back to the caller, hence the delete. axes() returns a list of
    // its own, so removing inside the loop does not disturb it.
    for (QAbstractAxis *a : c->axes()) {
        c->removeAxis(a);
        delete a;
    }
    m_categories = categories;
    // The add methods only ever widen these bounds; without the reset the new chart would keep the
    // range of the old one.
    m_max = 0;
    m_min = 0;
    c->setTitle(title);
    auto *x = new QBarCategoryAxis(c);
    x->append(categories);
    c->addAxis(x, Qt::AlignBottom);
    auto *y = new QValueAxis(c);
    y->setLabelFormat(QStringLiteral("%.0f"));
    c->addAxis(y, Qt::AlignLeft);
    fitValueAxis();
}

void xctchart::fitValueAxis()
{
    const QList<QAbstractAxis *> ys = chart()->axes(Qt::Vertical);
    if (ys.isEmpty())
        return;
    // A little room above the highest value; never an empty range.
    const double top = m_max > 0 ? m_max * 1.1 : 1;
    // Zero is always within the range: values from -5 to 40 give -5 to 44, and a chart without
    // positive values ends at 1.
    ys.first()->setRange(qMin(0.0, m_min), top);
}

void xctchart::addbars(const QString &name, const QList<double> &values, const QColor &color)
{
    QChart *c = chart();
    QBarSeries *series = nullptr;
    // All bar sets share one series, so the bars of a category stand side by side. The variable
    // ends as null when no bar series is found.
    for (QAbstractSeries *s : c->series())
        if ((series = qobject_cast<QBarSeries *>(s)))
            break;
    const bool added = !series;
    if (added)
        series = new QBarSeries(c);
    auto *set = new QBarSet(name);
    // The categories set the length: with three of them, the values 4 and 7 become 4, 7, 0, and
    // surplus values are ignored.
    for (int i = 0; i < m_categories.size(); ++i) {
        const double v = values.value(i);
        *set << v;
        m_max = qMax(m_max, v);
        m_min = qMin(m_min, v);
    }
    if (color.isValid())
        set->setColor(color);
    series->append(set);
    // Only a new series is added and attached, and in this order, since an axis can be attached
    // only to a series already in the chart.
    if (added) {
        c->addSeries(series);
        for (QAbstractAxis *a : c->axes())
            series->attachAxis(a);
    }
    fitValueAxis();
}

void xctchart::addline(const QString &name, const QList<double> &values, const QColor &color)
{
    QChart *c = chart();
    auto *series = new QLineSeries(c);
    series->setName(name);
    for (int i = 0; i < m_categories.size(); ++i) {
        const double v = values.value(i);
        // The index serves as x because the category axis centres its categories on 0, 1, 2 and so
        // on, which puts the points in line with the bars.
        series->append(i, v);
        m_max = qMax(m_max, v);
        m_min = qMin(m_min, v);
    }
    if (color.isValid())
        series->setColor(color);
    c->addSeries(series);
    // Attached to both axes, the line shares the scale of the bars.
    for (QAbstractAxis *a : c->axes())
        series->attachAxis(a);
    fitValueAxis();
}

// ---------------------------------------------------------------- HTML edit

xhtmledit::xhtmledit(const QString &name, QWidget *parent) : QTextEdit(parent)
{
    setObjectName(name);
    // Pasted text keeps its formatting, which then becomes part of the HTML that value() returns.
    setAcceptRichText(true);
}

} // namespace kita
