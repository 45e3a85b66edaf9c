#pragma once

#include "staff/staffattendance.h"
#include "ui/forms/xform.h"

class QLabel;
class QPushButton;
class QToolButton;

namespace kita {

class cboselectgruppe;
class cntkitajahrwaehler;
class FormFactory;
class xcombobox;
class xctgrid;

// "Personal - Anwesenheit und Corona-Tests erfassen": the staff of a month, a line each,
// prefilled from the employments; the marks are set for the print and the exports.
class frmeditmabanwesenheitsliste : public xform
{
    Q_OBJECT
public:
    explicit frmeditmabanwesenheitsliste(qint64 grunr = 0);

    int nkitajahr = 0;
    int nkitamonat = 0;
    qint64 ngrunr = 0;
    int ndatalines = -1;
    QString cselectedstatus;
    bool lmarkmode = false;
    bool leditallowed = true;
    AnwesenheitsMonat month;

    cntkitajahrwaehler *cntKJSelector = nullptr;
    xcombobox *cboMonat = nullptr;
    cboselectgruppe *cboGruppe = nullptr;
    xctgrid *ctgAWH = nullptr;
    QLabel *lblLegend[3] = {}; // "+", "T", "-"
    QLabel *lblSchliesstag = nullptr;
    QPushButton *cmdOK = nullptr, *cmdCancel = nullptr, *cmdPrint = nullptr;
    QToolButton *cmdExport = nullptr;

    void fillanwesenheitsgrid();
    void setday(int line, int column, const QString &value);
    void setselectedstatus(const QString &brush);
    void showanwesendinfo(int column);
    void printlist();
    QString exporttocalc();
    QString exporttojson();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setlinestyles(int line);
    void setcolsum(int day);
    int style(const QString &name) const;
    QString monthtext() const;
    QList<int> m_colstyle;
    int m_lastCell = -1;
};

void registerStaffAttendanceForm(FormFactory &factory);

} // namespace kita
