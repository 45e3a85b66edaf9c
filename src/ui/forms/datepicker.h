#pragma once

#include "io/cal.h"

#include <QDate>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <functional>

namespace kita {

// A label that takes the mouse: a click and a double click.
class xclicklabel : public QLabel
{
    Q_OBJECT
public:
    explicit xclicklabel(const QString &name, const QString &caption, QWidget *parent = nullptr);

Q_SIGNALS:
    void clicked();
    void doubleClicked();

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
};

// The "gehe zu" box of the date picker: day, month and four-digit year in a mask.
class xdatepickerbox : public QLineEdit
{
    Q_OBJECT
public:
    explicit xdatepickerbox(QWidget *parent = nullptr);
    QDate date() const;
    // Left holding a date.
    std::function<void(const QDate &)> onleft;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
};

// A month calendar of clickable labels: a header that moves by month, week and year,
// six weeks with their ISO week numbers, public holidays and Sundays in red, school
// holidays shaded, today framed and the chosen day highlighted. A click chooses a day,
// a double click confirms it.
class xdatepicker : public QFrame
{
    Q_OBJECT
public:
    explicit xdatepicker(const QString &name = QStringLiteral("oDatePicker"), QWidget *parent = nullptr);

    QDate ddate;
    int nmonth = 0;
    int nyear = 0;
    int nfirstdayofweek = 2; // 1 Sunday, 2 Monday
    xcal oCal;

    xclicklabel *cmdPrevMonth, *cmdSelectMonth, *cmdSelectYear, *cmdNextMonth, *cmdSelectSpecialDay,
        *cmdPrevWeek, *cmdNextWeek, *cmdGoto, *cmdToday;
    xdatepickerbox *txtDate;
    QLabel *wt[7];
    QLabel *w[6];
    xclicklabel *t[42];

    void setdate(const QDate &dDate, bool lOnSet = false);
    QDate getdate() const { return ddate; }
    // Called after the user (or a caller with lOnSet) chose another day.
    std::function<void(const QDate &)> ondatechange;
    // Called on a double click of a day cell.
    std::function<void(const QDate &)> ondateselected;
    void showmonth();
    void selectmonth();
    void selectyear();
    void selectfeiertag();
    void setnextvaliddate(int nDay, int nMonth, int nYear);
    // The date of a cell, from its tag.
    static QDate celldate(const QLabel *cell);

private:
    void gotoDate();
};

} // namespace kita
