/*
 * Drives the day plan dialog in two steps: showbelegung loads the children for the date, group,
 * filter and feature, and showbelegungszeiten lays them out for a weekday and sort order. A change
 * of weekday or order runs only the second step. Both work on the member plan, which the table
 * model reads in place, so the model has to be reloaded after the plan's children change. The
 * prints lay the plan out again themselves before they use it.
 */
#include "occupancy/forms/frmtagesbelegung.h"

#include "occupancy/forms/smwochenplan.h"
#include "ui/forms/areacombo.h"
#include "ui/forms/controls.h"
#include "ui/forms/ctwrappers.h"
#include "ui/forms/gridheader.h"
#include "ui/forms/schedule.h"
#include "ui/forms/selectors.h"
#include "ui/forms/selectorsupport.h"
#include "ui/formsregistry.h"
#include "util/appcontext.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace kita {

// Keeps a reference to the plan and starts with no rows; they appear with the first reload.
TagesbelegungModel::TagesbelegungModel(const botagesbelegung &plan, QObject *parent)
    : GridModel<DayPlanCol>(parent), m_plan(plan)
{
    reset({{DayPlanCol::Nr, QStringLiteral("Nr")}, {DayPlanCol::Kind, QStringLiteral("Kind")}}, 0);
}

// The row count is a copy taken here, and text indexes the plan's children by it without a check
// of its own. Call this after each change to the list, or a shorter list would be read past its
// end.
void TagesbelegungModel::reload()
{
    reset({{DayPlanCol::Nr, QStringLiteral("Nr")}, {DayPlanCol::Kind, QStringLiteral("Kind")}},
          int(m_plan.tag.size()));
}

QString TagesbelegungModel::text(int row, DayPlanCol col) const
{
    // The number is the row's position, not a stored value, so a child's "Nr" changes with the
    // sort order.
    if (col == DayPlanCol::Nr)
        return QString::number(row + 1);
    const BetreuungsKind &k = m_plan.tag[size_t(row)].kind;
    return QStringList{k.name, k.vorname}.join(u' ').trimmed();
}

// Builds the controls and connections but loads no bookings. The group number is only remembered
// here; Init selects it and fills the plan.
frmtagesbelegung::frmtagesbelegung(qint64 grunr) : m_startgrunr(grunr)
{
    cname = QStringLiteral("frmtagesbelegung");
    setObjectName(cname);
    setWindowTitle(QStringLiteral("Belegungsplan"));
    lautocenter = true;
    model = new TagesbelegungModel(plan, this);
    auto *lay = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    lay->addLayout(top);
    GridHeader header(this, top);
    txtStichtag = header.keydate();
    cboGruppe = header.group(QStringLiteral("B"), QStringLiteral("Gruppe "));
    cboGruppe->filllist(0);
    top->addWidget(new QLabel(QStringLiteral("Wochentag"), this));
    cboDow = new QComboBox(this);
    cboDow->setObjectName(QStringLiteral("cboDow"));
    cboDow->addItems({QStringLiteral("Montag"), QStringLiteral("Dienstag"), QStringLiteral("Mittwoch"),
                      QStringLiteral("Donnerstag"), QStringLiteral("Freitag")});
    top->addWidget(cboDow);
    top->addWidget(new QLabel(QStringLiteral("Filter"), this));
    // The entries come from the installation's definitions; without any the box offers "Alle".
    cboSelectOpt =
        new xselectareacombobox(QStringLiteral("cboSelectOpt"), QStringLiteral("dsfbugew2"), this, 1, true);
    cboSelectOpt->setCurrentIndex(-1);
    top->addWidget(cboSelectOpt);
    top->addWidget(new QLabel(QStringLiteral("Merkmal"), this));
    cboCkMerkmale = new QComboBox(this);
    cboCkMerkmale->setObjectName(QStringLiteral("cboCkMerkmale"));
    cboCkMerkmale->addItem(QString());
    const QueryResult merkmale =
        selectordata::clientRows(QStringLiteral("mm"), QStringLiteral("%d\\merkmal"), QStringLiteral("bez"),
                                 QString(), {}, QStringLiteral("bez"));
    // Blank names are left out. The trimmed caption is also the value used for the selection,
    // since showbelegung copies the box's text into the plan.
    for (int i = 0; i < merkmale.size(); ++i)
        if (!selectordata::text(merkmale, i, "bez").trimmed().isEmpty())
            cboCkMerkmale->addItem(selectordata::text(merkmale, i, "bez").trimmed());
    top->addWidget(cboCkMerkmale);
    cmdRefresh = header.refresh(QStringLiteral("cmdRefresh"), [this] { showbelegung(); });
    header.stretch();

    ctsBelegung = new smplanpane(QStringLiteral("ctsBelegung"), false, this);
    ctsBelegung->setmodel(model);
    // Bars can't be added or changed in the chart; a double click on one opens the child's form
    // instead.
    ctsBelegung->schedule()->setAllowAdd(false);
    ctsBelegung->schedule()->setAllowChange(false);
    lay->addWidget(ctsBelegung, 1);

    auto *sums = new QGridLayout;
    lay->addLayout(sums);
    sums->addWidget(new QLabel(QStringLiteral("Summe der Anwesenden Kinder"), this), 1, 0);
    // One box per half hour, counted from 1 as in plan.asum, so txtS[0] stays null. Odd boxes
    // begin a full hour and get its label: 1 gives 6, 3 gives 7 and 25 gives 18. Even boxes are
    // the second halves, and box 26 ends at 19:00.
    for (int s = 1; s <= 26; ++s) {
        if (s % 2 == 1)
            sums->addWidget(new QLabel(QString::number(6 + s / 2), this), 0, s);
        txtS[s] = new xtextbox(QStringLiteral("txtS%1").arg(s), this);
        txtS[s]->setReadOnly(true);
        txtS[s]->setMaximumWidth(30);
        txtS[s]->setAlignment(Qt::AlignRight);
        sums->addWidget(txtS[s], 1, s);
    }

    auto *bottom = new QHBoxLayout;
    lay->addLayout(bottom);
    bottom->addWidget(new QLabel(QStringLiteral("Sortierung "), this));
    cboSort = new QComboBox(this);
    cboSort->setObjectName(QStringLiteral("cboSort"));
    cboSort->addItem(QStringLiteral("alphabetisch"), QStringLiteral("A"));
    cboSort->addItem(QStringLiteral("Bringzeit"), QStringLiteral("B"));
    cboSort->addItem(QStringLiteral("Holzeit"), QStringLiteral("H"));
    bottom->addWidget(cboSort);
    bottom->addStretch(1);
    cmdPrint = new QPushButton(QStringLiteral("Tagesbelegung drucken"), this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    cmdPrintWochenPlan = new QPushButton(QStringLiteral("Wochenbelegung drucken"), this);
    cmdPrintWochenPlan->setObjectName(QStringLiteral("cmdPrintWochenPlan"));
    cmdPrintBelStat = new QPushButton(QStringLiteral("Buchungsstatistik drucken"), this);
    cmdPrintBelStat->setObjectName(QStringLiteral("cmdPrintBelStat"));
    cmdCancel = new QPushButton(QStringLiteral("Abbruch"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    bottom->addWidget(cmdPrint);
    bottom->addWidget(cmdPrintWochenPlan);
    bottom->addWidget(cmdPrintBelStat);
    bottom->addWidget(cmdCancel);

    // The signal activated comes only from a choice by the user, so Init and setgruppe can set the
    // boxes without starting a load.
    connect(cboGruppe, &QComboBox::activated, this, [this] {
        setgruppe(cboGruppe->getgruppe());
        showbelegung();
    });
    connect(cboDow, &QComboBox::activated, this, [this] { showbelegungszeiten(ndow()); });
    connect(cboSort, &QComboBox::activated, this, [this] { showbelegungszeiten(ndow()); });
    // Feature and filter decide which children are in the plan, so they need the full load, unlike
    // weekday and order above.
    connect(cboCkMerkmale, &QComboBox::activated, this, [this] { showbelegung(); });
    connect(cboSelectOpt, &QComboBox::activated, this, [this] { showbelegung(); });
    // Both print buttons are off while a print runs, so a second click can't start another. The
    // plan is laid out first for the weekday and order now selected, because the print functions
    // get the plan itself and not the chart.
    const auto printing = [this](bool week) {
        cmdPrint->setEnabled(false);
        cmdPrintWochenPlan->setEnabled(false);
        plan.showbelegungszeiten(ndow(), sort());
        if (week)
            printtageswochenplan(plan, ndow(), cgrubez);
        else
            printtagesplan(plan, ndow(), cgrubez);
        cmdPrint->setEnabled(true);
        cmdPrintWochenPlan->setEnabled(true);
    };
    connect(cmdPrint, &QPushButton::clicked, this, [printing] { printing(false); });
    connect(cmdPrintWochenPlan, &QPushButton::clicked, this, [printing] { printing(true); });
    connect(cmdPrintBelStat, &QPushButton::clicked, this, [this] { printbelstat(); });
    // A right click on the day plan's button prints the booking statistics instead.
    cmdPrint->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cmdPrint, &QWidget::customContextMenuRequested, this, [this] { printbelstat(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { closeForm(); });
    connect(ctsBelegung->schedule(), &ScheduleControl::barDoubleClicked, this, [this](int id) {
        const ScheduleBar *b = ctsBelegung->schedule()->bar(id);
        if (!b)
            return;
        // The key is "kindnr;belegungnr" as set in showbelegungszeiten: "17;42" opens the form
        // with 17 and "b42". A bar without a usable key gives 0 and is ignored.
        const QStringList key = b->data.toString().split(u';');
        const qint64 kindnr = key.value(0).toLongLong();
        if (kindnr <= 0)
            return;
        formsRegistry().doform(QStringLiteral("frmkind"),
                               {Value(kindnr), Value(QStringLiteral("b") + key.value(1))});
        // The bookings may have been edited in the child's form, so they are read again.
        showbelegung();
    });
    resize(1016, 640);
}

// Group, date, weekday and order are set before the first load because showbelegung reads them
// from the plan and the boxes. Its result is ignored, so the form also opens when no bookings are
// found.
bool frmtagesbelegung::Init(bool skipAfterInit)
{
    if (!xform::Init(skipAfterInit))
        return false;
    setgruppe(m_startgrunr > 0 ? m_startgrunr : 0);
    plan.dstichtag = appContext().today();
    txtStichtag->setValue(Value(plan.dstichtag));
    // Qt counts Monday as 1, the box from 0. Saturday (6) and Sunday (7) are cut to 5 and show
    // Friday, index 4.
    cboDow->setCurrentIndex(qMin(5, plan.dstichtag.dayOfWeek()) - 1);
    cboSort->setCurrentIndex(0);
    showbelegung();
    return true;
}

// Selects a group in the box and keeps the plan's number and the printed group name in step with
// it. A number the box does not take, such as that of a group not in its list, falls back to 0.
// This loads nothing; callers run showbelegung afterwards.
void frmtagesbelegung::setgruppe(qint64 grunr)
{
    cboGruppe->setgruppe(grunr);
    if (grunr > 0 && cboGruppe->getgruppe() != grunr) {
        cboGruppe->setgruppe(0);
        grunr = 0;
    }
    plan.ngrunr = grunr;
    cgrubez = cboGruppe->currentText();
}

// Monday is 1 and Friday 5; the result would be 0 with no day selected.
int frmtagesbelegung::ndow() const
{
    return cboDow->currentIndex() + 1;
}

// The letter stored with the entry, "A", "B" or "H", not its caption.
QString frmtagesbelegung::sort() const
{
    return cboSort->currentData().toString();
}

// Returns whether bookings were found; the view is redrawn in either case. Only a rejected filter
// condition returns early, and then the rows shown before stay.
bool frmtagesbelegung::showbelegung()
{
    const QDate d = txtStichtag->value().toDate();
    // An unreadable or invalid date leaves the plan on its last date.
    if (txtStichtag->readable() && d.isValid())
        plan.dstichtag = d;
    plan.cmerkmal = cboCkMerkmale->currentText();
    if (!plan.setauswahlbedingung(cboSelectOpt->getwherestr()))
        return false;
    const bool found = plan.getbelegungsdaten();
    showbelegungszeiten(ndow());
    return found;
}

// The plan has to be laid out first: the model, the captions and the bars all take their row from
// the position in plan.tag afterwards, and must agree on it.
void frmtagesbelegung::showbelegungszeiten(int d)
{
    plan.showbelegungszeiten(d, sort());
    model->reload();
    QStringList rows;
    QList<PlanBar> bars;
    int i = 0;
    for (const TagesbelegungKind &t : plan.tag) {
        rows << QStringList{t.kind.name, t.kind.vorname}.join(u' ').trimmed();
        // The colour number holds red in its lowest byte, then green, then blue: 0x0000FF becomes
        // 255, 0, 0. QColor's own packed form has red and blue the other way round.
        const QColor c = QColor::fromRgb(plan.boKB->obf->getgewcolor(t.kind.gew) & 0xff,
                                         (plan.boKB->obf->getgewcolor(t.kind.gew) >> 8) & 0xff,
                                         (plan.boKB->obf->getgewcolor(t.kind.gew) >> 16) & 0xff);
        const QString key = QString::number(t.kind.kindnr) + u';' + QString::number(t.kind.belegungnr);
        // Each child gets two bars in one row, one for each pair of times. Both carry the same
        // key, so a double click on either opens the same booking.
        bars << PlanBar{i, 1, d, t.p.b1, t.p.e1, c, key} << PlanBar{i, 2, d, t.p.b2, t.p.e2, c, key};
        ++i;
    }
    ctsBelegung->fill(rows, bars);
    for (int s = 1; s <= 26; ++s)
        txtS[s]->setValue(Value(QString::number(plan.asum[size_t(s)])));
}

// Takes the date in the box even if the plan has not been refreshed for it, and the plan's date
// when the box holds none.
void frmtagesbelegung::printbelstat()
{
    const QDate d = txtStichtag->value().toDate();
    printbuchungsstatistik(txtStichtag->readable() && d.isValid() ? d : plan.dstichtag);
}

void registerTagesbelegungForm(FormFactory &factory)
{
    registerForm<frmtagesbelegung, qint64>(factory, QStringLiteral("frmtagesbelegung"));
}

} // namespace kita
