#pragma once

#include "staff/weekcalendar.h"
#include "ui/forms/xform.h"

class QCheckBox;
class QPushButton;

namespace kita {

class FormFactory;
class WeekCalendarView;
class xcombobox;
class xdatepicker;

// "Kalender": a week of the facility's appointments and absences with weekends,
// holidays, school holidays and closing days; entries are made, edited, moved and
// removed from it.
class frmweekkal : public xform
{
    Q_OBJECT
public:
    explicit frmweekkal(const QDate &date = QDate());

    QDate ddate;
    qint64 ntermin = 0;
    WochenFilter filter;
    Woche woche;

    WeekCalendarView *oDayView = nullptr;
    xdatepicker *oDatepicker = nullptr;
    xcombobox *cboFilterTyp_tt = nullptr, *cbomab_br = nullptr;
    QCheckBox *chbFehlzeiten = nullptr;
    QPushButton *cmdNewTermin = nullptr, *cmdEditTermin = nullptr, *cmdSearch = nullptr,
                *cmdDeleteTermin = nullptr, *cmdJahr = nullptr, *cmdFilterAus = nullptr;

    void initdata(const QList<Value> &params) override;
    void setkalender(const QDate &date);
    void setactiveday(const QDate &date);
    void setdate(const QDate &date, qint64 termid);
    void newtermin();
    void edittermin(qint64 termid);
    // With the question the button asks; true when removed.
    bool deletetermin(qint64 termid);
    void showpopup(const QPoint &global);

protected:
    bool previewKey(int key, Qt::KeyboardModifiers modifiers) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillweek();
    QWidget *legend();
};

void registerWeekCalendarForms(FormFactory &factory);

} // namespace kita
