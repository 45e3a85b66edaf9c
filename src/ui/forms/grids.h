#pragma once

#include "ui/forms/controls.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QListWidget>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QAbstractItemModel;
class QAbstractItemView;
class QHeaderView;
class QLabel;
class QStandardItemModel;
class QTableView;

namespace kita {

class xfileio;

// The width a column of a list or grid takes: the one it was given, or more where the text
// of its head (each line of it) would be cut. A hidden column (0) stays hidden.
int columnWidthForHead(const QHeaderView *head, const QString &title, int width);
// Widens each shown column of a list to what its head and its widest cell (of the first
// thousand rows) need, from the width given for it (widths[column]; a column without one,
// or with one below 0, starts from the width it has). A column takes at most half the
// screen, so that one long text does not push the others out of sight.
void fitColumnsToTexts(QAbstractItemView *view, QHeaderView *head, const QList<int> &widths);

// What the grid export needs of a spreadsheet: the office layer's sheet implements it.
class GridSheet
{
public:
    virtual ~GridSheet();
    virtual void setColumnWidth(int column, int pixels) = 0; // columns and rows from 1
    virtual void setText(int row, int column, const QString &text) = 0;
    virtual void setNumber(int row, int column, double value) = 0;
    virtual void setBackground(int row, int column, const QColor &color) = 0;
    virtual void setThinBorder(int row, int column) = 0;
};

// A cell style of the grid: colours, read-only flag and the four border lines (top,
// right, bottom, left; 0 none, 1-5 the line kinds, -1 unknown).
struct GridStyle
{
    QColor back;
    QColor fore;
    bool readonly = false;
    QList<int> borders{0, 0, 0, 0};
};
// "-PSLDZ": a letter's position minus one per line of the code.
QList<int> gridBorderKinds(const QString &code);
// The alignment of a grid or list column: "R" right, "C" centred, otherwise left; a
// column of type "Y" without an alignment stands right.
Qt::Alignment gridColumnAlignment(const QString &type, const QString &align);

// The grid wrapper: a table view over a model with named cell styles, proportional
// column widths, German display and exports to a spreadsheet and to JSON.
class xctgrid : public QWidget
{
    Q_OBJECT
public:
    explicit xctgrid(const QString &name, QWidget *parent = nullptr);

    bool lalternatelines = true;
    bool lresizecolumns = false;
    QString cfields;
    int nfooterheight = 0;
    int nrightspace = 0;
    QHash<QString, int> ostyles;
    struct ColumnWidth
    {
        int width = 0;
        int weight = 1;
    };
    QList<ColumnWidth> awidth;
    double scale = 1.0; // the user's screen scale

    QTableView *ctGrid = nullptr;
    QStandardItemModel *model() const { return m_model; }
    // A model of the form's own (a GridModel whose columns have names) in place of the
    // grid's rows: the view, the cells, their colours, the print and the exports read it.
    // The widths as addcolumn takes them, one per column, kept when the model is read anew.
    void setmodel(QAbstractItemModel *source, const QStringList &widths);
    // What the grid shows: the form's model, else its own rows.
    const QAbstractItemModel *source() const;

    // width: base pixels, or "pixels/weight". Returns the column index from 0.
    int addcolumn(const QString &header, const QString &width, const QString &type = QString(),
                  const QString &align = QString(), bool readonly = false, int maxChars = 0, int style = 0);
    void settitle(const QString &title);
    void showheaders();
    // The style number of the name, made on first use (an existing style is left as it is).
    int setstyle(const QString &name, std::optional<QColor> back = {}, std::optional<QColor> fore = {},
                 std::optional<bool> readonly = {}, const QString &border = QString());
    void clearstyles();
    void reset(bool readonly);
    const GridStyle *style(int number) const;

    // A row from cells separated by line feeds; its index from 0.
    int addrow(const QString &cells);
    QString cell(int row, int column) const;
    void setcell(int row, int column, const QString &text);
    void setcellstyle(int row, int column, int style);
    QColor cellbackground(int row, int column) const;

    int listcount() const;
    int listindex() const;
    void setlistindex(int index);

    // Spare width spread by weight (only when lresizecolumns and the columns fit).
    void resizecolumns(int available);
    int exporttocalc(GridSheet &sheet, int startRow);
    // Without a writer: <temp folder>/<name>.json with the enclosing object and a message.
    bool exporttojson(xfileio *file = nullptr, const QString &tempFolder = QString());

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void applyStyle(int row, int column, int style);
    void applywidths();
    QStandardItemModel *m_model = nullptr;
    QAbstractItemModel *m_source = nullptr;
    QLabel *m_title = nullptr;
    QList<GridStyle> m_styles; // number = index + 1
    QList<int> m_columnStyles;
    QList<bool> m_columnReadonly;
    bool m_readonly = false;
};

// The header of a result list: one button per column that re-sorts the list.
class xsortlistbutton : public QPushButton
{
    Q_OBJECT
public:
    using QPushButton::QPushButton;
    QString csortfield;
    QString csortmode;
    int norgwidth = 0;
};

class xsortlistbuttons : public QWidget
{
    Q_OBJECT
public:
    explicit xsortlistbuttons(QWidget *parent = nullptr);
    int nbuttonwidth = 0;
    double scale = 1.0;

    xsortlistbutton *addbutton(const QString &title, int width, const QString &sort);
    void resetbuttons();
    void setwidth(int width);
    QList<xsortlistbutton *> buttons() const;
    // A click: the order to apply (mode handling included); "" only for an empty text.
    static QString clickorder(xsortlistbutton *button);

    // Re-sorts the list by the text; installed by the list that owns the buttons.
    std::function<void(const QString &order)> setsortorder;
    std::function<void()> setfocustolist;

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void layoutButtons();
};

// The list box of the screens: the input-control protocol, and a change of the selection
// by the user marks the form as edited. The value is the current row's data (its text
// when it has none). It takes no part in the deferred validation unless switched on.
class xlistbox : public QListWidget, public InputControl
{
    Q_OBJECT
public:
    explicit xlistbox(const QString &name, QWidget *parent = nullptr);
    bool ldisablefocuscolor = false;
    Value value() const override;
    void setValue(const Value &v) override;
    // Unchanged when the new text is empty or a beginning of the old one.
    bool valuechanged() const;
    int getlistcount() const { return count(); }

protected:
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
};

} // namespace kita
