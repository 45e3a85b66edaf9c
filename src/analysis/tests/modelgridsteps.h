#pragma once

// Steps of the model editor's tests as a user takes them: typing into grid cells, right
// clicks, finding rows and reading cell styles.

#include "support/widgets.h"
#include "ui/forms/grids.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace kita::test {

// Types into the open editor of the view and commits with Enter.
inline void typeEditor(QTableView *v, const QString &text)
{
    // The open cell editor lives on the view's viewport.
    QWidget *editor = nullptr;
    for (QLineEdit *e : v->viewport()->findChildren<QLineEdit *>())
        if (e->isVisible())
            editor = e;
    ASSERT_NE(editor, nullptr) << "no cell editor open";
    typeInto(editor, text, After::Stay);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
}

// Clicks the cell, opens its editor with F2, types and commits with Enter.
inline void typeCell(xctgrid *g, int row, int column, const QString &text)
{
    QTableView *v = g->ctGrid;
    const QModelIndex i = v->model()->index(row, column);
    v->scrollTo(i);
    QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, v->visualRect(i).center());
    QTest::keyClick(v, Qt::Key_F2);
    QApplication::processEvents();
    typeEditor(v, text);
}

// A right click as the window system reports it.
inline void rightClick(QWidget *w)
{
    ASSERT_NE(w, nullptr);
    const QPoint at = w->rect().center();
    QContextMenuEvent e(QContextMenuEvent::Mouse, at, w->mapToGlobal(at));
    QApplication::sendEvent(w, &e);
    QApplication::processEvents();
}

// The row whose first cell reads label, -1 when none does.
inline int rowOf(const xctgrid *g, const QString &label)
{
    for (int r = 0; r < g->model()->rowCount(); ++r)
        if (g->cell(r, 0) == label)
            return r;
    return -1;
}

// The style number a cell carries.
inline int styleOf(const xctgrid *g, int row, int column)
{
    return g->model()->item(row, column)->data(Qt::UserRole + 40).toInt();
}

// Brings the editor's page of that title to the front.
inline void showPage(QWidget *w, const QString &title)
{
    auto *pages = control<QTabWidget>(w, QStringLiteral("pgfAnalyse"));
    for (int i = 0; i < pages->count(); ++i)
        if (pages->tabText(i) == title)
            pages->setCurrentIndex(i);
    QApplication::processEvents();
}

} // namespace kita::test
