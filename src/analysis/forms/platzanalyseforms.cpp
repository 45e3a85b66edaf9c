/*
 * Two modal lists of monthly place figures share a base that holds the grid, the print and close
 * buttons and the source of the data. Init uses the figures passed in or loads its own, and then
 * calls the virtual build, through which the derived form fills the grid. Both forms hand their
 * columns and finished lines to one fill helper. The figures are held as a plain pointer, so lent
 * ones must outlive the dialog.
 */
#include "analysis/forms/platzanalyseforms.h"

#include "analysis/platzanalyse.h"
#include "kitayear/belegungsdaten.h"
#include "occupancy/forms/gridprint.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/grids.h"
#include "ui/statuscontrol.h"
#include "util/appcontext.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kita {

namespace {

// Serves as the caption at opening and as the print title; build later replaces the caption with
// one that names the year.
const QString kEingruppierungTitle =
    QStringLiteral("Auswertung Kinderzahlen für Eingruppierung Didi-Leitung");

// Rebuilds the grid from nothing: a first column with a width of its own, then equally wide ones.
// The cells go to addrow as one text parted by line feeds, so a cell text must not contain one. If
// there are no lines, the columns stand alone.
void fill(xctgrid &grid, const QString &first, int firstWidth, const QStringList &columns, int width,
          const AnalysisLines &lines)
{
    grid.reset(true);
    grid.showheaders();
    grid.addcolumn(first, QString::number(firstWidth), QStringLiteral("C"), QStringLiteral("L"));
    for (const QString &c : columns)
        grid.addcolumn(c, QString::number(width), QStringLiteral("C"), QStringLiteral("R"));
    for (const QStringList &l : lines)
        grid.addrow(l.join(u'\n'));
}

} // namespace

// Sets up the common parts. build is not called here because a virtual call in a constructor does
// not reach the derived class; Init makes it later.
frmplatzlistbase::frmplatzlistbase(const QString &name, const QString &caption, boextbelegungsdaten *figures,
                                   int year, const QString &mode)
    : obd(figures), m_year(year), m_mode(mode)
{
    presetDialog(*this, name, caption, Value(), true);
    auto *lay = new QVBoxLayout(this);
    ctgAbr = new xctgrid(QStringLiteral("ctgAbr"), this);
    lay->addWidget(ctgAbr, 1);
    // Stays empty unless a derived form adds labels below the grid.
    m_notes = new QVBoxLayout;
    lay->addLayout(m_notes);
    const QList<xbutton *> b =
        addButtonRow(lay, this,
                     {{QStringLiteral("cmdPrint"), QStringLiteral("Übersicht drucken"), QChar(), false, true},
                      {QStringLiteral("cmdCancel"), QStringLiteral("Schließen"), QChar(), true}});
    cmdPrint = b[0];
    cmdCancel = b[1];
    connect(cmdPrint, &QPushButton::clicked, this, [this] { printgrid(*ctgAbr, printtitle(), QString()); });
    connect(cmdCancel, &QPushButton::clicked, this, &xform::closeForm);
}

frmplatzlistbase::~frmplatzlistbase() = default;

bool frmplatzlistbase::Init(bool skipAfterInit)
{
    if (!xform::Init(skipAfterInit))
        return false;
    if (!obd) {
        // Opened without the overview's figures: the standard bookings of the year, as
        // the overview counts them.
        m_own = std::make_unique<boextbelegungsdaten>();
        // The filters are set before the load so that it runs with them.
        m_own->oKB->lexcludeferienbuchungen = true;
        m_own->oKB->lexcludekurzzeitbuchungen = true;
        // m_year itself is left as it is; the fallback year goes to the load alone, so a derived
        // build can still tell that no year was given.
        const int year = m_year > 0 ? m_year : appContext().today().year();
        m_own->getkitajahrbelegungsdaten(year, m_mode.isEmpty() ? QStringLiteral("B") : m_mode);
        // m_own keeps the ownership and frees the figures with the form; obd merely points to
        // them.
        obd = m_own.get();
    }
    build();
    return true;
}

frmshowplatzanalyse::frmshowplatzanalyse(boextbelegungsdaten *figures, int year, const QString &mode)
    : frmplatzlistbase(QStringLiteral("frmshowplatzanalyse"), QStringLiteral("Übersicht zur Platzauslastung"),
                       figures, year, mode)
{
    // A fixed width; only the height follows the user.
    resize(700, 400);
    setFixedWidth(700);
}

QString frmshowplatzanalyse::printtitle() const
{
    return QStringLiteral("Übersicht zur Platzauslastung");
}

void frmshowplatzanalyse::showplatzanalyse()
{
    // Places that cannot be read give no utilisation: the list stays empty after the reader's box.
    const std::optional<double> places = licensedplaces();
    // If the places are missing the columns still appear, over no rows.
    fill(*ctgAbr, QStringLiteral("Monat"), 100,
         {QStringLiteral("Kiga-Plätze"), QStringLiteral("Krippenpl."), QStringLiteral("Schulkinder"),
          QStringLiteral("Ingerativ"), QStringLiteral("Plätze ges."), QStringLiteral("Plätze lt. BE"),
          QStringLiteral("Auslastung")},
         80, places ? platzauslastunglines(*obd, *places) : AnalysisLines());
}

// The list is for the year after the one given: 2024 gives njahr 2025. A year of 0 gives 1 for the
// moment, which build replaces.
frmshowplaetzeeingruppierung::frmshowplaetzeeingruppierung(boextbelegungsdaten *figures, int year,
                                                           const QString &mode)
    // Both lists bear the same form name; being modal, neither enters the window registry.
    : frmplatzlistbase(QStringLiteral("frmshowplatzanalyse"), kEingruppierungTitle, figures, year, mode),
      njahr(year + 1)
{
    // These are narrow literals with umlauts, hence fromUtf8 below.
    for (const char *note : {"U3-Kinder werden in der Summe mit jeweils 2 Plätzen gezählt.",
                             "Integrative Kinder werden mit 3 Plätzen gezählt."}) {
        auto *l = new QLabel(QString::fromUtf8(note), this);
        m_notes->addWidget(l);
    }
    resize(540, 420);
}

void frmshowplaetzeeingruppierung::build()
{
    // No year was given, so both come from the loaded figures: nabrjahr 2024 sets m_year to 2024
    // and njahr to 2025. This has to precede the title, which shows njahr.
    if (m_year <= 0) {
        njahr = obd->nabrjahr + 1;
        m_year = obd->nabrjahr;
    }
    setWindowTitle(QStringLiteral("Gleichzeitig betreute Kinder ") + QString::number(njahr));
    StatusControl &status = statusControl();
    // The status display is opened before the lines are computed and closed after them; an early
    // return added between the two would leave it open.
    status.openstatus(QStringLiteral("Belegungsdaten werden ermittelt"), QString());
    showplatzanalyseorg();
    status.closestatus();
}

QString frmshowplaetzeeingruppierung::printtitle() const
{
    return kEingruppierungTitle;
}

void frmshowplaetzeeingruppierung::showplatzanalyseorg()
{
    fill(*ctgAbr, QStringLiteral("Monat"), 134,
         {QStringLiteral("Regelkinder"), QStringLiteral("U3-Kinder"), QStringLiteral("Integrativ"),
          QStringLiteral("Plätze ges.")},
         94, platzeingruppierunglines(*obd));
}

void registerPlatzanalyseForms(FormFactory &factory)
{
    // Registered with year and mode, the forms are built through the constructors that take no
    // figures, so Init loads them.
    registerForm<frmshowplatzanalyse, int, QString>(factory, QStringLiteral("frmshowplatzanalyse"));
    registerForm<frmshowplaetzeeingruppierung, int, QString>(factory,
                                                             QStringLiteral("frmshowplaetzeeingruppierung"));
}

} // namespace kita
