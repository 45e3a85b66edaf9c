// The annual staffing evaluations across facilities: staffing ratio and skilled-staff
// quota of each month of a calendar year, and staff hours against the minimum hours.

#include "analysis/dioeauswert.h"
#include "funding/abrechnungsdaten.h"
#include "funding/anstellungsdaten.h"
#include "kitayear/belegungsdaten.h"
#include "kitayear/buchungsfaktoren.h"
#include "kitayear/kindbelegung.h"
#include "util/dates.h"

namespace kita {

namespace {

// Writes two staffing evaluations for the calendar year of the reference date, each as one wide
// line per facility. Both create one boextabrechnungsdaten, set it up with prepareyear and load it
// again for each facility; the figures then come from its provider and its parts bd, ad and obf.
// Settlement months 5 to 16 stand for January to December, whereas getminas counts the months of a
// Didi year. The colour functions turn a style name, or the sign of a deviation, into an RGB value
// that is set just before the field it belongs to; an unknown style gives white.
unsigned styleColour(const QString &style)
{
    if (style == u"ROT")
        return 0xFF0000;
    if (style == u"GELB")
        return 0xFFFF00;
    if (style == u"ORANGE")
        return 0xFF8000;
    if (style == u"GRUEN")
        return 0x99FF99;
    return 0xFFFFFF;
}

// A deviation of exactly 0 meets the minimum and is green; only a shortfall is red.
unsigned deviationColour(double v)
{
    return v < 0 ? 0xFF6666 : 0x99FF99;
}

// January to December of the reference date's year are the settlement months 5 to 16 of
// the period that begins in September of the year before.
constexpr int kFirstMonth = 5;

} // namespace

// Must run before the first load. Both evaluations share it so that they leave out the same
// bookings and their ratios stay comparable.
void bodioeauswert::prepareyear(boextabrechnungsdaten &ada) const
{
    ada.lnostatus = true;
    ada.bd->oKB->lexcludeferienbuchungen = lohneferien;
    ada.bd->oKB->lexcludekurzzeitbuchungen = true;
}

// Writes the number of children, staffing ratio and skilled-staff quota by month, then the minimum
// ratios and the funding texts.
void bodioeauswert::writejahresauswert()
{
    const int year = dstichtag.year() - 1;
    // The two years differ late in the year: a reference date in October 2024 gives 2023 for the
    // settlement period but 2024 for the Didi year, one in March 2024 gives 2023 for both.
    const int didiyear = getBeginnOfDivaJahr(dstichtag).year();
    boextabrechnungsdaten ada;
    prepareyear(ada);
    out.nrow = 4;
    out.nstartcol = 2;
    const QString n = QStringLiteral("N");
    runfacilities([&](int running) {
        ada.getkitajahrabrechnungsdaten(year, false, false, QStringLiteral("K"));
        boabrechnungsdatenprovider &dp = *ada.DP;
        out.startline(running);
        filleinrdatenzeile();
        out.writefiller(3);
        // The captions of all three groups come first, so the values below must keep the order
        // children, AS, FKQ.
        out.caption(QStringLiteral("Kinder"));
        out.captions(monthcaptions(QStringLiteral("AS"), 1).mid(0, 12));
        out.captions(monthcaptions(QStringLiteral("FKQ"), 1).mid(0, 12));
        out.writefield(Value(qint64(ada.bd->nkindercount)), false, true);
        for (int m = kFirstMonth; m < kFirstMonth + 12; ++m) {
            out.writebackcolor(styleColour(ada.getasfarbe(m)));
            out.writefield(dp.getas(m, n), true, true);
        }
        for (int m = kFirstMonth; m < kFirstMonth + 12; ++m) {
            out.writebackcolor(styleColour(ada.getfkqfarbe(m)));
            out.writefield(dp.getfkq(m, n), true, true);
        }
        out.writefiller();
        // These captions begin with September, unlike the groups around them, because month 1 of
        // getminas is the first of the Didi year.
        out.captions(monthcaptions(QStringLiteral("Mindest-AS"), 9).mid(0, 12));
        for (int m = 1; m <= 12; ++m)
            out.writefield(Value(ada.obf->getminas(didiyear, m)), true);
        out.writefiller();
        out.captions(monthcaptions(QStringLiteral("Förderfähig"), 1).mid(0, 12));
        const auto &fi = ada.ad->afi;
        // A month that the list does not reach gives an empty text, which keeps the later columns
        // in place.
        for (int m = kFirstMonth; m < kFirstMonth + 12; ++m)
            out.writefield(Value(size_t(m) < fi.size() ? fi[size_t(m)][1] : QString()));
        out.endline();
    });
}

// Sets staff hours and skilled-staff hours against their minimum by month, each with its
// deviation, and closes with the staffing ratio.
void bodioeauswert::writepersonaljahresauswert()
{
    const int year = dstichtag.year() - 1;
    const int calyear = dstichtag.year();
    boextabrechnungsdaten ada;
    prepareyear(ada);
    out.nrow = 4;
    out.nstartcol = 2;
    const QString n = QStringLiteral("N");
    runfacilities([&](int running) {
        ada.getkitajahrabrechnungsdaten(year, false, false, QStringLiteral("K"));
        boabrechnungsdatenprovider &dp = *ada.DP;
        const auto &w = ada.ad->awostunden;
        // Column 1 holds all staff hours, column 2 those of skilled staff. A month beyond the
        // table counts as 0 hours.
        auto hours = [&w](int m, int c) { return size_t(m) < w.size() ? w[size_t(m)][size_t(c)] : 0.0; };
        // The minimum staffing ratio of the Didi month a calendar month falls in.
        auto minas = [&ada, calyear](int month) {
            // With calyear 2024, October is month 2 of the Didi year 2024 and March is month 7 of
            // the Didi year 2023.
            return month >= 9 ? ada.obf->getminas(calyear, month - 8)
                              : ada.obf->getminas(calyear - 1, month + 4);
        };
        auto minstaff = [&](int m) {
            // The settlement month becomes a calendar month first: 5 gives 1. Weighted booking
            // hours of 440 at a ratio of 11 give 440 * 5 / 11 = 200 hours. Without a ratio the
            // minimum is 0, which also avoids the division by zero.
            const double ratio = minas(m - kFirstMonth + 1);
            return ratio > 0 ? dp.getbuchungsstundengewichtet(m, n).toDouble() * 5.0 / ratio : 0.0;
        };
        out.startline(running);
        filleinrdatenzeile();
        out.writefiller(2);
        // Writes the twelve captions, then calls field with the settlement months 5 to 16, not
        // with calendar months. The filler separates the group from the next one.
        auto group = [&](const QString &caption, const std::function<void(int m)> &field, bool filler) {
            out.captions(monthcaptions(caption, 1).mid(0, 12));
            for (int m = kFirstMonth; m < kFirstMonth + 12; ++m)
                field(m);
            if (filler)
                out.writefiller();
        };
        group(
            QStringLiteral("Personalstunden"), [&](int m) { out.writefield(Value(hours(m, 1)), true, true); },
            true);
        group(
            QStringLiteral("Mindeststunden"), [&](int m) { out.writefield(Value(minstaff(m)), true, true); },
            true);
        group(
            QStringLiteral("Abweichung"),
            [&](int m) {
                // 180 hours against a minimum of 200 give -20 and a red field. Using the same two
                // functions as the groups before keeps the three groups consistent.
                const double d = hours(m, 1) - minstaff(m);
                out.writebackcolor(deviationColour(d));
                out.writefield(Value(d), true, true);
            },
            true);
        group(
            QStringLiteral("Fachkraftstunden"),
            [&](int m) { out.writefield(Value(hours(m, 2)), true, true); }, true);
        group(
            QStringLiteral("Mindestfachkraftstunden"),
            [&](int m) { out.writefield(dp.getmindestfachkraftstunden(m, n), true, true); }, true);
        group(
            QStringLiteral("Abweichung FK"),
            [&](int m) {
                // This deviation comes ready from the provider; the number is needed only for the
                // colour, and the value is written as delivered.
                const Value d = dp.getfachkraftstundenabweichung(m, n);
                out.writebackcolor(deviationColour(d.toDouble()));
                out.writefield(d, true, true);
            },
            true);
        group(
            QStringLiteral("AS"),
            [&](int m) {
                out.writebackcolor(styleColour(ada.getasfarbe(m)));
                out.writefield(dp.getas(m, n), true, true);
            },
            false);
        out.endline();
    });
}

} // namespace kita
