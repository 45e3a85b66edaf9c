#pragma once

#include "staff/attendance.h"
#include "staff/forms/yearattendancegrid.h"
#include "ui/forms/xform.h"

class QLabel;
class QPushButton;
class QToolButton;

namespace kita {

class cntkitajahrwaehler;
class FormFactory;
class YearAttendanceModel;
class xctgrid;

// "Anwesenheit anzeigen": one child's attendance over a Didi year, a line per month,
// as the monthly lists stored it; it only shows, prints and exports.
class frmjahresanwesenheit : public xform
{
    Q_OBJECT
public:
    frmjahresanwesenheit(qint64 kindnr = 0, int year = 0);

    qint64 nkindnr = 0;
    int nkitajahr = 0;
    bool ltests = false, lmeals = false;
    JahresAnwesenheit jahr;

    QLabel *lblHeading = nullptr;
    cntkitajahrwaehler *cntKJSelector = nullptr;
    xctgrid *ctgAWH = nullptr;
    YearAttendanceModel *attendance = nullptr;
    QLabel *lblLegend[5] = {};
    QLabel *lblSchliesstag = nullptr;
    QPushButton *cmdClose = nullptr, *cmdPrint = nullptr;
    QToolButton *cmdExport = nullptr;

    bool Init(bool skipAfterInit = false) override;
    void fillanwesenheitsgrid();
    void showanwesendinfo(int column);
    void printlist();
    QString exporttocalc();
    // The place of a sum's column, -1 where the lists keep no such sum.
    int sumcolumn(AttendanceCol sum) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

void registerYearAttendanceForm(FormFactory &factory);

} // namespace kita
