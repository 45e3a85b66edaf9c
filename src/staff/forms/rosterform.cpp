// The roster form: building the schedule of a week or a weekday from the roster model,
// the filters, the change of view and week, storing, and closing.

#include "staff/forms/rosterform.h"

#include "data/datareader.h"
#include "io/cal.h"
#include "staff/forms/rosterforms.h"
#include "staff/forms/rosterpanel.h"
#include "staff/forms/rosterschedule.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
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
#include <QTableWidget>
#include <QVBoxLayout>

namespace kita {

namespace {

const QColor kCheckFailed(250, 180, 180);
const QColor kClosingDay(153, 153, 153);
const QColor kEmployment(222, 232, 219);
const QColor kAbsent(255, 0, 0);
const QColor kOutsideFilter(245, 245, 245);

QString dateText(const QDate &d)
{
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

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

void frmdienstplan::build()
{
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    lay->setSpacing(3);

    auto *head = new QHBoxLayout;
    auto *prev = new xbutton(QStringLiteral("cmdVorigeWoche"), QStringLiteral("<"), this);
    prev->setToolTip(QStringLiteral("vorige Woche"));
    prev->setFixedWidth(28);
    auto *next = new xbutton(QStringLiteral("cmdNaechsteWoche"), QStringLiteral(">"), this);
    next->setToolTip(QStringLiteral("nächste Woche"));
    next->setFixedWidth(28);
    lblTitel = new QLabel(this);
    lblTitel->setObjectName(QStringLiteral("lblTitel"));
    QFont big = lblTitel->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() + 2);
    lblTitel->setFont(big);
    head->addWidget(prev);
    head->addWidget(lblTitel);
    head->addWidget(next);
    head->addSpacing(12);
    head->addWidget(new QLabel(QStringLiteral("Stichtag"), this));
    txtStichtag = new xdatetextbox(QStringLiteral("txtStichtag"), this);
    txtStichtag->setMaximumWidth(100);
    head->addWidget(txtStichtag);
    auto *refresh = new xbutton(QStringLiteral("cmdAktualisieren"), QStringLiteral("Aktualisieren"), this);
    head->addWidget(refresh);
    head->addSpacing(12);
    cboGruppe = new cboselectgruppe(QStringLiteral("cboGruppe"), this);
    cboGruppe->lincludearchiv = false;
    // All kinds of groups, by kind and name, a separator between the kinds.
    cboGruppe->ctypfilter = QStringLiteral("B");
    head->addWidget(cboGruppe);
    // Shown only when the client works by areas.
    cboBereich = new cboselectmanbereich(QStringLiteral("cboBereich"), this);
    head->addWidget(cboBereich);
    cboMitarbeiter = new QComboBox(this);
    cboMitarbeiter->setObjectName(QStringLiteral("cboMitarbeiter"));
    cboMitarbeiter->setMinimumWidth(180);
    head->addWidget(cboMitarbeiter);
    head->addStretch(1);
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
    chkFehltage->setChecked(true);
    for (QCheckBox *c : {chkGruppen, chkAktionsgruppen, chkGruppenfarbe, chkFehltage})
        switches->addWidget(c);
    switches->addStretch(1);
    lay->addLayout(switches);

    cntDienstArtPanel = new cntdienstartenpanel(this);
    lay->addWidget(cntDienstArtPanel);
    cntWotagHeader = new cntwotagheader(this);
    lay->addWidget(cntWotagHeader);
    ctgKBU = new QTableWidget(this);
    ctgKBU->setObjectName(QStringLiteral("ctgKBU"));
    ctgKBU->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ctgKBU->verticalHeader()->hide();
    ctgKBU->setFixedHeight(204);
    ctgKBU->hide();
    lay->addWidget(ctgKBU);
    ctsDienstplan = new RosterSchedule(this);
    lay->addWidget(ctsDienstplan, 1);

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

    connect(prev, &QPushButton::clicked, this, [this] { navigate(QStringLiteral("prevWeek")); });
    connect(next, &QPushButton::clicked, this, [this] { navigate(QStringLiteral("nextWeek")); });
    connect(refresh, &QPushButton::clicked, this, [this] { navigate(txtStichtag->value().toDate()); });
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
    cntWotagHeader->onclick = [this](int n) { changeview(n >= 1 && n <= 5 ? n : 0); };
    connect(cmdEinfuegen, &QPushButton::clicked, this, [this] { insertdienst(); });
    connect(cmdEntfernen, &QPushButton::clicked, this, [this] { deletedienst(); });
    connect(cmdVorlageSpeichern, &QPushButton::clicked, this, [this] { createvorlage(); });
    connect(cmdVorlageEinfuegen, &QPushButton::clicked, this, [this] { insertvorlage(); });
    connect(cmdAlle, &QPushButton::clicked, this, [this] {
        storedienstplan();
        oDM->loadcompletedienstplan(dstichtag);
        fillstaffbox();
        lshowgruppen = false;
        chkGruppen->setChecked(false);
        showview(0);
    });
    cmdAlle->installEventFilter(this);
    cmdDrucken->installEventFilter(this);
    connect(cmdUebersicht, &QPushButton::clicked, this, [this] { opendienstzeituebersicht(); });
    connect(cmdExport, &QPushButton::clicked, this, [this] { filldienstplancalc(); });
    connect(cmdDrucken, &QPushButton::clicked, this, [this] { printplan(); });
    connect(cmdSchliessen, &QPushButton::clicked, this, [this] {
        storedienstplan();
        m_closing = true;
        closeForm();
    });
    connectschedule();
    resize(1280, 800);
}

bool frmdienstplan::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
        if (watched == cmdDrucken) {
            printschedule();
            return true;
        }
        if (watched == cmdAlle) {
            // A wider time axis for a closer look.
            ctsDienstplan->setHourWidth(ctsDienstplan->hourWidth() + 4);
            ctsDienstplan->setGrid(ctsDienstplan->grid());
            return true;
        }
    }
    return xform::eventFilter(watched, event);
}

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
    boKBU = std::make_unique<bokinderbelegungsuebersicht>();
    oDM = std::make_unique<bodienstmab>();
    odienstarten = &oDM->oDC.oDA;
    oDP = std::make_unique<boDienstP>();
    oDienstZeiten = std::make_unique<bodienstzeiten>(odienstarten);
    oGruppen.setgruppenarray();
    oKJ.initkitajahr(dstichtag.year(), QStringLiteral("K"));
    lshowanstellzeiten = true;
    lprintmitzeitraum = appContext()
                            .ini(IniScope::Group)
                            .getbool(QStringLiteral("Drucken"), QStringLiteral("DienstplanMitZeitraum"));
    lshowfehltagarten = allowed(u'F');
    initdienstplan(dstichtag);
    fillstaffbox();
    cntDienstArtPanel->initdienstarten(*odienstarten);
    if (odienstarten->getdartcount() > 0)
        cntDienstArtPanel->setactivedienstart(odienstarten->adart.first().id);
    cntDienstArtPanel->setdienstartstunden(oDM->oDC);
    ctsDienstplan->setAllowEdit(allowed(u'e'));
    cmdVorlageSpeichern->setEnabled(allowed(u'n'));
    cmdVorlageEinfuegen->setEnabled(allowed(u'e'));
    cmdDrucken->setEnabled(allowed(u'p'));
    showview(0);
    return true;
}

bool frmdienstplan::initdienstplan(const QDate &date)
{
    if (oDM->loaddienstplan(date))
        return true;
    if (allowed(u'n'))
        return oDM->filldpausanstellungen(date);
    MsgInfo(QStringLiteral("Zu dem Stichtag ") + dateText(date) +
            QStringLiteral(" existiert noch kein Dienstplan!"));
    return false;
}

void frmdienstplan::fillstaffbox()
{
    const qint64 keep = nmabnr;
    cboMitarbeiter->clear();
    cboMitarbeiter->addItem(QStringLiteral("- Alle MitarbeiterInnen - "), qint64(0));
    for (int i = 1; i <= oDM->nmabcount(); ++i)
        cboMitarbeiter->addItem(oDM->getmabname(i), oDM->getmabadrnr(i));
    const int at = cboMitarbeiter->findData(keep);
    cboMitarbeiter->setCurrentIndex(qMax(0, at));
    nmabnr = at > 0 ? keep : 0;
}

// ---------------------------------------------------------------- building

void frmdienstplan::setupschedule()
{
    RosterSchedule *s = ctsDienstplan;
    s->clear();
    m_rowedits.clear();
    s->addColumn(QStringLiteral("Nr"), 27, Qt::AlignLeft);
    s->addColumn(QStringLiteral("MitarbeiterIn"), 95, Qt::AlignLeft);
    s->addColumn(QStringLiteral("Sum"), 35, Qt::AlignRight);
    s->addColumn(QStringLiteral("UT"), 35, Qt::AlignRight);
    s->addColumn(QStringLiteral("MT"), 35, Qt::AlignRight);
    s->addColumn(QStringLiteral("Paus."), 35, Qt::AlignRight);
    s->addColumn(QStringLiteral("Hinweis"), 300, Qt::AlignLeft);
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

void frmdienstplan::showview(int view)
{
    const int first = ctsDienstplan->firstVisibleRow();
    ndow = view >= 1 && view <= 5 ? view : 0;
    showdienstplan();
    ctsDienstplan->setFirstVisibleRow(first);
    cntWotagHeader->setwotag(ndow);
}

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

void frmdienstplan::setfilter(const QString &typ, const QString &value)
{
    cfiltertyp = typ;
    cfilter = value;
    oDienst.setfilter(typ, value);
    oDienstZeiten->oDienst.setfilter(typ, value);
    oDM->setfilter(typ, value);
}

void frmdienstplan::showdienstplan()
{
    // The lines ask for the absences of their days: read once for the week as shown now.
    oDM->readfehltage();
    lblTitel->setText(oDM->cdienstplantitel);
    dbasedate = oDM->ddpvon;
    daktdate = dbasedate.addDays(qMax(ndow, 1) - 1);
    nactiverow = nactivebar = 0;
    setupschedule();
    aanstellzeiten.clear();
    if (lshowanstellzeiten) {
        QueryResult r;
        readDataRows(
            QStringLiteral("an"), QStringLiteral("%d\\anstell e"), QStringLiteral("e.adrnr, e.zeiten"),
            QStringLiteral("e.beginndat IS NOT NULL AND e.beginndat <= ? AND (e.enddat IS NULL OR e.enddat = "
                           "? OR e.enddat >= ?)"),
            {Value(dbasedate), Value(QDate()), Value(dbasedate)}, QStringLiteral("e.beginndat"), r);
        QHash<qint64, QString> times;
        for (const auto &row : r.rows)
            times.insert(row.value(0).toInt(), row.value(1).toString());
        // Parsed once per staff member here, not for every line and day drawn.
        for (auto it = times.constBegin(); it != times.constEnd(); ++it) {
            boWeekTimes wt;
            wt.strtotimes(it.value());
            EmploymentSpans &spans = aanstellzeiten[it.key()];
            for (int weekday = 1; weekday <= 7; ++weekday)
                for (int span = 0; span < 2; ++span)
                    spans[weekday][span] = {timetomin(Value(qint64(wt.celltime(weekday, 1 + 2 * span)))),
                                            timetomin(Value(qint64(wt.celltime(weekday, 2 + 2 * span))))};
        }
    }
    setfilter();
    if (nmabnr > 0) {
        setfilter(QStringLiteral("M"), QString::number(nmabnr));
    } else if (nmbnr > 0) {
        setfilter(QStringLiteral("B"), QString::number(nmbnr));
        adddpheadline(QStringLiteral("Einrichtungsbereich - ") + cboBereich->currentText());
    } else if (ngrunr > 0) {
        setfilter(QStringLiteral("G"), QString::number(ngrunr));
        adddpheadline(oGruppen.getbez(ngrunr));
    }
    oDM->calcdienstplan();
    if (ndow >= 1 && ndow <= 5) {
        lshowbelegungsuebersicht = true;
        boKBU->setbelegungsuebersicht(daktdate, ngrunr);
        for (int i = 1; i <= oDM->nmabcount(); ++i)
            adddpmabline(i, ndow, false);
        fillbelegungstabelle();
    } else {
        lshowbelegungsuebersicht = false;
        ctgKBU->hide();
        for (int i = 1; i <= oDM->nmabcount(); ++i) {
            if (!oDM->infilter(i, 0))
                continue;
            adddpheadline(oDM->getmabname(i) + QStringLiteral(" (") + oDM->getmabarbeitszeit(i) + u'/' +
                              minToHStr(oDM->oDC.getmabarbeitsstunden(i)) + QStringLiteral(" Std.)"),
                          QString::number(oDM->getmabadrnr(i)));
            for (int wd = 1; wd <= 5; ++wd)
                adddpmabline(i, wd, true);
        }
    }
    cntDienstArtPanel->setdienstartstunden(oDM->oDC);
    refreshbuttons();
    layoutplan();
}

void frmdienstplan::showgruppenplan()
{
    oDM->readfehltage();
    lblTitel->setText(oDM->cdienstplantitel);
    dbasedate = oDM->ddpvon;
    daktdate = dbasedate.addDays(qMax(ndow, 1) - 1);
    nactiverow = nactivebar = 0;
    setupschedule();
    setfilter();
    oDM->calcdienstplan();
    for (const bogruppen::Gruppe &g : oGruppen.agruppe) {
        if (!lshowaktionsgruppen && g.typ.trimmed() != u"1")
            continue;
        if (ngrunr > 0 && g.grunr != ngrunr)
            continue;
        adddpheadline(g.bez);
        setfilter(QStringLiteral("G"), QString::number(g.grunr));
        for (int i = 1; i <= oDM->nmabcount(); ++i) {
            if (ndow >= 1 && ndow <= 5) {
                adddpmabline(i, ndow, false);
                continue;
            }
            if (!oDM->infilter(i, 0))
                continue;
            adddpheadline(QStringLiteral(" - ") + oDM->getmabname(i) + QStringLiteral(" (") +
                              minToHStr(oDM->oDC.getmabarbeitsstunden(i)) + QStringLiteral(" Std.)"),
                          QString::number(oDM->getmabadrnr(i)));
            for (int wd = 1; wd <= 5; ++wd)
                adddpmabline(i, wd, true);
        }
    }
    setfilter();
    layoutplan();
    cntWotagHeader->setwotag(ndow, true);
    refreshbuttons();
}

int frmdienstplan::adddpheadline(const QString &text, const QString &key)
{
    const int row = ctsDienstplan->addRow(text);
    ctsDienstplan->setHeadline(row, true);
    ctsDienstplan->row(row)->key = key;
    return row;
}

int frmdienstplan::adddpmabline(int index, int weekday, bool hidemabinfo)
{
    const QDate date = dbasedate.addDays(weekday - 1);
    if (!oDM->isaktive(index, date) || !oDM->infilter(index, weekday))
        return 0;
    const bool absent = oDM->ismabfehltag(index, weekday);
    const QString fehltag = lshowfehltagarten ? oDM->cfehltagart : QStringLiteral("Fehltag");
    const bool holiday = isFeiertag(date);
    QColor colour = getlinecolor(date);
    oDM->getdienste(index, weekday, *oDienstZeiten);
    oDienstZeiten->sumdiensttypen();
    QStringList texts(7);
    if (hidemabinfo) {
        // Only the holiday's name: the school holidays the calendar would read are not needed.
        xcal cal;
        cal.lincludeferien = false;
        texts[1] = holiday ? cal.getfeiertag(date) : cndow(weekday);
        if (texts[1].isEmpty())
            texts[1] = cndow(weekday);
    } else {
        texts[0] = QString::number(index);
        texts[1] = oDM->getmabname(index);
    }
    const bodienstzeiten &z = *oDienstZeiten;
    texts[2] = minToHStr(z.nsumges - z.nsumpause);
    texts[3] = minToHStr(z.nsumak);
    texts[4] = minToHStr(z.nsumvz);
    texts[5] = minToHStr(z.nsumpause);
    const int row = ctsDienstplan->addRow(texts);
    RosterSchedule::Row *r = ctsDienstplan->row(row);
    r->maxbars = oDienstZeiten->nmaxdienste;
    r->key = QString::number(index) + u'|' + QString::number(weekday) + u'|' + (absent ? u'1' : u'0');
    QColor chosen;
    if (z.getcount() > 0) {
        for (int i = 1; i <= z.getcount(); ++i)
            adddptimebar(row, z.getparsed(i), z.getdienst(i), absent);
        const QString message = oDienstZeiten->validate(oDM->isu18(index, date));
        if (!message.isEmpty()) {
            ctsDienstplan->setCellText(row, 7, message);
            chosen = kCheckFailed;
        } else if (oDM->isschliesstag(date)) {
            chosen = kClosingDay;
            ctsDienstplan->setCellText(row, 7, QStringLiteral("Schließtag"));
        } else if (absent) {
            ctsDienstplan->setCellText(row, 7, fehltag);
        }
        showanstellzeiten(index, weekday, row);
        if (!absent)
            addpersonaldatenrow(oDienstZeiten->getplanstr());
    }
    if (!chosen.isValid() && colour != QColor(Qt::white))
        chosen = colour;
    if (chosen.isValid())
        colour = chosen;
    setlinecolor(row, colour);
    r = ctsDienstplan->row(row);
    r->number = chosen.isValid() ? ctsDienstplan->addColorBar(row, 1, 1440, chosen) : 0;
    settooltip(row);
    return row;
}

int frmdienstplan::adddptimebar(int row, const QString &duty, bool absent)
{
    bodienst d;
    d.set(duty);
    return adddptimebar(row, d, duty, absent);
}

int frmdienstplan::adddptimebar(int row, const bodienst &d, const QString &duty, bool absent)
{
    if (d.ndauer <= 0)
        return 0;
    QColor colour;
    QString text = d.cart;
    if (lshowfehltage && absent) {
        colour = kAbsent;
        text += QStringLiteral(" - ") + (lshowfehltagarten ? oDM->cfehltagart : QStringLiteral("Fehltag"));
    } else if (lshowgruppencolor) {
        colour = rostercolor(oGruppen.getcolor(d.ngrunr));
    } else {
        colour = rostercolor(odienstarten->getcolor(Value(d.cart)));
    }
    if (!d.isinfilter(cfiltertyp, cfilter))
        colour = kOutsideFilter;
    return ctsDienstplan->addBar(row, d.nvonmin, d.nbismin, colour, text, duty);
}

QColor frmdienstplan::getlinecolor(const QDate &date)
{
    QString kind = QStringLiteral(".");
    if (isFeiertag(date)) {
        kind = QStringLiteral("*");
    } else {
        if (oKJ.njahr != date.year() || oKJ.ckalmode != u"K")
            oKJ.initkitajahr(date.year(), QStringLiteral("K"));
        if (oKJ.isferientag(date))
            kind = QStringLiteral("X");
    }
    if (kind == u".")
        return Qt::white;
    return rostercolor(boKalTermTypes.gettermtypecolor(kind));
}

void frmdienstplan::setlinecolor(int row, const QColor &colour)
{
    for (int c = 1; c <= 7; ++c)
        ctsDienstplan->setCellColor(row, c, colour);
}

void frmdienstplan::showanstellzeiten(int index, int weekday, int row)
{
    const auto it = aanstellzeiten.constFind(oDM->getmabadrnr(index));
    if (it == aanstellzeiten.constEnd() || weekday < 1 || weekday > 7)
        return;
    for (const auto &[from, to] : (*it)[weekday])
        if (to > from)
            ctsDienstplan->addColorBar(row, from, to, kEmployment);
}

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

void frmdienstplan::settooltip(int row)
{
    if (RosterSchedule::Row *r = ctsDienstplan->row(row))
        r->tooltip = ctsDienstplan->cellText(row, 7).trimmed();
}

frmdienstplan::LineKey frmdienstplan::linekey(int row) const
{
    const RosterSchedule::Row *r = ctsDienstplan->row(row);
    if (!r)
        return {};
    const QStringList k = r->key.split(u'|');
    if (k.size() < 3)
        return {};
    return {int(k.at(0).toInt()), int(k.at(1).toInt()), k.at(2) == u"1"};
}

int frmdienstplan::dayofrow(int row) const
{
    return linekey(row).weekday;
}

// ---------------------------------------------------------------- weeks and storing

void frmdienstplan::setdienstplan(const QDate &date)
{
    const QDate former = dstichtag;
    if (oDM->loaddienstplan(date, true)) {
        dstichtag = date;
        fillstaffbox();
        changeview(ndow, true);
    } else {
        oDM->setstichtag(date);
        bool made = false;
        if (allowed(u'n')) {
            const QString late =
                oDM->ddpbis < appContext().today() ? QStringLiteral("nachträglich ") : QString();
            if (MsgYesNo(QStringLiteral("Es ist noch kein ") + oDM->cdienstplantitel +
                         QStringLiteral(" vorhanden.\n") +
                         QStringLiteral("Möchten Sie für diesen Zeitraum ") + late +
                         QStringLiteral("einen Dienstplan anhand der Personalanstellungen erstellen?"))) {
                dstichtag = date;
                oDM->filldpausanstellungen(date);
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
            oDM->setstichtag(former);
            txtStichtag->setValue(Value(former));
        }
    }
    dbasedate = oDM->ddpvon;
}

void frmdienstplan::navigate(const QDate &date)
{
    storedienstplan();
    if (!date.isValid())
        return;
    txtStichtag->setValue(Value(date));
    setdienstplan(date);
}

void frmdienstplan::navigate(const QString &target)
{
    const int step = target == u"nextWeek" ? 7 : target == u"prevWeek" ? -7 : 0;
    QDate date = txtStichtag->value().toDate();
    if (!date.isValid())
        date = dstichtag;
    navigate(date.addDays(step));
}

void frmdienstplan::storedienstplan()
{
    if (!oDM || !allowed(u'e'))
        return;
    // In the grouped view a staff member's day can stand under several groups; the copy
    // edited last counts, so that a copy left as it was cannot undo the edit.
    QHash<QPair<int, int>, QPair<int, QString>> latest;
    for (int row = 1; row <= ctsDienstplan->rowCount(); ++row) {
        const LineKey k = linekey(row);
        if (k.index <= 0 || k.index > oDM->nmabcount() || k.weekday < 1 || k.weekday > 7)
            continue;
        const QPair<int, int> day{k.index, k.weekday};
        const int seq = m_rowedits.value(row);
        if (!latest.contains(day) || seq > latest.value(day).first)
            latest.insert(day, {seq, getdienstline(row)});
    }
    for (auto it = latest.constBegin(); it != latest.constEnd(); ++it)
        oDM->amab[it.key().first - 1].days[it.key().second - 1].dz = it.value().second;
    m_storededit = m_editcount;
    oDM->savedienstplan();
}

bool frmdienstplan::closequestion()
{
    if (m_closing || !oDM || !allowed(u'e'))
        return true;
    bool changed = false;
    for (auto it = m_rowedits.constBegin(); it != m_rowedits.constEnd() && !changed; ++it)
        changed = it.value() > m_storededit;
    // A week made from the employments and not yet stored counts as a change too.
    for (const bodienstmab::Mab &m : oDM->amab)
        for (const bodienstmab::Day &day : m.days)
            changed = changed || dienstHash(day.dz) != day.hash;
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

} // namespace kita
