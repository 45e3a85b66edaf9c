#pragma once

#include "occupancy/wochenplan.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QWidget>

class QAbstractItemModel;
class QLabel;
class QTableView;

namespace kita {

class ScheduleControl;
class xctschedule;

// One bar of a person's row: its period in minutes after midnight on a weekday.
struct PlanBar
{
    int row = 0; // from 0
    int bar = 1; // the first or second period of the day
    int weekday = 1;
    int beg = 0, end = 0;
    QColor color;
    QString text; // the keys the bar carries
};

// A care plan pane: the list of persons (a model) beside their time bars. The day
// axis runs from 06:00 to 20:00 on one ruler, one ruler day per hour; the week axis
// puts Monday to Friday side by side, seven columns of two hours each per weekday.
class smplanpane : public QWidget
{
    Q_OBJECT
public:
    smplanpane(const QString &name, bool week, QWidget *parent = nullptr);
    QTableView *list = nullptr;
    xctschedule *ctsBelegung = nullptr;
    ScheduleControl *schedule() const;
    bool lweek = false;
    smwochenplanaxis axis;

    void setmodel(QAbstractItemModel *model);
    // Rows and bars anew, keeping the first row shown.
    void fill(const QStringList &rows, const QList<PlanBar> &bars);
    // The moment on the ruler of a time of a weekday, and back.
    QDateTime moment(int minutes, int weekday) const;
    int minutesof(const QDateTime &moment) const;
    void fitwidth();

protected:
    // The whole axis fits the width.
    void resizeEvent(QResizeEvent *e) override;
    virtual void placeheader() {}
};

// The week plan display: the persons of Monday to Friday, 06:00 to 20:00; with
// lshowweekdays the weekday names above the bars, each over its seven columns.
class smwochenplan : public smplanpane
{
    Q_OBJECT
public:
    explicit smwochenplan(const QString &name, QWidget *parent = nullptr);
    QDate drefdate() const { return axis.drefdate; }

    bool lshowweekdays = false;
    void setshowweekdays(bool on);
    // The header "cWtHeader": the labels Monday to Friday and the four lines between them.
    QWidget *cWtHeader = nullptr;
    QLabel *weekdaylabel(int weekday) const; // 1 Monday .. 5 Friday

protected:
    void placeheader() override;

private:
    QList<QLabel *> m_days;
    QList<QWidget *> m_lines;
};

} // namespace kita
