/*
 * Fills a grid with the key figures of one calendar year: it loads the booking data, computes the
 * funding on top of them and copies the results out as text. The funding object works on the
 * loaded data through a pointer, and the layout decides which row indexes appear and in what
 * order. A false return comes before the grid is touched, so its former content stays.
 */
#include "correspondence/forms/keyfigures.h"

#include "analysis/analysegrid.h"
#include "funding/abrechnungsdaten.h"
#include "funding/foerderdaten.h"
#include "kitayear/belegungsdaten.h"
#include "kitayear/kindbelegung.h"
#include "ui/forms/grids.h"

#include <QStandardItemModel>

namespace kita {

bool fillCompactAnalysis(xctgrid &grid, int year)
{
    // The Didi year beginning in September of the year before holds the calendar year.
    const int start = year - 1;
    const QString mode = QStringLiteral("K");
    boextabrechnungsdaten ada;
    // Both exclusions are set ahead of the load below, so that they are in place when it runs.
    if (ada.bd && ada.bd->oKB) {
        ada.bd->oKB->lexcludeferienbuchungen = true;
        ada.bd->oKB->lexcludekurzzeitbuchungen = true;
    }
    ada.cabrmode = mode;
    ada.getkitajahrabrechnungsdaten(start, false, false, mode);
    if (!ada.bd || ada.bd->nkindercount <= 0 || !ada.DP)
        return false;
    bofoerderdaten fd;
    fd.boada = &ada;
    fd.nabrjahr = start;
    fd.calculatefoerderung(mode);
    const AnalyseLayout layout(mode, start, false);

    grid.reset(true);
    grid.showheaders();
    grid.setstyle(QStringLiteral("SUM"), QColor(255, 255, 204));
    grid.addcolumn(QString(), QStringLiteral("90/0"));
    // These twelve headings follow the untitled label column, so their order must match the
    // thirteen entries of `cells` below.
    for (const char *h : {"Kinder", "FKQ", "AS", "Förderung", "integ.", "%>3 Std", "BuStd", "BuStdGew",
                          "ArbStd", "ArbStdFK", "MindStdFK", "FK +/-"})
        grid.addcolumn(QString::fromUtf8(h), QStringLiteral("50/1"), QString(), QStringLiteral("R"));
    const boabrechnungsdatenprovider &dp = *ada.DP;
    const QString c = QStringLiteral("C");
    for (int index : layout.indexes()) {
        const QStringList cells{layout.rowlabel(index),
                                dp.getkinder(index, c).toString(),
                                dp.getfkqstring(index),
                                dp.getas(index, c).toString(),
                                foerderverdict(ada, layout, index).text,
                                dp.getkinderbehindert(index, c).toString(),
                                dp.getanteilkinderueber3stunden(index, c).toString(),
                                dp.getbuchungsstunden(index, c).toString(),
                                dp.getbuchungsstundengewichtet(index, c).toString(),
                                dp.getpersonalstunden(index, c).toString(),
                                dp.getfachkraftstunden(index, c).toString(),
                                dp.getmindestfachkraftstunden(index, c).toString(),
                                dp.getfachkraftstundenabweichung(index, c).toString()};
        // The row goes in as one string with a line feed between cells, so the order in `cells`
        // alone decides the column.
        const int row = grid.addrow(cells.join(u'\n'));
        if (!layout.isMonth(index))
            for (int col = 0; col < int(cells.size()); ++col)
                grid.setcellstyle(row, col, grid.setstyle(QStringLiteral("SUM")));
    }
    // `fd` only borrows the local `ada`; clearing the pointer leaves its destructor nothing to
    // follow.
    fd.boada = nullptr;
    return true;
}

} // namespace kita
