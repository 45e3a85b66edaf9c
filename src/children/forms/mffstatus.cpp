/*
 * Fills a table with twelve months of one child's bookings and lets the user move between years
 * and between two year modes. Changes of year or mode go through initbuchungsjahr, which stores
 * year, mode and child, reloads boKB and then calls showstatus to rebuild the rows. The arrow
 * buttons and the caption click only work out new arguments for it. showstatus relies on cmode and
 * boKB having been set together beforehand.
 */
#include "children/forms/mffstatus.h"

#include "ui/forms/controls.h"
#include "ui/formsregistry.h"
#include "util/appcontext.h"
#include "util/dates.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kita {

namespace {

// The lower limit for "<<" only; initbuchungsjahr itself accepts earlier years from a caller.
const int kFirstYear = 2004;

} // namespace

emmffstatus::emmffstatus(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("emMFFStatus"));
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    auto *header = new xinputheader(QString(), this);
    header->setObjectName(QStringLiteral("hdrMFF"));
    lblCaption = header->lbl;
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    lblCaption->setCursor(Qt::PointingHandCursor);
    lblCaption->setToolTip(QStringLiteral("Kitajahr / Kalenderjahr"));
    // A QLabel has no clicked signal, so the click on the caption is caught in eventFilter.
    lblCaption->installEventFilter(this);
    auto *hl = static_cast<QHBoxLayout *>(header->layout());
    hl->addStretch(1);
    cmdPrev = new xbutton(QStringLiteral("cmdPrev"), QStringLiteral("<<"), header);
    cmdNext = new xbutton(QStringLiteral("cmdNext"), QStringLiteral(">>"), header);
    for (QPushButton *b : {cmdPrev, cmdNext}) {
        b->setFixedWidth(32);
        // Without focus on the buttons, stepping through the years leaves the keyboard where it
        // was.
        b->setFocusPolicy(Qt::NoFocus);
        hl->addWidget(b);
    }
    lay->addWidget(header);

    grid = new QTableWidget(0, 10, this);
    grid->setObjectName(QStringLiteral("grdMFF"));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setAlternatingRowColors(true);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(22);
    grid->horizontalHeader()->setStretchLastSection(true);
    lay->addWidget(grid, 1);

    connect(cmdPrev, &QPushButton::clicked, this, [this] {
        if (njahr > kFirstYear)
            initbuchungsjahr(njahr - 1, cmode, nkindnr);
    });
    connect(cmdNext, &QPushButton::clicked, this, [this] {
        // The last year reachable is two after the current one: in 2025, 2026 still steps to 2027
        // and 2027 stays.
        if (njahr < appContext().today().year() + 2)
            initbuchungsjahr(njahr + 1, cmode, nkindnr);
    });
    connect(grid, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        // The text of column 0 is passed on as the month, so a different month label in showstatus
        // also changes what the called form receives.
        if (row < 0 || row > 11 || !grid->item(row, 0))
            return;
        // The monthly data of the funding formula, without a voucher: the child's month.
        formsRegistry().doform(QStringLiteral("frmEditMFFMonatsdaten"),
                               {Value(nkindnr), Value(grid->item(row, 0)->text())});
    });
}

bool emmffstatus::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lblCaption && event->type() == QEvent::MouseButtonRelease) {
        switchmode();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Any mode but K turns into K, and a year reached with the arrows is dropped: from K 2021, a click
// made in 2025 shows B 2025.
void emmffstatus::switchmode()
{
    // The other mode shows the current calendar year: in mode B the Didi year that
    // begins this September, not the one running.
    initbuchungsjahr(appContext().today().year(), cmode == u"K" ? QStringLiteral("B") : QStringLiteral("K"),
                     nkindnr);
}

void emmffstatus::initbuchungsjahr(int year, const QString &mode, qint64 kindnr, const QString &name)
{
    // A blank mode counts as B, and " k" becomes "K", because the comparisons below are
    // case-sensitive.
    cmode = mode.trimmed().isEmpty() ? QStringLiteral("B") : mode.trimmed().toUpper();
    njahr = year > 0 ? year : getBeginnOfDivaJahr(appContext().today()).year();
    nkindnr = kindnr;
    // The arrows and switchmode pass no name, so an empty one must leave the child's name as it
    // is.
    if (!name.isEmpty())
        boKB.ckindname = name;
    lblCaption->setText(QStringLiteral("MFF-Übersicht ") + getJahrStr(njahr, cmode));
    // The extended Didi year from September; in mode K the one of the year before, so
    // that its months 5 to 16 are the calendar year.
    boKB.getbuchungsdaten(cmode == u"K" ? njahr - 1 : njahr, kindnr, QString(), QString(), QString(),
                          cmode == u"B" ? 12 : 0);
    showstatus();
}

void emmffstatus::showstatus()
{
    // clear() also removes the header labels but keeps the row count, hence the reset to zero rows
    // and the labels set anew.
    grid->clear();
    grid->setRowCount(0);
    grid->setColumnCount(10);
    grid->setHorizontalHeaderLabels({QStringLiteral("Monat"), QStringLiteral("Bereich"),
                                     QStringLiteral("Eink.-Kat"), QStringLiteral("Zeitkategorie"),
                                     QStringLiteral("Geschw."), QStringLiteral("Bes. Förderung"),
                                     QStringLiteral("Beitrag"), QStringLiteral("Beitrag erm."),
                                     QStringLiteral("Differenz"), QStringLiteral("Verpflegung")});
    // The common width comes first, because columns 0 and 3 are then given their own.
    for (int c = 1; c < grid->columnCount(); ++c)
        grid->setColumnWidth(c, 84);
    grid->setColumnWidth(0, 130);
    grid->setColumnWidth(3, 110);
    // Months count from the September that opens the loaded year. B 2025 shows 1 to 12, September
    // 2025 to August 2026; K 2025 loads the year from September 2024, where 5 is January 2025 and
    // 16 is December 2025.
    const int from = cmode == u"B" ? 1 : 5;
    const int to = cmode == u"B" ? 12 : 16;
    const QLocale german(QLocale::German);
    for (int m = from; m <= to; ++m) {
        const int row = grid->rowCount();
        grid->insertRow(row);
        // abf is indexed by the month number itself, not from zero; a month beyond its end counts
        // as category 0.
        const int kat = size_t(m) < boKB.abf.size() ? boKB.abf[size_t(m)] : 0;
        const QString month = german.standaloneMonthName(boKB.okj.getkalendermonat(m)) + u' ' +
                              QString::number(boKB.okj.getkalenderjahr(m));
        for (int c = 0; c < grid->columnCount(); ++c) {
            auto *item = new QTableWidgetItem(c == 0   ? month
                                              : c == 3 ? boKB.obf.getzeitkatbez(kat, QStringLiteral("N"))
                                                       : QString());
            if (c >= 6)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The table takes ownership of the item and deletes it on the next clear().
            grid->setItem(row, c, item);
        }
    }
}

} // namespace kita
