/*
 * Shows which children are booked over a kindergarten year, as a name list on the left and a
 * schedule with one row of bars per child on the right. One form class serves both the year plan
 * and the month plan, told apart by the constructor's flag. The constructor only builds the
 * controls; Init() sets group and year and starts the first load. Each load runs through
 * showbelegung(), which passes the group to the plan object, lets it read the data and then
 * rebuilds list and schedule from the same children in the same order, so that the rows match.
 */
#include "occupancy/forms/frmjahresbelegung.h"

#include "occupancy/forms/scheduleprint.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/schedule.h"
#include "ui/forms/selectors.h"
#include "ui/forms/selectorsupport.h"
#include "util/appcontext.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace kita {

JahresbelegungModel::JahresbelegungModel(const bojahresbelegung &plan, QObject *parent)
    : QAbstractTableModel(parent), m_plan(plan)
{
}

void JahresbelegungModel::reload()
{
    beginResetModel();
    // The row count changes only inside the reset, so the attached views drop their old rows
    // together with it.
    m_rows = int(m_plan.kinder.size());
    endResetModel();
}

int JahresbelegungModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int JahresbelegungModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant JahresbelegungModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    return section == 0 ? QStringLiteral("Nr") : QStringLiteral("Kind");
}

QVariant JahresbelegungModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows || role != Qt::DisplayRole)
        return QVariant();
    return index.column() == 0 ? QString::number(index.row() + 1) : m_plan.kinder.at(index.row()).fullname();
}

// The group number is only remembered here; Init() applies it once the controls exist. The flag
// also selects the form name, the day width and whether bars can be moved.
frmshowjahresbelegung::frmshowjahresbelegung(qint64 grunr, bool monatsplan)
    : plan(monatsplan), m_startgrunr(grunr)
{
    presetDialog(
        *this, monatsplan ? QStringLiteral("frmshowmonatsbelegung") : QStringLiteral("frmshowjahresbelegung"),
        QStringLiteral("Belegungsplan - Kindergartenjahr"), Value(), true);
    model = new JahresbelegungModel(plan, this);
    auto *lay = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    lay->addLayout(top);
    top->addWidget(new QLabel(QStringLiteral("Belegung für Kindergartenjahr"), this));
    txtDivaYear = new QSpinBox(this);
    txtDivaYear->setObjectName(QStringLiteral("txtDivaYear"));
    txtDivaYear->setRange(1980, 2100);
    top->addWidget(txtDivaYear);
    lblDivaYear = new QLabel(this);
    lblDivaYear->setObjectName(QStringLiteral("lblDivaYear"));
    top->addWidget(lblDivaYear);
    top->addWidget(new QLabel(QStringLiteral("Gruppe"), this));
    // Only one of the two group boxes is created, and the other methods tell the plans apart by
    // which pointer is set. Both get the same object name.
    if (monatsplan) {
        cboGruppeMonat = new QComboBox(this);
        cboGruppeMonat->setObjectName(QStringLiteral("cboGruppe"));
        top->addWidget(cboGruppeMonat);
    } else {
        cboGruppe = new cboselectgruppe(QStringLiteral("cboGruppe"), this);
        cboGruppe->filllist(0);
        top->addWidget(cboGruppe);
    }
    cmdRefresh = new QPushButton(QStringLiteral("Aktualisieren"), this);
    cmdRefresh->setObjectName(QStringLiteral("cmdRefresh"));
    top->addWidget(cmdRefresh);
    top->addStretch(1);
    auto *body = new QHBoxLayout;
    body->setSpacing(0);
    lay->addLayout(body, 1);
    list = new QTableView(this);
    list->setObjectName(QStringLiteral("lstBelegung"));
    list->setModel(model);
    list->verticalHeader()->hide();
    // This height has to equal the schedule's row height of 22 set below, or the names would drift
    // away from their bars row by row.
    list->verticalHeader()->setDefaultSectionSize(22);
    list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setFixedWidth(220);
    list->setColumnWidth(0, 36);
    list->setColumnWidth(1, 170);
    body->addWidget(list);
    ctsBelegung = new ScheduleControl(this);
    ctsBelegung->setObjectName(QStringLiteral("ctsBelegung"));
    ctsBelegung->setRowHeaderWidth(0);
    ctsBelegung->setRowHeight(22);
    ctsBelegung->setDateOffset(0);
    ctsBelegung->setAllowAdd(false);
    // The month plan's bars can be moved on the screen; nothing is stored.
    ctsBelegung->setAllowChange(monatsplan);
    // The month plan keeps its 18 per day. The 2.6 of the year plan is only a start value that
    // fitscale() replaces.
    ctsBelegung->setDayWidth(monatsplan ? 18 : 2.6);
    ctsBelegung->viewport()->installEventFilter(this);
    // With the list's header as high as the schedule's, the first name starts level with the first
    // bar row.
    list->horizontalHeader()->setFixedHeight(ctsBelegung->bodyTop());
    // The list's own scroll bar is hidden, so it takes its position from the schedule's.
    connect(ctsBelegung->verticalScrollBar(), &QScrollBar::valueChanged, list->verticalScrollBar(),
            &QScrollBar::setValue);
    body->addWidget(ctsBelegung, 1);
    auto *bottom = new QHBoxLayout;
    lay->addLayout(bottom);
    cmdPrint = new QPushButton(QStringLiteral("Belegung drucken"), this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    bottom->addWidget(cmdPrint);
    bottom->addStretch(1);
    cmdCancel = new QPushButton(monatsplan ? QStringLiteral("Abbruch") : QStringLiteral("Schließen"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    bottom->addWidget(cmdCancel);

    // The plan's year and the label always change together; linit keeps a change made before the
    // form is initialised from loading data.
    connect(txtDivaYear, qOverload<int>(&QSpinBox::valueChanged), this, [this](int y) {
        plan.nkitayear = y;
        lblDivaYear->setText(QStringLiteral("/ ") + QString::number(y + 1));
        if (linit)
            showbelegung();
    });
    // The activated signal comes only from a choice by the user, so setting the index in code does
    // not load anything.
    if (cboGruppe)
        connect(cboGruppe, &QComboBox::activated, this, [this] { showbelegung(); });
    if (cboGruppeMonat)
        connect(cboGruppeMonat, &QComboBox::activated, this, [this] {
            cgrubez = cboGruppeMonat->currentText();
            showbelegung();
        });
    connect(cmdRefresh, &QPushButton::clicked, this, [this] { showbelegung(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { print(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { closeForm(); });
    resize(1100, 600);
}

bool frmshowjahresbelegung::Init(bool skipAfterInit)
{
    if (!xform::Init(skipAfterInit))
        return false;
    if (cboGruppeMonat)
        fillgrulist();
    else if (m_startgrunr > 0)
        cboGruppe->setgruppe(m_startgrunr);
    else
        cboGruppe->setCurrentIndex(0); // "- alle Gruppen -"
    // With the signal blocked the valueChanged handler does not run, so year and label are set by
    // hand here and the data is loaded once, at the end.
    const QSignalBlocker block(txtDivaYear);
    txtDivaYear->setValue(appContext().today().year());
    plan.nkitayear = txtDivaYear->value();
    lblDivaYear->setText(QStringLiteral("/ ") + QString::number(plan.nkitayear + 1));
    // Without children the form does not open.
    return showbelegung();
}

void frmshowjahresbelegung::fillgrulist()
{
    cboGruppeMonat->clear();
    // The number 0 stands for all children and must stay the first entry, because setgruppe()
    // falls back to index 0.
    cboGruppeMonat->addItem(QStringLiteral("- alle Kinder -"), QVariant(qint64(0)));
    const QueryResult r = selectordata::clientRows(QStringLiteral("gr"), QStringLiteral("%d\\gruppe"),
                                                   QStringLiteral("grunr, bez"), QStringLiteral("typ = ?"),
                                                   {Value(QStringLiteral("1"))}, QStringLiteral("bez"));
    for (int i = 0; i < r.size(); ++i)
        cboGruppeMonat->addItem(selectordata::text(r, i, "bez"),
                                QVariant(selectordata::number(r, i, "grunr")));
}

// Moves the selection of the month plan without loading; on the year plan it does nothing. A
// number not in the list selects all children.
void frmshowjahresbelegung::setgruppe(qint64 grunr)
{
    if (!cboGruppeMonat)
        return;
    const int i = cboGruppeMonat->findData(QVariant(grunr));
    cboGruppeMonat->setCurrentIndex(i >= 0 ? i : 0);
}

bool frmshowjahresbelegung::showbelegung()
{
    plan.ngrunr = cboGruppe ? cboGruppe->getgruppe() : cboGruppeMonat->currentData().toLongLong();
    // On failure list and schedule are not rebuilt, and Init() passes the false on to its caller.
    if (!plan.showbelegung())
        return false;
    showbelegungszeiten();
    return true;
}

void frmshowjahresbelegung::showbelegungszeiten()
{
    model->reload();
    ctsBelegung->clear();
    ctsBelegung->setRange(plan.windowbegin(), plan.windowend());
    fitscale();
    const QColor red(255, 0, 0);
    for (int i = 0; i < plan.kinder.size(); ++i) {
        const JahresbelegungKind &k = plan.kinder.at(i);
        const int row = ctsBelegung->addRow(k.fullname());
        // Each bar carries child and booking number as one key: child 12 with booking 345 gives
        // "12;345".
        for (const JahresbelegungKind::Bar &b : k.bars)
            ctsBelegung->addBar(row, b.from, b.to, QString(), red,
                                QVariant(QString::number(k.kindnr) + u';' + QString::number(b.belegungnr)));
    }
}

// The year plan shows its twelve months in the width it has.
void frmshowjahresbelegung::fitscale()
{
    if (plan.lmonatsplan)
        return;
    // Both end days count, hence the + 1. With 365 days and 949 pixels left a day gets 2.6; with
    // 300 pixels it would get 0.82 and is raised to 1.0, so the plan becomes wider than the view.
    // Before the layout has given a usable width, the old scale stays.
    const qint64 days = plan.windowbegin().daysTo(plan.windowend()) + 1 + ctsBelegung->dateOffset();
    const int width = ctsBelegung->viewport()->width() - ctsBelegung->bodyLeft() - 4;
    if (days > 0 && width > 0)
        ctsBelegung->setDayWidth(qMax(1.0, double(width) / double(days)));
}

bool frmshowjahresbelegung::eventFilter(QObject *watched, QEvent *event)
{
    // The plan's own width decides, once the layout has given it.
    if (event->type() == QEvent::Resize && ctsBelegung && watched == ctsBelegung->viewport())
        fitscale();
    // The event goes on to the base class whether or not the scale was changed.
    return xform::eventFilter(watched, event);
}

void frmshowjahresbelegung::print()
{
    // The year plan names the group chosen now, the month plan the one chosen last.
    const QString group = cboGruppe ? cboGruppe->currentText().trimmed() : cgrubez;
    printschedule(*ctsBelegung, QStringLiteral("Gruppe: ") + group, QStringLiteral("Jahresbelegungsplan"));
}

void registerJahresbelegungForms(FormFactory &factory)
{
    // Both forms take the starting group number as their one argument, and the names are those the
    // constructor passes to presetDialog().
    registerForm<frmshowjahresbelegung, qint64>(factory, QStringLiteral("frmshowjahresbelegung"));
    registerForm<frmshowmonatsbelegung, qint64>(factory, QStringLiteral("frmshowmonatsbelegung"));
}

} // namespace kita
