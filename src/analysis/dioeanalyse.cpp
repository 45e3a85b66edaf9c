// The funding analyses across facilities: per facility and month the funding of the
// state settlement beside the occupancy and staffing figures it rests on.

#include "analysis/dioeauswert.h"
#include "funding/abrechnungsdaten.h"
#include "funding/anstellungsdaten.h"
#include "funding/foerderdaten.h"
#include "kitayear/belegungsdaten.h"
#include "kitayear/kindbelegung.h"
#include "util/dates.h"
#include "util/money.h"

namespace kita {

// Writes twelve rows for each facility that runfacilities visits. Mode "K" gives January to
// December; every other mode is calculated as "E" and gives September to August. The figures come
// from one settlement object and one funding object, which are declared outside the callback and
// loaded again for each facility.
void bodioeauswert::writeanalyseauswert(const QString &mode)
{
    const bool kj = mode == u"K";
    const int didiyear = getBeginnOfDivaJahr(dstichtag).year();
    // Mode K loads the year before the reference date: a date in 2023 gives year 2022, and its
    // settlement months 5 to 16 are printed as January to December 2023. Otherwise the year in
    // which the Didi year began is taken as it is.
    const int year = kj ? dstichtag.year() - 1 : didiyear;
    const QString calcmode = kj ? QStringLiteral("K") : QStringLiteral("E");
    boextabrechnungsdaten ada;
    ada.lnostatus = true;
    ada.bd->oKB->lexcludeferienbuchungen = lohneferien;
    ada.bd->oKB->lexcludekurzzeitbuchungen = lohneferien;
    bofoerderdaten fd;
    // openauswert sets nrow and nstartcol back to 1, so the output has to be open before these
    // lines run. Starting at row 4 leaves row 3 for the heading row of a new workbook, and start
    // column 2 leaves column 1 for the running number.
    out.nrow = 4;
    out.nstartcol = 2;
    const QString n = QStringLiteral("N");
    runfacilities([&](int running) {
        // The order matters: the settlement data is loaded for the facility first, then fd is
        // pointed at it, and only then is the funding calculated, since the fd getters below are
        // read per month from that calculation.
        ada.getkitajahrabrechnungsdaten(year, false, false, calcmode);
        fd.boada = &ada;
        fd.nabrjahr = year;
        fd.calculatefoerderung(calcmode);
        boabrechnungsdatenprovider &dp = *ada.DP;
        for (int i = 0; i < 12; ++i) {
            // Settlement month 5 is the first row in both modes; only its calendar name differs.
            // In Didi mode i = 0 gives (8 + 0) % 12 + 1 = 9, i = 4 gives 1 and i = 11 gives 8.
            const int m = 5 + i;
            // The first row is January in calendar-year mode, September by Didi year.
            const int month = kj ? i + 1 : (8 + i) % 12 + 1;
            // A Didi year spans two calendar years: with didiyear 2023, September to December
            // carry 2023 and January to August carry 2024.
            const int rowyear = kj ? dstichtag.year() : didiyear + (month < 9 ? 1 : 0);
            out.startline(running);
            filleinrdatenzeile();
            out.writefiller();
            // The captions pair with the writefield calls below purely by order, one caption per
            // field. A field added, removed or moved below needs the same change here, or later
            // columns get the wrong heading.
            out.captions({QStringLiteral("Jahr"),
                          QStringLiteral("Monat"),
                          QStringLiteral("Kinder"),
                          QStringLiteral("Kinder behindert"),
                          QStringLiteral("Anteil über 3 Std."),
                          QStringLiteral("Buchungsstunden"),
                          QStringLiteral("Buchungsstunden gew."),
                          QStringLiteral("Personalstunden"),
                          QStringLiteral("Fachkraftstunden"),
                          QStringLiteral("Mindestfachkraftstunden"),
                          QStringLiteral("AS"),
                          QStringLiteral("FKQ"),
                          QStringLiteral("Förderfähig"),
                          QStringLiteral("Förderung Basis"),
                          QStringLiteral("Vorkurse"),
                          QStringLiteral("Zusatzförderung U3"),
                          QStringLiteral("Zuschuss Vorschulkinder"),
                          QStringLiteral("Qualitätsbonus"),
                          QStringLiteral("Förderung gesamt"),
                          QStringLiteral("Betriebstage")});
            out.writefield(Value(QString::number(rowyear)));
            out.writefield(Value(cnmonat(month)));
            const double kinder = dp.getkinder(m, n).toDouble();
            // The money flag is set for the whole list although it also holds counts and ratios:
            // writefield converts only values of type 'Y' and passes others through unchanged.
            // With notnull a zero leaves its workbook cell untouched, but the column still
            // advances.
            for (const Value &v :
                 {dp.getkinder(m, n), dp.getkinderbehindert(m, n), dp.getanteilkinderueber3stunden(m, n),
                  dp.getbuchungsstunden(m, n), dp.getbuchungsstundengewichtet(m, n),
                  dp.getpersonalstunden(m, n), dp.getfachkraftstunden(m, n),
                  dp.getmindestfachkraftstunden(m, n), dp.getas(m, n), dp.getfkq(m, n)})
                out.writefield(v, true, true);
            const auto &foerd = ada.ad->afoerd;
            // The marks are indexed by settlement month. A month beyond the end of the list yields
            // an empty mark, which is shown as "NEIN" below if the facility has children in that
            // month.
            const QString mark = size_t(m) < foerd.size() ? foerd[size_t(m)] : QString();
            // A month without children gets an empty field instead of "NEIN", so that an empty
            // month does not read as a refused one.
            out.writefield(Value(kinder == 0    ? QString()
                                 : mark == u"J" ? QStringLiteral("JA")
                                                : QStringLiteral("NEIN")));
            for (const Value &v :
                 {fd.getfoerderungbasis(m, n), fd.getfoerderungvorkurse(m), fd.getzusatzfoerderungu3(m, n),
                  fd.getzuschussvorschulkinder(m, n), fd.getqualitaetsbonus(m, n), fd.getfoerdersumme(m, n)})
                out.writefield(v, true, true);
            out.writefield(fd.getbetriebstage(m, n), false, true);
            out.endline();
        }
        // fd outlives this callback, so its pointer to the settlement object is taken back once
        // the rows are written; the next facility sets it again.
        fd.boada = nullptr;
    });
}

// writeebeauswert treats every year other than 2020 as five months from January, so its month
// layout fits only the years accepted here.
bool bodioeauswert::isebejahr() const
{
    return dstichtag.year() == 2020 || dstichtag.year() == 2021;
}

// Writes one row per replacement month and facility, with the child counts of three groups and the
// amount. The totals appear only in the facility's last row, because they are gathered while the
// rows are written.
void bodioeauswert::writeebeauswert()
{
    const int year = dstichtag.year();
    // The replacement months: April to June 2020, January to May 2021.
    const int firstmonth = year == 2020 ? 4 : 1;
    const int months = year == 2020 ? 3 : 5;
    boextabrechnungsdaten ada;
    ada.lnostatus = true;
    ada.bd->oKB->lexcludeferienbuchungen = lohneferien;
    ada.bd->oKB->lexcludekurzzeitbuchungen = lohneferien;
    bofoerderdaten fd;
    out.nrow = 4;
    out.nstartcol = 2;
    const QString n = QStringLiteral("N");
    runfacilities([&](int running) {
        ada.getkitajahrabrechnungsdaten(year - 1, false, false, QStringLiteral("K"));
        fd.boada = &ada;
        fd.nabrjahr = year - 1;
        fd.calculatefoerderung(QStringLiteral("K"));
        // The child counts are indexed by replacement month from 1, not by calendar month: in 2020
        // row 1 is April and row 3 is June. The second index is the group, 1 to 3.
        const auto &e = ada.bd->aebekinder;
        Money total;
        // Index 0 stays unused so that the group numbers serve as indexes. These sums and the
        // total are declared inside the callback and so start at zero for each facility.
        qint64 groups[4] = {0, 0, 0, 0};
        for (int row = 1; row <= months; ++row) {
            out.startline(running);
            filleinrdatenzeile();
            out.writefiller();
            // Ten captions are queued for every row, but rows before the last write only seven
            // fields. The three left over are dropped by endline, and the headings of the total
            // columns appear once a row fills them.
            out.captions({QStringLiteral("Jahr"), QStringLiteral("Monat"), QStringLiteral("Kinder"),
                          QStringLiteral("Gruppe 1"), QStringLiteral("Gruppe 2"), QStringLiteral("Gruppe 3"),
                          QStringLiteral("Ersatz"), QStringLiteral("Ersatz gesamt"),
                          QStringLiteral("Anteil Staat"), QStringLiteral("Ersatz ohne Anteil Staat")});
            out.writefield(Value(QString::number(year)));
            out.writefield(Value(cnmonat(firstmonth + row - 1)));
            const qint64 g1 = e[size_t(row)][1], g2 = e[size_t(row)][2], g3 = e[size_t(row)][3];
            groups[1] += g1;
            groups[2] += g2;
            groups[3] += g3;
            for (qint64 v : {g1 + g2 + g3, g1, g2, g3})
                out.writefield(Value(v), false, true);
            const Money amount = fd.getfoerderungebcorona(row, false, n).toMoney();
            out.writefield(Value(amount), true, true);
            total += amount;
            if (row == months) {
                // The state's share of the replacement: 2021 per child of each group.
                const Money share = year == 2021
                                        ? Money::fromWhole(240 * groups[1] + 35 * groups[2] + 70 * groups[3])
                                        : Money();
                // The group sums run over all months, so a group 1 count of 2 in each of the five
                // months of 2021 makes 10 and contributes 240 * 10 = 2400 to the share.
                out.writefield(Value(total), true, true);
                out.writefield(Value(share), true, true);
                // Without a state share, as in every 2020 row, the remainder would merely repeat
                // the total, so the column is left out.
                if (share > Money())
                    out.writefield(Value(total - share), true, true);
            }
            out.endline();
        }
        fd.boada = nullptr;
    });
}

// Writes a single wide row per facility, with a block of month columns for each figure. Two
// settlements of the same year are calculated side by side so that the weighted hours, AS and FKQ
// can be compared under the usual and the district rules.
void bodioeauswert::writeanalysebezirk()
{
    const int year = dstichtag.year() - 1;
    const QString k = QStringLiteral("K");
    boextabrechnungsdaten ada;
    ada.lnostatus = true;
    ada.bd->oKB->lexcludeferienbuchungen = lohneferien;
    ada.bd->oKB->lexcludekurzzeitbuchungen = lohneferien;
    // The district comparison: integrative children with the factor 5.5 for hours and for
    // funding, every booking counted.
    boextabrechnungsdaten district;
    // The holiday and short-time exclusions are deliberately not set on this object, unlike on ada
    // above. Copying them here would remove bookings that the comparison has to count.
    district.lnostatus = true;
    district.bd->lbezirkabrechnung = true;
    district.bd->nfaktor45 = 5.5;
    district.bd->nfoerderfaktor45 = 5.5;
    bofoerderdaten fd;
    out.nrow = 4;
    out.nstartcol = 2;
    const QString n = QStringLiteral("N");
    runfacilities([&](int running) {
        ada.getkitajahrabrechnungsdaten(year, false, false, k);
        district.getkitajahrabrechnungsdaten(year, false, false, k);
        // The funding rests on the usual settlement only; the district settlement supplies just
        // the three comparison blocks read through dd.
        fd.boada = &ada;
        fd.nabrjahr = year;
        fd.calculatefoerderung(k);
        boabrechnungsdatenprovider &dp = *ada.DP, &dd = *district.DP;
        out.startline(running);
        filleinrdatenzeile();
        // January to December (settlement months 5 to 16) and the year value (17); a ratio
        // repeats its year value once more.
        int next = 0;
        // The names are taken in sequence by the group calls below, so both lists must keep the
        // same order and length. A call beyond the last name would read past the end of the array.
        const char *const captions[] = {"Kinder",
                                        "Buchungsstunden",
                                        "Buchungsstunden gew.",
                                        "Buchungsstunden gew. Bezirk",
                                        "AS",
                                        "AS Bezirk",
                                        "FKQ",
                                        "FKQ Bezirk",
                                        "Förderung Basis",
                                        "Vorkurse",
                                        "Zusatzförderung U3",
                                        "Qualitätsbonus",
                                        "Förderung",
                                        "Zuschuss Vorschulkinder",
                                        "Förderung mit Zuschuss",
                                        "Personalstunden"};
        // Writes one block: thirteen values for settlement months 5 to 17, a fourteenth when
        // repeat is set, and then a gap that exists only in a workbook filled from a template.
        // Each call takes the next name from captions, so the calls cannot be reordered on their
        // own.
        auto group = [&](const std::function<Value(int m)> &value, bool money, bool repeat) {
            QStringList heading = monthcaptions(QString::fromUtf8(captions[next++]), 1);
            // The year heading is built from the first month heading by dropping its last word, so
            // a name of several words survives: "AS Bezirk" plus a month becomes "AS Bezirk Jahr".
            heading.last() = heading.first().section(u' ', 0, -2) + QStringLiteral(" Jahr");
            out.captions(heading);
            if (repeat)
                out.caption(heading.last());
            for (int m = 5; m <= 17; ++m)
                out.writefield(value(m), money, true);
            if (repeat)
                out.writefield(value(17), money, true);
            out.writefiller();
        };
        group([&](int m) { return dp.getkinder(m, n); }, false, false);
        group([&](int m) { return dp.getbuchungsstunden(m, n); }, true, false);
        group([&](int m) { return dp.getbuchungsstundengewichtet(m, n); }, true, false);
        group([&](int m) { return dd.getbuchungsstundengewichtet(m, n); }, true, false);
        group([&](int m) { return dp.getas(m, n); }, true, true);
        group([&](int m) { return dd.getas(m, n); }, true, true);
        group([&](int m) { return dp.getfkq(m, n); }, true, true);
        group([&](int m) { return dd.getfkq(m, n); }, true, true);
        group([&](int m) { return fd.getfoerderungbasis(m, n); }, true, false);
        group([&](int m) { return fd.getfoerderungvorkurse(m); }, true, false);
        group([&](int m) { return fd.getzusatzfoerderungu3(m, n); }, true, false);
        group([&](int m) { return fd.getqualitaetsbonus(m, n); }, true, false);
        group([&](int m) { return fd.getfoerdersumme(m, n); }, true, false);
        group([&](int m) { return fd.getzuschussvorschulkinder(m, n); }, true, false);
        group(
            [&](int m) {
                // Both amounts are added as Money rather than as floating-point numbers, so the
                // sum matches the two blocks written before it.
                return Value(fd.getfoerdersumme(m, n).toMoney() +
                             fd.getzuschussvorschulkinder(m, n).toMoney());
            },
            true, false);
        group([&](int m) { return dp.getpersonalstunden(m, n); }, true, false);
        out.endline();
        fd.boada = nullptr;
    });
}

// Writes twelve rows for each municipality of each facility. A first settlement finds the
// municipalities, then a separate settlement restricted to one municipality supplies its figures,
// so the run costs one extra calculation per municipality.
void bodioeauswert::writefoerdnachgemeinde()
{
    const int year = dstichtag.year();
    const QString k = QStringLiteral("K");
    const QString n = QStringLiteral("N");
    boextabrechnungsdaten ada;
    ada.lnostatus = true;
    ada.lsetabrgemeinden = true;
    ada.bd->oKB->lexcludeferienbuchungen = lohneferien;
    bofoerderdaten fd;
    out.nrow = 4;
    out.nstartcol = 2;
    runfacilities([&](int) {
        ada.getkitajahrabrechnungsdaten(year - 1, false, true, k);
        // Entries count from 1. The second condition keeps the index inside the table if ngemcount
        // is larger than the rows present.
        for (int g = 1; g <= ada.ngemcount && size_t(g) < ada.agem.size(); ++g) {
            const qint64 gemnr = ada.agem[size_t(g)][1].toInt();
            // The occupancy reduced to the children of the municipality (a number of the
            // facility's own table, not a typed text).
            boextabrechnungsdaten one;
            one.lnostatus = true;
            one.bd->oKB->lexcludeferienbuchungen = lohneferien;
            one.bd->cbuchungsfilter = QStringLiteral("b.gemnr = ") + QString::number(gemnr);
            one.getkitajahrabrechnungsdaten(year - 1, false, true, k);
            fd.boada = &one;
            fd.nabrjahr = year;
            fd.calculatefoerderung(k);
            for (int month = 1; month <= 12; ++month) {
                // Settlement month 5 is January, so month 12 reads index 16.
                const int m = 4 + month;
                out.startline();
                out.captions({QStringLiteral("Monat"), QStringLiteral("Jahr"),
                              QStringLiteral("Kirchl. Einr.-Nr."), QStringLiteral("Gemeinde"),
                              QStringLiteral("Kinder"), QStringLiteral("Förderung Basis"),
                              QStringLiteral("Zuschuss Vorschulkinder"), QStringLiteral("Zusatzförderung U3"),
                              QStringLiteral("Vorkurse"), QStringLiteral("Qualitätsbonus")});
                out.writefield(Value(qint64(month)));
                out.writefield(Value(qint64(year)));
                out.writefield(curDM.value(QStringLiteral("einrnrkir")));
                out.writefield(ada.agem[size_t(g)][9]);
                out.writefield(one.DP->getkinder(m, n), false, true);
                for (const Value &v : {fd.getfoerderungbasis(m, n), fd.getzuschussvorschulkinder(m, n),
                                       fd.getzusatzfoerderungu3(m, n), fd.getfoerderungvorkurse(m),
                                       fd.getqualitaetsbonus(m, n)})
                    out.writefield(v, true, true);
                out.endline();
            }
            // The settlement object ends with this iteration while fd lives on, so without this
            // line fd would keep a pointer to a destroyed object.
            fd.boada = nullptr;
        }
    });
}

} // namespace kita
