#pragma once

#include "staff/attendance.h"
#include "staff/forms/monthattendancegrid.h"
#include "ui/forms/xform.h"

class QHBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;

namespace kita {

class cboselectgruppe;
class cntkitajahrwaehler;
class xcombobox;
class xctgrid;

// What the monthly attendance lists of the children and of the staff share: the Didi
// year, month and group above, the grid of a line per person and a column per day with
// its sums, the legend's brushes, painting with the pointer, the closing-day entry, the
// buttons, the print and the exports.
class frmanwesenheitsmonat : public xform
{
    Q_OBJECT
public:
    int nkitajahr = 0;
    int nkitamonat = 0;
    qint64 ngrunr = 0;
    int ndatalines = -1; // the last line of a person; -1 without lines
    QString cselectedstatus;
    bool lmarkmode = false;
    bool leditallowed = true;
    AnwesenheitsMonat month; // the month the grid holds
    // The grid's lines: the marks and the sums by their columns, with their colours.
    MonthAttendanceModel *attendance = nullptr;

    cntkitajahrwaehler *cntKJSelector = nullptr;
    xcombobox *cboMonat = nullptr;
    cboselectgruppe *cboGruppe = nullptr;
    xctgrid *ctgAWH = nullptr;
    QLabel *lblLegend[5] = {}; // one per brush, in the order of the brushes
    QLabel *lblSchliesstag = nullptr;
    QPushButton *cmdOK = nullptr, *cmdCancel = nullptr, *cmdPrint = nullptr;
    QToolButton *cmdExport = nullptr;

    // Builds the month chosen; false (with the message) when it could not: the grid then
    // keeps the month it holds.
    virtual bool fillanwesenheitsgrid() = 0;
    // Stores the month held; false (with the message) when it could not.
    virtual bool storegrid() { return true; }
    void setday(int line, int column, const QString &value);
    void setselectedstatus(const QString &brush);
    virtual void showanwesendinfo(int column) = 0;
    void printlist();
    QString exporttocalc();
    QString exporttojson();
    // The grid's column of a sum, -1 when it has none.
    int sumcolumn(MonthCol sum) const;

protected:
    // The brushes are the legend's marks, captions their labels; grouptype selects the
    // groups offered. The subclass adds its own boxes to m_top, then fills the grid.
    frmanwesenheitsmonat(const QString &name, const QString &caption, qint64 grunr, const QString &grouptype,
                         const QString &brushes, const QStringList &captions, bool staff);

    bool eventFilter(QObject *watched, QEvent *event) override;

    // The mark a click or a stroke of the brush (value) leaves on a cell showing c.
    virtual QChar nextmark(QChar c, bool future, const QString &value) const = 0;
    virtual void setlinestyles(int line) = 0;
    virtual void setcolsum(int day) = 0;
    // A double click on the name of the line.
    virtual void namedoubleclicked(int line) { Q_UNUSED(line); }

    // The colours of the day kinds, the marks and the sums; the name column, a column per
    // day (school holidays in their colour when ferien is set) and the sums in sumWidth.
    void beginColumns(bool ferien, const QList<MonthAttendanceModel::Sum> &sums, const QString &sumWidth);
    // A person's line; its index.
    int addline(const QString &name, const QString &cells);
    // The sum lines below the persons, their cells summed for every day.
    void addsumlines(const QStringList &titles);
    // The lines added shown in the grid.
    void showlines();
    // The colours of a day kind ("t" and its code), a mark ("m" and the mark), "plain" or
    // "sum".
    MonthAttendanceModel::Colours colours(const QString &name) const;
    QString monthtext() const;

    QHBoxLayout *m_top = nullptr;
    QString m_brushes;
    bool m_staff = false;

private:
    void takeover();
    int m_lastCell = -1;
    QHash<QString, MonthAttendanceModel::Colours> m_colours;
    QString m_sumWidth;
};

} // namespace kita
