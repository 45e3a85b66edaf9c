/*
 * Shows a year's occupancy by care group as a table of months and exports it as a spreadsheet or
 * JSON. The pair njahr and cabrmode decides what is shown: setjahr() stores both after fitting the
 * mode to the year, and showanalyse() turns them into the year and mode loaded into bogb, then
 * rebuilds and fills the grid. The year selector and the toggle button both take that path,
 * setjahr() before showanalyse(). The exports write out the grid as last filled.
 */
#include "occupancy/forms/frmasgruppenbelegung.h"

#include "data/datareader.h"
#include "io/calcdoc.h"
#include "io/listexport.h"
#include "kitayear/gruppenbelegung.h"
#include "occupancy/forms/gridprint.h"
#include "occupancy/gruppenanalyse.h"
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
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace kita {

frmAsGruppenbelegung::frmAsGruppenbelegung(int jahr) : bogb(std::make_unique<bogruppenbelegung>())
{
    cname = QStringLiteral("frmAsGruppenbelegung");
    setObjectName(cname);
    setWindowTitle(QStringLiteral("Belegungs-Analyse"));
    lsizable = true;
    auto *lay = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    lay->addLayout(top);
    selAJ = new xkitayearselector(this);
    selAJ->setObjectName(QStringLiteral("selAJ"));
    selAJ->state.lanalysemode = true;
    cmdAuswahlJahr = new xbutton(QStringLiteral("cmdAuswahlJahr"), QStringLiteral("Kitajahr"), this);
    cmdAuswahlJahr->setToolTip(
        QStringLiteral("Umschalten zwischen Kitajahr (Betreuungsjahr) und Kalenderjahr"));
    top->addWidget(selAJ);
    top->addWidget(cmdAuswahlJahr);
    top->addStretch(1);
    ctgANA = new xctgrid(QStringLiteral("ctgANA"), this);
    ctgANA->setObjectName(QStringLiteral("ctgANA"));
    ctgANA->cfields = QStringLiteral("Topic");
    lay->addWidget(ctgANA, 1);
    auto *bottom = new QHBoxLayout;
    lay->addLayout(bottom);
    cmdExport = new QPushButton(QStringLiteral("Exportieren"), this);
    cmdExport->setObjectName(QStringLiteral("cmdExport"));
    cmdExport->setToolTip(QStringLiteral("Analysetabelle nach Excel exportieren"));
    // Without this policy Qt does not emit customContextMenuRequested, and the right-click export
    // to JSON below would not run.
    cmdExport->setContextMenuPolicy(Qt::CustomContextMenu);
    cmdCancel = new QPushButton(QStringLiteral("Schließen"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    bottom->addWidget(cmdExport);
    bottom->addStretch(1);
    bottom->addWidget(cmdCancel);
    connect(cmdExport, &QPushButton::clicked, this, [this] { exporttocalc(); });
    connect(cmdExport, &QWidget::customContextMenuRequested, this,
            [this] { ctgANA->exporttojson(nullptr, appContext().path(Folder::Tmp)); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { closeForm(); });
    // The calendar year shows the year after the Didi year's first; the toggle keeps
    // the months in view.
    connect(cmdAuswahlJahr, &QPushButton::clicked, this, [this] {
        // From K the way back depends on the year: in 2013 it leads to V, in other years to B,
        // which setjahr() then turns into E after 2016.
        if (cabrmode == u"K")
            setjahr(njahr, njahr == 2013 ? QStringLiteral("V") : QStringLiteral("B"));
        else
            setjahr(njahr, QStringLiteral("K"));
        showanalyse();
    });
    selAJ->onyearchange = [this](int y) {
        setjahr(y, selAJ->state.cmode);
        showanalyse();
    };
    setjahr(jahr > 0 ? jahr : appContext().today().year(), QStringLiteral("B"));
    initanalysegrid();
    showanalyse();
    resize(960, 560);
}

// Defined here, where bogruppenbelegung is a complete type; the header only declares it, and the
// unique_ptr could not delete it there.
frmAsGruppenbelegung::~frmAsGruppenbelegung() = default;

void frmAsGruppenbelegung::setjahr(int jahr, const QString &mode)
{
    // E is first folded back to B, so a change of year starts from the plain mode and the rules
    // below decide afresh. Going from 2018 in E to 2015 gives B; going from 2015 in B to 2018
    // gives E; V carried from 2013 to 2014 becomes K; before 2013 the result is B whatever was
    // asked.
    QString m = mode == u"E" ? QStringLiteral("B") : mode;
    if (jahr < 2013)
        m = QStringLiteral("B");
    else if (jahr > 2013 && m == u"V")
        m = QStringLiteral("K");
    if (jahr > 2016 && m == u"B")
        m = QStringLiteral("E");
    njahr = jahr;
    cabrmode = m;
    selAJ->nyear = jahr;
    selAJ->setmode(m);
    cmdAuswahlJahr->setText(getJahrTypLabel(m, true));
    // Before 2013 B is the one mode left, so there is nothing to switch to.
    cmdAuswahlJahr->setEnabled(jahr >= 2013);
}

void frmAsGruppenbelegung::showanalyse()
{
    // K takes the calendar year after njahr, V the calendar year njahr itself: with njahr 2013, K
    // loads 2014 and V loads 2013, both with mode K. B and E load njahr with mode B.
    int year = njahr;
    QString mode = QStringLiteral("B");
    if (cabrmode == u"K") {
        year = njahr + 1;
        mode = QStringLiteral("K");
    } else if (cabrmode == u"V") {
        mode = QStringLiteral("K");
    }
    // Set before initanalysegrid(), which takes its month headings from it: 1 for a calendar year,
    // otherwise 9.
    nstartmon = mode == u"K" ? 1 : 9;
    const bool found = bogb->getgruppenbelegung(year, mode);
    // The grid is reset even if nothing was found, so a year without data leaves the headings and
    // no rows of the year shown before.
    initanalysegrid();
    if (found)
        fillanalysegrid();
}

void frmAsGruppenbelegung::initanalysegrid()
{
    ctgANA->reset(true);
    ctgANA->setstyle(QStringLiteral("n"), QColor(Qt::white));
    ctgANA->setstyle(QStringLiteral("+"), QColor(204, 255, 204));
    ctgANA->setstyle(QStringLiteral("-"), QColor(255, 204, 204));
    ctgANA->setstyle(QStringLiteral("B"), QColor(Qt::white));
    ctgANA->setstyle(QStringLiteral("u"), QColor(Qt::white), {}, {}, QStringLiteral("1111"));
    ctgANA->addcolumn(QString(), QStringLiteral("180"));
    for (const QString &m : gruppenanalysemonate(nstartmon))
        ctgANA->addcolumn(m, QStringLiteral("50"), QString(), QStringLiteral("R"), true);
    ctgANA->addcolumn(QStringLiteral("Durchschnitt"), QStringLiteral("90"), QString(), QStringLiteral("R"),
                      true);
    ctgANA->showheaders();
}

void frmAsGruppenbelegung::fillanalysegrid()
{
    QStandardItemModel *m = ctgANA->model();
    for (const GruppenanalyseZeile &z : gruppenanalysezeilen(*bogb)) {
        const int line =
            ctgANA->addrow((QStringList{z.label} + z.monate + QStringList{z.durchschnitt}).join(u'\n'));
        const auto bold = [m, line](int column) {
            if (QStandardItem *it = m->item(line, column)) {
                QFont f = it->font();
                f.setBold(true);
                it->setFont(f);
            }
        };
        if (z.ueberschrift)
            bold(0);
        if (z.summe)
            for (int c = 1; c <= 12; ++c)
                bold(c);
    }
}

QString frmAsGruppenbelegung::exporttocalc()
{
    return exportoccupancysheet(
        QStringLiteral("belegungsanalyse_MANIDNR_DATETIME"), QStringLiteral("Belegung wird exportiert..."),
        QStringLiteral("Die Belegungsdaten wurden in die Datei\n"), [&](xcalcdocument &doc) {
            doc.setcell(1, 1, Value(QStringLiteral("Einrichtung: ") + facilityDisplayName()));
            // The caption is built from the stored njahr and cabrmode, not from the shifted year
            // that showanalyse() loads for K.
            doc.setcell(1, 12,
                        Value(getJahrTypLabel(cabrmode) + QStringLiteral(": ") +
                              getJahrCaption(njahr, cabrmode, Value(QString()), true)));
            doc.setcell(2, 12, Value(QStringLiteral("Erstellt: ") + DateToC(appContext().today())));
            doc.setcell(3, 1, Value(QStringLiteral("Belegung")));
            CalcGridSheet sheet(doc);
            ctgANA->exporttocalc(sheet, 6);
        });
}

void registerGruppenbelegungForm(FormFactory &factory)
{
    registerForm<frmAsGruppenbelegung, int>(factory, QStringLiteral("frmAsGruppenbelegung"));
}

} // namespace kita
