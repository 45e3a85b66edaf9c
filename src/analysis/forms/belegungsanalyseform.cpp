/*
 * Shows a year's occupancy and funding figures in a grid, one column per month plus an average,
 * and exports that grid. Init settles where the billing data come from, then showanalyse
 * recalculates the funding on them and fillanalysegrid turns the result into styled rows. The
 * year, the mode, the month range and the billing data are shared by these steps. The month range
 * has to follow the loading of the data, and the columns have to follow the month range, because
 * each is derived from the one before.
 */
#include "analysis/forms/belegungsanalyseform.h"

#include "analysis/analysissettings.h"
#include "app/appsettings.h"
#include "funding/abrechnungsdaten.h"
#include "funding/foerderdaten.h"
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
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/messages.h"
#include "util/options.h"
#include "util/paths.h"

#include <QHBoxLayout>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace kita {

// A year of 0 or less becomes the current year and an empty mode becomes "B". Only the controls
// are built here; data are first touched in Init.
frmasextanalyse::frmasextanalyse(boextabrechnungsdaten *oada, int year, const QString &mode)
    : boada(oada), njahr(year > 0 ? year : appContext().today().year()),
      m_mode(mode.isEmpty() ? QStringLiteral("B") : mode)
{
    cname = QStringLiteral("frmasextanalyse");
    setObjectName(cname);
    setWindowTitle(QStringLiteral("Belegungs-Analyse"));
    lescapecloses = true;
    auto *lay = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    selAJ = new xkitayearselector(this, appContext().today());
    selAJ->setObjectName(QStringLiteral("selAJ"));
    top->addWidget(selAJ);
    top->addStretch();
    lay->addLayout(top);
    ctgANA = new xctgrid(QStringLiteral("ctgANA"), this);
    ctgANA->cfields = QStringLiteral("Topic");
    lay->addWidget(ctgANA, 1);
    const QList<xbutton *> b =
        addButtonRow(lay, this,
                     {{QStringLiteral("cmdExport"), QStringLiteral("Exportieren"), QChar(), false, true,
                       false, QStringLiteral("Analysetabelle nach Excel exportieren")},
                      {QStringLiteral("cmdClose"), QStringLiteral("Schließen"), QChar(), true}});
    cmdExport = b[0];
    cmdClose = b[1];
    // Qt emits customContextMenuRequested only under this policy. A right click on the button thus
    // exports JSON, a left click the spreadsheet.
    cmdExport->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cmdExport, &QPushButton::clicked, this, [this] { exporttocalc(); });
    connect(cmdExport, &QWidget::customContextMenuRequested, this, [this] { exporttojson(); });
    connect(cmdClose, &QPushButton::clicked, this, &xform::closeForm);
    // Passing true reloads the billing data for the chosen year and rebuilds the columns.
    selAJ->onyearchange = [this](int y) {
        njahr = y;
        showanalyse(y, true);
    };
    resize(1300, 680);
}

frmasextanalyse::~frmasextanalyse()
{
    // The billing data belong to the caller or to m_own, so the link is cut before the members are
    // destroyed. bofd is still null if Init never ran or the base class refused.
    if (bofd)
        bofd->boada = nullptr;
}

bool frmasextanalyse::Init(bool skipAfterInit)
{
    if (!xform::Init(skipAfterInit))
        return false;
    bofd = std::make_unique<bofoerderdaten>();
    // The group's entry stands in where the system's is off.
    const SettingDef &varstatus = analysisSettingDefs().includevarstatusplaetze;
    lincludevarstatusplaetze = contextFlag(varstatus) ||
                               settingValue(varstatus, IniStores(appContext().ini(IniScope::Group))).toBool();
    // oBD exists only with the setting on; later steps test the pointer instead of the setting.
    if (lincludevarstatusplaetze) {
        oBD = std::make_unique<boextbelegungsdaten>();
        oBD->oKB->caktivstatus = QStringLiteral("V");
    }
    lshowbetraege = currentUser().allowed(QStringLiteral("analyse"), QStringLiteral("1"));
    if (!boada) {
        // Opened without the overview's data: the standard bookings of the year, as the
        // overview computes them.
        m_own = std::make_unique<boextabrechnungsdaten>();
        // Both exclusions must be set before the load on the shared bd->oKB. m_own keeps
        // ownership, while boada lets the other methods treat own and passed data alike.
        m_own->bd->oKB->lexcludeferienbuchungen = true;
        m_own->bd->oKB->lexcludekurzzeitbuchungen = true;
        m_own->getkitajahrabrechnungsdaten(njahr, false, false, m_mode);
        boada = m_own.get();
    }
    // This also writes to an object passed in by the caller.
    boada->cabrmode = m_mode;
    selAJ->state.nyear = njahr;
    selAJ->setmode(m_mode);
    selAJ->setyear(njahr);
    setabrmonate(m_mode);
    initanalysegrid();
    // No reload: own data were loaded above, and passed data are used as they are, so the caller
    // must have loaded them for this year and mode.
    showanalyse(njahr, false);
    return true;
}

void frmasextanalyse::reports(const QString &)
{
    exporttocalc();
}

void frmasextanalyse::setabrmonate(const QString &mode)
{
    // Reads nabrmonate from the billing data, so it must run again after each reload.
    mon = belegungsanalysemonate(boada->nabrmonate, mode);
}

void frmasextanalyse::initanalysegrid()
{
    ctgANA->reset(true);
    ctgANA->clearstyles();
    ctgANA->setstyle(QStringLiteral("n"), QColor(255, 255, 255));
    ctgANA->setstyle(QStringLiteral("+"), QColor(153, 255, 153));
    ctgANA->setstyle(QStringLiteral("-"), QColor(255, 102, 102));
    ctgANA->setstyle(QStringLiteral("B"), QColor(255, 255, 255));
    ctgANA->addcolumn(QString(), QStringLiteral("160"), QStringLiteral("C"), QStringLiteral("L"), true, 40,
                      1);
    for (int i = 0; i < mon.nmonate; ++i) {
        // Wraps past December: with start month 9, i = 3 gives 11 % 12 + 1 = 12, and i = 4 gives
        // 12 % 12 + 1 = 1, January.
        const int month = (mon.nstartmon - 1 + i) % 12 + 1;
        ctgANA->addcolumn(DateShortMonthName(month), QStringLiteral("64"), QStringLiteral("C"),
                          QStringLiteral("R"), true, 12);
    }
    ctgANA->addcolumn(QStringLiteral("Durchschnitt"), QStringLiteral("70"), QStringLiteral("C"),
                      QStringLiteral("R"), true, 12);
    ctgANA->showheaders();
}

void frmasextanalyse::showanalyse(int year, bool lrefreshdata)
{
    njahr = year;
    const QString mode = selAJ->state.cmode.isEmpty() ? m_mode : selAJ->state.cmode;
    if (lrefreshdata) {
        m_mode = mode;
        boada->getkitajahrabrechnungsdaten(njahr, false, false, mode);
        setabrmonate(mode);
        initanalysegrid();
    }
    if (oBD) {
        // The second count takes over the filters and key figures of the main data before it
        // loads, so both cover the same selection.
        oBD->lmanbereichsfilter = boada->bd->lmanbereichsfilter;
        oBD->cbuchungsfilter = boada->bd->cbuchungsfilter;
        oBD->cbuchungsfilterparams = boada->bd->cbuchungsfilterparams;
        oBD->obf->kennzahlen = boada->obf->kennzahlen;
        oBD->nmbnr = boada->bd->nmbnr;
        oBD->getkitajahrbelegungsdaten(njahr, mode);
    }
    bofd->boada = boada;
    bofd->nabrjahr = njahr;
    bofd->calculatefoerderung(m_mode);
    fillanalysegrid();
}

void frmasextanalyse::fillanalysegrid()
{
    // Emptied before the checks below, so that an early return leaves a blank grid and not the
    // figures of the previous year.
    ctgANA->model()->removeRows(0, ctgANA->model()->rowCount());
    // Staff or a client record that cannot be read show no figures, after the reader's one
    // message: the staff rows would show none and the places a licence of 0.
    if (boada->ad->lpersonalunread)
        return;
    std::optional<BelegungsanalyseKontext> read = belegungsanalysekontext();
    if (!read)
        return;
    BelegungsanalyseKontext &k = *read;
    k.showbetraege = lshowbetraege;
    k.regionF = currentUser().cdioezese.trimmed().toUpper() == u"F";
    // Null when the setting is off; the context only borrows the object.
    k.statusv = oBD.get();
    k.varkindstatus = opt::varkindstatus();
    // A line may carry fewer styles than cells; the remaining cells then get no style call.
    for (const AnalyseLine &l : belegungsanalyselines(*boada, *bofd, njahr, mon, k)) {
        const int row = ctgANA->addrow(l.cells.join(u'\n'));
        for (int c = 0; c < l.styles.size(); ++c)
            ctgANA->setcellstyle(row, c, l.styles[c]);
    }
}

QString frmasextanalyse::exporttocalc()
{
    return exportoccupancysheet(
        QStringLiteral("belegungsanalyse_MANIDNR_DATETIME"),
        QStringLiteral("Analysemodell wird exportiert..."),
        QStringLiteral("Die Belegungsdaten wurden in die Datei\n"), [&](xcalcdocument &doc) {
            // Rows 1 to 5 hold the heading and the grid starts at row 6. The rows come from the
            // grid itself, so the sheet matches what was last shown.
            doc.setcell(1, 1, Value(QStringLiteral("Einrichtung: ") + facilityDisplayName()));
            doc.setcell(1, 12,
                        Value(getJahrTypLabel(m_mode) + QStringLiteral(": ") +
                              getJahrCaption(njahr, m_mode, Value(QString()), true)));
            doc.setcell(2, 12, Value(QStringLiteral("Erstellt: ") + DateToC(appContext().today())));
            doc.setcell(3, 1, Value(QStringLiteral("Belegungsanalyse")));
            doc.setcell(4, 1, Value(QString()));
            doc.setcell(5, 1, Value(QString()));
            CalcGridSheet sheet(doc);
            ctgANA->exporttocalc(sheet, 6);
        });
}

bool frmasextanalyse::exporttojson()
{
    return ctgANA->exporttojson(nullptr, appContext().path(Folder::Tmp));
}

void registerBelegungsanalyseForm(FormFactory &factory)
{
    registerForm<frmasextanalyse, int, QString>(factory, QStringLiteral("frmasextanalyse"));
}

} // namespace kita
