#pragma once

#include "data/connection.h"
#include "ui/forms/grids.h"
#include "util/value.h"

#include <QColor>
#include <QListWidget>
#include <QStringList>
#include <QTableView>

namespace kita {

class ResultTableModel;
class xdatareader;
class xdliform;
class xselectform;
class xselectlistmodul;

// An order the program writes: field expressions separated by ",", each optionally
// followed by ASC or DESC. With names, every field must be one of them (any case).
bool isSortOrder(const QString &order, const QStringList &names = QStringList());

// The grid base of the lists: fixed header and row height of 17 pixels, no sizing by
// the user, horizontal lines only, a vertical scroll bar only, and no highlighting of
// the current cell or row by the view: the list grids mark their active row themselves.
// It shows its rows through one result model: the cursor named by recordsource
// (requery), or rows the form sets itself; a row's record number is its place from 1.
class xgrid : public QTableView
{
    Q_OBJECT
public:
    explicit xgrid(const QString &name, QWidget *parent = nullptr);
    static constexpr int RowHeight = 17;
    static constexpr int HeaderHeight = 17;

    QString recordsource = QStringLiteral("pk");
    // The grid's rows (model()).
    ResultTableModel *gridmodel() const { return m_result; }
    // Shows the cursor of recordsource of the current session; false, and no rows,
    // when it cannot be read.
    bool requery();
    int recno() const; // of the current row; 0 when none

    // How a row is drawn; the base draws every row white with black text.
    virtual void rowlook(int recno, QColor &back, QColor &fore, bool &bold) const;
    // How the cell editors are drawn (also when their text is selected).
    virtual void editorlook(QColor &back, QColor &fore, bool &bold) const;

private:
    ResultTableModel *m_result = nullptr;
};

// A one-column read-only list grid whose active row (nactiverecno) is drawn in
// nmarkcolor with white text while the grid has the focus.
class xstdlistgrid : public xgrid
{
    Q_OBJECT
public:
    explicit xstdlistgrid(const QString &name, QWidget *parent = nullptr);
    QColor nmarkcolor = QColor(0, 0, 128);
    int nactiverecno = 0;
    int right = 0;
    int bottom = 0;

    void rowlook(int recno, QColor &back, QColor &fore, bool &bold) const override;
    void editorlook(QColor &back, QColor &fore, bool &bold) const override;

Q_SIGNALS:
    void gridclicked(); // a click in a cell counts as one on the grid

protected:
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
};

// A list grid that keeps its distances (right, bottom) from the form's edges and shows
// only whole rows. The active row is the form's nActiveRecNo (a property of the form
// or of a widget around the grid).
class xlistgrid : public xgrid
{
    Q_OBJECT
public:
    explicit xlistgrid(const QString &name, QWidget *parent = nullptr);
    int right = 0;
    int bottom = 0;
    QColor listcolor = QColor(255, 255, 242);
    QColor barcolor = QColor(0, 100, 150);
    QColor headercolor = QColor(224, 204, 160);

    int activerecno() const;
    // Width and height from the form's size (the parent widget).
    void fittoform();

    void rowlook(int recno, QColor &back, QColor &fore, bool &bold) const override;
    void editorlook(QColor &back, QColor &fore, bool &bold) const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *e) override;

private:
    QWidget *m_watched = nullptr;
};

// A list box filled by an SQL statement of the program (rowsource) with bound values.
// Each row shows its columns' texts; its value is the first column.
class xlist : public QListWidget
{
    Q_OBJECT
public:
    explicit xlist(const QString &name, QWidget *parent = nullptr);
    QString rowsource;
    Params rowsourceparams;
    // Runs the statement on the current session; false (and empty) when it fails.
    bool requery();
    int getlistcount() const { return count(); }
};

// The sort buttons of the simple list form: "Nr" sorts by id, "Bezeichnung" by bez.
// A click reads the form's list again in the new order and keeps its entry.
class xdlisortlistbuttons : public xsortlistbuttons
{
    Q_OBJECT
public:
    explicit xdlisortlistbuttons(xdliform *form, QWidget *parent = nullptr);
    xdliform *form = nullptr;
    xsortlistbutton *cmdS1 = nullptr;
    xsortlistbutton *cmdS2 = nullptr;

    // The form's statement in the order; false when the order or the form's table is
    // not the program's own (nothing is read then).
    bool buildlistsql(const QString &order, xdatareader &reader) const;
    bool applyorder(const QString &order);
};

// The sort buttons of a select form's result list: a click sets the order of the
// list's query, reads it again, unmarks the rows and keeps the current entry.
class xdsfsortlistbuttons : public xsortlistbuttons
{
    Q_OBJECT
public:
    explicit xdsfsortlistbuttons(xselectlistmodul *list, QWidget *parent = nullptr);
    explicit xdsfsortlistbuttons(xselectform *form, QWidget *parent = nullptr);
    xselectlistmodul *list = nullptr;

    struct Button
    {
        QString caption;
        int width = 0;
        QString sort;
    };
    // The buttons cmdS1 to cmdS4 (further entries are left out).
    void definebuttons(const QList<Button> &buttons);
    xsortlistbutton *button(int n) const; // from 1
    bool applyorder(const QString &order);
};

} // namespace kita
