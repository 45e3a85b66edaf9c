/*
 * Wraps a table widget whose own rows and columns count from 0 in an interface that counts from 1,
 * with 0 for no row. The current row and the marked rows are kept apart: moving the current row
 * changes no marks. createkeycursor brings both together by writing the keys of the bound column,
 * with a code for each row's state, into a cursor on the session's connection.
 */
#include "ui/forms/xdatalist.h"

#include "app/xcolors.h"
#include "data/cursors.h"
#include "data/session.h"

#include <QHeaderView>
#include <QUuid>

namespace kita {

namespace {

QString cssColor(int c)
{
    // Red is in the lowest byte and blue in the third, so 255 gives "#ff0000".
    return QColor(c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff).name();
}

} // namespace

xdatalist::xdatalist(QWidget *parent) : QTableWidget(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    const xcolors &colors = appColors();
    if (colors.flatdesign) {
        setFrameShape(QFrame::Box);
        setStyleSheet(QStringLiteral("xdatalist { border: 1px solid %1; background: %2; }")
                          .arg(cssColor(colors.controlborder), cssColor(colors.listbackcolor)));
    }
}

int xdatalist::additem(const QStringList &cells)
{
    const int row = rowCount();
    insertRow(row);
    // The table widens to the longest row and never shrinks here. A shorter row leaves cells
    // without an item, hence the null checks wherever a key is read.
    if (columnCount() < cells.size())
        setColumnCount(int(cells.size()));
    for (int c = 0; c < cells.size(); ++c)
        setItem(row, c, new QTableWidgetItem(cells.at(c)));
    return row + 1;
}

bool xdatalist::marked(int row) const
{
    return selectionModel() && selectionModel()->isRowSelected(row - 1, QModelIndex());
}

int xdatalist::countselected() const
{
    int n = 0;
    for (int r = 1; r <= rowCount(); ++r)
        n += marked(r) ? 1 : 0;
    return n;
}

void xdatalist::resetselected()
{
    clearSelection();
}

void xdatalist::selectall()
{
    selectAll();
}

int xdatalist::getlistcount() const
{
    return rowCount();
}

QString xdatalist::getlistkey(int row) const
{
    // Any row out of range, including the default 0, falls back to the current one.
    if (row < 1 || row > rowCount())
        row = listindex();
    if (row < 1)
        return QString();
    const QTableWidgetItem *it = item(row - 1, nboundcolumn - 1);
    return it ? it->text() : QString();
}

int xdatalist::listindex() const
{
    return currentRow() >= 0 && currentRow() < rowCount() ? currentRow() + 1 : 0;
}

void xdatalist::setlistindex(int row)
{
    const int n = rowCount();
    if (n == 0) {
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        return;
    }
    int target = row >= 1 && row <= n ? row : listindex();
    if (target > n)
        target = n;
    if (target < 1)
        target = 1;
    // Moving the current row leaves the marks as they are.
    selectionModel()->setCurrentIndex(model()->index(target - 1, 0), QItemSelectionModel::NoUpdate);
}

void xdatalist::setlistkey(const QString &key)
{
    clearSelection();
    for (int r = 1; r <= rowCount(); ++r) {
        const QTableWidgetItem *it = item(r - 1, nboundcolumn - 1);
        if (it && it->text() == key) {
            // NoUpdate makes the row current without marking it, so after this call no row is
            // marked.
            selectionModel()->setCurrentIndex(model()->index(r - 1, 0), QItemSelectionModel::NoUpdate);
            return;
        }
    }
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

QString xdatalist::createkeycursor(const QString &name, bool markedOnly)
{
    Session *s = currentSession();
    if (!s || !s->isOpen())
        return QString();
    Connection &c = s->connection();
    // A made-up name is "C_" and the first 12 hex digits of a new UUID, 14 characters in all.
    const QString cursorName =
        name.trimmed().isEmpty() ? QStringLiteral("C_") + QUuid::createUuid().toString(QUuid::Id128).left(12)
                                 : name.trimmed();
    // A cursor left under the same name is replaced, not added to.
    if (cursor::exists(c, cursorName))
        cursor::drop(c, cursorName);
    if (!cursor::createEmpty(
            c, cursorName,
            {FieldDef{QStringLiteral("c_id"), u'C', 20, 0}, FieldDef{QStringLiteral("c_sel"), u'N', 1, 0}}))
        return QString();
    const int current = listindex();
    int written = 0;
    for (int r = 1; r <= rowCount(); ++r) {
        if (markedOnly && !marked(r))
            continue;
        // Being current outranks being marked. With row 2 current and rows 2 and 3 of three
        // marked, the codes are 0, 2, 1; with markedOnly just rows 2 and 3 are written, both with
        // 0.
        const int sel = markedOnly ? 0 : r == current ? 2 : marked(r) ? 1 : 0;
        const QTableWidgetItem *it = item(r - 1, nboundcolumn - 1);
        // Cut to the 20 characters c_id holds. A row without a key is still written, with an empty
        // one.
        const QString key = it ? it->text().trimmed().left(20) : QString();
        if (cursor::append(c, cursorName,
                           {{QStringLiteral("c_id"), Value(key)}, {QStringLiteral("c_sel"), Value(sel)}}))
            ++written;
    }
    // Counts successful appends only, so a cursor is also dropped when every append failed.
    if (written == 0) {
        cursor::drop(c, cursorName);
        return QString();
    }
    return cursorName;
}

} // namespace kita
