/*
 * Presents a care plan as bars, the children's booked times above and the staff's working hours
 * below, with a panel of figures underneath. The plan object holds the data with the current key
 * date, group and weekday; showbelegung() refreshes it, showview() then picks the week or one day,
 * and fillweek() or fillday() draws it. Edits in the staff's day schedule go the other way,
 * through changeanstellung() into the plan and on to a redraw. While a fill runs, m_filling keeps
 * the schedule's signals from being taken for edits. At the end the occupancy forms are registered
 * with the factory.
 */
#include "occupancy/forms/frmbetreuungsplan.h"

#include "occupancy/betreuungsplandruck.h"
#include "occupancy/forms/betreuungsplanmodels.h"
#include "occupancy/forms/careplandialogs.h"
#include "occupancy/forms/dsfbuchungen.h"
#include "occupancy/forms/frmasgruppenbelegung.h"
#include "occupancy/forms/frmbatchbelegungen.h"
#include "occupancy/forms/frmbuchungskalender.h"
#include "occupancy/forms/frmjahresbelegung.h"
#include "occupancy/forms/frmnutzungszeituebersicht.h"
#include "occupancy/forms/frmtagesbelegung.h"
#include "occupancy/forms/sdembuchungsfoerderung.h"
#include "occupancy/forms/smdienstplancharts.h"
#include "occupancy/forms/smwochenplan.h"
#include "ui/forms/controls.h"
#include "ui/forms/ctwrappers.h"
#include "ui/forms/gridheader.h"
#include "ui/forms/schedule.h"
#include "ui/forms/selectors.h"
#include "ui/formsregistry.h"
#include "ui/stafflinelogic.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/prompter.h"
#include "util/times.h"

#include <QCloseEvent>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace kita {

namespace {

// The red part sits in the lowest byte: 0x0080FF gives red 255, green 128 and blue 0.
QColor colorOfRgb(int rgb)
{
    return QColor(rgb & 0xff, (rgb >> 8) & 0xff, (rgb >> 16) & 0xff);
}

QColor staffColor(const QString &typ)
{
    const Rgb c = getanstellcolor(typ);
    return QColor(c.r, c.g, c.b);
}

// Times drawn on the week plan are rounded to 5 minutes; below 2.5 minutes down.
int round5(int minutes)
{
    // Integer division does the rounding: 487 gives 489 / 5 = 97 and so 485, while 488 gives 490 /
    // 5 = 98 and so 490. Only the drawn times change; the plan keeps its exact minutes.
    return (minutes + 2) / 5 * 5;
}

// The order has to match the array of grid positions in the constructor, entry by entry:
// lblTagPers is the thirteenth name and takes the thirteenth place, row 3, column 4. showpanel()
// looks the labels up by these names and uses the result directly, so a name changed here must
// change there too.
const char *const kPanel[] = {"lblBuchUngew", "lblBuchGew", "lblTagUngew",  "lblTagGew", "lblPlanGesamt",
                              "lblPlanFK",    "lblPlanEK",  "lblIstGesamt", "lblIstFK",  "lblIstEK",
                              "lblPlanTag",   "lblIstTag",  "lblTagPers",   "lblASPlan", "lblASIst",
                              "lblASTag",     "lblFKQPlan", "lblFKQIst"};

} // namespace

frmbetreuungsplan::frmbetreuungsplan()
{
    cname = QStringLiteral("frmbetreuungsplan");
    setObjectName(cname);
    setWindowTitle(QStringLiteral("Personalplanung"));
    lautocenter = true;
    kinderModel = new BetreuungsplanPersonModel(plan, BetreuungsplanPersonModel::Kinder, this);
    personalModel = new BetreuungsplanPersonModel(plan, BetreuungsplanPersonModel::Personal, this);
    slotModel = new BetreuungsplanSlotModel(plan, this);

    auto *lay = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    lay->addLayout(top);
    GridHeader head(this, top);
    cboGruppe = head.group(QStringLiteral("1"));
    cboGruppe->filllist(0);
    cboGruppe->setgruppe(0);
    txtStichtag = head.keydate();
    cmdRefresh = head.refresh(QStringLiteral("cmdRefresh"), [this] { showbelegung(); });
    head.stretch();

    auto *header = new QHBoxLayout;
    lay->addLayout(header);
    const char16_t *days[] = {u"Wochenübersicht", u"Montag",     u"Dienstag",
                              u"Mittwoch",        u"Donnerstag", u"Freitag"};
    // The index of a heading is also the number of its view: 0 for the week, 1 to 5 for Monday to
    // Friday. A QLabel has no click signal, so eventFilter() catches the mouse and calls
    // showview() with that index.
    for (int i = 0; i < 6; ++i) {
        cWtHeader[i] = new QLabel(QString::fromUtf16(days[i]), this);
        cWtHeader[i]->setObjectName(QStringLiteral("lblWt%1").arg(i));
        cWtHeader[i]->setCursor(Qt::PointingHandCursor);
        cWtHeader[i]->setAttribute(Qt::WA_Hover);
        cWtHeader[i]->installEventFilter(this);
        header->addWidget(cWtHeader[i]);
        header->addSpacing(12);
    }
    header->addStretch(1);

    splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("splitter"));
    upper = new QStackedWidget(splitter);
    lower = new QStackedWidget(splitter);
    upper->setMinimumHeight(140);
    lower->setMinimumHeight(180);
    ctsBelegung = new smplanpane(QStringLiteral("ctsBelegung"), false, upper);
    smwBelegung = new smwochenplan(QStringLiteral("smwBelegung"), upper);
    ctsAnstellung = new smplanpane(QStringLiteral("ctsAnstellung"), false, lower);
    smwAnstellung = new smwochenplan(QStringLiteral("smwAnstellung"), lower);
    // The week's five days side by side need their names above them.
    smwBelegung->setshowweekdays(true);
    smwAnstellung->setshowweekdays(true);
    upper->addWidget(ctsBelegung);
    upper->addWidget(smwBelegung);
    oChart = new smdienstplancharts(QStringLiteral("oChart"), upper);
    upper->addWidget(oChart);
    lower->addWidget(ctsAnstellung);
    lower->addWidget(smwAnstellung);
    ctsBelegung->setmodel(kinderModel);
    smwBelegung->setmodel(kinderModel);
    ctsAnstellung->setmodel(personalModel);
    smwAnstellung->setmodel(personalModel);
    // This leaves the staff's day schedule as the one pane to edit. A change is stored for
    // plan.ndow, a single day, which would not fit the panes that show the whole week.
    for (smplanpane *p : std::initializer_list<smplanpane *>{ctsBelegung, smwBelegung, smwAnstellung}) {
        p->schedule()->setAllowAdd(false);
        p->schedule()->setAllowChange(false);
    }
    lay->addWidget(splitter, 1);

    ctgAbr = new QTableView(this);
    ctgAbr->setObjectName(QStringLiteral("ctgAbr"));
    ctgAbr->setModel(slotModel);
    ctgAbr->verticalHeader()->hide();
    ctgAbr->horizontalHeader()->setMinimumSectionSize(20);
    ctgAbr->setColumnWidth(0, 140);
    for (int c = 1; c <= 26; ++c)
        ctgAbr->setColumnWidth(c, 30);
    ctgAbr->setFixedHeight(150);
    ctgAbr->hide();
    lay->addWidget(ctgAbr);

    // The panel of figures.
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("c1"));
    auto *g = new QGridLayout(panel);
    const auto caption = [&](const QString &t, int r, int c) {
        auto *l = new QLabel(t, panel);
        g->addWidget(l, r, c);
        return l;
    };
    caption(QStringLiteral("Planwerte "), 0, 1);
    caption(QStringLiteral("Ist-Werte"), 0, 2);
    caption(QStringLiteral("Arbeitszeit"), 0, 4);
    caption(QStringLiteral("Buchungen/Arbeitszeit"), 0, 6);
    caption(QStringLiteral("Buchungen ungewichtet:"), 1, 0);
    caption(QStringLiteral("Buchungen gewichtet:"), 2, 0);
    caption(QStringLiteral("Std./Tag"), 1, 3);
    caption(QStringLiteral("Std./Tag"), 2, 3);
    caption(QStringLiteral("Insgesamt:"), 3, 0);
    caption(QStringLiteral("Arbeitszeit insgesamt:"), 4, 0);
    caption(QStringLiteral("Fachkräfte:"), 5, 0);
    caption(QStringLiteral("Ergänzungskräfte:"), 6, 0);
    caption(QStringLiteral("Std./Wo."), 4, 3);
    caption(QStringLiteral("Std."), 3, 5);
    lblAS = caption(QStringLiteral("Anstellungsschlüssel:"), 7, 0);
    lblAS->setObjectName(QStringLiteral("lblAS"));
    lblAS->installEventFilter(this);
    caption(QStringLiteral("Fachkraftquote:"), 8, 0);
    lblWochentag = caption(QString(), 0, 3);
    lblWochentag->setObjectName(QStringLiteral("lblWochentag"));
    const struct
    {
        int r, c;
    } at[] = {{1, 1}, {2, 1}, {1, 4}, {2, 4}, {4, 1}, {5, 1}, {6, 1}, {4, 2}, {5, 2},
              {6, 2}, {3, 1}, {3, 2}, {3, 4}, {7, 1}, {7, 2}, {7, 6}, {8, 1}, {8, 2}};
    // c1 keeps each figure's label under its object name, for showpanel() and panelLabel().
    for (int i = 0; i < 18; ++i) {
        auto *l = new QLabel(QStringLiteral("0.00"), panel);
        l->setObjectName(QString::fromLatin1(kPanel[i]));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setMinimumWidth(60);
        g->addWidget(l, at[i].r, at[i].c);
        c1.insert(l->objectName(), l);
    }
    lay->addWidget(panel);

    auto *bottom = new QHBoxLayout;
    lay->addLayout(bottom);
    cmdPrint = new QPushButton(QStringLiteral("&Drucken"), this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    Command1 = new QToolButton(this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setToolTip(QStringLiteral("Auswahl des Druckformates"));
    Command1->setArrowType(Qt::DownArrow);
    Command1->setPopupMode(QToolButton::InstantPopup);
    auto *printMenu = new QMenu(Command1);
    const struct
    {
        const char16_t *caption;
        const char *mode;
    } printChoices[] = {{u"Betreuungsplan mit Kindern und Personal drucken", "KIPE"},
                        {u"Betreuungsplan nur mit Kindern", "KI"},
                        {u"Betreuungsplan nur mit Personal drucken", "PE"}};
    for (const auto &pc : printChoices) {
        // Each menu entry's lambda keeps its own copy of the mode, since it runs long after the
        // loop has ended.
        const QString mode = QString::fromLatin1(pc.mode);
        printMenu->addAction(QString::fromUtf16(pc.caption), this, [this, mode] { print(mode); });
    }
    Command1->setMenu(printMenu);
    cmdChartMenu = new QToolButton(this);
    cmdChartMenu->setObjectName(QStringLiteral("cmdChartMenu"));
    cmdChartMenu->setToolTip(QStringLiteral("Optionen zur Grafikanzeige auswählen"));
    cmdChartMenu->setArrowType(Qt::DownArrow);
    cmdChartMenu->setPopupMode(QToolButton::InstantPopup);
    auto *chartMenu = new QMenu(cmdChartMenu);
    // Filled anew each time it opens, because its first entry depends on whether the charts are
    // switched on.
    connect(chartMenu, &QMenu::aboutToShow, this, [this, chartMenu] { fillchartmenu(chartMenu); });
    cmdChartMenu->setMenu(chartMenu);
    cmdChart = new QPushButton(QStringLiteral("Graphik "), this);
    cmdChart->setObjectName(QStringLiteral("cmdChart"));
    cmdUebers = new QPushButton(QStringLiteral("Nutzungszeitübersicht"), this);
    cmdUebers->setObjectName(QStringLiteral("cmdUebers"));
    cmdUebers->setContextMenuPolicy(Qt::CustomContextMenu);
    cmdSave = new QToolButton(this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdSave->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    cmdSave->setToolTip(QStringLiteral("Anstellungsdaten in Datei speichern"));
    cmdRead = new QToolButton(this);
    cmdRead->setObjectName(QStringLiteral("cmdRead"));
    cmdRead->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    cmdRead->setToolTip(QStringLiteral("Anstellungsdaten aus Datei einlesen"));
    cmdCancel = new QPushButton(QStringLiteral("Schließen"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    bottom->addWidget(cmdPrint);
    bottom->addWidget(Command1);
    bottom->addSpacing(12);
    bottom->addWidget(cmdChart);
    bottom->addWidget(cmdChartMenu);
    bottom->addSpacing(12);
    bottom->addWidget(cmdUebers);
    bottom->addSpacing(12);
    bottom->addWidget(cmdSave);
    bottom->addWidget(cmdRead);
    bottom->addStretch(1);
    bottom->addWidget(cmdCancel);

    connect(cboGruppe, &QComboBox::activated, this, [this] {
        plan.ngrunr = cboGruppe->getgruppe();
        showbelegung();
    });
    // A new reference date refreshes at once: a plan showing another day's figures under
    // the new date would mislead.
    connect(txtStichtag, &QLineEdit::editingFinished, this, [this] { datechanged(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { print(QStringLiteral("KIPE")); });
    connect(cmdChart, &QPushButton::clicked, this, [this] {
        cmdChart->setText(QStringLiteral("Grafik"));
        chartaction(lshowchart ? QStringLiteral("GRAFIKAUS") : QStringLiteral("GRAFIKEIN"));
    });
    connect(cmdUebers, &QPushButton::clicked, this, [this] { shownutzungszeiten(plan); });
    connect(cmdUebers, &QWidget::customContextMenuRequested, this, [this] { fillkinddatentabelle(); });
    connect(cmdSave, &QToolButton::clicked, this, [this] { savestaffplan(); });
    connect(cmdRead, &QToolButton::clicked, this, [this] { readstaffplan(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { closeForm(); });

    for (smplanpane *p : {static_cast<smplanpane *>(ctsBelegung), static_cast<smplanpane *>(smwBelegung)})
        connect(p->schedule(), &ScheduleControl::barDoubleClicked, this, [this, p](int id) {
            if (const ScheduleBar *b = p->schedule()->bar(id))
                openbar(b->data.toString(), false);
        });
    // Schedule rows count from 0 and the plan's staff from 1, hence the added 1.
    for (smplanpane *p : {static_cast<smplanpane *>(ctsAnstellung), static_cast<smplanpane *>(smwAnstellung)})
        connect(p->schedule(), &ScheduleControl::barDoubleClicked, this, [this, p](int id) {
            if (const ScheduleBar *b = p->schedule()->bar(id))
                editanstellung(b->row + 1);
        });
    ScheduleControl *staff = ctsAnstellung->schedule();
    connect(staff, &ScheduleControl::barChanged, this, [this, staff](int id) {
        const ScheduleBar *b = staff->bar(id);
        // A signal raised while the form itself fills the schedule is no edit, and an id without a
        // bar has nothing to store.
        if (m_filling || !b)
            return;
        const QStringList key = b->data.toString().split(u';');
        // The third part of the key written by fillday() is the staff index, counted from 1: the
        // key 812;45;3 means the third staff member. An absent part reads as 0.
        const int row = key.value(2).toInt();
        changeanstellung(row, barnumber(id), ctsAnstellung->minutesof(b->start),
                         ctsAnstellung->minutesof(b->end));
    });
    connect(staff, &ScheduleControl::barAdded, this, [this, staff](int id) {
        const ScheduleBar *b = staff->bar(id);
        if (m_filling || !b)
            return;
        // A bar just drawn by the user has no key from fillday(), so its row tells whose it is.
        const int row = b->row + 1;
        const DayPeriods p = DayPeriods::of(plan.mabzeiten(row), plan.ndow);
        const bool first = p.e1 > p.b1, second = p.e2 > p.b2;
        const int beg = ctsAnstellung->minutesof(b->start), end = ctsAnstellung->minutesof(b->end);
        if (first && second) {
            // At most two periods a day.
            staff->removeBar(id);
            return;
        }
        // The new bar takes the free period. With 480 to 720 already in the first period, a bar
        // from 780 to 960 is stored as the second; if only the second is filled, or neither, it
        // becomes the first.
        changeanstellung(row, first ? 2 : 1, beg, end);
    });

    resize(1016, 700);
    setMinimumHeight(400);
    // The saved value is the height of the lower part, as closeEvent() stored it. The rest of 700
    // goes to the upper part, and neither falls under its minimum height: 300 gives 400 and 300,
    // 600 gives 140 and 600. With nothing saved the lower part gets 200.
    const QString spl = formSettings().get(QStringLiteral("WindowSize"), cname + QStringLiteral("Spl"));
    const int lowerHeight = spl.trimmed().isEmpty() ? 200 : spl.toInt();
    splitter->setSizes({qMax(140, 700 - lowerHeight), qMax(180, lowerHeight)});
}

frmbetreuungsplan::~frmbetreuungsplan() = default;

// The base class comes first and can stop the opening. The date is also put into txtStichtag
// before showbelegung(), which reads it back from there.
bool frmbetreuungsplan::Init(bool skipAfterInit)
{
    if (!xform::Init(skipAfterInit))
        return false;
    plan.dstichtag = appContext().today();
    txtStichtag->setValue(Value(plan.dstichtag));
    plan.ngrunr = 0;
    // dayOfWeek() gives 6 and 7 for Saturday and Sunday; the plan is shown for five days, so both
    // open on Friday, 5.
    plan.ndow = qMin(5, plan.dstichtag.dayOfWeek());
    showbelegung();
    return true;
}

void frmbetreuungsplan::closeEvent(QCloseEvent *e)
{
    formSettings().set(QStringLiteral("WindowSize"), cname + QStringLiteral("Spl"),
                       QString::number(splitter->sizes().value(1)));
    xform::closeEvent(e);
}

// A name that was not put into c1 gives a null pointer, so a caller has to test the result.
QLabel *frmbetreuungsplan::panelLabel(const QString &name)
{
    return c1.value(name);
}

// editingFinished also comes when the field merely loses the focus. Comparing with the plan's date
// keeps that from reloading everything; an unreadable or invalid date leaves the shown plan as it
// is.
void frmbetreuungsplan::datechanged()
{
    if (!txtStichtag->readable())
        return;
    const QDate d = txtStichtag->value().toDate();
    if (!d.isValid() || d == plan.dstichtag)
        return;
    plan.dstichtag = d;
    showbelegung();
}

// The date is read again because the refresh button and the group box come here without passing
// datechanged(). If the field cannot be read, the plan keeps its last date. The view stays the
// same, as this form sets plan.ndow only in Init() and showview().
void frmbetreuungsplan::showbelegung()
{
    const QDate d = txtStichtag->value().toDate();
    if (txtStichtag->readable() && d.isValid())
        plan.dstichtag = d;
    plan.showbelegung();
    showview(lwochenplan ? 0 : plan.ndow);
}

// 0 stands for the week, 1 to 5 for a weekday, and anything else is ignored. The week leaves
// plan.ndow alone. Flag and weekday are set before the filling, so later redraws, which pass 0 or
// plan.ndow depending on lwochenplan, come back to the same view.
void frmbetreuungsplan::showview(int ndow)
{
    if (ndow < 0 || ndow > 5)
        return;
    if (ndow == 0) {
        lwochenplan = true;
        fillweek();
    } else {
        lwochenplan = false;
        plan.ndow = ndow;
        fillday(ndow);
    }
    for (int i = 0; i < 6; ++i) {
        QFont f = cWtHeader[i]->font();
        f.setBold(i == ndow);
        cWtHeader[i]->setFont(f);
    }
    // The slot table is brought up to date here only while visible; fillkinddatentabelle() reloads
    // it before showing it.
    if (ctgAbr->isVisible())
        slotModel->reload();
}

// Draws one weekday in both panes. plan.showtag() goes first, so that models, bars and figures are
// read after the plan has been set to that day. There must be no way out between setting and
// clearing m_filling, or later edits of the staff's bars would be ignored.
void frmbetreuungsplan::fillday(int d)
{
    m_filling = true;
    plan.showtag(d);
    kinderModel->reload(d);
    personalModel->reload(d);
    QStringList rows;
    QList<PlanBar> bars;
    for (size_t i = 0; i < plan.kinder.size(); ++i) {
        const BetreuungsKind &k = plan.kinder[i];
        rows << k.fullname();
        const DayPeriods p = DayPeriods::of(k.zeiten, d);
        const QColor c = colorOfRgb(plan.boKB->obf->getgewcolor(k.gew));
        const QString key = QString::number(k.kindnr) + u';' + QString::number(k.belegungnr);
        bars << PlanBar{int(i), 1, d, p.b1, p.e1, c, key} << PlanBar{int(i), 2, d, p.b2, p.e2, c, key};
    }
    ctsBelegung->fill(rows, bars);
    rows.clear();
    bars.clear();
    for (int i = 1; i <= plan.nmabcount(); ++i) {
        rows << plan.mabname(i);
        const DayPeriods p = DayPeriods::of(plan.mabzeiten(i), d);
        QColor c = staffColor(plan.mabtyp(i));
        // Replacement staff stand out by a lighter bar.
        if (plan.mabersatz(i))
            c = c.lighter(140);
        const QString key = QString::number(plan.mabadrnr(i)) + u';' + QString::number(plan.mabidnr(i)) +
                            u';' + QString::number(i);
        bars << PlanBar{i - 1, 1, d, p.b1, p.e1, c, key} << PlanBar{i - 1, 2, d, p.b2, p.e2, c, key};
    }
    ctsAnstellung->fill(rows, bars);
    // Which period each staff bar stands for.
    ScheduleControl *s = ctsAnstellung->schedule();
    // The bars have ids of the schedule's own, so the period is noted for barnumber() as a
    // property named after the id. A bar that begins where a filled first period begins is 1,
    // otherwise 2: with 480 to 720 and 780 to 960, the bar at 480 gets 1 and the one at 780 gets
    // 2.
    for (int id : s->barIds()) {
        const ScheduleBar *b = s->bar(id);
        const DayPeriods p = DayPeriods::of(plan.mabzeiten(b->row + 1), d);
        const bool first = p.e1 > p.b1 && ctsAnstellung->moment(p.b1, d) == b->start;
        s->setProperty(QByteArray("bar") + QByteArray::number(id), first ? 1 : 2);
    }
    // The charts stand in place of the children's schedule.
    if (lshowchart) {
        oChart->setvisible(true);
        oChart->showcharts(plan);
        upper->setCurrentWidget(oChart);
    } else {
        upper->setCurrentWidget(ctsBelegung);
    }
    lower->setCurrentWidget(ctsAnstellung);
    cmdChart->setEnabled(true);
    cmdChartMenu->setEnabled(true);
    lblWochentag->setText(cndow(d));
    showpanel();
    m_filling = false;
}

// Reads the note fillday() left on the schedule. A bar without one counts as the first period.
int frmbetreuungsplan::barnumber(int id) const
{
    const QVariant v = ctsAnstellung->schedule()->property(QByteArray("bar") + QByteArray::number(id));
    return v.isValid() ? v.toInt() : 1;
}

// Draws Monday to Friday side by side for the children and the staff, with rounded times. These
// bars cannot be edited, so the staff key does without the index and no period is noted for them.
void frmbetreuungsplan::fillweek()
{
    m_filling = true;
    kinderModel->reload(0);
    personalModel->reload(0);
    const auto weekBars = [](int row, const QString &zeiten, const QColor &c, const QString &key) {
        QList<PlanBar> out;
        for (int d = 1; d <= 5; ++d) {
            const DayPeriods p = DayPeriods::of(zeiten, d);
            out << PlanBar{row, 1, d, round5(p.b1), round5(p.e1), c, key}
                << PlanBar{row, 2, d, round5(p.b2), round5(p.e2), c, key};
        }
        return out;
    };
    QStringList rows;
    QList<PlanBar> bars;
    for (size_t i = 0; i < plan.kinder.size(); ++i) {
        const BetreuungsKind &k = plan.kinder[i];
        rows << k.fullname();
        bars << weekBars(int(i), k.zeiten, colorOfRgb(plan.boKB->obf->getgewcolor(k.gew)),
                         QString::number(k.kindnr) + u';' + QString::number(k.belegungnr));
    }
    smwBelegung->fill(rows, bars);
    rows.clear();
    bars.clear();
    for (int i = 1; i <= plan.nmabcount(); ++i) {
        rows << plan.mabname(i);
        QColor c = staffColor(plan.mabtyp(i));
        if (plan.mabersatz(i))
            c = c.lighter(140);
        bars << weekBars(i - 1, plan.mabzeiten(i), c,
                         QString::number(plan.mabadrnr(i)) + u';' + QString::number(plan.mabidnr(i)));
    }
    smwAnstellung->fill(rows, bars);
    // The week overview has no charts.
    lshowchart = false;
    upper->setCurrentWidget(smwBelegung);
    lower->setCurrentWidget(smwAnstellung);
    cmdChart->setEnabled(false);
    cmdChartMenu->setEnabled(false);
    m_filling = false;
}

// Copies the plan's figures into the labels made from kPanel; each name used here must stand
// there. The daily values of planned and actual hours are a fifth of the weekly ones, so 195 hours
// a week become 39 a day. The result of gettagas() is set as text directly and bypasses
// planmoney().
void frmbetreuungsplan::showpanel()
{
    const auto set = [this](const char *name, double v) {
        c1.value(QString::fromLatin1(name))->setText(planmoney(v));
    };
    const boanstellungsdaten &ma = *plan.boMA;
    set("lblBuchUngew", plan.boKB->ntagesstunden);
    set("lblBuchGew", plan.boKB->ntagesstundengew);
    set("lblTagUngew", plan.ntaghstunden);
    set("lblTagGew", plan.ntaggstunden);
    set("lblPlanGesamt", ma.nwochenstundensoll);
    set("lblPlanFK", ma.nfkwochenstundensoll);
    set("lblPlanEK", ma.nekwochenstundensoll);
    set("lblIstGesamt", ma.nwochenstundenist);
    set("lblIstFK", ma.nfkwochenstundenist);
    set("lblIstEK", ma.nekwochenstundenist);
    set("lblPlanTag", ma.nwochenstundensoll / 5.0);
    set("lblIstTag", ma.nwochenstundenist / 5.0);
    set("lblTagPers", plan.ntagpersonal);
    set("lblASPlan", plan.getasplan());
    set("lblASIst", plan.getasist());
    c1.value(QStringLiteral("lblASTag"))->setText(plan.gettagas());
    set("lblFKQPlan", plan.getfkqplan());
    set("lblFKQIst", plan.getfkqist());
}

// Splits the key of a child's bar, such as 812;45, and opens frmkind with 812 and b45. A first
// part that is empty or not a number reads as 0 and opens nothing.
void frmbetreuungsplan::openbar(const QString &text, bool staff)
{
    if (staff)
        return;
    const QStringList key = text.split(u';');
    const qint64 kindnr = key.value(0).toLongLong();
    if (kindnr == 0)
        return;
    formsRegistry().doform(QStringLiteral("frmkind"),
                           {Value(kindnr), Value(QStringLiteral("b") + key.value(1))});
}

// An index outside 1 to nmabcount(), a dialog that refuses to open or an empty result leaves the
// plan unchanged. Otherwise the new hours go into the plan and the current view is redrawn.
void frmbetreuungsplan::editanstellung(int nindex)
{
    if (nindex < 1 || nindex > plan.nmabcount())
        return;
    auto dlg = std::make_unique<frmeditanstellzeiten>(plan.mabname(nindex), plan.mabzeiten(nindex),
                                                      plan.mabarbzeit(nindex));
    if (!dlg->Init())
        return;
    const QString result = dlg->openWindow().toString();
    // The result is taken before the dialog is destroyed. The surrounding window may be the dialog
    // itself, and then the QPointer is null after reset(); a separate window remains and is
    // removed with deleteLater().
    QPointer<QWidget> shell = dlg->window();
    dlg.reset();
    if (shell)
        shell->deleteLater();
    if (result.isEmpty())
        return;
    plan.setmabzeiten(nindex, result);
    showview(lwochenplan ? 0 : plan.ndow);
}

// Stores a bar's new times as period nbar, 1 or 2, of the current weekday. The redraw fills the
// staff schedule again and so renews the notes barnumber() reads. The view is chosen when the
// queued call runs, not when it was queued.
void frmbetreuungsplan::changeanstellung(int nindex, int nbar, int nbegtime, int nendtime)
{
    plan.changeanstellung(nindex, plan.ndow, nbar, nbegtime, nendtime);
    // Redrawn once the schedule has finished with the bar it hands over.
    QMetaObject::invokeMethod(
        this, [this] { showview(lwochenplan ? 0 : plan.ndow); }, Qt::QueuedConnection);
}

void frmbetreuungsplan::showlegende()
{
    auto dlg = std::make_unique<frmlegende>(QStringLiteral("Betreuungsplan"));
    if (!dlg->Init())
        return;
    dlg->openWindow();
    QPointer<QWidget> shell = dlg->window();
    dlg.reset();
    if (shell)
        shell->deleteLater();
}

void frmbetreuungsplan::fillchartmenu(QMenu *menu)
{
    // The menu object is kept between openings, so without clear() the entries would pile up.
    menu->clear();
    const auto entry = [this, menu](const QString &caption, const QString &action) {
        menu->addAction(caption, this, [this, action] { chartaction(action); });
    };
    if (lshowchart)
        entry(QStringLiteral("Gr&aphische Darstellung ausblenden"), QStringLiteral("GRAFIKAUS"));
    else
        entry(QStringLiteral("Graphisch&e Darstellung einblenden"), QStringLiteral("GRAFIKEIN"));
    menu->addSeparator();
    entry(QStringLiteral("Grafik mit &Kindern und Gewichtungsaufschlag"), QStringLiteral("GRAFIKKI"));
    entry(QStringLiteral("Grafik mit Kindern nach &Gewichtung"), QStringLiteral("GRAFIKGEW"));
    entry(QStringLiteral("Erforderliches &Personal"), QStringLiteral("GRAFIKPER"));
    menu->addSeparator();
    entry(QStringLiteral("&Legende anzeigen"), QStringLiteral("LEGENDE"));
}

// LEGENDE opens the legend and leaves the charts alone. Every other action but GRAFIKAUS turns the
// charts on, and GRAFIKEIN keeps the kind chosen last.
void frmbetreuungsplan::chartaction(const QString &action)
{
    if (action == u"LEGENDE")
        return showlegende();
    lshowchart = action != u"GRAFIKAUS";
    if (action == u"GRAFIKKI" || action == u"GRAFIKGEW" || action == u"GRAFIKPER") {
        // GRAFIKKI clears both flags, GRAFIKGEW sets only the weighting, GRAFIKPER sets both.
        oChart->lshowgewichtungen = action != u"GRAFIKKI";
        oChart->lshowpersonalerforderlich = action == u"GRAFIKPER";
    }
    if (!lshowchart)
        oChart->setvisible(false);
    // Only a weekday has charts.
    if (!lwochenplan)
        showview(plan.ndow);
}

void frmbetreuungsplan::fillkinddatentabelle()
{
    slotModel->reload();
    ctgAbr->show();
    ctgAbr->setFocus();
}

void frmbetreuungsplan::print(const QString &cmode)
{
    // The button is disabled until the printing returns, so it cannot start a second print in the
    // meantime.
    cmdPrint->setEnabled(false);
    if (lwochenplan)
        printwochenplan(plan, cmode);
    else
        printplan(plan, plan.ndow, cmode);
    cmdPrint->setEnabled(true);
}

void frmbetreuungsplan::savestaffplan()
{
    const QString file = prompter().saveFile(
        QDir(appContext().path(Folder::Group)).filePath(QStringLiteral("anstellungen.xml")),
        {QStringLiteral("XML")}, QStringLiteral("Anstellungsdaten"));
    plan.boMA->writexml(file);
}

void frmbetreuungsplan::readstaffplan()
{
    const QString file = prompter().openFile(appContext().path(Folder::Group), {QStringLiteral("XML")},
                                             QStringLiteral("Anstellungsdaten einlesen"));
    // Redrawn only after a successful read, and by showview() rather than showbelegung(), which
    // would run plan.showbelegung() again first.
    if (plan.boMA->readxml(file))
        showview(lwochenplan ? 0 : plan.ndow);
}

bool frmbetreuungsplan::eventFilter(QObject *watched, QEvent *event)
{
    for (int i = 0; i < 6; ++i) {
        if (watched != cWtHeader[i])
            continue;
        // A release on a heading switches the view and ends there. Enter and Leave only change the
        // underline and go on to the base class.
        if (event->type() == QEvent::MouseButtonRelease) {
            showview(i);
            return true;
        }
        if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
            QFont f = cWtHeader[i]->font();
            f.setUnderline(event->type() == QEvent::Enter);
            cWtHeader[i]->setFont(f);
        }
    }
    // The constructor installed the filter on this caption as well, so its double click arrives
    // here.
    if (watched == lblAS && event->type() == QEvent::MouseButtonDblClick) {
        plan.showaltas();
        return true;
    }
    return xform::eventFilter(watched, event);
}

// One call registers the care plan form and, through their own register functions, the other
// occupancy forms whose headers are included above. A further form of this kind can be opened by
// name only once its registration has run too.
void registerOccupancyForms(FormFactory &factory)
{
    registerForm<frmbetreuungsplan>(factory, QStringLiteral("frmbetreuungsplan"));
    registerCarePlanDialogs(factory);
    registerTagesbelegungForm(factory);
    registerJahresbelegungForms(factory);
    registerGruppenbelegungForm(factory);
    registerBookingListForms(factory);
    registerBatchBookingForms(factory);
    installBookingFundingEditors();
    registerBuchungskalenderForm(factory);
}

} // namespace kita
