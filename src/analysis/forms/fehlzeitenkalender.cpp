/*
 * Builds the yearly shortfall calendar around a smfehlzeiten grid and keeps the texts, legend and
 * window height in step with the year shown. The constructor only creates and wires the widgets;
 * Init settles the period mode, sets up the selector or the district view, and draws for the first
 * time. Later changes of view, period or closing days all end in showjahreskalender, which hands
 * the view mode to the grid, lets it draw and then reads status and counts back. The year is kept
 * in the form, while the settlement mode and the pointer to the data object live in the grid.
 */
#include "analysis/forms/fehlzeitenkalender.h"

#include "analysis/fehlzeitentage.h"
#include "analysis/forms/fehlzeitengrid.h"
#include "funding/abrechnungsdaten.h"
#include "staff/forms/attendancegrid.h"
#include "ui/forms/analysejahrselector.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/grids.h"
#include "ui/formsregistry.h"
#include "users/xuser.h"
#include "util/appcontext.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kita {

namespace {

// Window height that fits a grid of up to twelve months; showjahreskalender adds to it for the
// sixteen-month period.
constexpr int kBaseHeight = 560;
constexpr int kRowHeight = 24;

// A plain QWidget paints its palette's window colour only with auto-fill switched on, so both
// settings are needed for the box to show.
QWidget *swatch(QWidget *parent, const QColor &color)
{
    auto *w = new QWidget(parent);
    w->setFixedSize(18, 14);
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, color);
    w->setPalette(p);
    return w;
}

} // namespace

// The settlement mode is only stored here, trimmed and with blank turned into "B". It reaches the
// grid in Init, after periodmode has fitted it to the year.
frmfehlzeitenkalender::frmfehlzeitenkalender(boextabrechnungsdaten *oada, int year, const QString &cabrmode,
                                             const QString &mode)
    : njahr(year), cmode(mode),
      m_initmode(cabrmode.trimmed().isEmpty() ? QStringLiteral("B") : cabrmode.trimmed())
{
    presetDialog(*this, QStringLiteral("frmfehlzeitenkalender"),
                 QStringLiteral("Jahresübersicht - Fehlzeiten"), Value(), true);
    cmoduleid = QStringLiteral("analyse");
    if (njahr <= 0) {
        // No year given: the Didi year running today.
        const QDate today = appContext().today();
        // The year is named after its September start: 1 September 2024 gives 2024, and so does 31
        // August 2025.
        njahr = today.month() >= 9 ? today.year() : today.year() - 1;
    }
    if (!oada) {
        // The grid gets a raw pointer in either case, so an object created here has to live in
        // m_own for as long as the grid may use it.
        m_own = std::make_unique<boextabrechnungsdaten>();
        oada = m_own.get();
    }
    auto *lay = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    lblZeitraum = new QLabel(this);
    lblZeitraum->setObjectName(QStringLiteral("lblZeitraum"));
    lblZeitraum->setVisible(false);
    top->addWidget(lblZeitraum);
    selAJ = new xanalysejahrselector(false, this, appContext().today());
    selAJ->setObjectName(QStringLiteral("selAJ"));
    // Stays hidden unless Init finds a mode other than "BEZIRK"; the district view is fixed to the
    // period it was opened with.
    selAJ->setVisible(false);
    top->addWidget(selAJ);
    auto *grp = new QGroupBox(QStringLiteral("Anzeigemodus"), this);
    grp->setObjectName(QStringLiteral("opgAnsicht"));
    auto *glay = new QHBoxLayout(grp);
    opgAnsicht = new QButtonGroup(this);
    const char *const captions[5] = {"Fehltage", "Fehlstunden Anstellungsschlüssel",
                                     "Fehlstunden Fachkraftquote", "Personalpuffer Anstellungsschlüssel",
                                     "Personalpuffer Fachkraftquote"};
    for (int i = 0; i < 5; ++i) {
        optAnsicht[i] = new QRadioButton(QString::fromUtf8(captions[i]), grp);
        optAnsicht[i]->setObjectName(QStringLiteral("optAnsicht%1").arg(i + 1));
        // Ids run from 1 to 5 because idClicked passes them on unchanged as the grid's view mode.
        // The button checked below has id 1, which matches the initial nansichtmode.
        opgAnsicht->addButton(optAnsicht[i], i + 1);
        glay->addWidget(optAnsicht[i]);
    }
    optAnsicht[0]->setChecked(true);
    top->addWidget(grp, 1);
    lay->addLayout(top);

    smFehlzeiten = new smfehlzeiten(this);
    smFehlzeiten->boada = oada;
    lay->addWidget(smFehlzeiten, 1);

    auto *bottom = new QHBoxLayout;
    auto *counts = new QVBoxLayout;
    lblBetriebstage = new QLabel(this);
    lblBetriebstage->setObjectName(QStringLiteral("lblBetriebstage"));
    lblSchliesstage = new QLabel(this);
    lblSchliesstage->setObjectName(QStringLiteral("lblSchliesstage"));
    counts->addWidget(lblBetriebstage);
    counts->addWidget(lblSchliesstage);
    counts->addStretch();
    bottom->addLayout(counts);

    grpLegende = new QGroupBox(QStringLiteral("Legende"), this);
    grpLegende->setObjectName(QStringLiteral("grpLegende"));
    auto *leg = new QGridLayout(grpLegende);
    leg->setVerticalSpacing(2);
    // Adds one colour box with its label. The two out-parameters are filled only for entries that
    // setlegend changes later or that need a member; entries with a fixed text use the returned
    // label instead.
    const auto entry = [&](int row, int col, const QColor &color, QLabel **label, QWidget **box) {
        QWidget *s = swatch(grpLegende, color);
        auto *l = new QLabel(grpLegende);
        l->setWordWrap(true);
        leg->addWidget(s, row, col);
        leg->addWidget(l, row, col + 1);
        if (label)
            *label = l;
        if (box)
            *box = s;
        return l;
    };
    entry(0, 0, QColor(153, 255, 153), &lblGruen, &boxGruen);
    // The yellow entry is visible for all years and only its text changes, so its box needs no
    // member.
    QWidget *yellow = nullptr;
    entry(1, 0, QColor(255, 255, 0), &lblGelb, &yellow);
    entry(2, 0, QColor(255, 0, 0), &lblRot, &boxRot);
    entry(3, 0, QColor(255, 128, 0), &lblKeineFoerderung, &boxKeineFoerderung);
    lblKeineFoerderung->setText(QStringLiteral("Keine Förderung in diesem Monat!"));
    const bokaltermtypes &tt = smFehlzeiten->Bokaltermtypes;
    const auto kind = [&tt](const char16_t *code) {
        const int c = tt.gettermtypecolor(QString::fromUtf16(code));
        // The colour number holds red in the lowest byte, then green, then blue: 0x0080FF gives
        // red 255, green 128, blue 0. QColor's own integer form has red and blue the other way
        // round, so the bytes are taken apart here.
        return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    };
    entry(0, 2, kind(u"#"), &lblSchliesstag, nullptr)->setText(QStringLiteral("Schließtag"));
    lblSchliesstag->setObjectName(QStringLiteral("lblSchliesstag"));
    lblSchliesstag->setCursor(Qt::PointingHandCursor);
    lblSchliesstag->setToolTip(QStringLiteral("Schließzeit eintragen"));
    // QLabel has no clicked signal, so the form watches the label's mouse events in eventFilter.
    lblSchliesstag->installEventFilter(this);
    entry(1, 2, QColor(255, 255, 255), nullptr, nullptr)->setText(QStringLiteral("Öffnungstag"));
    entry(2, 2, kind(u"-"), nullptr, nullptr)->setText(QStringLiteral("Samstag"));
    entry(3, 2, kind(u"="), nullptr, nullptr)->setText(QStringLiteral("Sonntag"));
    entry(4, 2, kind(u"*"), nullptr, nullptr)->setText(QStringLiteral("Feiertag"));
    leg->setColumnStretch(1, 1);
    bottom->addWidget(grpLegende, 1);
    lay->addLayout(bottom);

    const QList<xbutton *> b = addButtonRow(
        lay, this,
        {{QStringLiteral("cmdPersonal"), QStringLiteral("Personalübersicht ausgeben"), QChar(), false, true},
         {QStringLiteral("cmdPrint"), QStringLiteral("Drucken"), QChar(), false, true},
         {QStringLiteral("cmdClose"), QStringLiteral("Schließen"), QChar(), true}});
    // The indexes follow the order of the definitions above; a button inserted there shifts them.
    cmdPersonal = b[0];
    cmdPrint = b[1];
    cmdClose = b[2];
    connect(cmdPersonal, &QPushButton::clicked, this, [this] {
        // Disabled while the overview is being filled, so that the button cannot start a second
        // run in the meantime.
        cmdPersonal->setEnabled(false);
        if (smFehlzeiten->boada)
            smFehlzeiten->boada->fillpersonalcalc(smFehlzeiten->cabrmode, cmode);
        cmdPersonal->setEnabled(true);
    });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { printplan(); });
    connect(cmdClose, &QPushButton::clicked, this, &xform::closeForm);
    // idClicked reports clicks by the user, not setChecked, so checking the first option during
    // construction triggers no drawing.
    connect(opgAnsicht, &QButtonGroup::idClicked, this, [this](int id) {
        nansichtmode = id;
        showjahreskalender(njahr);
    });
    resize(1000, kBaseHeight);
}

// This body runs before m_own is destroyed, and the grid itself goes later still, with the child
// widgets of the base class. Clearing the pointer here keeps the grid from holding a deleted
// object in between.
frmfehlzeitenkalender::~frmfehlzeitenkalender()
{
    // The caller keeps its data object; the calendar lets go of it.
    if (smFehlzeiten)
        smFehlzeiten->boada = nullptr;
}

QString frmfehlzeitenkalender::periodmode(int year, const QString &mode)
{
    return analyseperiodmode(year, mode);
}

// Returns false without drawing when the base class refuses. The mode must be in the grid before
// the first drawing, because both branches below read it from there.
bool frmfehlzeitenkalender::Init(bool skipAfterInit)
{
    if (!xform::Init(skipAfterInit))
        return false;
    smFehlzeiten->cabrmode = periodmode(njahr, m_initmode);
    // Indexes 3 and 4 are view modes 4 and 5, the two staff-buffer views. They leave the group as
    // well as the screen, so modes 1 to 3 remain.
    if (currentUser().cdioezese.trimmed().toUpper() == u"F")
        for (int i = 3; i < 5; ++i) {
            opgAnsicht->removeButton(optAnsicht[i]);
            optAnsicht[i]->hide();
        }
    if (cmode == u"BEZIRK") {
        setWindowTitle(windowTitle() + QStringLiteral(" für Bezirksförderung mit Faktor 4,5 + 1"));
        smFehlzeiten->cmode = QStringLiteral("BEZIRK");
        showjahreskalender(njahr);
        // Read after the drawing, so that the label describes the period the grid has just worked
        // with.
        lblZeitraum->setText(smFehlzeiten->boKM.getzeitraumlabel());
        lblZeitraum->setVisible(true);
    } else {
        // The selector corrects the mode for the year and hands back what it took.
        selAJ->onset = [this](int year, const QString &mode) {
            njahr = year;
            smFehlzeiten->cabrmode = mode;
        };
        selAJ->onyearormodechange = [this](int year, const QString &mode) { setperiod(year, mode); };
        // Both callbacks are in place before this call, so a year or mode corrected by the
        // selector is already stored when the calendar is drawn below.
        selAJ->set(njahr, smFehlzeiten->cabrmode);
        selAJ->setVisible(true);
        showjahreskalender(njahr);
    }
    return true;
}

// The mode depends on the year, so it is fitted again on each change before the grid sees it.
void frmfehlzeitenkalender::setperiod(int year, const QString &mode)
{
    njahr = year;
    smFehlzeiten->cabrmode = periodmode(year, mode);
    showjahreskalender(njahr);
}

// The order matters: the grid needs the view mode before it draws, and its status, month count and
// closing days are read only afterwards. A non-empty status text takes the place of the number of
// opening days.
void frmfehlzeitenkalender::showjahreskalender(int year)
{
    njahr = year;
    smFehlzeiten->nansichtmode = nansichtmode;
    smFehlzeiten->showjahreskalender(year);
    if (smFehlzeiten->cfzstatus.isEmpty())
        lblBetriebstage->setText(
            QString::number(smFehlzeiten->boKitajahr.countbetriebstage(smFehlzeiten->cabrmode)) +
            QStringLiteral(" Betriebstage"));
    else
        lblBetriebstage->setText(smFehlzeiten->cfzstatus);
    setlegend(year);
    lblSchliesstage->setText(smFehlzeiten->getschliesstageinfo());
    // Sixteen months need four more rows: 560 + 4 * 24 = 656. Equal minimum and maximum fix the
    // height while the width stays free.
    const int h = kBaseHeight + (smFehlzeiten->nmonate == 16 ? 4 * kRowHeight : 0);
    setMinimumHeight(h);
    setMaximumHeight(h);
    resize(width(), h);
}

// Three sets of rules apply: up to 2007, 2008 to 2015, and from 2016. For 2007 all four coloured
// entries show, for 2015 the orange one is hidden, and for 2016 only yellow is left. Visibility is
// set on each call, so moving back to an earlier year brings the entries back.
void frmfehlzeitenkalender::setlegend(int year)
{
    const bool old = year <= 2007, middle = year >= 2008 && year <= 2015;
    if (old) {
        lblGruen->setText(
            QStringLiteral("1 bis 21 Fehltage. Es ist noch alles in Ordnung. Kein akuter Handlungsbedarf"));
        lblGelb->setText(
            QStringLiteral("22 bis 28 Fehltage. Eine Kürzung steht ggf. bevor. Es besteht Handlungsbedarf"));
        lblRot->setText(
            QStringLiteral("Mehr als 28 Fehltage. Es erfolgt eine Kürzung. Akuter Handlungsbedarf!"));
    } else if (middle) {
        lblGruen->setText(
            QStringLiteral("Fehltage. Es ist noch alles in Ordnung. Kein akuter Handlungsbedarf"));
        lblGelb->setText(
            QStringLiteral("Eine Kürzung steht ggf. im Folgemonat bevor. Es besteht Handlungsbedarf"));
        lblRot->setText(
            QStringLiteral("Fehlzeit muss ausgeglichen werden sonst keine Förderung für diesen Monat!"));
    } else {
        lblGelb->setText(QStringLiteral("Tagesanstellungsschlüssel oder Fachkraftquote nicht eingehalten."));
    }
    const bool green = old || middle;
    lblGruen->setVisible(green);
    boxGruen->setVisible(green);
    lblRot->setVisible(green);
    boxRot->setVisible(green);
    lblKeineFoerderung->setVisible(old);
    boxKeineFoerderung->setVisible(old);
}

void frmfehlzeitenkalender::printplan(const QString &)
{
    cmdPrint->setEnabled(false);
    smFehlzeiten->printfehlzeitenplan(cmode);
    cmdPrint->setEnabled(true);
}

// Reacts to the release of any mouse button on the closing-day label. The calendar is redrawn
// after the entry form returns, and true ends the handling of the event; other events go to the
// base class.
bool frmfehlzeitenkalender::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lblSchliesstag && event->type() == QEvent::MouseButtonRelease) {
        anwesenheitsgrid::newschliesszeit();
        showjahreskalender(njahr);
        return true;
    }
    return xform::eventFilter(watched, event);
}

void registerFehlzeitenForms(FormFactory &factory)
{
    // Opened by name the calendar computes a settlement data object of its own.
    registerForm(factory, QStringLiteral("frmfehlzeitenkalender"), [](const QList<Value> &p) -> xform * {
        // QList::value yields a default Value for a parameter that was not passed, so a short list
        // is allowed. The order is year, settlement mode, calendar mode.
        return new frmfehlzeitenkalender(nullptr, p.value(0).toInt(), p.value(1).toString(),
                                         p.value(2).toString());
    });
}

} // namespace kita
