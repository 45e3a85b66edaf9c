/*
 * Shows the parent fees of a year as a grid with one column per month and a sum column. The
 * constructor settles the year mode and start year, Init() fills the schema list and draws the
 * first year, and each later change of year or schema goes through showanalyse(), which has boHP
 * read the amounts and rebuilds the grid. cabrmode decides which months appear, and nsumcol is the
 * index of the sum column that the drawing, print and export code all rely on. Clicking a heading
 * label appends the amounts by weighting group to what is shown.
 */
#include "analysis/forms/haushaltsplan.h"

#include "data/datareader.h"
#include "fees/budgetplan.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/grids.h"
#include "ui/formsregistry.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/messages.h"
#include "util/moneytext.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace kita {

frmhaushaltsplan::frmhaushaltsplan(const Value &nyear, const Value &filternr, const QString &filtertyp,
                                   const QString &mode)
    : nfilternr(filternr.toInt()), cfiltertyp(filtertyp.trimmed())
{
    presetDialog(*this, QStringLiteral("frmhaushaltsplan"),
                 QStringLiteral("Jahresübersicht - Elternbeiträge"), Value(), true);
    cabrmode = mode.trimmed().toUpper();
    // An empty mode and "E" are both treated as "B", the year from September to August. "K" runs
    // from January to December and "V" from September to December of the following year.
    if (cabrmode.isEmpty() || cabrmode == u"E")
        cabrmode = QStringLiteral("B");
    // Column 0 holds the caption, so the sum column follows the last month: 12 months give 13, the
    // 16 months of "V" give 17.
    nsumcol = cabrmode == u"V" ? 17 : 13;
    const int given = nyear.toInt();
    if (given > 2000) {
        // A given year names the start of a September year, so the calendar mode moves on by one:
        // 2023 opens 2024 in "K" and 2023 in the other modes.
        m_startyear = cabrmode == u"K" ? given + 1 : given;
    } else {
        const QDate today = appContext().today();
        // Without a usable year the September year running today is taken: in March 2024 that is
        // 2023, in September 2024 it is 2024.
        m_startyear = today.month() >= 9 ? today.year() : today.year() - 1;
    }
    boHP = std::make_unique<bohaushaltsplan>();

    auto *lay = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    lblHeading = new QLabel(this);
    lblHeading->setObjectName(QStringLiteral("lblHeading"));
    // A QLabel has no clicked signal, so eventFilter() watches for the mouse release on it.
    lblHeading->installEventFilter(this);
    top->addWidget(lblHeading, 1);
    spnJahr = new xspinner(QStringLiteral("spnJahr"), this);
    spnJahr->setRange(2000, 2100);
    top->addWidget(spnJahr);
    lblFolgejahr = new QLabel(this);
    lblFolgejahr->setObjectName(QStringLiteral("lblFolgejahr"));
    top->addWidget(lblFolgejahr);
    lblSchema = new QLabel(QStringLiteral("Filtern nach Schema"), this);
    lblSchema->setObjectName(QStringLiteral("lblSchema"));
    lblSchema->installEventFilter(this);
    top->addWidget(lblSchema);
    cboBeitrsma_bs = new xcombobox(QStringLiteral("cboBeitrsma_bs"), this);
    top->addWidget(cboBeitrsma_bs);
    lay->addLayout(top);
    ctgAbr = new xctgrid(QStringLiteral("ctgAbr"), this);
    lay->addWidget(ctgAbr, 1);
    const QList<xbutton *> b =
        addButtonRow(lay, this,
                     {{QStringLiteral("cmdExport"), QStringLiteral("Exportieren"), QChar(), false, true,
                       false, QStringLiteral("Tabelle nach Excel exportieren")},
                      {QStringLiteral("cmdPrint"), QStringLiteral("&Drucken")},
                      {QStringLiteral("cmdClose"), QStringLiteral("Schließen"), QChar(), true}});
    cmdExport = b[0];
    cmdPrint = b[1];
    cmdClose = b[2];
    // The extended Didi year has more months than the print holds.
    cmdPrint->setVisible(cabrmode != u"V");
    // Qt emits customContextMenuRequested only under this policy; a right click on the button then
    // writes JSON instead of the workbook.
    cmdExport->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cmdExport, &QPushButton::clicked, this, [this] { exporttocalc(); });
    connect(cmdExport, &QWidget::customContextMenuRequested, this, [this] { exporttojson(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { reports(); });
    connect(cmdClose, &QPushButton::clicked, this, &xform::closeForm);
    resize(1180, 560);
}

// Defined here because the header only forward-declares bohaushaltsplan, and the unique_ptr needs
// the complete type to delete it.
frmhaushaltsplan::~frmhaushaltsplan() = default;

// The year is set and the first analysis drawn before the signals are connected; connected
// earlier, setting the year could load the data a second time.
bool frmhaushaltsplan::Init(bool skipAfterInit)
{
    if (!xform::Init(skipAfterInit))
        return false;
    // The blank first row has the value 0, which is what showanalyse() passes on when no schema is
    // picked.
    QList<QPair<Value, QString>> rows{{Value(qint64(0)), QString()}};
    QueryResult r;
    // A list to choose from: schemes that cannot be read are not offered after the reader's box.
    if (readDataRows(QStringLiteral("bs"), QStringLiteral("%d\\beitrsma"), QStringLiteral("bsmanr, bez"),
                     QString(), {}, QStringLiteral("bez"), r) == ReadOutcome::Rows)
        for (int i = 0; i < r.size(); ++i)
            rows << qMakePair(Value(qint64(r.value(i, QStringLiteral("bsmanr")).toInt())),
                              r.value(i, QStringLiteral("bez")).toString().trimmed());
    cboBeitrsma_bs->setRows(rows);
    spnJahr->setValue(Value(qint64(m_startyear)));
    setheading();
    showanalyse(m_startyear, true);
    connect(spnJahr, qOverload<int>(&QSpinBox::valueChanged), this, [this](int y) {
        setheading();
        showanalyse(y, true);
    });
    // activated fires on a choice by the user only, so filling the list in code starts no reload.
    connect(cboBeitrsma_bs, qOverload<int>(&QComboBox::activated), this,
            [this] { showanalyse(spnJahr->QSpinBox::value(), true); });
    return true;
}

// In the September modes the label beside the spinner completes the year, as in 2023 "/ 2024"; a
// calendar year needs no second number.
void frmhaushaltsplan::setheading()
{
    const int y = spnJahr->QSpinBox::value();
    lblFolgejahr->setText(cabrmode == u"K" ? QString() : QStringLiteral("/ ") + QString::number(y + 1));
    lblHeading->setText(QStringLiteral("Auswertung für das ") + getJahrCaption(y, cabrmode));
}

// Builds the grid from scratch, so lines added by showbetnachgewichtung() disappear. With
// lrefreshdata false it redraws the amounts boHP already holds.
void frmhaushaltsplan::showanalyse(int year, bool lrefreshdata)
{
    ctgAbr->reset(true);
    ctgAbr->showheaders();
    const int totalStyle = ctgAbr->setstyle(QStringLiteral("total"), QColor(255, 255, 204));
    ctgAbr->addcolumn(QStringLiteral("Beitragsart"), QStringLiteral("100"), QString(), QStringLiteral("L"));
    // The three conditions together give 9-12 and 1-8 for "B", 1-12 for "K", and 9-12, 1-8 and
    // again 9-12 for "V". The order must match the column indexes under which boHP returns its
    // amounts.
    QList<int> months;
    if (cabrmode != u"K")
        months << 9 << 10 << 11 << 12;
    for (int m = 1; m <= 8; ++m)
        months << m;
    if (cabrmode != u"B")
        months << 9 << 10 << 11 << 12;
    for (int m : months)
        ctgAbr->addcolumn(cnmonat(m), QStringLiteral("62"), QString(), QStringLiteral("R"));
    ctgAbr->addcolumn(QStringLiteral("Gesamt"), QStringLiteral("74"), QString(), QStringLiteral("R"));
    if (lrefreshdata) {
        // Fees that cannot be read show no figures: the grid stays empty after the one message.
        const bool read =
            boHP->getjahresbeitraege(year, nfilternr, cfiltertyp, cabrmode, cboBeitrsma_bs->value().toInt());
        // From here on boHP's own sum index applies, and it is taken over even when the read
        // failed.
        nsumcol = boHP->nsumidx;
        if (!read) {
            if (!boHP->cfehler.isEmpty())
                MsgErr(boHP->cfehler);
            return;
        }
    }
    if (boHP->nbartcount <= 0)
        return;
    // Asks for the amounts from column 1 up to and including the sum column; the caption is put in
    // front by the caller.
    const auto cells = [this](const std::function<Money(int)> &amount) {
        QStringList out;
        for (int c = 1; c <= nsumcol; ++c)
            out << YToC(Value(amount(c)));
        return out;
    };
    const auto add = [&](const QString &caption, const std::function<Money(int)> &amount, bool always,
                         bool total) {
        // Judged by the sum column alone: optional lines with a zero there are left out, while the
        // total line is always shown.
        if (!always && amount(nsumcol).isZero())
            return;
        // addrow takes one text with the cells separated by line breaks, so a line has nsumcol + 1
        // parts, 14 for a year of 12 months.
        const int r = ctgAbr->addrow((QStringList{caption} + cells(amount)).join(u'\n'));
        if (total)
            for (int c = 0; c <= nsumcol; ++c)
                ctgAbr->setcellstyle(r, c, totalStyle);
    };
    const auto blank = [&](const QString &caption) {
        ctgAbr->addrow((QStringList{caption} + QStringList(nsumcol, QString())).join(u'\n'));
    };
    // boHP keeps several blocks in one array around n: rows 1 to n-1 are the fee types, row n is
    // the youth office's share and n+1 to n+4 are the four areas. With n = 6 the types are rows
    // 1-5, the share is 6 and the areas are 7-10.
    const int n = boHP->nbartcount;
    for (int row = 1; row < n; ++row)
        add(
            boHP->abart(row).value(1), [&, row](int c) { return boHP->abartbet(row, c); }, false, false);
    const auto total = [&] {
        add(
            QStringLiteral("Gesamt"), [&](int c) { return boHP->abges(c); }, true, true);
    };
    total();
    add(
        QStringLiteral("davon JA-Anteile"), [&](int c) { return boHP->abartbet(n, c); }, false, false);
    blank(QStringLiteral(" "));
    blank(QStringLiteral("Nach Bereichen"));
    const char *const areas[] = {"Bildung und Betreuung", "Verpflegung", "Sonstige", "ohne Bereich"};
    for (int a = 1; a <= 4; ++a)
        add(
            QString::fromUtf8(areas[a - 1]), [&, a](int c) { return boHP->abartbet(n + a, c); }, false,
            false);
    total();
}

// Appends to the lines shown without reading again, from the amounts of the last load. As print
// and workbook are built from the grid, they include this block while it is there.
void frmhaushaltsplan::showbetnachgewichtung()
{
    ctgAbr->addrow((QStringList{QStringLiteral(" ")} + QStringList(nsumcol, QString())).join(u'\n'));
    ctgAbr->addrow((QStringList{QStringLiteral("Beträge nach Gewichtung")} + QStringList(nsumcol, QString()))
                       .join(u'\n'));
    const char *const groups[] = {"Kinder unter 3", "Regelkinder", "Schulkinder", "Vorschulkinder"};
    for (int g = 1; g <= 4; ++g) {
        // A weighting group without an annual amount gets no line.
        if (boHP->agewbet(g, nsumcol).isZero())
            continue;
        QStringList cells{QString::fromUtf8(groups[g - 1])};
        for (int c = 1; c <= nsumcol; ++c)
            cells << YToC(Value(boHP->agewbet(g, c)));
        ctgAbr->addrow(cells.join(u'\n'));
    }
}

bool frmhaushaltsplan::exporttojson()
{
    return ctgAbr->exporttojson(nullptr, appContext().path(Folder::Tmp));
}

bool frmhaushaltsplan::eventFilter(QObject *watched, QEvent *event)
{
    // Both labels act as a click target; returning true keeps the release from being processed
    // further.
    if ((watched == lblHeading || watched == lblSchema) && event->type() == QEvent::MouseButtonRelease) {
        showbetnachgewichtung();
        return true;
    }
    return xform::eventFilter(watched, event);
}

void registerHaushaltsplanForm(FormFactory &factory)
{
    // The parameters go by position: year, filter number, filter type, mode. QList::value yields a
    // default Value for one that is absent, so a shorter list is allowed.
    registerForm(factory, QStringLiteral("frmhaushaltsplan"), [](const QList<Value> &p) -> xform * {
        return new frmhaushaltsplan(p.value(0), p.value(1), p.value(2).toString(), p.value(3).toString());
    });
}

} // namespace kita
