/*
 * Shows the days of a year as a grid, one row per month and one column per day, with absence texts
 * and coloured day kinds, and prints the same picture. showjahreskalender() loads the settlement
 * data when year or mode changed, prepares the two calendar helpers and refills the rows; hover,
 * double click and print then work on that state. Days are addressed in two ways: by row and
 * column, which dateof() turns into a date, and by running position in the kita year, counted from
 * 1, which indexes the absence texts. Without boada nothing is loaded.
 */
#include "analysis/forms/fehlzeitengrid.h"

#include "analysis/fehlzeitentage.h"
#include "analysis/forms/fehlzeitendetails.h"
#include "funding/abrechnungsdaten.h"
#include "funding/anstellungsdaten.h"
#include "reports/reportpar.h"
#include "reports/xllreport.h"
#include "ui/forms/grids.h"
#include "ui/statuscontrol.h"
#include "util/dates.h"

#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace kita {

namespace {

const QString kDayKinds = QStringLiteral("-=*#§");
constexpr int kMonthWidth = 69;
constexpr int kDayWidth = 23;

// Red sits in the lowest byte: 65535 gives red 255, green 255, blue 0, which is yellow. rgbOf() is
// the inverse and turns white into 16777215.
QColor colorOf(int rgb)
{
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

int rgbOf(const QColor &c)
{
    return c.red() + 256 * c.green() + 65536 * c.blue();
}

} // namespace

smfehlzeiten::smfehlzeiten(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("smfehlzeiten"));
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    ctgAbr = new xctgrid(QStringLiteral("ctgAbr"), this);
    ctgAbr->lalternatelines = false;
    lay->addWidget(ctgAbr, 1);
    cntTagStatus = new QWidget(this);
    cntTagStatus->setObjectName(QStringLiteral("cntTagStatus"));
    auto *status = new QVBoxLayout(cntTagStatus);
    status->setContentsMargins(2, 2, 2, 2);
    lblTag = new QLabel(cntTagStatus);
    lblTag->setObjectName(QStringLiteral("lblTag"));
    lblTag->setWordWrap(true);
    lblStatus = new QLabel(hinttext(), cntTagStatus);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setWordWrap(true);
    status->addWidget(lblTag);
    status->addWidget(lblStatus);
    lay->addWidget(cntTagStatus);
    // Without tracking, move events would arrive only while a button is held. They go to the
    // table's viewport, so one filter sits there; the one on ctgAbr is for resizing.
    ctgAbr->ctGrid->setMouseTracking(true);
    ctgAbr->ctGrid->viewport()->installEventFilter(this);
    ctgAbr->installEventFilter(this);
    // Rows count from 0 and months from 1, hence the + 1. The column is the day itself; column 0,
    // the month name, yields no date, so a click there does nothing.
    connect(ctgAbr->ctGrid, &QTableView::doubleClicked, this,
            [this](const QModelIndex &i) { showfehlzeitendetails(i.row() + 1, i.column()); });
    // Default action for a double click, held in a member that showfehlzeitendetails() calls if it
    // is set. A form whose Init() fails is deleted here, as it is never opened.
    ondetails = [](boextabrechnungsdaten &ada, const QDate &date) {
        auto *f = new frmfehlzeitendetails(ada, date);
        if (!f->Init()) {
            delete f;
            return;
        }
        f->openWindow();
    };
    initfehlzeitengrid();
}

QString smfehlzeiten::hinttext()
{
    return QStringLiteral(
               "Bewegen Sie die Maus auf einen Tag, um ggf. die Personen anzuzeigen, die fehlen.") +
           u'\r' +
           QStringLiteral(
               "Doppelklicken Sie auf einen Tag, um Details zu den Fehlzeiten des Tages anzuzeigen.");
}

void smfehlzeiten::initfehlzeitengrid()
{
    ctgAbr->reset(true);
    ctgAbr->ctGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    ctgAbr->showheaders();
    ctgAbr->addcolumn(QStringLiteral("Monat"), QString::number(kMonthWidth), QString(), QStringLiteral("L"));
    // Day d must stay in column d; filling, hover, column widths and print rely on it.
    for (int d = 1; d <= 31; ++d)
        ctgAbr->addcolumn(QString::number(d), QString::number(kDayWidth), QString(), QStringLiteral("L"));
    ctgAbr->clearstyles();
    const QColor grey(128, 128, 128);
    ctgAbr->setstyle(QStringLiteral("WEISS"), QColor(255, 255, 255));
    ctgAbr->setstyle(QStringLiteral("GELB"), QColor(255, 255, 0), grey);
    for (int i = 1; i <= bokaltermtypes::ntermtypecount; ++i)
        ctgAbr->setstyle(QStringLiteral("T") + Bokaltermtypes.atermtypes[i][0],
                         colorOf(Bokaltermtypes.atermtypecolors[i]), grey);
}

void smfehlzeiten::showjahreskalender(int year)
{
    if (!boada)
        return;
    nmonate = boada->nabrmonate;
    // Data is loaded only when year or mode differs from the last load; otherwise the rows are
    // just refilled, so a new nansichtmode takes effect without loading.
    if (year != nyear || cabrmode != m_loadedmode) {
        nyear = year;
        m_loadedmode = cabrmode;
        boada->getkitajahrabrechnungsdaten(year, false, false, cabrmode);
    }
    // Mode E keeps its own kind of year; for the others the year decides: 2012 gives B, 2013 gives
    // V.
    boKitajahr.initkitajahr(year, cabrmode == u"E" ? QStringLiteral("E")
                                  : year < 2013    ? QStringLiteral("B")
                                                   : QStringLiteral("V"));
    boKM.setkitamonate(year, cabrmode, boada->nabrmonate);
    nmonate = boKM.nmonate;
    ctgAbr->model()->removeRows(0, ctgAbr->model()->rowCount());
    showfehlzeiten2017();
}

QString smfehlzeiten::daytext(int p) const
{
    const auto &afz = boada->ad->afz;
    if (p < 1 || size_t(p) >= afz.size())
        return QString();
    return fehlzeitentext(nansichtmode, afz[size_t(p)]);
}

void smfehlzeiten::showfehlzeiten2017()
{
    const QString &fehltage = boada->ad->cfehltage;
    const int white = ctgAbr->setstyle(QStringLiteral("WEISS"));
    const int yellow = ctgAbr->setstyle(QStringLiteral("GELB"));
    // p runs on across the months and advances only on real days: if the first row starts at 1 and
    // has 30 days, the second row's first day is 31. Cells after the end of a month stay empty and
    // unstyled.
    int p = boKM.getstartposition();
    for (int r = 1; r <= nmonate; ++r) {
        const int m = boKM.getkalendermonat(r), y = boKM.getkalenderjahr(r);
        QStringList cells{cnmonat(m) + u' ' + QString::number(y)};
        for (int d = 1; d <= 31; ++d)
            cells << QString();
        const int row = ctgAbr->addrow(cells.join(u'\n'));
        ctgAbr->setcellstyle(row, 0, white);
        const int days = QDate(y, m, 1).daysInMonth();
        for (int d = 1; d <= days; ++d, ++p) {
            ctgAbr->setcell(row, d, daytext(p));
            const QString kind = boKitajahr.gettagart(p);
            // The order matters: a day kind listed in kDayKinds takes precedence over the yellow
            // of cfehltage, whose characters count from 0 while p counts from 1.
            if (!kind.isEmpty() && kDayKinds.contains(kind.at(0)))
                ctgAbr->setcellstyle(row, d, ctgAbr->setstyle(QStringLiteral("T") + kind));
            else if (p >= 1 && p <= fehltage.size() && fehltage.at(p - 1) == u'1')
                ctgAbr->setcellstyle(row, d, yellow);
            else
                ctgAbr->setcellstyle(row, d, white);
        }
    }
    cfzstatus.clear();
}

QDate smfehlzeiten::dateof(int nmon, int nday) const
{
    if (nmon < 1 || nmon > nmonate || nmon > ctgAbr->model()->rowCount())
        return QDate();
    const QDate first(boKM.getkalenderjahr(nmon), boKM.getkalendermonat(nmon), 1);
    // Day 31 of a 30-day month has a cell but no date, so callers must test isValid().
    if (!first.isValid() || nday < 1 || nday > first.daysInMonth())
        return QDate();
    return first.addDays(nday - 1);
}

void smfehlzeiten::showfehlzeiteninfo(int nmon, int nday)
{
    // Month 0 and day 0, passed when the mouse is on no cell, give an invalid date and bring the
    // hint back.
    const QDate date = boada ? dateof(nmon, nday) : QDate();
    if (!date.isValid()) {
        lblTag->clear();
        lblStatus->setText(hinttext());
        return;
    }
    const int q = boKitajahr.gettagimkitajahr(date);
    QStringList names;
    const auto &ad = *boada->ad;
    for (int i = 1; i <= ad.nperscount && size_t(i) < ad.afehlzeiten.size(); ++i) {
        const QString &fz = ad.afehlzeiten[size_t(i)];
        if (q >= 1 && q <= fz.size() && fz.at(q - 1) == u'1')
            names << ad.apers[size_t(i)][26].toString();
    }
    // Gives for example "Mo 05.02.24".
    lblTag->setText(QLocale(QLocale::German).dayName(date.dayOfWeek()).left(2) + u' ' +
                    date.toString(QStringLiteral("dd.MM.yy")));
    if (names.isEmpty())
        lblStatus->setText(QStringLiteral("Keine Fehlzeiten an diesem Tag."));
    else
        lblStatus->setText(QStringLiteral("Es ") +
                           (names.size() == 1 ? QStringLiteral("fehlt") : QStringLiteral("fehlen")) +
                           QStringLiteral(": ") + names.join(QStringLiteral(", ")).left(200));
}

void smfehlzeiten::showfehlzeitendetails(int nmon, int nday)
{
    const QDate date = boada ? dateof(nmon, nday) : QDate();
    if (date.isValid() && ondetails)
        ondetails(*boada, date);
}

QString smfehlzeiten::getschliesstageinfo() const
{
    return schliesstageText(boKitajahr.getschliesstage(cabrmode),
                            boKitajahr.getschliesstageteamfortbildung(cabrmode), -1);
}

void smfehlzeiten::printfehlzeitenplan(const QString &)
{
    setStatusBarText(QStringLiteral("Ausgabe wird vorbereitet..."));
    // The guards run in reverse order on any return: llend() first, if llstart() succeeded, then
    // the status bar is cleared.
    const auto done = qScopeGuard([] { setStatusBarText(QString()); });
    if (!llstart())
        return;
    const auto end = qScopeGuard([] { llend(); });
    xllreport *ll = goLL();
    xReportPar par;
    par.listtitel = QStringLiteral("Fehlzeitenübersicht");
    if (cmode == u"BEZIRK")
        par.listtitel += QStringLiteral(" für Bezirksförderung mit Faktor 4,5+1");
    par.listuntertitel = boKM.getzeitraumlabel();
    if (!ll->open(QStringLiteral("yearlist-q.lst")))
        return;
    const int white = rgbOf(QColor(255, 255, 255));
    ll->definerepvars(par);
    ll->definevar(QStringLiteral("rp.infor"), getschliesstageinfo());
    // Each field gets a neutral value before printing begins, blank text and white; the loop
    // further down replaces them row by row ahead of printfields().
    ll->definefield(QStringLiteral("jk.monat"), QString());
    for (int d = 1; d <= 31; ++d) {
        ll->definefield(QStringLiteral("jk.t") + QString::number(d), QString());
        ll->definefield(QStringLiteral("jk.tc") + QString::number(d), QString::number(white));
    }
    if (!ll->printbeginn(true))
        return;
    ll->printvars();
    for (int r = 0; r < ctgAbr->model()->rowCount(); ++r) {
        ll->definefield(QStringLiteral("jk.monat"), ctgAbr->cell(r, 0));
        for (int d = 1; d <= 31; ++d) {
            // The colour is read back from the grid, so the print follows the screen; a cell
            // without a valid colour becomes white.
            const QColor back = ctgAbr->cellbackground(r, d);
            ll->definefield(QStringLiteral("jk.t") + QString::number(d), ctgAbr->cell(r, d));
            ll->definefield(QStringLiteral("jk.tc") + QString::number(d),
                            QString::number(back.isValid() ? rgbOf(back) : white));
        }
        ll->printfields();
    }
    ll->printend();
}

bool smfehlzeiten::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ctgAbr->ctGrid->viewport()) {
        if (event->type() == QEvent::MouseMove) {
            const QModelIndex i =
                ctgAbr->ctGrid->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
            showfehlzeiteninfo(i.isValid() ? i.row() + 1 : 0, i.isValid() ? i.column() : 0);
        } else if (event->type() == QEvent::Leave) {
            showfehlzeiteninfo(0, 0);
        }
    } else if (watched == ctgAbr && event->type() == QEvent::Resize) {
        // The day columns share the width less the month column equally; the month
        // column takes what is left over.
        const int avail = ctgAbr->ctGrid->viewport()->width();
        // Example: 1000 pixels give (1000 - 69) / 31 = 30 per day and 1000 - 930 = 70 for the
        // month. Below 441 pixels the minimum widths hold and the table is wider than its view.
        const int day = qMax(12, (avail - kMonthWidth) / 31);
        for (int d = 1; d <= 31; ++d)
            ctgAbr->ctGrid->setColumnWidth(d, day);
        ctgAbr->ctGrid->setColumnWidth(0, qMax(kMonthWidth, avail - 31 * day));
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kita
