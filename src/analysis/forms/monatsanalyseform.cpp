/*
 * Shows one month of a booking year at a time in a grid chosen by twelve tabs, and writes all
 * twelve months into one workbook. Init makes sure there is data, either the opener's object or
 * one loaded here, then builds the columns and fills the first tab. After that a tab change
 * refills the rows from the loaded data, while a change of year reloads the data first. boada,
 * njahr and the current tab are the shared state: the export reuses the tab and the grid, so it
 * moves the visible form while it runs.
 */
#include "analysis/forms/monatsanalyseform.h"

#include "analysis/monatsanalyse.h"
#include "funding/abrechnungsdaten.h"
#include "io/calcdoc.h"
#include "io/listexport.h"
#include "kitayear/belegungsdaten.h"
#include "kitayear/kindbelegung.h"
#include "occupancy/forms/gridprint.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/grids.h"
#include "ui/forms/selectors.h"
#include "ui/statuscontrol.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/messages.h"
#include "util/paths.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStandardItemModel>
#include <QTabBar>
#include <QVBoxLayout>

namespace kita {

// A year of 0 or less becomes the current calendar year. Nothing is loaded here: boada may still
// be null, and Init settles that before the first fill.
frmasmonanalyse::frmasmonanalyse(boextabrechnungsdaten *oada, int year, const QString &mode)
    : boada(oada), njahr(year > 0 ? year : appContext().today().year()), cmode(mode)
{
    cname = QStringLiteral("frmasmonanalyse");
    setObjectName(cname);
    setWindowTitle(QStringLiteral("Monatsdaten-Analyse"));
    lescapecloses = true;
    auto *lay = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("DIDI-Jahr der Analyse"), this));
    txtDivaJahr = new xkitayearselector(this, appContext().today());
    txtDivaJahr->setObjectName(QStringLiteral("txtDivaJahr"));
    txtDivaJahr->state.lanalysemode = false;
    txtDivaJahr->state.minyear = 2005;
    txtDivaJahr->state.maxyear = appContext().today().year() + 4;
    txtDivaJahr->nminyear = 2005;
    txtDivaJahr->nmaxyear = appContext().today().year() + 4;
    top->addWidget(txtDivaJahr);
    top->addStretch();
    lay->addLayout(top);
    pfr = new QTabBar(this);
    pfr->setObjectName(QStringLiteral("pfr"));
    // Tabs run from September to August: tab 1 gives month 9, tab 4 gives 12, tab 5 gives 1 and
    // tab 12 gives 8. They are added before currentChanged is connected, because the first addTab
    // already emits it and fillanalysegrid would then dereference a boada that may be null.
    for (int n = 1; n <= 12; ++n)
        pfr->addTab(cnmonat(n <= 4 ? n + 8 : n - 4));
    lay->addWidget(pfr);
    ctgANA = new xctgrid(QStringLiteral("ctgANA"), this);
    lay->addWidget(ctgANA, 1);
    const QList<xbutton *> b =
        addButtonRow(lay, this,
                     {{QStringLiteral("cmdExport"), QStringLiteral("Exportieren"), QChar(), false, true,
                       false, QStringLiteral("Analysetabelle nach Excel exportieren")},
                      {QStringLiteral("cmdClose"), QStringLiteral("Schließen"), QChar(), true}});
    cmdExport = b[0];
    cmdClose = b[1];
    connect(cmdExport, &QPushButton::clicked, this, [this] { reports(); });
    connect(cmdClose, &QPushButton::clicked, this, &xform::closeForm);
    connect(pfr, &QTabBar::currentChanged, this, [this] { fillanalysegrid(); });
    txtDivaJahr->onyearchange = [this](int year) { showanalyse(year, true); };
    resize(820, 520);
}

frmasmonanalyse::~frmasmonanalyse() = default;

bool frmasmonanalyse::Init(bool skipAfterInit)
{
    if (!xform::Init(skipAfterInit))
        return false;
    if (!boada) {
        // Opened without the overview's data: the standard bookings of the year, as the
        // overview counts them.
        m_own = std::make_unique<boextabrechnungsdaten>();
        // Both filters are set before the load below so that it runs with them.
        m_own->bd->oKB->lexcludeferienbuchungen = true;
        m_own->bd->oKB->lexcludekurzzeitbuchungen = true;
        m_own->getkitajahrabrechnungsdaten(njahr, false, false,
                                           cmode.isEmpty() ? QStringLiteral("K") : cmode);
        boada = m_own.get();
    }
    txtDivaJahr->setyear(njahr);
    initanalysegrid();
    {
        // The signal is held back because showanalyse fills the grid right after; otherwise a
        // change of tab here would fill it twice.
        const QSignalBlocker quiet(pfr);
        pfr->setCurrentIndex(0);
    }
    showanalyse(njahr, false);
    return true;
}

void frmasmonanalyse::reports(const QString &)
{
    exporttocalc();
}

// With lrefreshdata the object behind boada is loaded again in place, so an opener that lent it
// sees the new year too. The mode is then "K", whatever cmode was given.
void frmasmonanalyse::showanalyse(int year, bool lrefreshdata)
{
    njahr = year;
    if (lrefreshdata)
        boada->getkitajahrabrechnungsdaten(njahr, false, false, QStringLiteral("K"));
    fillanalysegrid();
}

void frmasmonanalyse::initanalysegrid()
{
    ctgANA->reset(true);
    ctgANA->clearstyles();
    ctgANA->setstyle(QStringLiteral("STD"), QColor(255, 255, 255));
    ctgANA->setstyle(QStringLiteral("SUM"), QColor(255, 255, 204));
    ctgANA->addcolumn(QStringLiteral("Buchungszeit"), QStringLiteral("160"), QStringLiteral("C"),
                      QStringLiteral("L"), true, 40, 1);
    for (const char *h : {"Regelkinder", "Schulkinder", "Migration", "Unter 3", "Integrativ", "Gesamt"})
        ctgANA->addcolumn(QString::fromLatin1(h), QStringLiteral("90"), QStringLiteral("C"),
                          QStringLiteral("C"));
    ctgANA->showheaders();
}

void frmasmonanalyse::fillanalysegrid()
{
    // currentIndex counts from 0 and nmonat from 1, so the September tab is 1.
    // monatsanalysedatamonth then turns that into the month to read, which depends on the
    // settlement mode and the number of months loaded.
    nmonat = pfr->currentIndex() + 1;
    const int m = monatsanalysedatamonth(boada->cabrmode, boada->bd->nabrmonate, nmonat);
    // Rows go but columns and headings stay, as initanalysegrid runs once in Init.
    ctgANA->model()->removeRows(0, ctgANA->model()->rowCount());
    const AnalysisLines lines = monatsanalyselines(*boada->bd, *boada->bd->obf, m);
    const int std = ctgANA->setstyle(QStringLiteral("STD")), sum = ctgANA->setstyle(QStringLiteral("SUM"));
    // The last line is taken as the total: of five lines, 0 to 3 get STD and 4 gets SUM.
    for (int i = 0; i < lines.size(); ++i) {
        const int row = ctgANA->addrow(lines[i].join(u'\n'));
        for (int c = 0; c < lines[i].size(); ++c)
            ctgANA->setcellstyle(row, c, i == lines.size() - 1 ? sum : std);
    }
}

QString frmasmonanalyse::exporttocalc()
{
    return exportoccupancysheet(
        QStringLiteral("monatsanalyse_MANIDNR_DATETIME"), QStringLiteral("Monatsanalyse wird exportiert..."),
        QStringLiteral("Die Monatsanalyse wurde in die Datei\n"), [&](xcalcdocument &doc) {
            doc.setcell(1, 1, Value(QStringLiteral("Einrichtung: ") + facilityDisplayName()));
            doc.setcell(1, 7,
                        Value(QStringLiteral("Didi-Jahr: ") + QString::number(njahr) + u'/' +
                              QString::number(njahr + 1)));
            doc.setcell(2, 7, Value(QStringLiteral("Erstellt: ") + DateToC(appContext().today())));
            doc.setcell(3, 1, Value(QStringLiteral("Monatsanalyse")));
            // Row 6 is blanked before the loop because the first month's heading goes into its
            // column 1; done afterwards, this would erase that heading.
            for (int c = 1; c <= 15; ++c) {
                doc.setcell(6, c, Value(QString()));
                doc.setcellbackcolor(6, c, 0xFFFFFF);
            }
            CalcGridSheet sheet(doc);
            int row = 6;
            for (int n = 1; n <= 12; ++n) {
                // setCurrentIndex emits nothing if the tab is already current, so the explicit
                // fill guarantees that the grid holds month n. The twelfth tab stays selected
                // after the export.
                pfr->setCurrentIndex(n - 1);
                fillanalysegrid();
                const int calendar = n <= 4 ? n + 8 : n - 4;
                // The year turns between tabs 4 and 5: for njahr 2024 they are headed with
                // December 2024 and January 2025.
                doc.setcell(row, 1,
                            Value(QStringLiteral("Buchungsübersicht ") + cnmonat(calendar) + u' ' +
                                  QString::number(n <= 4 ? njahr : njahr + 1)));
                ctgANA->exporttocalc(sheet, row + 1);
                // Headings land 17 rows apart, at 6, 23, 40 and so on to 193. The table starts one
                // row below its heading, which leaves it 16 rows before the next one.
                row += 13 + 4;
            }
        });
}

void registerMonatsanalyseForm(FormFactory &factory)
{
    registerForm<frmasmonanalyse, int, QString>(factory, QStringLiteral("frmasmonanalyse"));
}

} // namespace kita
