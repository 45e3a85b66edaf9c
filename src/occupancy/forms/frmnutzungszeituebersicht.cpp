/*
 * Shows weighted presence counts in a modal dialog and hands the same grid to the print preview
 * and to a spreadsheet. The constructor takes the plan's counters, builds the controls and fills
 * the grid once; printing and exporting then read the grid, not the counters. The column table
 * drives the headings, widths and cell styles alike, so its order has to match the order of the
 * fields in the rows from nutzungszeitzeilen.
 */
#include "occupancy/forms/frmnutzungszeituebersicht.h"

#include "data/datareader.h"
#include "io/calcdoc.h"
#include "io/listexport.h"
#include "occupancy/betreuungsplan.h"
#include "occupancy/forms/gridprint.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/grids.h"
#include "ui/forms/runmodal.h"
#include "ui/statuscontrol.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/messages.h"
#include "util/paths.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace kita {

namespace {

// One grid column. A null style marks a column that keeps style 0 and gets no "R" in addcolumn;
// only the first column does so.
struct Spalte
{
    const char16_t *head;
    int width;
    const char *style;
};

// Counts on white, weighted counts light blue, all children pale yellow, the weighted
// sum and the ratio yellow.
constexpr Spalte kSpalten[15] = {{u"", 80, nullptr},    {u"Regel", 40, "n"},   {u"F 1.0", 40, "f"},
                                 {u"Schulk.", 40, "n"}, {u"F 1.2", 40, "f"},   {u"Migr.", 40, "n"},
                                 {u"F 1.3", 40, "f"},   {u"unter 3", 40, "n"}, {u"F 2.0", 40, "f"},
                                 {u"Behind.", 40, "n"}, {u"F 4.5", 40, "f"},   {u"Gesamt", 50, "g"},
                                 {u"gew.", 50, "y"},    {u"ArbZ", 50, "n"},    {u"AS", 50, "y"}};

} // namespace

frmNutzungszeituebersicht::frmNutzungszeituebersicht(const bobetreuungsplan &plan) : m_azv(plan.azv)
{
    presetDialog(*this, QStringLiteral("frmNutzungszeituebersicht"), QStringLiteral("Nutzungszeitübersicht"),
                 Value());
    lescapecloses = true;
    auto *lay = new QVBoxLayout(this);
    ctgAbr = new xctgrid(QStringLiteral("ctgAbr"), this);
    ctgAbr->setObjectName(QStringLiteral("ctgAbr"));
    lay->addWidget(ctgAbr, 1);
    auto *row = new QHBoxLayout;
    lay->addLayout(row);
    cmdPrint = new QPushButton(QStringLiteral("Übersicht drucken"), this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    cmdExport = new QToolButton(this);
    cmdExport->setObjectName(QStringLiteral("cmdExport"));
    cmdExport->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    cmdExport->setToolTip(QStringLiteral("Analysetabelle nach Excel exportieren"));
    cmdCancel = new QPushButton(QStringLiteral("Schließen"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    row->addWidget(cmdPrint);
    row->addWidget(cmdExport);
    row->addStretch(1);
    row->addWidget(cmdCancel);
    connect(cmdPrint, &QPushButton::clicked, this, [this] { print(); });
    connect(cmdExport, &QToolButton::clicked, this, [this] { exporttocalc(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { closeForm(); });
    fill();
    // Only the width is fixed, the height of 640 is a starting value. The widths in kSpalten add
    // up to 80 + 10 * 40 + 4 * 50 = 680, which leaves 37 of the 717, so check this number when a
    // column is widened or added.
    setFixedWidth(717);
    resize(717, 640);
}

// Cells take the number that setstyle returns, not the key letter, so the number of each column is
// kept in styles while the columns are added and used again for the rows.
void frmNutzungszeituebersicht::fill()
{
    ctgAbr->reset(true);
    const int white = ctgAbr->setstyle(QStringLiteral("n"), QColor(255, 255, 255));
    const int blue = ctgAbr->setstyle(QStringLiteral("f"), QColor(153, 204, 255));
    const int pale = ctgAbr->setstyle(QStringLiteral("g"), QColor(255, 255, 204));
    const int yellow = ctgAbr->setstyle(QStringLiteral("y"), QColor(255, 255, 153));
    QList<int> styles;
    for (const Spalte &c : kSpalten) {
        const QString st = c.style ? QString::fromLatin1(c.style) : QString();
        const int s = st == u"n" ? white : st == u"f" ? blue : st == u"g" ? pale : st == u"y" ? yellow : 0;
        styles << s;
        ctgAbr->addcolumn(QString::fromUtf16(c.head), QString::number(c.width), QString(),
                          c.style ? QStringLiteral("R") : QString(), true, 0, s);
    }
    ctgAbr->showheaders();
    for (const QStringList &r : nutzungszeitzeilen(m_azv)) {
        const int line = ctgAbr->addrow(r.join(u'\n'));
        // Column 0, the row's label, keeps the default style. styles has 15 entries, one per
        // column, so a row must not have more than 15 fields.
        for (int c = 1; c < r.size(); ++c)
            ctgAbr->setcellstyle(line, c, styles[c]);
    }
}

void frmNutzungszeituebersicht::print()
{
    printgrid(*ctgAbr, QStringLiteral("Nutzungszeitübersicht"));
}

// The lambda may capture by reference because exportoccupancysheet runs it before it returns. It
// is not run when the document can't be opened, and the file name or "" is passed on unchanged.
QString frmNutzungszeituebersicht::exporttocalc()
{
    return exportoccupancysheet(
        QStringLiteral("nutzungszeituebersicht_MANIDNR_DATETIME"),
        QStringLiteral("Daten werden xportiert..."),
        QStringLiteral("Die Nutzungszeitübersicht wurde in die Datei\n"), [&](xcalcdocument &doc) {
            doc.setcell(1, 1, Value(QStringLiteral("Einrichtung: ") + facilityDisplayName()));
            doc.setcell(2, 12, Value(QStringLiteral("Erstellt: ") + DateToC(appContext().today())));
            doc.setcell(3, 1, Value(QStringLiteral("Nutzungszeitübersicht")));
            // The adapter only refers to doc, so it must not outlive this callback.
            CalcGridSheet sheet(doc);
            ctgAbr->exporttocalc(sheet, 6);
        });
}

void shownutzungszeiten(const bobetreuungsplan &plan)
{
    // The form copies the counters in its constructor, so plan is not used while the dialog is
    // open.
    runModal(std::make_unique<frmNutzungszeituebersicht>(plan));
}

} // namespace kita
