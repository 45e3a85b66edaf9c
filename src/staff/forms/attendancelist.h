#pragma once

#include "staff/attendance.h"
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

// "Anwesenheit / Abwesenheit erfassen": a month of a group's children, one line per
// child and one column per day, present by default; the deviations are painted with
// the legend's brushes and stored per child and Didi year.
class frmeditanwesenheitsliste : public xform
{
    Q_OBJECT
public:
    explicit frmeditanwesenheitsliste(qint64 grunr = 0);

    int nkitajahr = 0;
    int nkitamonat = 0;
    qint64 ngrunr = 0;
    int ndatalines = -1; // the last child line; -1 without lines
    QString cselectedstatus;
    bool lmarkmode = false;
    bool leditallowed = true;
    bool ltests = false, lmeals = false;
    AnwesenheitsMonat month; // the month the grid holds

    cntkitajahrwaehler *cntKJSelector = nullptr;
    xcombobox *cboMonat = nullptr;
    cboselectgruppe *cboGruppe = nullptr;
    xcombobox *cboCkMerkmale = nullptr;
    xctgrid *ctgAWH = nullptr;
    QLabel *lblLegend[5] = {}; // "+", "T", "E", "e", "-"
    QLabel *lblSchliesstag = nullptr;
    QPushButton *cmdOK = nullptr, *cmdCancel = nullptr, *cmdPrint = nullptr;
    QToolButton *cmdExport = nullptr;

    // Stores the month held, then builds the one chosen; false (with the message) when
    // the month held could not be stored: the grid then keeps it.
    bool fillanwesenheitsgrid();
    bool storegrid();
    void setday(int line, int column, const QString &value);
    void setselectedstatus(const QString &brush);
    void showanwesendinfo(int column);
    void printlist();
    QString exporttocalc();
    QString exporttojson();
    // The grid's column of the sums ("anwesend" ...), -1 when it has none.
    int sumcolumn(const QString &header) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildgrid();
    void resizecolumns();
    void setlinestyles(int line);
    void setcolsum(int day);
    void setdurchschnitt(int line);
    void takeover();
    void newschliesszeit();
    QString monthtext() const;
    int style(const QString &name) const;
    QList<int> m_colstyle; // per day column: its column's style
    int m_lastCell = -1;
};

void registerAttendanceForms(FormFactory &factory);

} // namespace kita
