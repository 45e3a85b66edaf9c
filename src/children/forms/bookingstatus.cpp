// What the booking engine made of a child's bookings in one year.

#include "children/forms/bookingstatus.h"

#include "children/childsave.h"
#include "children/childsearch.h"
#include "children/forms/addressforms.h"
#include "children/forms/childmodules_p.h"
#include "children/forms/kindformtree.h"
#include "children/forms/vaccinationmodule.h"
#include "data/odbc.h"
#include "data/pdef.h"
#include "kitayear/engineoptions.h"
#include "reports/xllreport.h"
#include "ui/forms/bankcontrols.h"
#include "ui/forms/clickfilter.h"
#include "ui/forms/combos.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/selectors.h"
#include "ui/forms/smallboxes.h"
#include "ui/formsregistry.h"
#include "ui/statuscontrol.h"
#include "util/appcontext.h"
#include "util/dates.h"

#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kita {

using namespace detail;

// Shows what the booking engine calculated for one child over twelve months, with up to two
// explanations of holiday and short-term bookings below the table. Everything runs through
// initbuchungsjahr: it stores mode, year and child, lets boKB calculate, and calls showstatus,
// which rebuilds the table and texts from boKB. The caption and the two arrow buttons go back to
// initbuchungsjahr with changed arguments, so each step recalculates the whole view. The
// constructor loads nothing, so the table stays empty until initbuchungsjahr is first called.
embuchungsstatus::embuchungsstatus(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("emBuchungsstatus"));
    auto *lay = new QVBoxLayout(this);
    auto *nav = new QHBoxLayout;
    lblCaption = label(QStringLiteral("lblCaption"), QString(), this);
    auto *prev = new xbutton(QStringLiteral("cmdPrev"), QStringLiteral("<<"), this);
    auto *next = new xbutton(QStringLiteral("cmdNext"), QStringLiteral(">>"), this);
    nav->addWidget(prev);
    nav->addWidget(lblCaption, 1);
    nav->addWidget(next);
    lay->addLayout(nav);
    grid = new QTableWidget(0, 6, this);
    grid->setObjectName(QStringLiteral("grdStatus"));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setAlternatingRowColors(true);
    grid->verticalHeader()->hide();
    grid->setHorizontalHeaderLabels({QStringLiteral("Monat"), QStringLiteral("Gemeinde"),
                                     QStringLiteral("Gewichtung"), QStringLiteral("Zeitkategorie"),
                                     QStringLiteral("Kurzzeitb."), QStringLiteral("Förderung")});
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setColumnWidth(0, 140);
    grid->setColumnWidth(1, 160);
    grid->setColumnWidth(2, 140);
    lay->addWidget(grid, 1);
    // Holiday and short-term bookings inside a regular booking, then short-term ones
    // outside: a heading and its wrapping explanation each.
    auto *cntStatus = new QWidget(this);
    cntStatus->setObjectName(QStringLiteral("cntStatus"));
    auto *sl = new QVBoxLayout(cntStatus);
    sl->setContentsMargins(0, 0, 0, 0);
    // The order matters: showstatus addresses the labels by position, 0 and 1 for bookings inside
    // a regular booking, 2 and 3 for those outside. Only the names ending in 2, the long
    // explanations, wrap.
    for (const char *name : {"lblFBInfo1", "lblFBInfo2", "lblKBInfo1", "lblKBInfo2"}) {
        const QString n = QString::fromLatin1(name);
        info << label(n, QStringLiteral("Buchungsarten"), cntStatus);
        info.last()->setWordWrap(n.endsWith(u'2'));
        sl->addWidget(info.last());
    }
    lay->addWidget(cntStatus);
    lblCaption->setCursor(Qt::PointingHandCursor);
    // A click on the caption swaps the mode between B and K and jumps to the current calendar
    // year, whichever year was shown before.
    onClick(lblCaption, [this] {
        initbuchungsjahr(appContext().today().year(),
                         cmode == u"B" ? QStringLiteral("K") : QStringLiteral("B"), nkindnr);
    });
    connect(prev, &QPushButton::clicked, this, [this] {
        // The earliest year reachable here is 2004: from 2005 the step still works, at 2004 the
        // button does nothing. initbuchungsjahr itself checks no range.
        if (njahr > 2004)
            initbuchungsjahr(njahr - 1, cmode, nkindnr);
    });
    connect(next, &QPushButton::clicked, this, [this] {
        if (njahr < appContext().today().year() + 2)
            initbuchungsjahr(njahr + 1, cmode, nkindnr);
    });
}

// A year of 0 or less selects the year in which the period containing today begins. The arrow
// buttons pass cmode itself as mode, so the parameter may refer to the member being assigned;
// after the first line only cmode is read.
void embuchungsstatus::initbuchungsjahr(int year, const QString &mode, qint64 kindnr)
{
    cmode = mode.isEmpty() ? QStringLiteral("B") : mode;
    njahr = year > 0 ? year : getBeginnOfDivaJahr(appContext().today()).year();
    nkindnr = kindnr;
    lblCaption->setText(QStringLiteral("Buchungsstatus ") + getJahrStr(njahr, cmode));
    // Mode K loads the year before the one in the caption, matching the month range in showstatus.
    // With njahr 2024 the engine is asked for 2023 and months 5 to 16 are shown; in mode B it is
    // asked for 2024 and months 1 to 12 are shown.
    boKB.getbuchungsdaten(cmode == u"K" ? njahr - 1 : njahr, kindnr, QString(), QString(), QString(),
                          cmode == u"B" ? 12 : 0);
    showstatus();
}

// Remembers the last municipality looked up, so twelve months with the same number cost one read.
// The memory outlives a change of year or child.
QString embuchungsstatus::getgemeinde(qint64 gemnr)
{
    if (gemnr <= 0)
        return QString();
    if (gemnr != ngemnr) {
        QueryResult r;
        // A name shown in the status: one that cannot be read (told) shows none.
        cgemeinde = readChildRows(QStringLiteral("ge"), QStringLiteral("%d\\gemeinde g"),
                                  QStringLiteral("g.bez, g.name"), QStringLiteral("g.gemnr = ?"), {gemnr},
                                  QString(), r) == ReadOutcome::Rows
                        ? r.rows.at(0).at(0).toString().trimmed()
                        : QString();
        // The second column, name, stands in when bez is blank.
        if (cgemeinde.isEmpty() && !r.isEmpty())
            cgemeinde = r.rows.at(0).at(1).toString().trimmed();
        // Set after a failed read as well, so the failure is not repeated for every month; the
        // same number is read again only after a different one was asked for.
        ngemnr = gemnr;
    }
    return cgemeinde;
}

void embuchungsstatus::showstatus()
{
    grid->setRowCount(0);
    const int from = cmode == u"B" ? 1 : 5;
    const int to = cmode == u"B" ? 12 : 16;
    // Months beyond the end of an engine array yield 0 or an empty string instead of reading out
    // of bounds, and those values become blank or default cells below.
    const auto at = [](const auto &v, int m) {
        using T = std::decay_t<decltype(v[0])>;
        return size_t(m) < v.size() ? T(v[size_t(m)]) : T();
    };
    for (int m = from; m <= to; ++m) {
        const int row = grid->rowCount();
        grid->insertRow(row);
        const QString month = QLocale(QLocale::German).standaloneMonthName(boKB.okj.getkalendermonat(m)) +
                              u' ' + QString::number(boKB.okj.getkalenderjahr(m));
        const int gew = at(boKB.agf, m);
        const int kat = at(boKB.abf, m);
        const int kuz = at(boKB.abff, m);
        const QString foerd = at(boKB.afoerd, m);
        // Weighting and short-term category stay blank at 0, while the regular category is passed
        // on even when it is 0. Funding is blank for anything but J or N.
        const QStringList cells{month,
                                getgemeinde(at(boKB.agem, m)),
                                gew > 0 ? boKB.obf.getgewbez(gew) : QString(),
                                boKB.obf.getzeitkatbez(kat, QStringLiteral("N")),
                                kuz > 0 ? boKB.obf.getzeitkatbez(kuz, QStringLiteral("N")) : QString(),
                                QString(foerd == u"J"   ? QStringLiteral("JA")
                                        : foerd == u"N" ? QStringLiteral("Nein")
                                                        : QString())};
        for (int c = 0; c < cells.size(); ++c)
            grid->setItem(row, c, new QTableWidgetItem(cells.at(c)));
    }
    // The texts are set only under the conditions below, so without clearing, those of the
    // previously shown year would remain.
    for (QLabel *l : info)
        l->clear();
    const auto months = [](int n) {
        return n > 1 ? QStringLiteral("Es werden ") + QString::number(n) + QStringLiteral(" Kalendermonate")
                     : QStringLiteral("Es wird ein Kalendermonat");
    };
    // With 14 days the explanation says there is no special consideration; from 15 on it names
    // days, months and the higher category.
    if (boKB.nfbtage > 0) {
        info[0]->setText(
            QStringLiteral("Es wurde mind. eine Kurzzeit-/Ferienbuchung innerhalb einer Regelbuchung "
                           "festgelegt."));
        info[1]->setText(
            boKB.nfbtage < 15
                ? QStringLiteral("Der Gesamtzeitraum umfasst weniger als 15 Betriebstage. Es erfolgt keine "
                                 "besondere Berücksichtigung bei der Abrechnung.")
                : QStringLiteral("Der Gesamtzeitraum umfasst ") + QString::number(boKB.nfbtage) +
                      QStringLiteral(" Betriebstage. ") + months(boKB.nfbmonate) +
                      QStringLiteral(" mit der höheren Zeitkategorie ") +
                      boKB.obf.getzeitkatbez(boKB.nfbzeitfaktor, QStringLiteral("K")) +
                      QStringLiteral(" abgerechnet."));
    }
    if (boKB.nkbtage > 0) {
        info[2]->setText(
            QStringLiteral("Es wurde mind. eine Kurzzeitbuchung außerhalb einer Regelbuchung festgelegt."));
        info[3]->setText(
            boKB.nkbtage < 15
                ? QStringLiteral("Der Gesamtzeitraum umfasst weniger als 15 Betriebstage. Es erfolgt keine "
                                 "Berücksichtigung bei der Abrechnung.")
                : QStringLiteral("Der Gesamtzeitraum umfasst ") + QString::number(boKB.nkbtage) +
                      QStringLiteral(" Betriebstage. ") + months(boKB.nkbmonate) +
                      QStringLiteral(" in der Zeitkategorie ") +
                      boKB.obf.getzeitkatbez(boKB.nkbzeitfaktor, QStringLiteral("K")) +
                      QStringLiteral(" abgerechnet."));
    }
}

} // namespace kita
