#pragma once

#include "util/value.h"

#include <QColor>
#include <QFrame>
#include <QString>

class QLabel;

namespace kita {

class xctgrid;
class xeditbox;
class xgrouplabel;

// A tile of the info centre: a caption, the scheme's edit-area background, hide and
// refresh. Its rank (ntag, from 1) decides whether the grid shows it.
class xwidget : public QFrame
{
    Q_OBJECT
public:
    explicit xwidget(const QString &name, int rank, QWidget *parent = nullptr);

    int ntag = 0;
    xgrouplabel *lblWidgetCaption;

    void setcaption(const QString &caption);
    using QFrame::hide;
    virtual void hide(bool hide);
    void refreshwidget() { setwidget(); }
    // Fills the tile; the base only clears the caption.
    virtual void setwidget();
    QColor backcolor() const;
};

// A tile that shows either an information text or a task with an action link.
class xtaskwidget : public xwidget
{
    Q_OBJECT
public:
    explicit xtaskwidget(const QString &name, int rank, QWidget *parent = nullptr);

    QLabel *lblInfo;
    xeditbox *textbox;
    QLabel *cmdOpen;

    void setinfo(const QString &info);
    void settask(const QString &task, const QString &button);
    // What the link does; a tile opens the form that handles its task.
    virtual void onaction() {}

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// A tile with a short list: a read-only grid whose rows carry a key, or an information
// text in its place when there is nothing to show.
class xlistwidget : public xwidget
{
    Q_OBJECT
public:
    explicit xlistwidget(const QString &name, int rank, QWidget *parent = nullptr);

    xctgrid *ctgList;
    QLabel *lblInfo;
    int ncols = 0;

    // Empties the list and defines its six cell styles.
    void initlist();
    // Columns and rows; the base shows a sample list, every tile has its own.
    virtual void filllist();
    // width: pixels, or "pixels/weight"; alignment "L", "R" or "C".
    void addcolumn(const QString &caption, const QString &width, const QString &type = QString(),
                   const QString &align = QString());
    // key: a number, or a text; cells separated by line feeds; colours only when valid.
    void addlistitem(const Value &key, const QString &cells, const QColor &color = QColor(),
                     const QColor &backcolor = QColor(), bool bold = false);
    // Style 1 to 6 of initlist on a cell (rows and columns from 0).
    void setcellstyle(int row, int column, int style);
    // The numeric key of the row, else its text key; 0 beyond the last row.
    Value getkey(int index) const;
    // A double click on a cell; the base names row, column and key.
    virtual void listselected(int line, int column);
    void setinfo(const QString &info);
    void hidelist();
    using xwidget::hide;
    void hide(bool hide) override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeList();
    QFont m_slot1;
};

// The grid of the info centre: places the tiles widget1 to widget8 from its size and
// shows those whose rank the grid has room for.
class xdashboard : public QFrame
{
    Q_OBJECT
public:
    explicit xdashboard(QWidget *parent = nullptr, const QString &name = QStringLiteral("dashboard"));

    int ncols = 0;
    int nrows = 0;
    int ncolpadding = 0;
    int nrowpadding = 0;
    int ncolwidth = 0;
    int nrowheight = 0;
    int nwidgetcount = 0;

    // Lays the tiles out again (also on every change of size).
    void layouttiles();
    void refreshwidgets();
    // The member tile widget1 to widget8, null when there is none.
    xwidget *tile(int n) const;

protected:
    void resizeEvent(QResizeEvent *event) override;
};

// The user's control scale applied to a design size.
int scaled(int pixels);

} // namespace kita
