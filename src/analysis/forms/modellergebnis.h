#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QTabWidget;
class QWidget;

namespace kita {

class emanalyse;
class xbutton;
class xctgrid;

// The two result grids of the model editor: the year overview on the first page and the
// fee results below the fee table. Both are read-only and show the figures of the last
// recomputation of the model; amounts (funding, fees, staff costs) only to users with the
// right to see the analyses' amounts.
class modellergebnis : public QObject
{
public:
    // Puts the overview page in front of the editor's pages and the fee results with the
    // button "Elternbeiträge ermitteln" below the fee table of the page "Elternbeiträge".
    modellergebnis(emanalyse &editor, QTabWidget *pages);

    xctgrid *ctgANA = nullptr; // overview
    xctgrid *ctgKB = nullptr;  // fee results
    xbutton *cmdBeitraege = nullptr;
    QWidget *pageAnalyse = nullptr;
    // Holiday bookings count in the year values of the booking hours and the staffing key
    // (the host form's "Ohne Ferienbuchungen" clears it).
    bool lincludeferien = true;

    void initanalysegrid();
    // The overview from the current figures; computes nothing.
    void fillanalysegrid();
    // The fee results: the fees from the fee table computed again, beside the projection.
    void fillbeitragergebnisgrid();
    // "Elternbeiträge ermitteln": the projection from the client's fee agreements, stored
    // at once with the model's actual-figures analysis.
    void getbeitragsdaten();
    // After a load, on showing a result page and before the export: both grids anew.
    void refresh();

private:
    int addline(xctgrid *grid, const QString &label, const QStringList &months, const QString &last,
                const QList<int> &monthStyles, int labelStyle = 1, int lastStyle = 1);
    int addline(xctgrid *grid, const QString &label, const QStringList &months,
                const QString &last = QString(), int monthStyle = 1);
    void addbeitragszeile(const QString &label, const QString &kind, int column);
    void shiftright(xctgrid *grid);
    void setbold(xctgrid *grid, int row);
    void enablebuttons();

    emanalyse &m_editor;
    QTabWidget *m_pages = nullptr;
    QWidget *m_feePage = nullptr;
};

} // namespace kita
