/*
 * Shows the results of an analysis model in two grids on the editor's tabs: ctgANA with children,
 * bookings, staff and funding per month, ctgKB with the fee sums. It computes little itself and
 * reads the figures from the engine m_editor.boANA and the providers hanging on it. The
 * constructor rearranges the tabs and connects the signals; after that a page change, an edited
 * fee or refresh empties a grid and fills it anew. Columns must exist before rows are added, so
 * initanalysegrid comes before either filling.
 */
#include "analysis/forms/modellergebnis.h"

#include "analysis/analyseabrechnung.h"
#include "analysis/forms/analysemodell.h"
#include "analysis/forms/keyupfilter.h"
#include "analysis/modellzellen.h"
#include "funding/abrechnungsdaten.h"
#include "funding/anstellungsdaten.h"
#include "funding/foerderdaten.h"
#include "kitayear/buchungsfaktoren.h"
#include "kitayear/engineoptions.h"
#include "ui/forms/controls.h"
#include "ui/forms/grids.h"
#include "util/messages.h"
#include "util/moneytext.h"
#include "util/options.h"
#include "util/strings.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <cmath>
#include <functional>

namespace kita {

namespace {

constexpr int kMonths = 12;
// Styles of the overview grid, in the order of registration.
constexpr int kPlain = 1, kPlus = 2, kMinus = 3, kBold = 4;

double round2(double v)
{
    return std::round(v * 100.0) / 100.0;
}

// Hours, keys and amounts: two decimals, thousands points, empty for zero.
QString amount(double v)
{
    return YToC(Value(Money::fromDouble(v)));
}

QString amount(const Money &v)
{
    return YToC(Value(v));
}

QString count(double v)
{
    return ntostr(Value(v));
}

} // namespace

// Needs the editor's tabs to be complete, since it looks for the fee page and its boxes among
// them. The object is a child of pages and goes with it; the editor is held by reference.
modellergebnis::modellergebnis(emanalyse &editor, QTabWidget *pages)
    : QObject(pages), m_editor(editor), m_pages(pages)
{
    pageAnalyse = new QWidget(pages);
    pageAnalyse->setObjectName(QStringLiteral("PageAnalyse"));
    auto *overview = new QVBoxLayout(pageAnalyse);
    ctgANA = new xctgrid(QStringLiteral("ctgANA"), pageAnalyse);
    overview->addWidget(ctgANA, 1);
    // The overview comes first; the page the editor shows stays the one it was.
    QWidget *shown = pages->currentWidget();
    pages->insertTab(0, pageAnalyse, QStringLiteral("Analysemodell - Übersicht"));
    if (shown)
        pages->setCurrentWidget(shown);

    // The fee results stand below the fee table of its page.
    for (int i = 0; i < pages->count(); ++i)
        if (pages->tabText(i) == u"Elternbeiträge")
            m_feePage = pages->widget(i);
    auto *feeBox = new QWidget(pages);
    auto *feeLayout = new QVBoxLayout(feeBox);
    feeLayout->setContentsMargins(0, 0, 0, 0);
    ctgKB = new xctgrid(QStringLiteral("ctgKB"), feeBox);
    cmdBeitraege =
        new xbutton(QStringLiteral("cmdBeitraege"), QStringLiteral("Elternbeiträge ermitteln"), feeBox);
    cmdBeitraege->setToolTip(
        QStringLiteral("Elternbeiträge aus den Beitragsvereinbarungen der Einrichtung neu hochrechnen"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdBeitraege);
    buttons->addStretch();
    feeLayout->addLayout(buttons);
    feeLayout->addWidget(ctgKB, 1);
    if (m_feePage) {
        // The fee page is taken out, put into a new container together with feeBox and inserted
        // again at the same index with the same title. removeTab does not delete the page, and
        // m_feePage goes on pointing at the inner widget, which is no longer a tab itself.
        const int at = pages->indexOf(m_feePage);
        const QString title = pages->tabText(at);
        // Noted before removeTab, which would make another tab current.
        const bool current = pages->currentIndex() == at;
        pages->removeTab(at);
        auto *page = new QWidget(pages);
        page->setObjectName(QStringLiteral("pageBeitrag"));
        auto *l = new QVBoxLayout(page);
        m_feePage->setParent(page);
        l->addWidget(m_feePage, 0);
        l->addWidget(feeBox, 1);
        pages->insertTab(at, page, title);
        if (current)
            pages->setCurrentIndex(at);
    } else {
        pages->addTab(feeBox, QStringLiteral("Elternbeiträge"));
    }
    QObject::connect(cmdBeitraege, &QPushButton::clicked, this, [this] { getbeitragsdaten(); });

    // Every change of an amount of the fee table rebuilds the fee results at once; the
    // table's own handlers have taken the change over by then.
    if (m_feePage) {
        for (QLineEdit *box : m_feePage->findChildren<QLineEdit *>())
            if (box->objectName().startsWith(u"txtBeitrag"))
                QObject::connect(box, &QLineEdit::editingFinished, this,
                                 [this] { fillbeitragergebnisgrid(); });
        // The table's buttons finish their work, question included, before this second handler
        // runs, so the amounts are final by then. The context menu signal covers the button that
        // also copies on a right click.
        for (xbutton *b : m_feePage->findChildren<xbutton *>()) {
            QObject::connect(b, &QPushButton::clicked, this, [this] { fillbeitragergebnisgrid(); });
            QObject::connect(b, &QWidget::customContextMenuRequested, this,
                             [this] { fillbeitragergebnisgrid(); });
        }
    }
    // Showing a result page shows the current figures.
    QObject::connect(pages, &QTabWidget::currentChanged, this, [this](int) {
        QWidget *w = m_pages->currentWidget();
        // Once the fee page is wrapped, w is the container, which is recognised by holding ctgKB;
        // the same test finds feeBox when it is a tab of its own.
        if (w == pageAnalyse)
            fillanalysegrid();
        else if (w && (w == m_feePage || w->isAncestorOf(ctgKB)))
            fillbeitragergebnisgrid();
    });
    // Shift with Right arrow copies the left neighbour into the cell on screen only.
    for (xctgrid *g : {ctgANA, ctgKB})
        g->ctGrid->installEventFilter(new KeyUpFilter(g, [this, g](QKeyEvent *e) {
            if (e->key() != Qt::Key_Right || !(e->modifiers() & Qt::ShiftModifier))
                return false;
            shiftright(g);
            return true;
        }));
    if (editor.chkProtected)
        QObject::connect(editor.chkProtected, &QCheckBox::toggled, this, [this] { enablebuttons(); });
    initanalysegrid();
}

// Both grids get the same layout: column 0 the label, 1 to 12 the months, 13 the average or sum.
// addline and setbold count on it. The month titles depend on cabrmode, so a new mode needs a new
// call.
void modellergebnis::initanalysegrid()
{
    const QString mode = m_editor.cabrmode;
    ctgANA->reset(true);
    ctgANA->clearstyles();
    // Cells refer to styles by number in the order of these calls: n is 1, + is 2, - is 3 and B is
    // 4. A changed order without matching constants kPlain to kBold would give cells the wrong
    // colour.
    ctgANA->setstyle(QStringLiteral("n"), QColor(255, 255, 255), {}, true);
    ctgANA->setstyle(QStringLiteral("+"), QColor(153, 255, 153), {}, true);
    ctgANA->setstyle(QStringLiteral("-"), QColor(255, 102, 102), {}, true);
    ctgANA->setstyle(QStringLiteral("B"), QColor(255, 255, 255), {}, true);
    ctgANA->setstyle(QStringLiteral("u"), QColor(255, 255, 255), {}, true, QStringLiteral("---P"));
    ctgANA->addcolumn(QString(), QStringLiteral("190"), QString(), QString(), true);
    for (const QString &t : modellzellen::monthTitles(mode))
        ctgANA->addcolumn(t, QStringLiteral("62"), QString(), QStringLiteral("R"), true);
    ctgANA->addcolumn(QStringLiteral("Durchschnitt"), QStringLiteral("80"), QString(), QStringLiteral("R"),
                      true);
    ctgANA->showheaders();

    ctgKB->reset(true);
    ctgKB->clearstyles();
    // This grid registers a single style, so its cells can use kPlain but not the sign colours.
    ctgKB->setstyle(QStringLiteral("n"), QColor(255, 255, 255), {}, true);
    ctgKB->addcolumn(QString(), QStringLiteral("190"), QString(), QString(), true);
    for (const QString &t : modellzellen::monthTitles(mode))
        ctgKB->addcolumn(t, QStringLiteral("62"), QString(), QStringLiteral("R"), true);
    ctgKB->addcolumn(QStringLiteral("Summe"), QStringLiteral("80"), QString(), QStringLiteral("R"), true);
    ctgKB->showheaders();
}

// The cells travel as one text joined with line breaks, so neither label nor values may contain
// one. Missing months become empty cells and missing styles kPlain, which lets a heading pass an
// empty list. The returned row index serves further formatting.
int modellergebnis::addline(xctgrid *grid, const QString &label, const QStringList &months,
                            const QString &last, const QList<int> &monthStyles, int labelStyle, int lastStyle)
{
    QStringList cells{label};
    for (int m = 0; m < kMonths; ++m)
        cells << months.value(m);
    cells << last;
    const int r = grid->addrow(cells.join(u'\n'));
    grid->setcellstyle(r, 0, labelStyle);
    for (int m = 1; m <= kMonths; ++m)
        grid->setcellstyle(r, m, monthStyles.value(m - 1, kPlain));
    grid->setcellstyle(r, kMonths + 1, lastStyle);
    return r;
}

int modellergebnis::addline(xctgrid *grid, const QString &label, const QStringList &months,
                            const QString &last, int monthStyle)
{
    // Round brackets give twelve copies of monthStyle; braces would make a list of the two
    // numbers.
    return addline(grid, label, months, last, QList<int>(kMonths, monthStyle));
}

// The style B is registered with the same settings as n, so the bold face of a heading comes from
// here, cell by cell.
void modellergebnis::setbold(xctgrid *grid, int row)
{
    for (int c = 0; c <= kMonths + 1; ++c)
        if (QStandardItem *it = grid->model()->item(row, c)) {
            QFont f = it->font();
            f.setBold(true);
            it->setFont(f);
        }
}

// Rebuilds the overview from what the engine holds at the moment. The helpers declared first carry
// the work: months turns a function of the month into twelve texts, and the row helpers hand these
// to addline. Rows appear or drop out with the year, llandkita, the llumo option and the right to
// see amounts, so code must not count on a fixed row index.
void modellergebnis::fillanalysegrid()
{
    boanalyseabrechnung &e = *m_editor.boANA;
    // Emptied before the check, so no old figures stay when a provider is missing.
    ctgANA->model()->setRowCount(0);
    if (!e.DP || !e.FD || !e.obf || !e.ad)
        return;
    const boabrechnungsdatenprovider &dp = *e.DP;
    const bofoerderdaten &fd = *e.FD;
    // A model without a year is treated as 2010 and takes the branches for early years below: no
    // quality bonus, no split of the funding.
    const int year = e.nabrjahr > 0 ? e.nabrjahr : 2010;
    // The booked hours and the staffing key read their year cell here, at 14 with holidays
    // included and at 13 without; children and staff hours read 13 either way.
    const int yearPos = lincludeferien ? 14 : 13;
    const QString N = QStringLiteral("N");
    const bool lumo = engineopt::flag(opt::llumo);
    const bool amounts = m_editor.lshowbetraege;
    auto months = [](const std::function<QString(int)> &fn) {
        QStringList v;
        for (int m = 1; m <= kMonths; ++m)
            v << fn(m);
        return v;
    };
    auto number = [](const Value &v) { return v.toDouble(); };
    auto heading = [&](const QString &label) {
        const int r = addline(ctgANA, label, QStringList(), QString(), QList<int>(kMonths, kBold), kBold);
        setbold(ctgANA, r);
    };
    auto blank = [&] { addline(ctgANA, QString(), QStringList(), QString()); };
    // The average of the twelve months of a figure, rounded.
    auto average = [&](const std::function<double(int)> &fn) {
        // Divides by twelve whatever the months hold, so empty months pull the average down: 24 in
        // six months and zero in the others give 12.
        double sum = 0;
        for (int m = 1; m <= kMonths; ++m)
            sum += fn(m);
        return round2(sum / kMonths);
    };
    // A value row whose month and year cells are coloured by their sign.
    auto signedRow = [&](const QString &label, const std::function<double(int)> &fn) {
        // Zero counts as plus. The year cell is coloured by the rounded average, so -0.003 becomes
        // zero and is plus too.
        QList<int> styles;
        for (int m = 1; m <= kMonths; ++m)
            styles << (fn(m) >= 0 ? kPlus : kMinus);
        const double avg = average(fn);
        addline(ctgANA, label, months([&](int m) { return amount(fn(m)); }), amount(avg), styles, kPlain,
                avg >= 0 ? kPlus : kMinus);
    };

    heading(QStringLiteral("Kinder"));
    const QStringList categories{QStringLiteral("- Regelkinder"), QStringLiteral("- Schulkinder"),
                                 QStringLiteral("- Migration"), QStringLiteral("- Krippenk. od. unter drei"),
                                 QStringLiteral("- Behindert")};
    // kiGewichtung takes the group numbers 1 to 5, so the order of the labels above is bound to
    // them: group 1 goes with the first label.
    for (int g = 1; g <= 5; ++g)
        addline(ctgANA, categories.at(g - 1),
                months([&](int m) { return count(e.bd->akinder.at(size_t(m))[kiGewichtung(g)]); }));
    addline(ctgANA, QStringLiteral("Kinder gesamt"),
            months([&](int m) { return count(number(dp.getkinder(m, N))); }),
            count(number(dp.getkinder(13, N))));
    blank();
    heading(QStringLiteral("Buchungen"));
    addline(ctgANA, QStringLiteral("Buchungsstunden"),
            months([&](int m) { return amount(number(dp.getbuchungsstunden(m, N))); }),
            amount(number(dp.getbuchungsstunden(yearPos, N))));
    addline(ctgANA, QStringLiteral("Buchungsstunden gew."),
            months([&](int m) { return amount(number(dp.getbuchungsstundengewichtet(m, N))); }),
            amount(number(dp.getbuchungsstundengewichtet(yearPos, N))));
    blank();

    heading(QStringLiteral("Personal"));
    addline(ctgANA, QStringLiteral("Arbeitsstunden gesamt"),
            months([&](int m) { return amount(number(dp.getpersonalstunden(m, N))); }),
            amount(number(dp.getpersonalstunden(13, N))));
    auto minPers = [&](int m) { return number(dp.getmindestpersonalstunden(m, N)); };
    addline(ctgANA, QStringLiteral("MinStd. paed. Personal"),
            months([&](int m) { return amount(minPers(m)); }), amount(average(minPers)));
    signedRow(QStringLiteral("paed. Personal +/-"),
              [&](int m) { return number(dp.getpersonalstundenabweichung(m, N)); });
    addline(ctgANA, QStringLiteral("Std. Fachkräfte"),
            months([&](int m) { return amount(number(dp.getfachkraftstunden(m, N))); }),
            amount(number(dp.getfachkraftstunden(13, N))));
    auto minFk = [&](int m) { return number(dp.getmindestfachkraftstunden(m, N)); };
    addline(ctgANA, QStringLiteral("MinStd. Fachkräfte"), months([&](int m) { return amount(minFk(m)); }),
            amount(average(minFk)));
    signedRow(QStringLiteral("Fachkräfte +/-"),
              [&](int m) { return number(dp.getfachkraftstundenabweichung(m, N)); });
    blank();

    {
        // Here the smaller figure is the better one: a key up to the limit is plus, one above it
        // minus. The year has its own limit from getminasofkitajahr.
        QList<int> styles;
        for (int m = 1; m <= kMonths; ++m)
            styles << (number(dp.getas(m, N)) <= e.obf->getminas(year, m) ? kPlus : kMinus);
        const double asYear = number(dp.getas(yearPos, N));
        addline(ctgANA, QStringLiteral("Anstellungsschlüssel"),
                months([&](int m) { return amount(number(dp.getas(m, N))); }), amount(asYear), styles, kPlain,
                asYear <= e.obf->getminasofkitajahr(year) ? kPlus : kMinus);
    }
    // The staffing key of the small-facility rule counted only before the rule of 2012/13.
    if (e.llandkita && year <= 2012) {
        // For 2012 the rule covers months 1 to 4, for earlier years all twelve. Later months get
        // 0, which shows as an empty cell in the plain style.
        const int until = year < 2012 ? kMonths : 4;
        QStringList values;
        QList<int> styles;
        for (int m = 1; m <= kMonths; ++m) {
            const auto &K = e.bd->akinder.at(size_t(m));
            const auto &S = e.bd->astunden.at(size_t(m));
            const double h1 = size_t(m) < e.ad->awostunden.size() ? e.ad->awostunden[size_t(m)][1] : 0.0;
            // The number of children is rounded to a whole one for getasland: 24.6 counts as 25.
            const double v = m <= until ? round2(e.obf->getasland(year, m, h1, S[StdCol::Stunden],
                                                                  int(std::lround(K[KiCol::Kinder]))))
                                        : 0.0;
            values << amount(v);
            styles << (v > 0 ? (v <= e.obf->getminas(year, m) ? kPlus : kMinus) : kPlain);
        }
        addline(ctgANA, QStringLiteral("Anst.-Schl. (Art. 24)"), values, QString(), styles);
    }
    addline(ctgANA, QStringLiteral("min. Anstellungsschlüssel"),
            months([&](int m) { return amount(e.obf->getminas(year, m)); }));
    blank();

    // Fees, funding and staff costs are amounts: shown only with the right to see them.
    if (!amounts)
        return;
    // The funding data keep the year's total at nsumidx. pos turns 13 into that index and leaves
    // other positions alone, so foeRow can pass the months as well as S itself.
    const int S = fd.nsumidx;
    auto pos = [&](int m) { return m == 13 ? S : m; };
    auto foeRow = [&](const QString &label, const std::function<Value(int)> &fn) {
        addline(ctgANA, label, months([&](int m) { return amount(fn(m).toMoney()); }),
                amount(fn(S).toMoney()));
    };
    if (lumo) {
        addline(ctgANA, QStringLiteral("Elternb. (Hochrechnung)"),
                months([&](int m) { return amount(e.aebetrag[size_t(m)][1]); }), amount(e.aebetrag[13][1]));
        addline(ctgANA, QStringLiteral("Elternbeiträge"),
                months([&](int m) { return amount(e.aebhoch[size_t(m)][1]); }), amount(e.aebhoch[13][1]));
    }
    // Of afbetrag, columns 1 and 3 are funding and quality bonus; 2 and 4 are their counterparts
    // under Art. 24 further down. Index 13 is the year.
    addline(ctgANA, QStringLiteral("Förderung (BayKiBiG)"),
            months([&](int m) { return amount(e.afbetrag[size_t(m)][1]); }), amount(e.afbetrag[13][1]));
    const bool after2013 = year > 2013;
    if (after2013) {
        const QList<QPair<QString, QString>> areas{
            {QStringLiteral("- davon Krippenkinder/U3"), QStringLiteral("2")},
            {QStringLiteral("- davon Regelkinder"), QStringLiteral("1")},
            {QStringLiteral("- davon Schulkinder"), QStringLiteral("3")}};
        // The year's total decides on the row: an area without funding over the year gets no line
        // at all.
        for (const auto &a : areas)
            if (fd.getfoerderungnachbereich(S, a.second, N).toMoney() > Money())
                foeRow(a.first, [&](int m) { return fd.getfoerderungnachbereich(pos(m), a.second, N); });
        if (fd.getfoerderungvorkurse(S, QString(), N).toMoney() > Money()) {
            foeRow(QStringLiteral("Förderung Vorkurse"),
                   [&](int m) { return fd.getfoerderungvorkurse(pos(m), QString(), N); });
            if (lumo) {
                foeRow(QStringLiteral("- davon Faktor 0.1"),
                       [&](int m) { return fd.getfoerderungvorkurse(pos(m), QStringLiteral("0.1"), N); });
                foeRow(QStringLiteral("- davon Faktor 0.4"),
                       [&](int m) { return fd.getfoerderungvorkurse(pos(m), QStringLiteral("0.4"), N); });
            }
        }
        if (fd.getzusatzfoerderungu3(S, N).toMoney() > Money())
            foeRow(QStringLiteral("Zusatzförderung U3"),
                   [&](int m) { return fd.getzusatzfoerderungu3(pos(m), N); });
    }
    if (year > 2011)
        addline(ctgANA, QStringLiteral("Qualitätsbonus"),
                months([&](int m) { return amount(e.afbetrag[size_t(m)][3]); }), amount(e.afbetrag[13][3]));
    if (after2013) {
        foeRow(QStringLiteral("Förderung gesamt"), [&](int m) { return fd.getfoerdersumme(pos(m), N); });
        // Holiday bookings come as one figure for the year, so the month cells stay empty. With
        // 1000 funding and 50 for holidays the claim below is 1050, or 1000 when lincludeferien is
        // off. The federal grant after it is listed separately and not added.
        const Money holiday = fd.getfoerderungferienbuchungen(N).toMoney();
        if (lincludeferien && holiday > Money())
            addline(ctgANA, QStringLiteral("zzgl. Ferienbuchungen"), QStringList(), amount(holiday));
        addline(ctgANA, QStringLiteral("Summe Förderanspruch"), QStringList(),
                amount(fd.getfoerdersumme(S, N).toMoney() + (lincludeferien ? holiday : Money())));
        const Money federal = fd.getzuschussbundesmittel(N).toMoney();
        if (federal > Money())
            addline(ctgANA, QStringLiteral("Zuschuss Bundesmittel"), QStringList(), amount(federal));
    }
    if (e.llandkita) {
        addline(ctgANA, QStringLiteral("ggf. Förderung (Art. 24)"),
                months([&](int m) { return amount(e.afbetrag[size_t(m)][2]); }), amount(e.afbetrag[13][2]));
        addline(ctgANA, QStringLiteral("Qualitätsbonus (Art. 24)"),
                months([&](int m) { return amount(e.afbetrag[size_t(m)][4]); }), amount(e.afbetrag[13][4]));
    }
    if (lumo) {
        // Index 0 stays unused and 13 takes the year, in line with the other arrays; l.costs
        // starts at 0, hence m - 1. Staff lines with status D are left out.
        std::array<double, 14> costs{};
        for (const AnalysisStaffLine &l : std::as_const(e.apersonal))
            if (l.status != u"D")
                for (int m = 1; m <= kMonths; ++m) {
                    costs[size_t(m)] += l.costs[size_t(m - 1)];
                    costs[13] += l.costs[size_t(m - 1)];
                }
        blank();
        addline(ctgANA, QStringLiteral("Personalkosten"),
                months([&](int m) { return amount(costs[size_t(m)]); }), amount(costs[13]));
        if (!e.llandkita)
            blank();
    }
    if (after2013 && fd.getzuschussvorschulkinder(S, N).toMoney() > Money()) {
        blank();
        foeRow(QStringLiteral("Elternbeitragszuschuss"),
               [&](int m) { return fd.getzuschussvorschulkinder(pos(m), N); });
    }
}

// Kind H reads aebetrag, any other kind aebhoch. The column numbers mean different areas in the
// two arrays, so kind and column have to be chosen together.
void modellergebnis::addbeitragszeile(const QString &label, const QString &kind, int column)
{
    const boanalyseabrechnung &e = *m_editor.boANA;
    const bool table = kind == u"H";
    auto value = [&](int m) {
        return table ? e.aebetrag[size_t(m)][size_t(column)] : e.aebhoch[size_t(m)][size_t(column)];
    };
    QStringList months;
    for (int m = 1; m <= kMonths; ++m)
        months << amount(value(m));
    addline(ctgKB, label, months, amount(value(13)));
}

// Starts with enablebuttons, ahead of the early return, so that the button is hidden too when fees
// may not be seen.
void modellergebnis::fillbeitragergebnisgrid()
{
    enablebuttons();
    ctgKB->model()->setRowCount(0);
    // Fees are amounts: without the right neither the results nor their projection.
    ctgKB->setVisible(m_editor.lshowbetraege);
    if (!m_editor.lshowbetraege)
        return;
    m_editor.boANA->calcbeitragssummen();
    // In the H rows column 2 is regular children and 3 nursery children; the P rows have regular
    // children in 3 and those under three in 2.
    addbeitragszeile(QStringLiteral("Elternb. (Hochrechnung)"), QStringLiteral("H"), 1);
    addbeitragszeile(QStringLiteral("- Regelkinder"), QStringLiteral("H"), 2);
    addbeitragszeile(QStringLiteral("- Krippenkinder"), QStringLiteral("H"), 3);
    addbeitragszeile(QStringLiteral("- Schulkinder"), QStringLiteral("H"), 4);
    addline(ctgKB, QString(), QStringList());
    // The projection's columns: 1 all children, 2 under three, 3 regular, 4 school children.
    addbeitragszeile(QStringLiteral("Elternbeiträge"), QStringLiteral("P"), 1);
    addbeitragszeile(QStringLiteral("- Regelkinder"), QStringLiteral("P"), 3);
    addbeitragszeile(QStringLiteral("- Kinder unter 3"), QStringLiteral("P"), 2);
    addbeitragszeile(QStringLiteral("- Schulkinder"), QStringLiteral("P"), 4);
}

// Computes the projection in the engine, stores it under the model's istnr and fills the grid. A
// failed calculation ends the method before anything is stored.
void modellergebnis::getbeitragsdaten()
{
    // The projection is stored at once: not by readers, not on a protected model.
    if (!m_editor.maychange(true))
        return;
    boanalyseabrechnung &e = *m_editor.boANA;
    const qint64 ist = m_editor.ds().value(QStringLiteral("istnr")).toInt();
    // Fees that cannot be read replace no stored projection with none.
    if (!e.getbeitragshochrechnung()) {
        MsgErr(e.cerror);
        return;
    }
    // Without a number above 0 savebeitragshochrechnung is not called and the message appears. The
    // grid is filled in either case and shows what the engine now holds.
    if (ist <= 0 || !e.savebeitragshochrechnung(ist))
        MsgErr(e.cerror.isEmpty() ? QStringLiteral("Die Elternbeiträge konnten nicht gespeichert werden.")
                                  : e.cerror);
    fillbeitragergebnisgrid();
}

void modellergebnis::refresh()
{
    // The month columns follow the model's mode.
    initanalysegrid();
    // The fee grid goes first: with the right to see amounts it runs calcbeitragssummen, and the
    // overview then reads its fee rows from the same engine.
    fillbeitragergebnisgrid();
    fillanalysegrid();
}

// The button is hidden without the right to see amounts, but merely disabled for readers and on a
// protected model. Without a chkProtected the model counts as not protected.
void modellergebnis::enablebuttons()
{
    const bool protectedNow = m_editor.chkProtected && m_editor.chkProtected->isChecked();
    cmdBeitraege->setVisible(m_editor.lshowbetraege);
    cmdBeitraege->setEnabled(!m_editor.lreadonly && !protectedNow);
}

void modellergebnis::shiftright(xctgrid *grid)
{
    const QModelIndex i = grid->ctGrid->currentIndex();
    // Column 1 is the first month and has only the label to its left, so copying starts at 2. The
    // last column takes part and can receive the value of month 12.
    if (!i.isValid() || i.column() < 2)
        return;
    // On screen only: the next filling of the grid shows the figures again.
    grid->setcell(i.row(), i.column(), grid->cell(i.row(), i.column() - 1));
    // The colour goes along with the text. Its style number is read from the left item's role
    // Qt::UserRole + 40; an item without one yields 0.
    if (QStandardItem *left = grid->model()->item(i.row(), i.column() - 1))
        grid->setcellstyle(i.row(), i.column(), left->data(Qt::UserRole + 40).toInt());
}

} // namespace kita
