// The booking calendar of one child for one year.

#include "children/forms/bookingcalendar.h"

#include "children/bookingrules.h"
#include "children/childrules.h"
#include "children/childsave.h"
#include "children/childsearch.h"
#include "children/forms/addressforms.h"
#include "children/forms/childmodules_p.h"
#include "children/forms/kindformtree.h"
#include "children/forms/vaccinationmodule.h"
#include "data/odbc.h"
#include "data/pdef.h"
#include "data/session.h"
#include "kitayear/engineoptions.h"
#include "reports/reportpar.h"
#include "reports/xllreport.h"
#include "ui/forms/bankcontrols.h"
#include "ui/forms/clickfilter.h"
#include "ui/forms/combos.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/itemseditbox.h"
#include "ui/forms/selectors.h"
#include "ui/forms/smallboxes.h"
#include "ui/formsregistry.h"
#include "ui/statuscontrol.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/messages.h"
#include "util/options.h"
#include "util/prompter.h"

#include <QGridLayout>
#include <QListWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kita {

using namespace detail;

// Shows one child's bookings as a table of months by days and turns clicks into marks in boKB,
// which holds the loaded year. Loading runs through initbuchungsjahr, which settles year and mode,
// fills boKB and then rebuilds the list of kinds and the grid, both of which read from it. Marks
// set by a day click or a holiday box go into boKB with the active kind caktbuchungsart, are
// redrawn and reported through onchanged; they are stored when savekalender runs. The print takes
// its rows, texts and colours from the finished grid, so the grid must have been filled before.
embuchungskalender::embuchungskalender(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("emBuchungskalender"));
    auto *lay = new QVBoxLayout(this);
    auto *nav = new QHBoxLayout;
    lblCaption = label(QStringLiteral("lblCaption"), QString(), this);
    lblCaption->setCursor(Qt::PointingHandCursor);
    auto *prev = new xbutton(QStringLiteral("cmdPrev"), QStringLiteral("<<"), this);
    auto *next = new xbutton(QStringLiteral("cmdNext"), QStringLiteral(">>"), this);
    for (xbutton *b : {prev, next})
        b->setMaximumWidth(40);
    nav->addWidget(prev);
    nav->addWidget(lblCaption, 1);
    nav->addWidget(next);
    lay->addLayout(nav);
    // Every step stores the marks first, then shows the year in its default mode.
    onClick(lblCaption, [this] {
        savekalender();
        initbuchungsjahr(appContext().today().year(), cmode, nkindnr, QString(), true);
    });
    connect(prev, &QPushButton::clicked, this, [this] {
        if (njahr <= 2004)
            return;
        savekalender();
        // Evaluated before initbuchungsjahr, which overwrites njahr and cmode. If the change year
        // were 2020, going back from 2021 in mode V would land on 2019, because the 16 months
        // already cover 2020; in mode K the step stays one year.
        const bool skip = njahr - 1 == engineopt::verlfbjahr() && cmode != u"K";
        initbuchungsjahr(njahr - (skip ? 2 : 1), cmode, nkindnr, QString(), true);
    });
    connect(next, &QPushButton::clicked, this, [this] {
        if (njahr >= appContext().today().year() + 2)
            return;
        savekalender();
        // Mirror of the backward step: with a change year of 2020, 2019 in mode B is followed by
        // 2021, which initbuchungsjahr loads from start year 2020.
        const bool skip = njahr + 1 == engineopt::verlfbjahr() && cmode != u"K";
        initbuchungsjahr(njahr + (skip ? 2 : 1), cmode, nkindnr, QString(), true);
    });
    grid = new QTableWidget(this);
    grid->setObjectName(QStringLiteral("grdKalender"));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->verticalHeader()->hide();
    // Column 0 holds the month name, so the column index equals the day of the month. Drawing,
    // clicking and printing rely on this and use the column as the day without converting it.
    grid->setColumnCount(32);
    QStringList caps{QStringLiteral("Monat")};
    for (int d = 1; d <= 31; ++d)
        caps << QString::number(d);
    grid->setHorizontalHeaderLabels(caps);
    for (int d = 1; d <= 31; ++d)
        grid->setColumnWidth(d, 24);
    lay->addWidget(grid, 1);
    auto *row = new QHBoxLayout;
    lstBuArten = new QListWidget(this);
    lstBuArten->setObjectName(QStringLiteral("lstBuArten"));
    lstBuArten->setMaximumHeight(110);
    row->addWidget(lstBuArten);
    auto *right = new QVBoxLayout;
    lblBuArt = label(QStringLiteral("lblBuArt"), QString(), this);
    lblBuArt->setAutoFillBackground(true);
    lblBuArt->setMinimumWidth(220);
    // A click on the active kind stores the calendar at once.
    onClick(lblBuArt, [this] { savekalender(); });
    right->addWidget(lblBuArt);
    cntFerien = new QWidget(this);
    cntFerien->setObjectName(QStringLiteral("cntFerien"));
    auto *fl = new QGridLayout(cntFerien);
    const struct
    {
        const char *name, *caption, *key;
    } holidays[] = {{"chkSommer", "Sommerferien", "S"},
                    {"chkHerbst", "Herbstferien", "H"},
                    {"chkWeihnacht", "Weihnachtsferien", "W"},
                    {"chkFasching", "Faschingsferien", "F"},
                    {"chkOstern", "Osterferien", "O"},
                    {"chkPfingst", "Pfingstferien", "P"},
                    {"chkAlle", "Alle Ferien", ""}};
    int i = 0;
    for (const auto &h : holidays) {
        // Seven boxes fill rows 0 to 3 of the two-column layout, which is why the info label sits
        // in row 4. Their order in ferienBoxes must match the key order in setferienbuchunginfo,
        // which addresses them by index.
        auto *b = new xcheckbox(QString::fromLatin1(h.name), QString::fromLatin1(h.caption), cntFerien);
        const QString key = QString::fromLatin1(h.key);
        // The clicked signal is raised by the user and not by setChecked, so setferienbuchunginfo
        // can set the boxes without starting this handler again.
        connect(b, &QCheckBox::clicked, this, [this, key](bool on) {
            if (key.isEmpty())
                for (const char *k : {"S", "H", "W", "F", "O", "P"})
                    boKB.setferienbuchung(QString::fromLatin1(k), caktbuchungsart, on);
            else
                boKB.setferienbuchung(key, caktbuchungsart, on);
            if (onchanged)
                onchanged();
            setferienbuchunginfo();
            // A holiday spans many days, so the whole grid is redrawn here, whereas a single day
            // click repaints just its own cell.
            showkalender();
        });
        ferienBoxes << b;
        fl->addWidget(b, i / 2, i % 2);
        ++i;
    }
    lblFerienInfo = label(QStringLiteral("lblFerienInfo"), QString(), cntFerien);
    fl->addWidget(lblFerienInfo, 4, 0, 1, 2);
    right->addWidget(cntFerien);
    row->addLayout(right, 1);
    lay->addLayout(row);
    // The table counts rows from 0, setbuchungofday from 1. The column is passed on as the day.
    connect(grid, &QTableWidget::cellClicked, this, [this](int r, int c) { setbuchungofday(c, r + 1); });
    connect(lstBuArten, &QListWidget::currentRowChanged, this, [this](int r) {
        // Clearing and refilling the list can move the current row; the flag keeps those moves
        // from changing the active kind, and a row of -1 has no item to read.
        if (!m_refreshing && r >= 0)
            setactivebuchungsart(lstBuArten->item(r)->data(Qt::UserRole).toString());
    });
}

// Sets year, mode and child, then loads and shows them. Two years are kept apart: njahr is the
// year the navigation counts in, start the one boKB is loaded with. In mode K start lies one year
// before njahr, so calendar year 2024 is loaded from 2023.
void embuchungskalender::initbuchungsjahr(int year, const QString &mode, qint64 kindnr, const QString &name,
                                          bool lsetdefaultmode)
{
    cmode = mode.isEmpty() ? QStringLiteral("B") : mode;
    // Without a year the calendar opens on the year in which the current care year began.
    njahr = year > 0 ? year : getBeginnOfDivaJahr(appContext().today()).year();
    int start = cmode == u"K" ? njahr - 1 : njahr;
    int shown = njahr;
    if (lsetdefaultmode) {
        // From the first year of the extended holiday settlement on, calendar years; the
        // year of the change itself as its 16 months where the settlement says so.
        const int verl = engineopt::verlfbjahr();
        // With a change year of 2020: 2019 loads 2019 in mode B, 2020 loads 2019 in mode K, and
        // 2021 loads 2020, in mode V with 2020 in the caption if the settlement option starts with
        // V, otherwise in mode K with 2021 in the caption.
        if (njahr >= verl) {
            start = njahr - 1;
            const bool extended =
                start == verl && engineopt::text(opt::ferienabrmode).trimmed().toUpper().startsWith(u'V');
            cmode = extended ? QStringLiteral("V") : QStringLiteral("K");
            if (extended)
                shown = start;
        } else {
            start = njahr;
            cmode = QStringLiteral("B");
        }
    }
    lblCaption->setText(QStringLiteral("Buchungskalender ") + getJahrStr(shown, cmode));
    nkindnr = kindnr;
    // The navigation passes no name, so the one given when the calendar was opened stays for the
    // print.
    if (!name.isEmpty())
        ckindname = name;
    // Must come before the list and the grid are built: kinds, month range and day positions are
    // read from boKB.
    boKB.getbuchungsdaten(start, nkindnr, QString(), cmode, cmode);
    boKB.okj.setferien();
    filllistbuchungsarten();
    showkalender();
}

void embuchungskalender::filllistbuchungsarten()
{
    m_refreshing = true;
    lstBuArten->clear();
    for (const QChar a : boKB.cbuchungsarten) {
        const QString text = boKB.getartbez(QString(a));
        // Kinds without a designation are left out of the list and so cannot be chosen as the
        // active kind.
        if (text.isEmpty())
            continue;
        auto *item = new QListWidgetItem(text, lstBuArten);
        item->setData(Qt::UserRole, QString(a));
    }
    // Released before the first row is selected, so that later selections reach the handler again.
    m_refreshing = false;
    if (lstBuArten->count() > 0) {
        lstBuArten->setCurrentRow(0);
        // Called directly as well, because setCurrentRow signals nothing when row 0 is already
        // current. Without it the label and the holiday boxes could keep the state of the year
        // shown before.
        setactivebuchungsart(lstBuArten->item(0)->data(Qt::UserRole).toString());
    } else {
        setactivebuchungsart(QString());
    }
}

void embuchungskalender::setactivebuchungsart(const QString &art)
{
    caktbuchungsart = art;
    const int c = boKB.getartcolor(art);
    lblBuArt->setText(boKB.getartbez(art));
    // The colour number carries red in the lowest byte, then green, then blue: 33023 is 255 + 128
    // * 256 and becomes rgb(255, 128, 0).
    lblBuArt->setStyleSheet(QStringLiteral("background: rgb(%1, %2, %3); padding: 4px;")
                                .arg(c & 0xff)
                                .arg((c >> 8) & 0xff)
                                .arg((c >> 16) & 0xff));
    // The test for empty is needed because contains() is true for an empty string; without it the
    // holiday boxes would appear with no kind active.
    cntFerien->setVisible(!art.isEmpty() && QStringLiteral("KFGH").contains(art));
    setferienbuchunginfo();
}

// Brings totals and holiday boxes in line with boKB for the active kind. It has to run after a
// change of marks or kind; for kinds other than K, F, G and H it leaves the hidden block as it is.
void embuchungskalender::setferienbuchunginfo()
{
    if (caktbuchungsart.isEmpty() || !QStringLiteral("KFGH").contains(caktbuchungsart))
        return;
    int days, months, kat;
    if (caktbuchungsart == u"K") {
        // The counting call comes first, the members are read after it. Short-term and holiday
        // bookings have separate counters, so K must not be read from the nfb members.
        boKB.getkurzzeitbuchungen();
        days = boKB.nkbtage, months = boKB.nkbmonate, kat = boKB.nkbzeitfaktor;
    } else {
        boKB.getferienbuchungen();
        days = boKB.nfbtage, months = boKB.nfbmonate, kat = boKB.nfbzeitfaktor;
    }
    lblFerienInfo->setText(QStringLiteral("Buchungstage: ") + QString::number(days) +
                           QStringLiteral(" -> Abrechnungsmonate: ") + QString::number(months) +
                           QStringLiteral("  (") + boKB.obf.getzeitkatbez(kat, QStringLiteral("K")) + u')');
    int ticked = 0;
    const char *keys[] = {"S", "H", "W", "F", "O", "P"};
    for (int i = 0; i < 6; ++i) {
        const int st = boKB.getferienbuchungsstatus(QString::fromLatin1(keys[i]), caktbuchungsart);
        ferienBoxes[i]->setChecked(st > 0);
        // Status 1 ticks the box but greys its text, a higher status ticks it in black, and 0
        // leaves it unticked.
        ferienBoxes[i]->setStyleSheet(st == 1 ? QStringLiteral("color: rgb(128, 128, 128);")
                                              : QStringLiteral("color: rgb(0, 0, 0);"));
        ticked += st > 0 ? 1 : 0;
    }
    // The last box mirrors the other six: with five of them ticked it stays unticked.
    ferienBoxes[6]->setChecked(ticked == 6);
}

void embuchungskalender::showkalender()
{
    grid->setRowCount(0);
    // One running day position goes through all months without a gap. If the first month has 30
    // days, the second begins at nbegday + 30; the position must therefore advance for every day,
    // whatever its cell shows.
    int pos = boKB.nbegday;
    for (int m = boKB.nbegmonth; m <= boKB.nendmonth; ++m) {
        const int row = grid->rowCount();
        grid->insertRow(row);
        const int month = boKB.okj.getkalendermonat(m);
        auto *name = new QTableWidgetItem(QLocale(QLocale::German).standaloneMonthName(month));
        grid->setItem(row, 0, name);
        const int days = boKB.okj.gettagedesmonats(m);
        // Columns beyond the end of the month get no item. printkalender recognises days that do
        // not exist by this.
        for (int d = 1; d <= days; ++d)
            showkalendertag(row, d, pos++);
    }
}

void embuchungskalender::showkalendertag(int row, int day, int pos)
{
    auto *item = new QTableWidgetItem;
    const QString type = boKB.okj.gettagart(pos);
    int c;
    QString text;
    // The day type takes precedence over the booking, so a closing day keeps its own colour even
    // if a kind is in force. The empty type is excluded first, since contains() would accept it.
    if (!type.isEmpty() && QStringLiteral("-=*#§").contains(type)) {
        static const bokaltermtypes types;
        c = types.gettermtypecolor(type);
    } else {
        const QString art = boKB.getactivebuchungsart(pos);
        if (!art.isEmpty() && QStringLiteral("0ABKFGH").contains(art)) {
            c = boKB.getartcolor(art);
            // The standard booking shows by colour alone; the other kinds add their letter.
            text = art == u"0" ? QString() : art;
        } else {
            c = rgb(255, 255, 255);
        }
    }
    item->setBackground(QColor(c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff));
    item->setText(text);
    item->setTextAlignment(Qt::AlignCenter);
    grid->setItem(row, day, item);
}

void embuchungskalender::setbuchungofday(int day, int row)
{
    // Day 0 is a click on the month name. The row is limited to the months shown.
    if (day < 1 || row < 1 || row > grid->rowCount())
        return;
    // Inverts the row order of showkalender: with nbegmonth 5, row 1 is month 5 and row 3 is month
    // 7.
    const int month = row + boKB.nbegmonth - 1;
    if (day > boKB.okj.gettagedesmonats(month))
        return;
    const QDate date(boKB.okj.getkalenderjahr(month), boKB.okj.getkalendermonat(month), day);
    // The position is derived from the date here, while showkalender counts it up; both must name
    // the same day, or the mark would appear in another cell.
    const int pos = boKB.okj.gettagimkitajahr(date);
    // Weekends, holidays and closing days take no mark: it could never apply.
    const QString type = boKB.okj.gettagart(pos);
    if (!type.isEmpty() && QStringLiteral("-=*#§").contains(type))
        return;
    boKB.setactivebuchungsart(pos, caktbuchungsart, true);
    setferienbuchunginfo();
    showkalendertag(row - 1, day, pos);
    if (onchanged)
        onchanged();
}

void embuchungskalender::printkalender()
{
    setStatusBarText(QStringLiteral("Ausgabe wird vorbereitet..."));
    // Clears the status text on every way out, including the early return when the report engine
    // does not start.
    const auto done = qScopeGuard([] { setStatusBarText(QString()); });
    if (!llstart())
        return;
    xllreport *ll = goLL();
    xReportPar par;
    par.listtitel = lblCaption->text();
    par.listuntertitel = QStringLiteral("Kind: ") + ckindname;
    const auto number = [](const QColor &c) {
        // Packs the colour the way setactivebuchungsart unpacks it, red lowest; white gives
        // 16777215.
        return QString::number(c.red() + 256 * c.green() + 65536 * c.blue());
    };
    const QString white = number(QColor(255, 255, 255));
    if (ll->open(QStringLiteral("jahreskalender.lst"))) {
        ll->definerepvars(par);
        // The fields are defined with blank values before the print begins and get their contents
        // row by row below.
        ll->definefield(QStringLiteral("jk.nr"), QString());
        ll->definefield(QStringLiteral("jk.label"), QString());
        for (int d = 1; d <= 31; ++d) {
            ll->definefield(QStringLiteral("jk.t") + QString::number(d), QString());
            ll->definefield(QStringLiteral("jk.tc") + QString::number(d), white);
        }
        // The legend: the first four booking kinds with their colours.
        for (int i = 1; i <= 4; ++i) {
            ll->definevar(QStringLiteral("kl.l") + QString::number(i), QString());
            ll->definevar(QStringLiteral("kl.lc") + QString::number(i), white);
        }
        // With fewer than four kinds the remaining legend entries keep the blank text and white
        // defined above.
        for (int i = 0; i < qMin(4, lstBuArten->count()); ++i) {
            const int c = boKB.getartcolor(lstBuArten->item(i)->data(Qt::UserRole).toString());
            ll->definevar(QStringLiteral("kl.l") + QString::number(i + 1), lstBuArten->item(i)->text());
            ll->definevar(QStringLiteral("kl.lc") + QString::number(i + 1), QString::number(c));
        }
        if (ll->printbeginn(true)) {
            ll->printvars();
            for (int row = 0; row < grid->rowCount(); ++row) {
                ll->definefield(QStringLiteral("jk.nr"), QString::number(row + 1));
                ll->definefield(QStringLiteral("jk.label"),
                                grid->item(row, 0) ? grid->item(row, 0)->text() : QString());
                for (int d = 1; d <= 31; ++d) {
                    const QTableWidgetItem *cell = grid->item(row, d);
                    // Days a month does not have print grey.
                    const QColor back = cell && cell->background().style() != Qt::NoBrush
                                            ? cell->background().color()
                                            : QColor(128, 128, 128);
                    ll->definefield(QStringLiteral("jk.t") + QString::number(d),
                                    cell ? cell->text() : QString());
                    ll->definefield(QStringLiteral("jk.tc") + QString::number(d), number(back));
                }
                ll->printfields();
            }
            ll->printend();
        }
    }
    // Reached also when the list could not be opened or the print did not begin, so that a
    // successful llstart is matched by llend.
    llend();
}

// With "PROMPT", in any case and with surrounding blanks, the user is asked first. A No returns
// true as well: the result tells the caller that it may go on, not that something was stored.
bool embuchungskalender::savekalender(const QString &prompt)
{
    if (prompt.trimmed().toUpper() == u"PROMPT" &&
        !MsgYesNo(QStringLiteral("Wollen Sie die Änderungen im Buchungskalender speichern?")))
        return true;
    return boKB.savebuchungskalender();
}

} // namespace kita
