// The staff results of the model editor: staff hours against the legal minimums, the
// skilled-staff quota and the staffing key, the user's targets, the small-facility rows
// and the state funding, month by month, recomputed from the engine on every fill.
#include "analysis/analyseabrechnung.h"
#include "analysis/forms/analysemodell.h"
#include "analysis/forms/modellpersonal.h"
#include "analysis/forms/modellpersonaldialoge.h"
#include "funding/anstellungsdaten.h"
#include "kitayear/belegungsdaten.h"
#include "kitayear/buchungsfaktoren.h"
#include "kitayear/engineoptions.h"
#include "ui/controlslogic.h"
#include "ui/forms/grids.h"
#include "ui/forms/runmodal.h"
#include "util/messages.h"
#include "util/moneytext.h"

#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <cmath>

namespace kita {

namespace {

// The row's kind is stored under this role on the label cell, so ergebnischanged() and
// opensollziel() can recognise a row without relying on its label or its position, which shifts
// with the optional rows.
constexpr int kKindRole = Qt::UserRole + 62;
// PsEdit is more than a look: the fill makes exactly the cells with this style editable.
enum PsStyle { PsN = 1, PsPlus, PsMinus, PsEdit, PsL, PsFrame, PsBold };

double round2(double v)
{
    return std::round(v * 100.0) / 100.0;
}

QString money(double v)
{
    return YToC(Value(Money::fromDouble(round2(v))));
}

// The sign is taken after rounding, so the colour agrees with the number shown: -0.004 rounds to
// zero and counts as plus, -0.006 becomes -0.01 and counts as minus.
int colour(double v)
{
    return round2(v) >= 0 ? PsPlus : PsMinus;
}

// One row of the result grid: the texts of the label, the 12 months and the last cell,
// their styles and the row's kind.
struct Line
{
    QString label;
    // Place 0 is the label column, 1 to 12 are the months and 13 is the last cell. The label's
    // text is in its own field, so text[0] stays unused, while style[0] does apply.
    std::array<QString, kAnalysisMonths + 2> text{};
    std::array<int, kAnalysisMonths + 2> style{};
    QString kind;
    explicit Line(const QString &l, int all = PsN) : label(l) { style.fill(all); }
};

} // namespace

// Has the engine recalculate, collects all rows in a list and only then replaces the grid's
// content. Which rows appear depends on the targets set, the facility, the year and the right to
// see amounts, so no row has a fixed number.
void modellpersonal::fillpersonalergebnisgrid()
{
    boanalyseabrechnung &e = *m_em.boANA;
    // This fill already shows the current state, so a refill still queued by ergebnischanged()
    // finds the flag cleared and does nothing.
    m_refillpending = false;
    e.calcpersonalsummen();
    e.calcfoerderung();
    boextanstellungsdaten &ad = *e.ad;
    bobuchungsfaktoren &bf = *e.obf;
    const int year = e.nabrjahr > 0 ? e.nabrjahr : 2010;
    const size_t sum = size_t(ad.nsumidx);
    // These three readers give 0 for a month the engine has no entry for, so short arrays show
    // zeros instead of being read past their end.
    auto at = [](const auto &v, size_t i) { return i < v.size() ? double(v[i]) : 0.0; };
    auto wo = [&](size_t m, int c) { return m < ad.awostunden.size() ? ad.awostunden[m][size_t(c)] : 0.0; };
    auto hours = [&](int m, StdCol c) {
        return size_t(m) < e.bd->astunden.size() ? e.bd->astunden[size_t(m)][c] : 0.0;
    };
    // One month with a target is enough to show the target rows; months without one then stay
    // empty in them.
    bool targetKey = false, targetQuota = false;
    for (int m = 1; m <= kAnalysisMonths; ++m) {
        targetKey = targetKey || e.asollas[size_t(m)] > 0;
        targetQuota = targetQuota || e.asollfkq[size_t(m)] > 0;
    }
    const int n = kAnalysisMonths;
    QList<Line> rows;
    // Months are rounded before they are added, so the last cell is the average of the figures
    // shown, always over 12 months. Without the average it stays empty unless the caller fills it,
    // as for the weekly hours.
    auto monthRow = [&](const QString &label, const std::function<double(int)> &value, bool coloured,
                        bool average) {
        Line l(label);
        double total = 0;
        for (int m = 1; m <= n; ++m) {
            const double v = round2(value(m));
            total += v;
            l.text[size_t(m)] = money(v);
            if (coloured)
                l.style[size_t(m)] = colour(v);
        }
        if (average) {
            const double avg = round2(total / n);
            l.text[n + 1] = money(avg);
            if (coloured)
                l.style[n + 1] = colour(avg);
        }
        return l;
    };
    auto blank = [&](const QString &label = QString()) { return Line(label, PsBold); };
    auto A = [&](int m) { return bf.getminas(year, m); };
    auto H1 = [&](int m) { return wo(size_t(m), 1); };
    auto H2 = [&](int m) { return wo(size_t(m), 2); };
    auto P = [&](double x, int m) { return bf.getminpersstd(x, year, m); };
    auto F = [&](double x, int m) { return bf.getminfkstd(x, year, m); };

    rows << blank(QStringLiteral("Personal"));
    Line h1 = monthRow(QStringLiteral("Wochenstunden gesamt"), H1, false, false);
    h1.text[n + 1] = money(wo(sum, 1));
    rows << h1;
    // The minimum is worked out by bf from the month's weighted hours. The next row subtracts the
    // same value from the staff hours, so the two have to use the same column.
    Line minP = monthRow(
        QStringLiteral("Mind. paed. Personal"), [&](int m) { return P(hours(m, StdCol::Gewichtet), m); },
        false, true);
    for (int m = 1; m <= n; ++m)
        minP.style[size_t(m)] = PsFrame;
    rows << minP;
    rows << monthRow(
        QStringLiteral("paed. Personal +/-"),
        [&](int m) { return H1(m) - P(hours(m, StdCol::Gewichtet), m); }, true, true);
    if (targetKey) {
        Line l(QStringLiteral("Soll Personal +/-"));
        for (int m = 1; m <= n; ++m) {
            const double t = e.asollas[size_t(m)];
            if (t <= 0)
                continue;
            // The staff hours less what the target key asks for. With 100 weighted hours and a
            // target of 10 that is 100 * 5 / 10 = 50; 48 staff hours then show -2,00 in the minus
            // style.
            const double v = round2(H1(m) - hours(m, StdCol::Gewichtet) * 5.0 / t);
            l.text[size_t(m)] = money(v);
            l.style[size_t(m)] = colour(v);
        }
        rows << l;
    }
    Line h2 = monthRow(QStringLiteral("Wochenstunden Fachkräfte"), H2, false, false);
    h2.text[n + 1] = money(wo(sum, 2));
    rows << h2;
    rows << monthRow(
        QStringLiteral("Mind. Fachkräfte"), [&](int m) { return F(hours(m, StdCol::GewichtetFk), m); }, false,
        true);
    rows << monthRow(
        QStringLiteral("Fachkräfte +/-"), [&](int m) { return H2(m) - F(hours(m, StdCol::GewichtetFk), m); },
        true, true);
    // Either target brings up this row, and a month needs only one of them.
    if (targetKey || targetQuota) {
        Line l(QStringLiteral("Soll Fachkräfte +/-"));
        for (int m = 1; m <= n; ++m) {
            const double t = e.asollas[size_t(m)], q = e.asollfkq[size_t(m)];
            if (t <= 0 && q <= 0)
                continue;
            const double b3 = hours(m, StdCol::GewichtetFk);
            // A target key replaces the legal minimum as the base; without one the legal minimum
            // stands. A target quota then scales the base in proportion to 50 percent. With 100
            // weighted hours, key 10 and quota 60, 25 hours become 30, and 28 skilled hours show
            // -2,00.
            double minimum = t > 0 ? round2(b3 * 2.5 / t) : F(b3, m);
            if (q > 0)
                minimum = minimum * q / 50.0;
            const double v = round2(H2(m) - minimum);
            l.text[size_t(m)] = money(v);
            l.style[size_t(m)] = colour(v);
        }
        rows << l;
    }
    rows << blank();
    Line fq = monthRow(
        QStringLiteral("Fachkraftquote"), [&](int m) { return at(ad.afq, size_t(m)); }, false, false);
    fq.text[n + 1] = money(at(ad.afq, sum));
    // The loop includes the last cell, which takes the year's quota from the summary place. A
    // quota of exactly 50,00 after rounding is still plus.
    for (int m = 1; m <= n + 1; ++m)
        fq.style[size_t(m)] =
            round2(m <= n ? at(ad.afq, size_t(m)) : at(ad.afq, sum)) < 50.0 ? PsMinus : PsPlus;
    rows << fq;
    Line as = monthRow(
        QStringLiteral("Anstellungsschlüssel"), [&](int m) { return at(ad.aas, size_t(m)); }, false, false);
    // Here the smaller number is the better one, so plus means at or below the month's minimum
    // key, the reverse of the quota above.
    for (int m = 1; m <= n; ++m)
        as.style[size_t(m)] = round2(at(ad.aas, size_t(m))) <= A(m) ? PsPlus : PsMinus;
    // The engine keeps two year values side by side: the place after the summary index is the one
    // with the holiday bookings. It is measured against the year's own limit, not a month's.
    const double asYear = at(ad.aas, lincludeferien ? sum + 1 : sum);
    as.text[n + 1] = money(asYear);
    as.style[n + 1] = round2(asYear) <= bf.getminasofkitajahr(year) ? PsPlus : PsMinus;
    rows << as;
    rows << monthRow(QStringLiteral("min. Anstellungsschlüssel"), A, false, false);
    rows << blank();

    // The small facility's rows (Art. 24): up to 2011 in every month, in 2012 until December.
    if (e.llandkita && year <= 2012) {
        const int last = year == 2012 ? 4 : n;
        // The callback returns the cell's text and may change its style through the pointer;
        // otherwise the cell stays plain. Months after the last one and the last cell remain
        // empty.
        auto land = [&](const QString &label, const std::function<QString(int, int *)> &cell) {
            Line l(label);
            l.style[0] = PsL;
            for (int m = 1; m <= last; ++m) {
                int style = PsN;
                l.text[size_t(m)] = cell(m, &style);
                l.style[size_t(m)] = style;
            }
            rows << l;
        };
        auto diff = [](double v, int *style) {
            *style = colour(v);
            return money(v);
        };
        auto b9 = [&](int m) { return hours(m, StdCol::StundenLand); };
        rows << blank(QStringLiteral("Landkita (Art.24)"));
        land(QStringLiteral("Mind. paed. Personal (Art. 24)"),
             [&](int m, int *) { return money(P(b9(m), m)); });
        land(QStringLiteral("paed. Personal +/- (Art. 24)"),
             [&](int m, int *s) { return diff(H1(m) - P(b9(m), m), s); });
        // As above, but with the hours of the small facility's column. A month without a target
        // returns an empty text and leaves the style plain.
        if (targetKey)
            land(QStringLiteral("Soll Personal +/- (Art. 24)"), [&](int m, int *s) {
                const double t = e.asollas[size_t(m)];
                return t > 0 ? diff(H1(m) - b9(m) * 5.0 / t, s) : QString();
            });
        land(QStringLiteral("Mind. Fachkräfte (Art. 24)"), [&](int m, int *) { return money(F(b9(m), m)); });
        land(QStringLiteral("Fachkräfte +/- (Art. 24)"),
             [&](int m, int *s) { return diff(H2(m) - F(b9(m), m), s); });
        // Only the quota counts here: the legal minimum is scaled by it, 20 hours at 60 percent
        // becoming 24, and a target key has no influence.
        if (targetQuota)
            land(QStringLiteral("Soll Fachkr. +/- (Art. 24)"), [&](int m, int *s) {
                const double q = e.asollfkq[size_t(m)];
                return q > 0 ? diff(H2(m) - F(b9(m), m) * q / 50.0, s) : QString();
            });
        land(QStringLiteral("Fachkraftquote (Art. 24)"), [&](int m, int *s) {
            const double v = round2(bf.getfachkraftquote(H2(m), b9(m), year, m));
            *s = v < 50.0 ? PsMinus : PsPlus;
            return money(v);
        });
        // Here the minimum itself is not enough: the key must stay below it.
        land(QStringLiteral("Anstellungsschl. (Art. 24)"), [&](int m, int *s) {
            const double v = round2(bf.getanstellungsschluessel(H1(m), b9(m)));
            *s = v < A(m) ? PsPlus : PsMinus;
            return money(v);
        });
        rows << blank();
    }

    // The kind and the edit style belong together: without the style a cell can't be edited, and
    // without the kind an input would be ignored by ergebnischanged().
    auto target = [&](const QString &label, const std::array<double, 13> &values, const QString &kind) {
        Line l(label);
        l.kind = kind;
        for (int m = 1; m <= n; ++m) {
            l.text[size_t(m)] = money(values[size_t(m)]);
            l.style[size_t(m)] = PsEdit;
        }
        rows << l;
    };
    target(QStringLiteral("Sollanstellungsschlüssel"), e.asollas, QStringLiteral("SAS"));
    target(QStringLiteral("Sollfachkraftquote"), e.asollfkq, QStringLiteral("SFQ"));
    // Funding and staff costs are amounts: shown only with the right to see them.
    if (m_em.lshowbetraege) {
        // This row also has the year's amount in the last cell; the one for Art. 24 fills only the
        // months.
        Line f(QStringLiteral("Förderung (BayKiBiG)"));
        for (int m = 1; m <= n + 1; ++m)
            f.text[size_t(m)] = YToC(Value(e.afbetrag[size_t(m)][1]));
        rows << f;
        if (e.llandkita) {
            Line l(QStringLiteral("ggf. Förderung (Art. 24)"));
            l.style[0] = PsL;
            for (int m = 1; m <= n; ++m)
                l.text[size_t(m)] = YToC(Value(e.afbetrag[size_t(m)][2]));
            rows << l;
        }
    }
    if (e.llandkita) {
        Line l(QStringLiteral("Regel- oder Landkita (L)"));
        l.kind = QStringLiteral("FRL");
        for (int m = 1; m <= n; ++m) {
            l.text[size_t(m)] = e.afoerdrl[size_t(m)];
            l.style[size_t(m)] = PsEdit;
        }
        rows << l;
    }
    if (lumo() && m_em.lshowbetraege) {
        rows << blank();
        Line c(QStringLiteral("Personalkosten"));
        double total = 0;
        // Lines with status "D" are left out. The costs of a line start at index 0, hence m - 1.
        // Each month is rounded before it is added to the total, so the last cell equals the sum
        // of the amounts shown.
        for (int m = 1; m <= n; ++m) {
            double s = 0;
            for (const AnalysisStaffLine &p : std::as_const(e.apersonal))
                if (p.status != u"D")
                    s += p.costs[size_t(m - 1)];
            total += round2(s);
            c.text[size_t(m)] = money(s);
        }
        c.text[n + 1] = money(total);
        rows << c << blank();
    }

    // The flag covers the whole rebuild, in which the grid's cells change without any input from
    // the user.
    m_filling = true;
    ctgPS->model()->setRowCount(0);
    for (const Line &l : std::as_const(rows)) {
        // A row is handed over as one text with line breaks between its 14 cells: label, 12 months
        // and last cell.
        QStringList cells{l.label};
        for (int c = 1; c <= n + 1; ++c)
            cells << l.text[size_t(c)];
        const int r = ctgPS->addrow(cells.join(u'\n'));
        for (int c = 0; c <= n + 1; ++c)
            ctgPS->setcellstyle(r, c, l.style[size_t(c)]);
        ctgPS->model()->item(r, 0)->setData(l.kind, kKindRole);
        for (int c = 0; c <= n + 1; ++c)
            ctgPS->model()->item(r, c)->setEditable(l.style[size_t(c)] == PsEdit);
    }
    m_filling = false;
}

// Takes an edited cell into the engine and queues a refill. The column is also the engine's month,
// as its arrays count from 1. The refill is queued for ignored and refused inputs too, which
// brings back the engine's value.
void modellpersonal::ergebnischanged(int row, int column)
{
    const QStandardItem *label = ctgPS->model()->item(row, 0);
    const QString kind = label ? label->data(kKindRole).toString() : QString();
    if (!kind.isEmpty() && column >= 1 && column <= kAnalysisMonths && m_em.maychange(false)) {
        boanalyseabrechnung &e = *m_em.boANA;
        const size_t m = size_t(column);
        const QString typed = ctgPS->cell(row, column).trimmed();
        if (kind == u"FRL") {
            if (typed.isEmpty() || typed == u"R" || typed == u"L") {
                // Equal values are skipped, so leaving a cell as it was doesn't mark the model as
                // edited.
                if (typed != e.afoerdrl[m]) {
                    e.afoerdrl[m] = typed;
                    m_em.markedited();
                }
            } else {
                MsgInfo(QStringLiteral("Bitte geben Sie \"L\" für die Förderung als Landkita, \"R\" als "
                                       "Regelkita oder nichts ein."));
            }
        } else {
            NumberEntry entry;
            double v = 0;
            // An empty cell is valid and stands for 0, that is, no target. Otherwise the text must
            // be a number that isn't negative and fits 0 to 999 with two decimal places.
            if (typed.isEmpty() || (parseNumberEntry(typed, &entry) && !entry.negative &&
                                    numberFitError(entry, 0, 999, 2).isEmpty())) {
                v = typed.isEmpty() ? 0.0 : entry.plain().toDouble();
                double &target = kind == u"SAS" ? e.asollas[m] : e.asollfkq[m];
                if (v != target) {
                    target = v;
                    m_em.markedited();
                }
            } else {
                MsgInfo(
                    kind == u"SAS"
                        ? QStringLiteral("Bitte geben Sie den Sollanstellungsschlüssel als Zahl von 0 bis "
                                         "999,99 ein.")
                        : QStringLiteral("Bitte geben Sie die Sollfachkraftquote in Prozent als Zahl von 0 "
                                         "bis 999,99 ein."));
            }
        }
    }
    // The grid is refilled once the cell's editor has let go of it; an input not taken
    // disappears with it.
    if (!m_refillpending) {
        // Several changes before the event loop runs again lead to one refill. With the grid as
        // its context the timer's call is dropped if the grid is destroyed first.
        m_refillpending = true;
        QTimer::singleShot(0, ctgPS, [this] {
            if (m_refillpending)
                fillpersonalergebnisgrid();
        });
    }
}

void modellpersonal::sollcopycell(int row, int column)
{
    // Cells that can't be edited are left alone, which limits copying to the target rows and the
    // "FRL" row. Only the cell's text is set here; the engine's value is taken over in
    // ergebnischanged().
    const QStandardItem *it = ctgPS->model()->item(row, column);
    if (!it || !it->isEditable() || !m_em.maychange(false))
        return;
    ctgPS->setcell(row, column, ctgPS->cell(row, column - 1));
}

void modellpersonal::opensollziel(int row, int column)
{
    const QStandardItem *label = ctgPS->model()->item(row, 0);
    const QString kind = label ? label->data(kKindRole).toString() : QString();
    // Only the two target rows have a dialog; the "FRL" row has a kind as well but is edited in
    // the cell. The label and last columns are no months and are ignored.
    if ((kind != u"SAS" && kind != u"SFQ") || column < 1 || column > kAnalysisMonths ||
        !m_em.maychange(false))
        return;
    // The dialog has already written the targets into the engine when it returns true, so the grid
    // only has to be computed again. If nothing was changed, the model isn't marked as edited.
    if (runModal(std::make_unique<frmeditsollasfkq>(kind, column, *m_em.boANA)).toBool()) {
        fillpersonalergebnisgrid();
        m_em.markedited();
    }
}

} // namespace kita
