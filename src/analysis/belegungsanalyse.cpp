/*
 * Turns occupancy, booking, staff and funding figures into display lines: a title, one cell per
 * shown month and a summary, with a style beside each cell. belegungsanalysemonate picks the month
 * window and the summary index, and belegungsanalysekontext reads the places and the kind of
 * facility. belegungsanalyselines takes both and appends its sections in display order through the
 * Lines helper. Which rows appear depends on the kind of facility, on the figures in the shown
 * months and on switches in the context.
 */
#include "analysis/belegungsanalyse.h"

#include "data/datareader.h"
#include "funding/abrechnungsdaten.h"
#include "funding/anstellungsdaten.h"
#include "funding/foerderdaten.h"
#include "kitayear/belegungsdaten.h"
#include "kitayear/buchungsfaktoren.h"
#include "kitayear/engineoptions.h"
#include "util/moneytext.h"
#include "util/strings.h"

#include <cmath>
#include <functional>

namespace kita {

namespace {

QString count2(double v)
{
    return ntostr(Value(v), 2);
}

QString amount(double v, bool showNull = false)
{
    return YToC(Value(v), showNull);
}

// Index 0 and months beyond the vector read as 0.0, so a vector that is too short yields zeros
// instead of an invalid access.
double at(const std::vector<double> &v, int m)
{
    return m >= 1 && size_t(m) < v.size() ? v[size_t(m)] : 0.0;
}

// Collects the lines for one month window. It holds only a reference to the window, which must
// outlive it.
class Lines
{
public:
    explicit Lines(const BelegungsanalyseMonate &mon) : m_mon(mon) {}

    // A line from its title, a cell per shown month and the summary.
    void add(const QString &title, const std::function<QString(int m)> &cell,
             const std::function<int(int m)> &style = {}, const QString &summary = QString(),
             int sumstyle = 1)
    {
        // Cells and styles grow in step, so both lists have the same length: 14 entries for a
        // window of 12 months. cell and style are called right here and not kept, which is why
        // callers may capture their locals by reference.
        AnalyseLine l;
        l.cells << title;
        l.styles << StyleNormal;
        for (int m = m_mon.nabrbegmon; m <= m_mon.nabrendmon; ++m) {
            // Without a cell function the month cells are still added as empty strings, so blank
            // lines and headings are as wide as the data lines.
            l.cells << (cell ? cell(m) : QString());
            l.styles << (style ? style(m) : StyleNormal);
        }
        l.cells << summary;
        l.styles << sumstyle;
        m_lines << l;
    }
    void empty(const QString &title = QString()) { add(title, {}); }
    void heading(const QString &title)
    {
        add(
            title, {}, [](int) { return int(StyleHeading); }, QString(), StyleHeading);
        // add gives the title StyleNormal, so the heading style of the first cell has to be set
        // afterwards.
        m_lines.last().styles.first() = StyleHeading;
    }
    QList<AnalyseLine> take() { return std::move(m_lines); }

private:
    const BelegungsanalyseMonate &m_mon;
    QList<AnalyseLine> m_lines;
};

// A capacity of 0 means there is nothing to compare with, and exactly 0 free places is neutral
// too. With 25 places and 27 taken, free is -2 and the cell shows a deficit.
int freestyle(double capacity, double free)
{
    if (capacity == 0 || free == 0)
        return StyleNormal;
    return free > 0 ? StyleMet : StyleDeficit;
}

} // namespace

BelegungsanalyseMonate belegungsanalysemonate(int nabrmonate, const QString &mode)
{
    BelegungsanalyseMonate r;
    r.nabrbegmon = 1;
    r.nabrendmon = r.nmonate = nabrmonate;
    // Taken from the full month count before the window is narrowed, because the summary follows
    // the last computed month: 16 months give index 17 even when only 12 are shown.
    r.nsumidx = nabrmonate + 1;
    r.nstartmon = mode == u"K" ? 1 : 9;
    // For 16 months, mode B shows 1 to 12, while K and E show 5 to 16. Up to 12 months, or in
    // another mode, the whole range stays visible.
    if (nabrmonate > 12 && (mode == u"B" || mode == u"K" || mode == u"E")) {
        r.nmonate = 12;
        if (mode == u"B")
            r.nabrendmon = 12;
        else
            r.nabrbegmon = 5;
    }
    return r;
}

std::optional<BelegungsanalyseKontext> belegungsanalysekontext()
{
    BelegungsanalyseKontext k;
    QueryResult r;
    const ReadOutcome read = readDataRows(
        QStringLiteral("xm"), QStringLiteral("%s\\sysman s"),
        QStringLiteral("s.plallg, s.plregel, s.plinteg, s.plschueler, s.pludrei, s.einrart, s.pl2mode"),
        QStringLiteral("s.mannr = ?"), {engineopt::mannr()}, QString(), r);
    // Not read is no licence of 0 places and no facility kind.
    if (read == ReadOutcome::Failed)
        return std::nullopt;
    // A successful read without a row still returns a context, with the members at their defaults.
    // Only a failed read returns nullopt, so callers can tell the two apart.
    if (read == ReadOutcome::Rows && !r.isEmpty()) {
        // pludrei is part of the total as well as a member of its own; belegungsanalyselines
        // relies on this when it subtracts it from places.
        for (const char *f : {"plallg", "plregel", "plinteg", "plschueler", "pludrei"})
            k.places += r.value(0, QString::fromLatin1(f)).toDouble();
        k.pludrei = r.value(0, QStringLiteral("pludrei")).toDouble();
        k.einrart = r.value(0, QStringLiteral("einrart")).toString().trimmed().toUpper();
        k.pl2mode = r.value(0, QStringLiteral("pl2mode")).toString().trimmed();
    }
    return k;
}

QList<AnalyseLine> belegungsanalyselines(boextabrechnungsdaten &ada, const bofoerderdaten &fd, int year,
                                         const BelegungsanalyseMonate &mon, const BelegungsanalyseKontext &k)
{
    // The members bd, DP, obf and ad of ada are dereferenced without a check, so they must be set
    // before the call.
    const boextbelegungsdaten &bd = *ada.bd;
    const auto pl = [](const boextbelegungsdaten &d, int m, int c) {
        return size_t(m) < d.aplaetze.size() ? d.aplaetze[size_t(m)][size_t(c)] : 0.0;
    };
    // Sums a column over the shown months only. The result decides whether rows appear and is
    // never displayed itself, so adding places across months does no harm.
    const auto plsum = [&](int c) {
        double s = 0;
        for (int m = mon.nabrbegmon; m <= mon.nabrendmon; ++m)
            s += pl(bd, m, c);
        return s;
    };
    const bool creche = k.einrart == u"K";
    const double kk = plsum(7);
    const bool crecherows = creche || kk > 0;
    const bool kigarows = !creche;
    // A crèche facility gets all places here. Elsewhere the places are split only if a shown month
    // has crèche places: 75 places with pludrei 12 become 12 and 63, but without such a month the
    // other block keeps all 75 and the crèche block is left out.
    const double crechecap = creche ? k.places : kk > 0 ? k.pludrei : 0;
    const double othercap = creche ? 0 : kk > 0 ? k.places - k.pludrei : k.places;
    const QString status = QStringLiteral("- ") + k.varkindstatus;
    Lines out(mon);

    // Places.
    out.empty();
    out.heading(QStringLiteral("Platzbelegung"));
    if (crecherows) {
        out.add(QStringLiteral("Krippenplätze"), [&](int m) { return ntostr(Value(pl(bd, m, 7))); });
        // The integrative places of the crèche block are in column 5 for a crèche facility and in
        // column 8 for a mixed one; the block for the other places adds columns 9 and 10.
        const int integ = creche ? 5 : 8;
        if (plsum(integ) > 0)
            out.add(QStringLiteral("- davon Integrativ"),
                    [&](int m) { return ntostr(Value(pl(bd, m, integ))); });
        if (creche && plsum(6) > 0)
            out.add(QStringLiteral("- davon Kinder mit Platzteilung"),
                    [&](int m) { return ntostr(Value(pl(bd, m, 6))); });
        out.add(QStringLiteral("Krippenplätze lt. BE"), [&](int) { return ntostr(Value(crechecap)); });
        // regionF drops the occupancy rate, the free places and the status row in both blocks.
        // With a capacity of 0 the first two rows stay but have empty cells, which also avoids a
        // division by zero.
        if (!k.regionF) {
            out.add(QStringLiteral("Auslastung in %"), [&](int m) {
                return crechecap != 0 ? amount(pl(bd, m, 7) * 100.0 / crechecap) + u'%' : QString();
            });
            out.add(
                QStringLiteral("Freie Plätze"),
                [&](int m) { return crechecap != 0 ? amount(crechecap - pl(bd, m, 7)) : QString(); },
                [&](int m) { return freestyle(crechecap, crechecap - pl(bd, m, 7)); });
            // The status row reads the same column from a second set of occupancy data and appears
            // only when the context supplies one.
            if (k.statusv)
                out.add(status, [&](int m) { return ntostr(Value(pl(*k.statusv, m, 7))); });
        }
        if (!creche)
            out.empty();
    }
    if (kigarows) {
        // Column 1 includes the crèche places of column 7, so they are taken off: 60 places with
        // 12 in the crèche leave 48. The data set is a parameter because the status row applies
        // the same rule to statusv.
        const auto others = [&](const boextbelegungsdaten &d, int m) { return pl(d, m, 1) - pl(d, m, 7); };
        out.add(QStringLiteral("- Kiga-Plätze"), [&](int m) { return ntostr(Value(pl(bd, m, 2))); });
        // pl2mode changes only the age in the title; the figures come from column 3 either way.
        out.add(QStringLiteral("- Kinder unter ") +
                    (k.pl2mode == u"2" ? QStringLiteral("2,5") : QStringLiteral("3")) +
                    QStringLiteral(" Jahre"),
                [&](int m) { return ntostr(Value(pl(bd, m, 3))); });
        if (plsum(4) > 0)
            out.add(QStringLiteral("- Schulkinder"), [&](int m) { return ntostr(Value(pl(bd, m, 4))); });
        out.add(QStringLiteral("Plätze gesamt"), [&](int m) { return count2(others(bd, m)); });
        if (plsum(9) + plsum(10) > 0)
            out.add(QStringLiteral("- davon Integrativ"),
                    [&](int m) { return ntostr(Value(pl(bd, m, 9) + pl(bd, m, 10))); });
        // The place-sharing row uses column 6 in both blocks, but the crèche block shows it only
        // for a crèche facility, where this block is absent, so it cannot appear twice.
        if (plsum(6) > 0)
            out.add(QStringLiteral("- davon Kinder mit Platzteilung"),
                    [&](int m) { return ntostr(Value(pl(bd, m, 6))); });
        out.add(QStringLiteral("Plätze lt. BE"), [&](int) { return ntostr(Value(othercap)); });
        if (!k.regionF) {
            out.add(QStringLiteral("Auslastung in %"), [&](int m) {
                return othercap != 0 ? amount(others(bd, m) * 100.0 / othercap) + u'%' : QString();
            });
            out.add(
                QStringLiteral("Freie Plätze"),
                [&](int m) { return othercap != 0 ? amount(othercap - others(bd, m)) : QString(); },
                [&](int m) { return freestyle(othercap, othercap - others(bd, m)); });
            if (k.statusv)
                out.add(status, [&](int m) { return count2(others(*k.statusv, m)); });
        }
    }

    // Children and bookings.
    const auto kinder = [&](const QString &title, KiCol c, bool summary = true) {
        out.add(
            title, [&bd, c](int m) { return count2(bd.kinder(m, c)); }, {},
            summary ? count2(bd.kinder(mon.nsumidx, c)) : QString());
    };
    // Looks at the shown months only, so a value in a hidden month does not bring up the row. The
    // two rows that depend on it leave their summary empty.
    const auto anyabove0 = [&](KiCol c) {
        for (int m = mon.nabrbegmon; m <= mon.nabrendmon; ++m)
            if (bd.kinder(m, c) > 0)
                return true;
        return false;
    };
    out.empty();
    out.heading(QStringLiteral("Kinder nach Gewichtung"));
    kinder(QStringLiteral("- Regelkinder"), KiCol::Regelkind);
    kinder(QStringLiteral("- Schulkinder"), KiCol::Schulkind);
    kinder(QStringLiteral("- Migration"), KiCol::Migration);
    kinder(QStringLiteral("- Krippenk. od. unter drei"), KiCol::Unter3);
    kinder(QStringLiteral("- Integrativ"), KiCol::Integrativ);
    kinder(QStringLiteral("Kinder gesamt"), KiCol::Kinder);
    if (anyabove0(KiCol::Vorschulkind))
        kinder(QStringLiteral("davon Vorschüler"), KiCol::Vorschulkind, false);
    if (anyabove0(KiCol::Elternzuschuss))
        kinder(QStringLiteral("mit Elternbeitrags-Zuschuss"), KiCol::Elternzuschuss, false);
    out.empty();
    out.heading(QStringLiteral("Kinder nach Zeitkategorie"));
    // Category c covers more than c up to c + 1 hours, so c = 4 is titled "> 4 bis 5 Stunden".
    // Category 12 has no upper bound and is added separately.
    for (int c = 1; c <= 11; ++c)
        kinder(QStringLiteral("  > %1 bis %2 Stunden").arg(c).arg(c + 1), kiZeitkat(c));
    kinder(QStringLiteral("  > 12 Stunden"), kiZeitkat(12));
    // Same title as the total of the weighting section but another column, MitZeitkat instead of
    // Kinder, so the two totals need not agree.
    kinder(QStringLiteral("Kinder gesamt"), KiCol::MitZeitkat);
    kinder(QStringLiteral("Durchschn. Stunden"), KiCol::MittlereStunden);
    out.empty();
    out.heading(QStringLiteral("Buchungen"));
    for (const auto &[title, col] :
         {std::pair{QStringLiteral("Buchungsstunden"), StdCol::Stunden},
          std::pair{QStringLiteral("Buchungsstunden gew."), StdCol::Gewichtet},
          std::pair{QStringLiteral("Buchungsstd. gew. (o. 4,5)"), StdCol::GewichtetFk}})
        out.add(
            title, [&bd, col](int m) { return amount(bd.stunden(m, col)); }, {},
            amount(bd.stunden(mon.nsumidx, col)));

    // Staff, through the display accessor.
    const boabrechnungsdatenprovider &dp = *ada.DP;
    const QString n = QStringLiteral("N");
    // Takes the accessor as a member pointer, so that each staff row names its getter once for the
    // months and once for the summary. All of them are called with the same second argument, n.
    const auto num = [&](Value (boabrechnungsdatenprovider::*get)(int, const QString &) const, int m) {
        return (dp.*get)(m, n).toDouble();
    };
    // Unlike freestyle, a difference of exactly 0 counts as met here.
    const auto minus = [](double v) { return v < 0 ? int(StyleDeficit) : int(StyleMet); };
    out.empty();
    out.heading(QStringLiteral("Personal"));
    out.add(
        QStringLiteral("Arbeitsstunden gesamt"),
        [&](int m) { return amount(num(&boabrechnungsdatenprovider::getpersonalstunden, m), true); }, {},
        amount(num(&boabrechnungsdatenprovider::getpersonalstunden, mon.nsumidx), true));
    out.add(
        QStringLiteral("MinStd. paed. Personal"),
        [&](int m) { return amount(num(&boabrechnungsdatenprovider::getmindestpersonalstunden, m), true); },
        {}, amount(num(&boabrechnungsdatenprovider::getmindestpersonalstunden, mon.nsumidx), true));
    out.add(
        QStringLiteral("paed. Personal +/-"),
        [&](int m) {
            return amount(num(&boabrechnungsdatenprovider::getpersonalstundenabweichung, m), true);
        },
        [&](int m) { return minus(num(&boabrechnungsdatenprovider::getpersonalstundenabweichung, m)); });
    out.add(
        QStringLiteral("Std. Fachkräfte"),
        [&](int m) { return amount(num(&boabrechnungsdatenprovider::getfachkraftstunden, m), true); }, {},
        amount(num(&boabrechnungsdatenprovider::getfachkraftstunden, mon.nsumidx), true));
    out.add(
        QStringLiteral("MinStd. Fachkräfte"),
        [&](int m) { return amount(num(&boabrechnungsdatenprovider::getmindestfachkraftstunden, m), true); },
        {}, amount(num(&boabrechnungsdatenprovider::getmindestfachkraftstunden, mon.nsumidx), true));
    // Fetched once because it supplies both the text and the style of the summary cell.
    const double fkdiff = num(&boabrechnungsdatenprovider::getfachkraftstundenabweichung, mon.nsumidx);
    out.add(
        QStringLiteral("Fachkräfte +/-"),
        [&](int m) {
            return amount(num(&boabrechnungsdatenprovider::getfachkraftstundenabweichung, m), true);
        },
        [&](int m) { return minus(num(&boabrechnungsdatenprovider::getfachkraftstundenabweichung, m)); },
        amount(fkdiff), minus(fkdiff));
    out.empty(QStringLiteral(" "));
    bobuchungsfaktoren &obf = *ada.obf;
    // Each month is measured against its own limit from getminas, the summary against this value
    // for the whole year.
    const double yearmin = obf.getminasofkitajahr(year);
    const double keysum = at(ada.ad->aas, mon.nsumidx);
    out.add(
        QStringLiteral("Anstellungsschlüssel"), [&](int m) { return amount(at(ada.ad->aas, m)); },
        [&](int m) {
            // The key is an upper limit, so lower is better: 10.2 against 11.0 is met, 11.3 is a
            // deficit. A month that aas does not hold reads as 0.0.
            return at(ada.ad->aas, m) <= obf.getminas(year, m) ? int(StyleMet) : int(StyleDeficit);
        },
        amount(keysum), keysum <= yearmin ? StyleMet : StyleDeficit);
    out.add(QStringLiteral("min. Anstellungsschlüssel"),
            [&](int m) { return amount(obf.getminas(year, m)); });
    out.empty(QStringLiteral(" "));

    // Funding of the standard bookings, only for users who may see amounts.
    if (k.showbetraege) {
        const auto money = [&](const Value &v) { return amount(v.toDouble()); };
        out.heading(QStringLiteral("Förderung"));
        // Calls the getter for each shown month and once more for the summary. The summary index
        // comes from fd here, not from mon as in the sections above.
        const auto fund = [&](const QString &title, const std::function<Value(int)> &get) {
            out.add(
                title, [&](int m) { return money(get(m)); }, {}, money(get(fd.nsumidx)));
        };
        fund(QStringLiteral("Förderung (BayKiBiG)"), [&](int m) { return fd.getfoerderungbasis(m, n); });
        fund(QStringLiteral("Förderung Vorkurse"),
             [&](int m) { return fd.getfoerderungvorkurse(m, QString(), n); });
        // The row exists from 2013 on; for earlier years it is left out entirely.
        if (year > 2012)
            fund(QStringLiteral("Zusatzförd. Unter 3-jährige"),
                 [&](int m) { return fd.getzusatzfoerderungu3(m, n); });
        // Only the title depends on the year, changing from 2018 on; the amounts come from the
        // same getter.
        fund(year > 2017 ? QStringLiteral("Elternbeitragszuschuss")
                         : QStringLiteral("Zuschuss Vorschulkinder"),
             [&](int m) { return fd.getzuschussvorschulkinder(m, n); });
        fund(QStringLiteral("Qualitätsbonus"), [&](int m) { return fd.getqualitaetsbonus(m, n); });
        fund(QStringLiteral("Förderung gesamt"), [&](int m) { return fd.getfoerdersumme(m, n); });
    }
    return out.take();
}

} // namespace kita
