/*
 * Shows a year of absences as a grid of twelve months by 31 days, with a legend of appointment
 * types and two day counts, and prints the same data. The data lie in cal: showjahreskalender has
 * cal compute the year, and draw copies the result into the controls. printkalender reads cal
 * again rather than the widgets, so it prints the year computed last. A click on the absence count
 * goes through eventFilter back to showjahreskalender with the other kind of year. Months, days
 * and legend entries of cal are used from index 1.
 */
#include "staff/forms/absencecalendar.h"

#include "reports/reportpar.h"
#include "reports/xllreport.h"
#include "ui/forms/yeargrid.h"
#include "ui/statuscontrol.h"

#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace kita {

namespace {

// Splits a colour number with red in the lowest byte, then green, then blue: 255 gives pure red,
// 8421504 (128 + 256 * 128 + 65536 * 128) a mid grey. A negative number stands for no colour and
// has to be sorted out before the call, as draw does for the cells.
QColor colorOf(int c)
{
    return QColor(c & 255, (c >> 8) & 255, (c >> 16) & 255);
}

} // namespace

emfehlzeitenkalender::emfehlzeitenkalender(QWidget *parent) : xinputcontainer(parent)
{
    setObjectName(QStringLiteral("emfehlzeitenkalender"));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont bold = lblTitle->font();
    bold.setBold(true);
    lblTitle->setFont(bold);
    l->addWidget(lblTitle);
    ctgAbr = new QTableView(this);
    ctgAbr->setObjectName(QStringLiteral("ctgAbr"));
    calendar = new YearGridModel(ctgAbr);
    ctgAbr->setModel(calendar);
    ctgAbr->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ctgAbr->setSelectionMode(QAbstractItemView::NoSelection);
    ctgAbr->setAlternatingRowColors(false);
    ctgAbr->verticalHeader()->hide();
    ctgAbr->horizontalHeader()->setMinimumSectionSize(12);
    ctgAbr->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    l->addWidget(ctgAbr, 1);
    lblSchliesstage = new QLabel(QStringLiteral("0 Schließtage"), this);
    lblSchliesstage->setObjectName(QStringLiteral("lblSchliesstage"));
    l->addWidget(lblSchliesstage);

    cntTermArten = new QWidget(this);
    cntTermArten->setObjectName(QStringLiteral("cntTermArten"));
    auto *g = new QGridLayout(cntTermArten);
    g->setContentsMargins(0, 0, 0, 0);
    auto *legendHead = new QLabel(QStringLiteral("Legende der Terminarten"), cntTermArten);
    legendHead->setFont(bold);
    g->addWidget(legendHead, 0, 0, 1, 12);
    for (int i = 1; i <= 12; ++i) {
        // Four entries to a row, three grid cells to an entry (box, caption, count): entry 7 lands
        // in row 1 + 6 / 4 = 2 and starts at column (6 % 4) * 3 = 6. Row 0 holds the heading.
        const int r = 1 + (i - 1) / 4, c = ((i - 1) % 4) * 3;
        auto *entry = new QWidget(cntTermArten);
        entry->setObjectName(QStringLiteral("c") + QString::number(i));
        box[i] = new QWidget(cntTermArten);
        box[i]->setFixedSize(14, 14);
        box[i]->setAutoFillBackground(true);
        lbl[i] = new QLabel(cntTermArten);
        lbl[i]->setObjectName(QStringLiteral("lbl%1").arg(i));
        lblCount[i] = new QLabel(cntTermArten);
        lblCount[i]->setObjectName(QStringLiteral("lblCount%1").arg(i));
        g->addWidget(box[i], r, c);
        g->addWidget(lbl[i], r, c + 1);
        g->addWidget(lblCount[i], r, c + 2);
        entry->hide();
    }
    l->addWidget(cntTermArten);
    lblFehltage = new QLabel(QStringLiteral("0 Fehltage"), this);
    lblFehltage->setObjectName(QStringLiteral("lblFehltage"));
    lblFehltage->setToolTip(QStringLiteral("Umschalten zwischen Kalenderjahr und Kitajahr"));
    // A QLabel has no clicked signal, so the mouse release is caught in eventFilter.
    lblFehltage->installEventFilter(this);
    l->addWidget(lblFehltage);
}

void emfehlzeitenkalender::showjahreskalender(int year, const QString &termtyp, qint64 mabnr,
                                              const QString &mode)
{
    cal.showjahreskalender(year, termtyp, mabnr, mode);
    draw();
}

void emfehlzeitenkalender::draw()
{
    lblTitle->setText(cal.title);
    QStringList months;
    YearGridModel::Days days{};
    for (int r = 1; r <= 12; ++r) {
        months << cal.monthNames[size_t(r)];
        for (int d = 1; d <= 31; ++d) {
            const fehlzeitenkalender::Cell &c = cal.cells[size_t(r)][size_t(d)];
            // The month index drops to 0-based for the grid while the day keeps its number: 5
            // March goes from cells[3][5] to days[2][5]. A cell colour below 0 becomes an invalid
            // QColor.
            days[size_t(r - 1)][size_t(d)] = {c.text, c.color >= 0 ? colorOf(c.color) : QColor()};
        }
    }
    calendar->show(months, days, {});
    ctgAbr->setColumnWidth(0, 69);
    for (int d = 1; d <= 31; ++d)
        ctgAbr->setColumnWidth(d, ncolwidth);
    for (int i = 1; i <= 12; ++i) {
        const auto &e = cal.legend[size_t(i)];
        QPalette p = box[i]->palette();
        p.setColor(QPalette::Window, colorOf(e.color));
        box[i]->setPalette(p);
        lbl[i]->setText(QString(e.caption).remove(u'&'));
        lblCount[i]->setText(e.count > 0 ? QString::number(e.count) : QString());
    }
    lblSchliesstage->setText(cal.schliesstagetext());
    lblFehltage->setText(cal.fehltagetext());
}

void emfehlzeitenkalender::printkalender()
{
    setStatusBarText(QStringLiteral("Ausgabe wird vorbereitet..."));
    // Set before llstart so that the status text is also cleared when the start fails. The guard
    // for llend comes after a successful start; guards run in reverse order, so llend is called
    // before the text goes.
    const auto done = qScopeGuard([] { setStatusBarText(QString()); });
    if (!llstart())
        return;
    const auto end = qScopeGuard([] { llend(); });
    xllreport *ll = goLL();
    xReportPar par;
    par.listtitel = QStringLiteral("Fehlzeitenkalender");
    par.listuntertitel = cal.title;
    if (!ll->open(QStringLiteral("fehlzeitenkalender.lst")))
        return;
    const QString white = QString::number(255 + 256 * 255 + 65536 * 255);
    ll->definerepvars(par);
    ll->definefield(QStringLiteral("jk.nr"), QString());
    ll->definefield(QStringLiteral("jk.label"), QString());
    // The day fields are declared with empty text and white before printbeginn; the month loop
    // further down gives them their values under the same names.
    for (int d = 1; d <= 31; ++d) {
        ll->definefield(QStringLiteral("jk.t") + QString::number(d), QString());
        ll->definefield(QStringLiteral("jk.tc") + QString::number(d), white);
    }
    ll->definevar(QStringLiteral("kl.name"), tag);
    // The legend in the print's order: by column of the screen's legend.
    static const int order[12] = {1, 4, 7, 2, 5, 8, 3, 6, 9, 10, 11, 12};
    for (int i = 0; i < 12; ++i) {
        const auto &e = cal.legend[size_t(order[i])];
        QString text = QString(e.caption).remove(u'&');
        if (e.count > 0)
            text += QStringLiteral(" [") + QString::number(e.count) + QStringLiteral(" Tage]");
        ll->definevar(QStringLiteral("kl.l") + QString::number(i + 1), text);
        ll->definevar(QStringLiteral("kl.lc") + QString::number(i + 1), QString::number(e.color));
    }
    if (!ll->printbeginn(true))
        return;
    ll->printvars();
    // Days without a colour print in grey, where the screen leaves the colour unset.
    const int grey = 128 + 256 * 128 + 65536 * 128;
    for (int r = 1; r <= 12; ++r) {
        ll->definefield(QStringLiteral("jk.nr"), QString::number(r));
        ll->definefield(QStringLiteral("jk.label"), cal.monthNames[size_t(r)]);
        for (int d = 1; d <= 31; ++d) {
            const fehlzeitenkalender::Cell &c = cal.cells[size_t(r)][size_t(d)];
            ll->definefield(QStringLiteral("jk.t") + QString::number(d), c.text);
            ll->definefield(QStringLiteral("jk.tc") + QString::number(d),
                            QString::number(c.color >= 0 ? c.color : grey));
        }
        ll->printfields();
    }
    ll->printend();
}

bool emfehlzeitenkalender::eventFilter(QObject *watched, QEvent *event)
{
    // Asks for the opposite of the year kind shown: "B" when cal holds a calendar year, "K"
    // otherwise, for the same cal.nyear. Returning true ends the event here, so the label does not
    // handle the release as well.
    if (watched == lblFehltage && event->type() == QEvent::MouseButtonRelease) {
        showjahreskalender(cal.nyear, QString(), 0,
                           cal.lkalenderjahr ? QStringLiteral("B") : QStringLiteral("K"));
        return true;
    }
    return xinputcontainer::eventFilter(watched, event);
}

} // namespace kita
