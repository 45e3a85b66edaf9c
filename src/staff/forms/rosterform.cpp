// The roster form: building the schedule of a week or a weekday from the roster week,
// the filters, the change of view and week, storing and closing, the lines and bars
// redrawn after an edit, and the coverage table of a weekday.

#include "staff/forms/rosterform.h"

#include "io/cal.h"
#include "staff/forms/rostercoverage.h"
#include "staff/forms/rosterforms.h"
#include "staff/forms/rosterpanel.h"
#include "staff/forms/rosterschedule.h"
#include "staff/staffsettings.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/gridheader.h"
#include "ui/forms/selectors.h"
#include "ui/xformlogic.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/messages.h"
#include "util/prompter.h"
#include "util/times.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace kita {

namespace {

// Background for a line whose duties fail validation. It is drawn as a day-long colour bar, while
// refreshrow paints the note cell itself in the stronger kMessageCell.
const QColor kCheckFailed(250, 180, 180);
const QColor kClosingDay(153, 153, 153);
const QColor kEmployment(222, 232, 219);
const QColor kAbsent(255, 0, 0);
const QColor kOutsideFilter(245, 245, 245);
const QColor kMessageCell(255, 0, 0);

QString dateText(const QDate &d)
{
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

// fillbelegungstabelle and refreshpersonalbedarf both pass this key, so the table calculated on
// building a day and the one recalculated after an edit rest on the same basis.
constexpr int kStaffingKey = 11;

} // namespace

frmdienstplan::frmdienstplan()
{
    cname = QStringLiteral("frmdienstplan");
    cmoduleid = QStringLiteral("dp");
    cmoduleperm = QStringLiteral("v");
    setObjectName(cname);
    setWindowTitle(QStringLiteral("Dienstplan"));
    build();
}

frmdienstplan::~frmdienstplan() = default;

// Creates the controls and wires their signals but loads no data; Init does that later. Handlers
// that change what is shown go through changeview, which stores the edits before the rows are
// rebuilt.
void frmdienstplan::build()
{
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    lay->setSpacing(3);

    auto *head = new QHBoxLayout;
    GridHeader header(this, head);
    // The arrows hand over a number of days, of which just the sign counts: navigate turns the
    // target name back into a step of seven days.
    lblTitel = header.weekarrows(
        [this](int days) { navigate(days > 0 ? QStringLiteral("nextWeek") : QStringLiteral("prevWeek")); });
    header.spacing(12);
    txtStichtag = header.keydate(100);
    header.refresh(QStringLiteral("cmdAktualisieren"), [this] { navigate(txtStichtag->value().toDate()); });
    header.spacing(12);
    // All kinds of groups, by kind and name, a separator between the kinds.
    cboGruppe = header.group(QStringLiteral("B"));
    // Shown only when the client works by areas.
    cboBereich = header.area();
    cboMitarbeiter = header.staff();
    header.stretch();
    lay->addLayout(head);

    auto *switches = new QHBoxLayout;
    chkGruppen = new QCheckBox(QStringLiteral("nach Gruppen gruppieren"), this);
    chkGruppen->setObjectName(QStringLiteral("chkGruppen"));
    chkAktionsgruppen = new QCheckBox(QStringLiteral("mit Aktionsgruppen"), this);
    chkAktionsgruppen->setObjectName(QStringLiteral("chkAktionsgruppen"));
    chkGruppenfarbe = new QCheckBox(QStringLiteral("Dienste mit Gruppenfarbe anzeigen"), this);
    chkGruppenfarbe->setObjectName(QStringLiteral("chkGruppenfarbe"));
    chkFehltage = new QCheckBox(QStringLiteral("Fehltage hervorheben"), this);
    chkFehltage->setObjectName(QStringLiteral("chkFehltage"));
    // setChecked does not emit clicked, so no handler runs here and nothing is built before Init
    // has loaded a week. For the same reason the handler of cmdAlle sets lshowgruppen itself
    // besides clearing the check box.
    chkFehltage->setChecked(true);
    for (QCheckBox *c : {chkGruppen, chkAktionsgruppen, chkGruppenfarbe, chkFehltage})
        switches->addWidget(c);
    switches->addStretch(1);
    lay->addLayout(switches);

    cntDienstArtPanel = new cntdienstartenpanel(this);
    lay->addWidget(cntDienstArtPanel);
    cntWotagHeader = new cntwotagheader(this);
    lay->addWidget(cntWotagHeader);
    ctgKBU = new QTableView(this);
    ctgKBU->setObjectName(QStringLiteral("ctgKBU"));
    coverage = new RosterCoverage(ctgKBU);
    ctgKBU->setModel(coverage);
    ctgKBU->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ctgKBU->verticalHeader()->hide();
    ctgKBU->setFixedHeight(204);
    ctgKBU->hide();
    lay->addWidget(ctgKBU);
    ctsDienstplan = new RosterSchedule(this);
    lay->addWidget(ctsDienstplan, 1);

    // The buttons come back in the order of this list and are picked by position below. An entry
    // inserted or moved here needs the indices b[0] to b[8] adjusted too.
    const QList<xbutton *> b = addButtonRow(
        lay, this,
        {{QStringLiteral("cmdEinfuegen"), QStringLiteral("Dienst &einfügen"), QChar(), false, true},
         {QStringLiteral("cmdEntfernen"), QStringLiteral("Dienst entfernen"), QChar(), false, true},
         {QStringLiteral("cmdVorlageSpeichern"), QString(), QChar(), false, true, false,
          QStringLiteral("Aktuellen Dienstplan als Vorlage speichern")},
         {QStringLiteral("cmdVorlageEinfuegen"), QString(), QChar(), false, true, false,
          QStringLiteral("Vorlage für Dienstplan auswählen")},
         {QStringLiteral("cmdAlle"), QStringLiteral("Alle Mitarbeiter"), QChar(), false, true, false,
          QStringLiteral("Alle Mitarbeiter einblenden")},
         {QStringLiteral("cmdUebersicht"), QStringLiteral("Dienstzeitübersicht")},
         {QStringLiteral("cmdExport"), QStringLiteral("Dienstplan exportieren"), QChar(), false, false, false,
          QStringLiteral("Dienstplan nach Excel exportieren")},
         {QStringLiteral("cmdDrucken"), QStringLiteral("&Drucken")},
         {QStringLiteral("cmdSchliessen"), QStringLiteral("Schließen"), QChar(), true}});
    cmdEinfuegen = b[0];
    cmdEntfernen = b[1];
    cmdVorlageSpeichern = b[2];
    cmdVorlageSpeichern->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    cmdVorlageEinfuegen = b[3];
    cmdVorlageEinfuegen->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    cmdAlle = b[4];
    cmdUebersicht = b[5];
    cmdExport = b[6];
    cmdDrucken = b[7];
    cmdSchliessen = b[8];

    // activated fires on a choice by the user and not on setCurrentIndex, so filling the box in
    // Init or resetting the staff box here sets off no rebuild. The staff number has to be cleared
    // as well, because showdienstplan lets a chosen staff member take precedence over the group.
    connect(cboGruppe, &QComboBox::activated, this, [this] {
        ngrunr = cboGruppe->getgruppe();
        // A group chosen shows all of its staff again.
        cboMitarbeiter->setCurrentIndex(0);
        nmabnr = 0;
        changeview();
    });
    // An area chosen keeps the group and the staff member chosen.
    cboBereich->onchange = [this](qint64) {
        nmbnr = cboBereich->getmanbernr();
        changeview();
    };
    connect(cboMitarbeiter, &QComboBox::activated, this, [this] {
        nmabnr = cboMitarbeiter->currentData().toLongLong();
        changeview();
    });
    connect(chkGruppen, &QCheckBox::clicked, this, [this](bool on) {
        lshowgruppen = on;
        changeview();
    });
    connect(chkAktionsgruppen, &QCheckBox::clicked, this, [this](bool on) {
        lshowaktionsgruppen = on;
        changeview();
    });
    connect(chkGruppenfarbe, &QCheckBox::clicked, this, [this](bool on) {
        lshowgruppencolor = on;
        changeview();
    });
    connect(chkFehltage, &QCheckBox::clicked, this, [this](bool on) {
        lshowfehltage = on;
        changeview();
    });
    // Days 1 to 5 open the view of that weekday; a click on anything else in the header leads to
    // 0, the view of the whole week.
    cntWotagHeader->onclick = [this](int n) { changeview(n >= 1 && n <= 5 ? n : 0); };
    connect(cmdEinfuegen, &QPushButton::clicked, this, [this] { editor.insertdienst(); });
    connect(cmdEntfernen, &QPushButton::clicked, this, [this] { editor.deletedienst(); });
    connect(cmdVorlageSpeichern, &QPushButton::clicked, this, [this] { output.createvorlage(); });
    connect(cmdVorlageEinfuegen, &QPushButton::clicked, this, [this] { output.insertvorlage(); });
    // The edits are stored first because the load that follows refreshes the model from which the
    // rows are rebuilt. Grouping is switched off since showview builds the ungrouped plan
    // regardless of lshowgruppen.
    connect(cmdAlle, &QPushButton::clicked, this, [this] {
        storedienstplan();
        week.oDM->loadcompletedienstplan(dstichtag);
        fillstaffbox();
        lshowgruppen = false;
        chkGruppen->setChecked(false);
        showview(0);
    });
    // These two buttons have a second action on the right mouse button, which clicked does not
    // report; eventFilter catches it.
    cmdAlle->installEventFilter(this);
    cmdDrucken->installEventFilter(this);
    connect(cmdUebersicht, &QPushButton::clicked, this, [this] { output.opendienstzeituebersicht(); });
    connect(cmdExport, &QPushButton::clicked, this, [this] { output.filldienstplancalc(); });
    connect(cmdDrucken, &QPushButton::clicked, this, [this] { output.printplan(); });
    // The plan is stored before m_closing is set and the form closed. With the flag set,
    // closequestion agrees at once instead of asking about changes that this handler has dealt
    // with.
    connect(cmdSchliessen, &QPushButton::clicked, this, [this] {
        storedienstplan();
        m_closing = true;
        closeForm();
    });
    connectschedule();
    resize(1280, 800);
}

// Handles the release of the right button over the two watched buttons. Returning true ends the
// event there; left clicks and other events pass to the base class, so the normal clicked handlers
// still work.
bool frmdienstplan::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
        if (watched == cmdDrucken) {
            output.printschedule();
            return true;
        }
        // Each right click adds 4 to the hour width, for example 60 to 64 to 68. The widening
        // lasts until the next rebuild, as setupschedule sets 60 again.
        if (watched == cmdAlle) {
            // A wider time axis for a closer look.
            ctsDienstplan->setHourWidth(ctsDienstplan->hourWidth() + 4);
            ctsDienstplan->setGrid(ctsDienstplan->grid());
            return true;
        }
    }
    return xform::eventFilter(watched, event);
}

// Returns false, before any plan is loaded, when no kinds of duty exist or the base class refuses.
// The order below matters: the week has to be loaded before the staff box can list its names, and
// the panel, filters and rights have to be set before showview draws the first lines.
bool frmdienstplan::Init(bool skipAfterInit)
{
    if (bodienstarten::countdienstarten() <= 0) {
        MsgInfo(QStringLiteral("Bitte legen Sie zuerst in den Stammdaten die Dienstarten fest!"));
        return false;
    }
    if (!xform::Init(skipAfterInit))
        return false;
    dstichtag = appContext().today();
    txtStichtag->setValue(Value(dstichtag));
    cboGruppe->filllist();
    cboGruppe->setCurrentIndex(0);
    cboBereich->setbereiche();
    cboBereich->setvalue(qint64(0));
    nmbnr = 0;
    week.init(dstichtag);
    lshowanstellzeiten = true;
    lprintmitzeitraum = staffFlag(staffSettingDefs().dienstplanmitzeitraum);
    // Without this right an absence appears merely as "Fehltag", both in the note column and on
    // the bars; its kind is not shown.
    lshowfehltagarten = allowed(u'F');
    initdienstplan(dstichtag);
    fillstaffbox();
    cntDienstArtPanel->initdienstarten(*week.odienstarten);
    // first() must not be called on an empty list, so the first kind is made active just when the
    // week has one.
    if (week.odienstarten->getdartcount() > 0)
        cntDienstArtPanel->setactivedienstart(week.odienstarten->adart.first().id);
    cntDienstArtPanel->setdienstartstunden(week.oDM->oDC);
    ctsDienstplan->setAllowEdit(allowed(u'e'));
    cmdVorlageSpeichern->setEnabled(allowed(u'n'));
    cmdVorlageEinfuegen->setEnabled(allowed(u'e'));
    cmdDrucken->setEnabled(allowed(u'p'));
    showview(0);
    return true;
}

// Three outcomes: a stored plan is loaded; without one, a user with the right 'n' gets a plan
// filled from the employments, without being asked; other users get a message and false. Changing
// the week later goes through setdienstplan, which asks before it creates a plan.
bool frmdienstplan::initdienstplan(const QDate &date)
{
    if (week.oDM->loaddienstplan(date))
        return true;
    if (allowed(u'n'))
        return week.oDM->filldpausanstellungen(date);
    MsgInfo(QStringLiteral("Zu dem Stichtag ") + dateText(date) +
            QStringLiteral(" existiert noch kein Dienstplan!"));
    return false;
}

// Refills the box from the loaded week and tries to keep the staff member chosen. If number 47 was
// chosen and the new week does not have it, findData gives -1, the box falls back to entry 0 and
// nmabnr becomes 0, so that filter and box agree.
void frmdienstplan::fillstaffbox()
{
    const qint64 keep = nmabnr;
    cboMitarbeiter->clear();
    cboMitarbeiter->addItem(QStringLiteral("- Alle MitarbeiterInnen - "), qint64(0));
    for (int i = 1; i <= week.oDM->nmabcount(); ++i)
        cboMitarbeiter->addItem(week.oDM->getmabname(i), week.oDM->getmabadrnr(i));
    const int at = cboMitarbeiter->findData(keep);
    cboMitarbeiter->setCurrentIndex(qMax(0, at));
    nmabnr = at > 0 ? keep : 0;
}

// ---------------------------------------------------------------- building

void frmdienstplan::setupschedule()
{
    // Empties the schedule and defines its columns and time axis anew. m_rowedits has to go with
    // the rows because it is keyed by row number: a leftover entry would mark some other line as
    // edited. Edits not stored by then are lost, which is why the callers store or reload first.
    RosterSchedule *s = ctsDienstplan;
    s->clear();
    m_rowedits.clear();
    // The order of the columns is relied on elsewhere: cells count from 1, so 3 to 6 are the four
    // sums and 7 is the note, while the texts list in adddpmabline counts the same columns from 0.
    s->addColumn(QStringLiteral("Nr"), 27, Qt::AlignLeft);
    s->addColumn(QStringLiteral("MitarbeiterIn"), 95, Qt::AlignLeft);
    s->addColumn(QStringLiteral("Sum"), 35, Qt::AlignRight);
    s->addColumn(QStringLiteral("UT"), 35, Qt::AlignRight);
    s->addColumn(QStringLiteral("MT"), 35, Qt::AlignRight);
    s->addColumn(QStringLiteral("Paus."), 35, Qt::AlignRight);
    s->addColumn(QStringLiteral("Hinweis"), 300, Qt::AlignLeft);
    // Times are minutes from midnight: 360 to 1200 shows 06:00 to 20:00, and a colour bar up to
    // 1440 reaches the end of the day.
    s->setTimeRange(360, 1200);
    s->setHourWidth(60);
    s->setGrid(15);
    s->setHeadColor(QColor(0, 91, 183));
}

void frmdienstplan::layoutplan()
{
    const int list = ctsDienstplan->listWidth();
    const int width = ctsDienstplan->width();
    cntDienstArtPanel->setwidth(width, list);
    cntWotagHeader->setwidth(width, list, 147);
}

// Rebuilds the ungrouped plan and puts the scroll position back, since clearing the rows would
// otherwise lose it. It stores nothing itself. A view outside 1 to 5 counts as 0, the whole week.
void frmdienstplan::showview(int view)
{
    const int first = ctsDienstplan->firstVisibleRow();
    ndow = view >= 1 && view <= 5 ? view : 0;
    showdienstplan();
    ctsDienstplan->setFirstVisibleRow(first);
    cntWotagHeader->setwotag(ndow);
}

// A negative view keeps the present one. nostore is for setdienstplan: there the model already
// holds the new week while the rows still show the former one, so storing would write the old
// duties into the new week.
void frmdienstplan::changeview(int view, bool nostore)
{
    if (view < 0)
        view = ndow;
    if (!nostore)
        storedienstplan();
    ndow = view >= 1 && view <= 5 ? view : 0;
    if (lshowgruppen)
        showgruppenplan();
    else
        showview(ndow);
}

// Builds the week view or the view of one weekday. Title, base date and filter have to be set
// before the first line is added, because adddpmabline takes its date from dbasedate and asks the
// filter whether the line belongs here.
void frmdienstplan::showdienstplan()
{
    // The lines ask for the absences of their days: read once for the week as shown now.
    week.oDM->readfehltage();
    lblTitel->setText(week.oDM->cdienstplantitel);
    dbasedate = week.oDM->ddpvon;
    // The week view has ndow 0, which qMax lifts to 1, so daktdate is the first day of the plan.
    // Weekday 3 gives dbasedate plus 2 days.
    daktdate = dbasedate.addDays(qMax(ndow, 1) - 1);
    // The active line and bar are row numbers of the old schedule and would point to other lines
    // after the rebuild.
    editor.resetactive();
    setupschedule();
    week.aanstellzeiten.clear();
    if (lshowanstellzeiten)
        week.readanstellzeiten(dbasedate);
    week.setfilter();
    // One filter applies at a time: a staff member goes before an area, and an area before a
    // group. The latter two also get a head line naming them.
    if (nmabnr > 0) {
        week.setfilter(QStringLiteral("M"), QString::number(nmabnr));
    } else if (nmbnr > 0) {
        week.setfilter(QStringLiteral("B"), QString::number(nmbnr));
        adddpheadline(QStringLiteral("Einrichtungsbereich - ") + cboBereich->currentText());
    } else if (ngrunr > 0) {
        week.setfilter(QStringLiteral("G"), QString::number(ngrunr));
        adddpheadline(week.oGruppen.getbez(ngrunr));
    }
    week.oDM->calcdienstplan();
    if (ndow >= 1 && ndow <= 5) {
        lshowbelegungsuebersicht = true;
        // The overview is set up before the lines because adddpmabline hands in the duties of
        // staff present as it goes; the table can be calculated once the loop has finished.
        week.boKBU->setbelegungsuebersicht(daktdate, ngrunr);
        for (int i = 1; i <= week.oDM->nmabcount(); ++i)
            adddpmabline(i, ndow, false);
        fillbelegungstabelle();
    } else {
        lshowbelegungsuebersicht = false;
        ctgKBU->hide();
        for (int i = 1; i <= week.oDM->nmabcount(); ++i) {
            // Day 0 asks about the staff member for the week as a whole; adddpmabline asks again
            // for each weekday.
            if (!week.oDM->infilter(i, 0))
                continue;
            // The address number is given as the key of the head line, by which refreshrow finds
            // it again to update the hours after an edit.
            adddpheadline(week.oDM->getmabname(i) + QStringLiteral(" (") + week.oDM->getmabarbeitszeit(i) +
                              u'/' + minToHStr(week.oDM->oDC.getmabarbeitsstunden(i)) +
                              QStringLiteral(" Std.)"),
                          QString::number(week.oDM->getmabadrnr(i)));
            for (int wd = 1; wd <= 5; ++wd)
                adddpmabline(i, wd, true);
        }
    }
    cntDienstArtPanel->setdienstartstunden(week.oDM->oDC);
    refreshbuttons();
    layoutplan();
}

// Builds the plan group by group, setting the filter to each group in turn. A staff member with
// duties in several groups can therefore have several lines for the same day; storedienstplan
// decides which of them counts.
void frmdienstplan::showgruppenplan()
{
    week.oDM->readfehltage();
    lblTitel->setText(week.oDM->cdienstplantitel);
    dbasedate = week.oDM->ddpvon;
    daktdate = dbasedate.addDays(qMax(ndow, 1) - 1);
    editor.resetactive();
    setupschedule();
    week.setfilter();
    week.oDM->calcdienstplan();
    for (const bogruppen::Gruppe &g : week.oGruppen.agruppe) {
        // Groups whose typ is not "1" appear just when lshowaktionsgruppen is on.
        if (!lshowaktionsgruppen && g.typ.trimmed() != u"1")
            continue;
        if (ngrunr > 0 && g.grunr != ngrunr)
            continue;
        adddpheadline(g.bez);
        week.setfilter(QStringLiteral("G"), QString::number(g.grunr));
        for (int i = 1; i <= week.oDM->nmabcount(); ++i) {
            // In the view of one weekday a single line per staff member is enough, so no head line
            // is added for them and the line itself carries the name.
            if (ndow >= 1 && ndow <= 5) {
                adddpmabline(i, ndow, false);
                continue;
            }
            if (!week.oDM->infilter(i, 0))
                continue;
            adddpheadline(QStringLiteral(" - ") + week.oDM->getmabname(i) + QStringLiteral(" (") +
                              minToHStr(week.oDM->oDC.getmabarbeitsstunden(i)) + QStringLiteral(" Std.)"),
                          QString::number(week.oDM->getmabadrnr(i)));
            for (int wd = 1; wd <= 5; ++wd)
                adddpmabline(i, wd, true);
        }
    }
    // Clears the filter left by the last group of the loop, so that later questions to the week
    // are not answered for that group alone.
    week.setfilter();
    layoutplan();
    cntWotagHeader->setwotag(ndow, true);
    refreshbuttons();
}

// The key is empty or a plain address number. It holds no '|', so linekey returns an empty result
// for head lines, and storing and redrawing pass them over.
int frmdienstplan::adddpheadline(const QString &text, const QString &key)
{
    const int row = ctsDienstplan->addRow(text);
    ctsDienstplan->setHeadline(row, true);
    ctsDienstplan->row(row)->key = key;
    return row;
}

// Adds one staff member's line for one weekday and returns its row, or 0 when the person is not
// active that day or the filter excludes the day. index and weekday count from 1. With hidemabinfo
// the name column shows the weekday or holiday, as the name stands in the head line above.
int frmdienstplan::adddpmabline(int index, int weekday, bool hidemabinfo)
{
    const QDate date = dbasedate.addDays(weekday - 1);
    if (!week.oDM->isaktive(index, date) || !week.oDM->infilter(index, weekday))
        return 0;
    const bool absent = week.oDM->ismabfehltag(index, weekday);
    const QString fehltag = lshowfehltagarten ? week.oDM->cfehltagart : QStringLiteral("Fehltag");
    const bool holiday = isFeiertag(date);
    QColor colour = week.getlinecolor(date);
    // Loads the day into week.oDienstZeiten, one object shared by the whole form. z below refers
    // to it, so nothing before the end of this method may load another day into it.
    week.oDM->getdienste(index, weekday, *week.oDienstZeiten);
    week.oDienstZeiten->sumdiensttypen();
    QStringList texts(7);
    if (hidemabinfo) {
        // Only the holiday's name: the school holidays the calendar would read are not
        // needed, nor the calendar on the other days.
        if (holiday) {
            xcal cal;
            cal.lincludeferien = false;
            texts[1] = cal.getfeiertag(date);
        }
        if (texts[1].isEmpty())
            texts[1] = cndow(weekday);
    } else {
        texts[0] = QString::number(index);
        texts[1] = week.oDM->getmabname(index);
    }
    const bodienstzeiten &z = *week.oDienstZeiten;
    // The sum shown is working time without breaks: 510 minutes of duty with 30 minutes of break
    // give 480. refreshrow has to calculate it the same way, or the figure would jump on the first
    // edit.
    texts[2] = minToHStr(z.nsumges - z.nsumpause);
    texts[3] = minToHStr(z.nsumak);
    texts[4] = minToHStr(z.nsumvz);
    texts[5] = minToHStr(z.nsumpause);
    const int row = ctsDienstplan->addRow(texts);
    RosterSchedule::Row *r = ctsDienstplan->row(row);
    r->maxbars = week.oDienstZeiten->nmaxdienste;
    // Ties the line to the model as "index|weekday|absent": "4|2|0" is the fourth staff member,
    // second day, present. linekey takes it apart again, so the two have to change together.
    r->key = QString::number(index) + u'|' + QString::number(weekday) + u'|' + (absent ? u'1' : u'0');
    // Stays invalid unless something calls for a day-long background. A failed check goes before a
    // closing day, and that before the line colour of the date; an absence adds its note but no
    // background of its own.
    QColor chosen;
    if (z.getcount() > 0) {
        for (int i = 1; i <= z.getcount(); ++i)
            adddptimebar(row, z.getparsed(i), z.getdienst(i), absent);
        const QString message = week.oDienstZeiten->validate(week.oDM->isu18(index, date));
        if (!message.isEmpty()) {
            ctsDienstplan->setCellText(row, 7, message);
            chosen = kCheckFailed;
        } else if (week.oDM->isschliesstag(date)) {
            chosen = kClosingDay;
            ctsDienstplan->setCellText(row, 7, QStringLiteral("Schließtag"));
        } else if (absent) {
            ctsDienstplan->setCellText(row, 7, fehltag);
        }
        showanstellzeiten(index, weekday, row);
        // Duties of absent staff stay visible as bars but do not count towards coverage.
        // refreshpersonalbedarf leaves them out in the same way through the key.
        if (!absent)
            week.addpersonaldatenrow(week.oDienstZeiten->getplanstr());
    } else if (absent) {
        // A day without duty still says why the staff member is not there.
        ctsDienstplan->setCellText(row, 7, fehltag);
    }
    if (!chosen.isValid() && colour != QColor(Qt::white))
        chosen = colour;
    if (chosen.isValid())
        colour = chosen;
    setlinecolor(row, colour);
    r = ctsDienstplan->row(row);
    // number remembers which colour bar is the background of this line, with 0 for none.
    // refreshrow and deletecolorbar need it to tell this bar from those showing the employment
    // times.
    r->number = chosen.isValid() ? ctsDienstplan->addColorBar(row, 1, 1440, chosen) : 0;
    settooltip(row);
    return row;
}

// For callers that have just the text of a duty; adddpmabline uses the other overload because its
// duties are already parsed.
int frmdienstplan::adddptimebar(int row, const QString &duty, bool absent)
{
    bodienst d;
    d.set(duty);
    return adddptimebar(row, d, duty, absent);
}

// Adds the bar of a duty, or returns 0 without one when its duration is not positive. The unparsed
// text goes along as the data of the bar; getdienst reads it back, and it is what gets stored.
int frmdienstplan::adddptimebar(int row, const bodienst &d, const QString &duty, bool absent)
{
    if (d.ndauer <= 0)
        return 0;
    QColor colour;
    QString text = d.cart;
    if (lshowfehltage && absent) {
        colour = kAbsent;
        text +=
            QStringLiteral(" - ") + (lshowfehltagarten ? week.oDM->cfehltagart : QStringLiteral("Fehltag"));
    } else if (lshowgruppencolor) {
        colour = rostercolor(week.oGruppen.getcolor(d.ngrunr));
    } else {
        colour = rostercolor(week.odienstarten->getcolor(Value(d.cart)));
    }
    // Comes last so that it overrides the other colours, even the red of an absence; the text of
    // the bar still names the absence.
    if (!d.isinfilter(week.cfiltertyp, week.cfilter))
        colour = kOutsideFilter;
    return ctsDienstplan->addBar(row, d.nvonmin, d.nbismin, colour, text, duty);
}

void frmdienstplan::setlinecolor(int row, const QColor &colour)
{
    for (int c = 1; c <= 7; ++c)
        ctsDienstplan->setCellColor(row, c, colour);
}

// Marks the times of employment behind the duties. The times are looked up by address number, not
// by index, and by weekday 1 to 7 as it stands. Spans that are empty or reversed are skipped, and
// without an entry nothing is drawn.
void frmdienstplan::showanstellzeiten(int index, int weekday, int row)
{
    const auto it = week.aanstellzeiten.constFind(week.oDM->getmabadrnr(index));
    if (it == week.aanstellzeiten.constEnd() || weekday < 1 || weekday > 7)
        return;
    for (const auto &[from, to] : (*it)[weekday])
        if (to > from)
            ctsDienstplan->addColorBar(row, from, to, kEmployment);
}

// Removes the background of a line and closes the gap in the numbering. Colour bars are numbered
// across the whole schedule: after number 5 is deleted, a line that remembered 8 has to remember
// 7. Without this step a later call would delete the bar of another line.
void frmdienstplan::deletecolorbar(int row)
{
    RosterSchedule::Row *r = ctsDienstplan->row(row);
    if (!r || r->number <= 0)
        return;
    const int number = r->number;
    ctsDienstplan->deleteColorBar(number);
    r->number = 0;
    for (int i = 1; i <= ctsDienstplan->rowCount(); ++i)
        if (ctsDienstplan->row(i)->number > number)
            --ctsDienstplan->row(i)->number;
}

// Copies the note in column 7, so it has to be called after that text has been set.
void frmdienstplan::settooltip(int row)
{
    if (RosterSchedule::Row *r = ctsDienstplan->row(row))
        r->tooltip = ctsDienstplan->cellText(row, 7).trimmed();
}

// Counterpart of the key built in adddpmabline. For "12|3|1" the separators are at 2 and 4, giving
// index 12, weekday 3 and absent. A missing row or a key without two separators gives a default
// LineKey; callers test index and weekday for being positive.
frmdienstplan::LineKey frmdienstplan::linekey(int row) const
{
    const RosterSchedule::Row *r = ctsDienstplan->row(row);
    if (!r)
        return {};
    // "index|weekday|absent", read in place: every line's key is read on every store.
    const QStringView key(r->key);
    const qsizetype a = key.indexOf(u'|');
    const qsizetype b = a < 0 ? -1 : key.indexOf(u'|', a + 1);
    if (b < 0)
        return {};
    const QStringView absent = key.mid(b + 1);
    // Without a further separator indexOf gives -1, for which left returns the whole view, so "1"
    // is compared as it stands.
    return {int(key.left(a).toInt()), int(key.mid(a + 1, b - a - 1).toInt()),
            absent.left(absent.indexOf(u'|')) == u"1"};
}

int frmdienstplan::dayofrow(int row) const
{
    return linekey(row).weekday;
}

// ---------------------------------------------------------------- weeks and storing

void frmdienstplan::setdienstplan(const QDate &date)
{
    // Kept because the model may have to go back to it: the title and the end date used in the
    // question below belong to the new week, so setstichtag moves the model there before the user
    // has agreed.
    const QDate former = dstichtag;
    if (week.oDM->loaddienstplan(date, true)) {
        dstichtag = date;
        fillstaffbox();
        // The rows on screen are still those of the former week, so this must not store; navigate
        // did that before the model changed.
        changeview(ndow, true);
    } else {
        week.oDM->setstichtag(date);
        bool made = false;
        if (allowed(u'n')) {
            const QString late =
                week.oDM->ddpbis < appContext().today() ? QStringLiteral("nachträglich ") : QString();
            if (MsgYesNo(QStringLiteral("Es ist noch kein ") + week.oDM->cdienstplantitel +
                         QStringLiteral(" vorhanden.\n") +
                         QStringLiteral("Möchten Sie für diesen Zeitraum ") + late +
                         QStringLiteral("einen Dienstplan anhand der Personalanstellungen erstellen?"))) {
                dstichtag = date;
                week.oDM->filldpausanstellungen(date);
                fillstaffbox();
                changeview(ndow, true);
                made = true;
            }
        } else {
            MsgInfo(QStringLiteral("Zu dem Stichtag ") + dateText(date) +
                    QStringLiteral(" existiert noch kein Dienstplan!"));
        }
        if (!made) {
            // The former week stays, in the model as on screen.
            week.oDM->setstichtag(former);
            txtStichtag->setValue(Value(former));
        }
    }
    // Runs after either outcome, so the base date matches the week the model ended up with, be it
    // the new or the former one.
    dbasedate = week.oDM->ddpvon;
}

// Stores before the model is loaded with another week, since the edits are held by the rows until
// then. This also happens when the date turns out to be invalid; just the change of week is left
// out.
void frmdienstplan::navigate(const QDate &date)
{
    storedienstplan();
    if (!date.isValid())
        return;
    txtStichtag->setValue(Value(date));
    setdienstplan(date);
}

// A target other than the two names gives a step of 0 and reloads the week of the key date. An
// empty or invalid date field falls back to dstichtag.
void frmdienstplan::navigate(const QString &target)
{
    const int step = target == u"nextWeek" ? 7 : target == u"prevWeek" ? -7 : 0;
    QDate date = txtStichtag->value().toDate();
    if (!date.isValid())
        date = dstichtag;
    navigate(date.addDays(step));
}

// Collects the duties from the bars of the lines, writes them into the model and saves it. Days
// without a line on screen, for example those filtered out, keep what the model holds. Without the
// right 'e' nothing is written.
void frmdienstplan::storedienstplan()
{
    if (!week.oDM || !allowed(u'e'))
        return;
    // In the grouped view a staff member's day can stand under several groups; the copy
    // edited last counts, so that a copy left as it was cannot undo the edit.
    QHash<QPair<int, int>, QPair<int, QString>> latest;
    for (int row = 1; row <= ctsDienstplan->rowCount(); ++row) {
        const LineKey k = linekey(row);
        if (k.index <= 0 || k.index > week.oDM->nmabcount() || k.weekday < 1 || k.weekday > 7)
            continue;
        const QPair<int, int> day{k.index, k.weekday};
        const int seq = m_rowedits.value(row);
        // Lines never edited have sequence 0, so among untouched copies the first one stays. If
        // rows 4 and 19 show the same day and row 19 was edited as number 3, then 3 beats 0 and
        // row 19 is stored.
        if (!latest.contains(day) || seq > latest.value(day).first)
            latest.insert(day, {seq, getdienstline(row)});
    }
    // Index and weekday count from 1, while the lists of the model count from 0.
    for (auto it = latest.constBegin(); it != latest.constEnd(); ++it)
        week.oDM->amab[it.key().first - 1].days[it.key().second - 1].dz = it.value().second;
    // Marks the edits so far as stored. The entries in m_rowedits are left in place because their
    // order still tells which copy of a day is the newest on the next store.
    m_storededit = m_editcount;
    week.oDM->savedienstplan();
}

// Returns whether the form may close. "Ja" stores and closes, "Nein" closes without storing, and
// "Abbrechen" gives an empty answer and so keeps the form open.
bool frmdienstplan::closequestion()
{
    if (m_closing || !week.oDM || !allowed(u'e'))
        return true;
    bool changed = false;
    for (auto it = m_rowedits.constBegin(); it != m_rowedits.constEnd() && !changed; ++it)
        changed = it.value() > m_storededit;
    // A week made from the employments and not yet stored counts as a change too.
    changed = changed || week.changedsincestored();
    // Nothing edited since the last store: nothing to ask.
    if (!changed)
        return true;
    const QString answer = prompter().choice(QStringLiteral("Möchten Sie die Änderungen speichern?"),
                                             QStringLiteral("Dienstplan"),
                                             {{QStringLiteral("Ja"), QStringLiteral("J"), 75, u'D'},
                                              {QStringLiteral("Nein"), QStringLiteral("N"), 75, QChar()},
                                              {QStringLiteral("Abbrechen"), QString(), 75, u'C'}});
    if (answer == u"J")
        storedienstplan();
    return !answer.isEmpty();
}

// ---------------------------------------------------------------- the schedule's events

void frmdienstplan::connectschedule()
{
    // Passes the events of the schedule on to the editor. Selecting a line or bar also refreshes
    // the buttons, because inserting and removing depend on what is active.
    RosterSchedule *s = ctsDienstplan;
    connect(s, &RosterSchedule::rowClicked, this, [this](int row) {
        editor.nactiverow = row;
        // A click on the line itself drops the bar selected before, which disables the removal
        // button until a bar is chosen again.
        editor.nactivebar = 0;
        editor.getactivemabwotag(row);
        refreshbuttons();
    });
    connect(s, &RosterSchedule::barSelected, this, [this](int row, int bar) {
        editor.getactivedienst(row, bar);
        refreshbuttons();
    });
    connect(s, &RosterSchedule::barDoubleClicked, this,
            [this](int row, int bar) { editor.editdienst(row, bar); });
    connect(s, &RosterSchedule::barDrawn, this,
            [this](int row, int bar) { editor.registerinserteddienst(row, bar); });
    connect(s, &RosterSchedule::barMoved, this,
            [this](int row, int bar, int start, int end) { editor.changeanstellung(row, bar, start, end); });
    connect(s, &RosterSchedule::barRightClicked, this, [this](int row, int bar) { editor.popup(row, bar); });
    // A right click that concerns no particular bar opens the menu with 0 for both row and bar,
    // numbers no real line or bar has.
    connect(s, &RosterSchedule::scheduleClicked, this, [this](Qt::MouseButton button) {
        if (button == Qt::RightButton)
            editor.popup(0, 0);
    });
    connect(s, &RosterSchedule::keyPressed, this,
            [this](int key, Qt::KeyboardModifiers modifiers) { editor.keypressed(key, modifiers); });
}

// ---------------------------------------------------------------- rows and bars

bool frmdienstplan::ismabline(int row) const
{
    return linekey(row).weekday > 0;
}

// A row that does not exist counts as full, so a caller asking for room finds none there.
bool frmdienstplan::iszeilevoll(int row) const
{
    const RosterSchedule::Row *r = ctsDienstplan->row(row);
    return !r || r->bars.size() >= r->maxbars;
}

// Bars count from 1 but the list from 0. A bar outside the line, or a missing row, gives an empty
// text.
QString frmdienstplan::getdienst(int row, int bar) const
{
    const RosterSchedule::Row *r = ctsDienstplan->row(row);
    return r && bar >= 1 && bar <= r->bars.size() ? r->bars.at(bar - 1).data : QString();
}

int frmdienstplan::getdienstcount(int row) const
{
    return ctsDienstplan->barCount(row);
}

// Loads the shared oDienstZeiten from the bars on screen and not from the model, so edits not yet
// stored are counted. The reset is needed, as the duties would otherwise add to those of the line
// read before.
void frmdienstplan::getdienstzeiten(int row)
{
    week.oDienstZeiten->resetdienste();
    for (int b = 1; b <= getdienstcount(row); ++b)
        week.oDienstZeiten->adddienst(getdienst(row, b));
}

// The form in which a day is stored: the texts of its duties joined by '#'. A line without bars
// gives an empty text, so storing it empties the day.
QString frmdienstplan::getdienstline(int row) const
{
    QStringList duties;
    for (int b = 1; b <= getdienstcount(row); ++b)
        duties << getdienst(row, b);
    return duties.join(u'#');
}

// ---------------------------------------------------------------- redrawing

void frmdienstplan::refreshbuttons()
{
    const bool row = editor.getactivemabwotag();
    cmdEinfuegen->setEnabled(row && allowed(u'e'));
    cmdEntfernen->setEnabled(row && editor.nactivebar > 0 && allowed(u'e'));
}

// To be called after an edit. A positive row gets the next edit number, which storedienstplan and
// closequestion rely on, and is redrawn; with 0 just the totals, the coverage table and the
// buttons are brought up to date.
void frmdienstplan::refreshplan(int row)
{
    if (row > 0) {
        m_rowedits.insert(row, ++m_editcount);
        refreshrow(row);
    }
    if (lshowbelegungsuebersicht)
        refreshpersonalbedarf();
    cntDienstArtPanel->setdienstartstunden(week.oDM->oDC);
    refreshbuttons();
}

// Recalculates sums, check and colours of a line from its bars without rebuilding the schedule, so
// row numbers and the active bar stay valid. Head lines are left alone.
void frmdienstplan::refreshrow(int row)
{
    const LineKey k = linekey(row);
    if (k.index <= 0 || k.weekday <= 0)
        return;
    const QDate date = dbasedate.addDays(k.weekday - 1);
    getdienstzeiten(row);
    week.oDienstZeiten->sumdiensttypen();
    const bodienstzeiten &z = *week.oDienstZeiten;
    ctsDienstplan->setCellText(row, 3, minToHStr(z.nsumges - z.nsumpause));
    ctsDienstplan->setCellText(row, 4, minToHStr(z.nsumak));
    ctsDienstplan->setCellText(row, 5, minToHStr(z.nsumvz));
    ctsDienstplan->setCellText(row, 6, minToHStr(z.nsumpause));
    const QString message = week.oDienstZeiten->validate(week.oDM->isu18(k.index, date));
    RosterSchedule::Row *r = ctsDienstplan->row(row);
    if (!message.isEmpty()) {
        ctsDienstplan->setCellText(row, 7, message);
        ctsDienstplan->setCellColor(row, 7, kMessageCell);
        // A line that already has a background keeps it; a second one would leave the first
        // without a number to delete it by.
        if (r->number <= 0)
            r->number = ctsDienstplan->addColorBar(row, 1, 1440, kCheckFailed);
    } else {
        // The old background may come from a check that no longer fails, so it is removed first
        // and then drawn again if the date calls for one.
        deletecolorbar(row);
        QColor colour = week.getlinecolor(date);
        ctsDienstplan->setCellText(row, 7, QString());
        if (week.oDM->isschliesstag(date)) {
            colour = kClosingDay;
            ctsDienstplan->setCellText(row, 7, QStringLiteral("Schließtag"));
        }
        // Colours all seven cells, which also takes back the red that an earlier message left in
        // the note cell.
        setlinecolor(row, colour);
        if (colour != QColor(Qt::white))
            ctsDienstplan->row(row)->number = ctsDienstplan->addColorBar(row, 1, 1440, colour);
    }
    settooltip(row);
    // The staff member's head line above shows the week's hours anew.
    const QString adrnr = QString::number(week.oDM->getmabadrnr(k.index));
    // Searches upwards and stops at the nearest match, the head line of the block this line
    // belongs to. In the view of one weekday there is none with this key, and the loop ends
    // without a change.
    for (int up = row - 1; up >= 1; --up) {
        RosterSchedule::Row *h = ctsDienstplan->row(up);
        if (h->headline && h->key == adrnr) {
            h->texts = QStringList{week.oDM->getmabname(k.index) + QStringLiteral(" (") +
                                   minToHStr(week.oDM->oDC.getmabarbeitsstunden(k.index)) +
                                   QStringLiteral(" Std.)")};
            ctsDienstplan->viewport()->update();
            break;
        }
    }
}

// ---------------------------------------------------------------- the coverage table

void frmdienstplan::fillbelegungstabelle()
{
    // The demand has to be calculated before the table loads the figures.
    week.boKBU->calcpersonalbedarf(kStaffingKey);
    coverage->load(week);
    // The first column is as wide as the list part of the schedule, so that the half-hour columns
    // stand under the time axis. An hour width of 60 gives columns of 30.
    ctgKBU->setColumnWidth(0, ctsDienstplan->listWidth() + 6 - 2);
    for (int slot = 1; slot <= RosterCoverage::kHalfHours; ++slot)
        ctgKBU->setColumnWidth(slot, ctsDienstplan->hourWidth() / 2);
    for (int r = 0; r < coverage->rowCount(); ++r)
        ctgKBU->setRowHeight(r, 18);
    ctgKBU->show();
}

// Counts the staff anew from the bars on screen after an edit. Without the reset every duty would
// be counted on top of its earlier entry.
void frmdienstplan::refreshpersonalbedarf()
{
    week.boKBU->resetpersonal();
    for (int row = 1; row <= ctsDienstplan->rowCount(); ++row) {
        const RosterSchedule::Row *r = ctsDienstplan->row(row);
        // Head lines can have a key too, but they have no bars and drop out here along with absent
        // staff and empty days.
        if (r->key.isEmpty() || linekey(row).absent || r->bars.isEmpty())
            continue;
        // Overwrites the shared oDienstZeiten with one line after another. refreshplan therefore
        // redraws the edited line before it comes here.
        getdienstzeiten(row);
        week.addpersonaldatenrow(week.oDienstZeiten->getplanstr());
    }
    week.boKBU->calcpersonalbedarf(kStaffingKey);
    coverage->loadstaff(week);
}

} // namespace kita
