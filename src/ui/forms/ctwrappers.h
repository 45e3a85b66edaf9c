#pragma once

#include "util/value.h"

#include <QChartView>
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextEdit>
#include <QVariant>
#include <QWidget>

class QLabel;
class QTreeWidget;

namespace kita {

class ScheduleControl;

// The edit-area colour of the screens (background of edit modules and input areas).
QColor editAreaColor();
// A list cell as shown: dates dd.mm.yyyy, German numbers, numeric columns with 2 decimals.
QString listDisplayText(const QVariant &value, bool numeric);

// A list with columns under the framework's list operations. Rows are the control's
// top-level items; a row's key is the data of its first cell (KeyRole). The current
// row and the marked rows are independent: making a row current leaves the marks.
class xctlist : public QWidget
{
    Q_OBJECT
public:
    explicit xctlist(const QString &name, QWidget *parent = nullptr);
    static constexpr int KeyRole = Qt::UserRole;

    double scale = 1.0; // the user's screen scale
    QTreeWidget *ctList = nullptr;

    // type "Y": numeric with 2 decimals, right-aligned unless an alignment is given;
    // alignment "R" right, "C" centred, else left. Returns the column index from 0.
    int addcolumn(const QString &header, int width, const QString &type = QString(),
                  const QString &align = QString());
    void settitle(const QString &title);
    void showheaders();
    // A row from cells separated by line feeds, with its key; its number from 1.
    int additem(const QString &cells, const Value &key = Value());

    int getlistcount() const;
    int listcount() const { return getlistcount(); }
    // The key of the row (from 1), or of the current row when none is given; 0 when
    // there is no such row.
    Value getlistkey(int row = 0) const;
    int countselected() const;
    bool selected(int row) const;
    int listindex() const;
    // 1 to the row count makes that row current; any other value leaves none.
    void setlistindex(int index);

    bool isNumericColumn(int column) const { return m_numeric.value(column); }
    Qt::Alignment columnAlignment(int column) const;

private:
    QLabel *m_title = nullptr;
    QList<bool> m_numeric;
    QList<Qt::Alignment> m_align;
};

// The schedule wrapper: the control fills the container and takes the flat look of the
// edit areas; the ruler begins two days before the first date.
class xctschedule : public QWidget
{
    Q_OBJECT
public:
    explicit xctschedule(const QString &name, QWidget *parent = nullptr);
    ScheduleControl *ctSchedule = nullptr;

protected:
    void resizeEvent(QResizeEvent *e) override;
};

// The chart: bar and line series over common categories; everything else through the
// chart itself (chart()).
class xctchart : public QChartView
{
    Q_OBJECT
public:
    explicit xctchart(const QString &name, QWidget *parent = nullptr);
    // Empties the chart and sets the categories of the x axis and the title.
    void setcategories(const QStringList &categories, const QString &title = QString());
    // One value per category; a missing value counts 0.
    void addbars(const QString &name, const QList<double> &values, const QColor &color = QColor());
    void addline(const QString &name, const QList<double> &values, const QColor &color = QColor());
    QStringList categories() const { return m_categories; }

private:
    void fitValueAxis();
    QStringList m_categories;
    double m_max = 0;
    double m_min = 0;
};

// The HTML edit control: rich text whose value is its HTML.
class xhtmledit : public QTextEdit
{
    Q_OBJECT
public:
    explicit xhtmledit(const QString &name, QWidget *parent = nullptr);
    QString value() const { return toHtml(); }
    void setValue(const QString &html) { setHtml(html); }
};

} // namespace kita
