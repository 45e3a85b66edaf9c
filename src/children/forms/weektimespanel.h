#pragma once

#include "kitayear/weektimes.h"
#include "ui/forms/controls.h"

#include <functional>

class QLabel;

namespace kita {

// The week-times panel: a row per weekday with the begin and end of two periods,
// the hours per day, and the buttons for templates and copying Monday. Its model
// is the week-times object of the booking engine; the boxes hold no times of their own.
class emweektimes : public xinputcontainer
{
    Q_OBJECT
public:
    emweektimes(QWidget *parent, bool showHours);
    boWeekTimes bowt;
    int nmintime = 600;
    int nmaxtime = 2000;
    // The active weekdays; below 6 the option decides. An owner that needs Saturday
    // whatever the option says sets 6 and calls Init again.
    int nweekdays = 0;
    void Init();

    void settimes(const QString &text);
    QString gettimes() const { return bowt.timestostr(); }
    void calc();
    bool validtimes() const { return bowt.isvalid(); }
    // The check of one box against the window and the box before it.
    bool validatetime(const QString &time, const QString &previous);
    void setenabled(bool on);
    void settemplate(const QString &name);
    void newtemplate();
    void choosetemplate();
    void fillrestofweek();

    std::function<void(int minutes)> aftercalc;
    std::function<void()> onchanged;                 // the owner's record counts as changed
    std::function<void(const QString &)> ontemplate; // before a template's times are loaded

private:
    void refresh();
    xtimetextbox *m_box[8][5] = {};
    xtextbox *m_hours[8] = {};
    QLabel *m_days[8] = {};
    bool m_showhours = false;
    bool m_loading = false;
};

} // namespace kita
