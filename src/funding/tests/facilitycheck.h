/*
 * Loads the seeded facility through the settlement object, calculates its funding and compares
 * both with a hand-written text table, first month by month, then for the year's totals, last per
 * municipality. Settlement months count from 1 while table rows count from 0, so month 1 is row 0
 * and row 12 holds the yearly figures. The caller must have seeded the database beforehand, joiner
 * and mover included. The municipality part comes last because it overwrites the children and
 * hours that the earlier comparisons read.
 */
#pragma once

#include "funding/abrechnungsdaten.h"
#include "funding/foerderdaten.h"
#include "fundingfixture.h"
#include "kitayear/belegungsdaten.h"

#include <cmath>
#include <utility>

namespace kita::test {

// Halves go away from zero: 10.316 becomes 10.32. It serves the ratio and the quota, which the
// table gives to two decimals; the hours are compared unrounded.
inline double rounded2(double v)
{
    return std::round(v * 100.0) / 100.0;
}

// Loads the seeded facility with the joiner and the mover, Didi year 2024, and compares
// it with the hand-written table.
inline void checkFacilityYear()
{
    const ExpectedTable t =
        ExpectedTable::load(QStringLiteral(KITA_SOURCE_DIR "/src/funding/tests/data/facility_2024.txt"));
    // Twelve months and the totals row; a shorter table would leave the comparisons below without
    // their expected values.
    ASSERT_EQ(t.rows.size(), 13);

    boextabrechnungsdaten a;
    a.lsetabrgemeinden = true;
    a.getkitajahrabrechnungsdaten(2024, false, false, QStringLiteral("B"));
    ASSERT_EQ(a.bd->nkindercount, 62);
    ASSERT_EQ(a.ad->nperscount, 7) << "the bonus staff member stays out of the pedagogic staff";

    // The seat municipality first, then by designation; the seat holds index 1.
    ASSERT_EQ(a.ngemcount, 3);
    EXPECT_EQ(a.agem[1][2].toString(), QStringLiteral("Nord"));
    EXPECT_EQ(a.agem[2][2].toString(), QStringLiteral("Au"));
    EXPECT_EQ(a.agem[3][2].toString(), QStringLiteral("Mitte"));
    EXPECT_EQ(a.getgemeindeidx(1), 2);
    EXPECT_EQ(a.getgemeindeidx(3), 3);
    EXPECT_EQ(a.getgemeindeidx(2), 1);
    EXPECT_EQ(a.cerr, QString());

    // Finds the person whose field 25 is 5, the one the "fink" columns describe. Index 0 is unused
    // and so stands for "not found", which the assertion catches before the index is used.
    int fink = 0;
    for (int p = 1; p <= a.ad->nperscount; ++p)
        if (a.ad->apers[size_t(p)][25].toInt() == 5)
            fink = p;
    ASSERT_GT(fink, 0);
    ASSERT_EQ(a.ad->nbonuscount, 1);

    bofoerderdaten f;
    // The calculation reads the months through this pointer, so it has to be set, and the
    // settlement loaded, before calculatefoerderung.
    f.boada = &a;
    f.nabrjahr = 2024;
    f.calculatefoerderung(QStringLiteral("B"));

    for (int m = 1; m <= 12; ++m) {
        SCOPED_TRACE(m);
        const int r = m - 1;
        const auto &w = a.ad->awostunden[size_t(m)];
        EXPECT_DOUBLE_EQ(a.bd->akinder[size_t(m)][KiCol::Kinder], t.number(r, QStringLiteral("kinder")));
        EXPECT_DOUBLE_EQ(a.bd->astunden[size_t(m)][StdCol::Stunden], t.number(r, QStringLiteral("stunden")));
        EXPECT_DOUBLE_EQ(w[2], t.number(r, QStringLiteral("F")));
        EXPECT_DOUBLE_EQ(w[3], t.number(r, QStringLiteral("E")));
        EXPECT_DOUBLE_EQ(rounded2(a.ad->aas[size_t(m)]), t.number(r, QStringLiteral("schluessel")));
        EXPECT_DOUBLE_EQ(rounded2(a.ad->afq[size_t(m)]), t.number(r, QStringLiteral("quote")));
        EXPECT_EQ(a.ad->getmonatsstatus(fink, m).trimmed(), t.text(r, QStringLiteral("finkstatus")));
        EXPECT_DOUBLE_EQ(a.ad->getmonatsstunden(fink, m), t.number(r, QStringLiteral("finkstunden")));
        EXPECT_DOUBLE_EQ(w[4], t.number(r, QStringLiteral("zusatz")));
        EXPECT_DOUBLE_EQ(a.ad->abonusstd[1][size_t(m)], t.number(r, QStringLiteral("bonus")));
        EXPECT_EQ(a.ad->afoerd[size_t(m)], QString()) << "the Didi year strikes no month";
        EXPECT_EQ(a.ad->afi[size_t(m)][5], QStringLiteral("JA"));
        EXPECT_DOUBLE_EQ(f.abetrag[size_t(m)][FoeCol::Basis].toMoney(4).toDouble(),
                         t.number(r, QStringLiteral("grund")));
        EXPECT_DOUBLE_EQ(f.abetrag[size_t(m)][FoeCol::Bonus].toMoney(4).toDouble(),
                         t.number(r, QStringLiteral("bonusq")));
        EXPECT_DOUBLE_EQ(f.abetrag[size_t(m)][FoeCol::Zuschuss].toMoney(4).toDouble(),
                         t.number(r, QStringLiteral("zuschuss")));
        EXPECT_DOUBLE_EQ(f.getfoerdersumme(m).toMoney().toDouble(), t.number(r, QStringLiteral("summe")));
    }
    // The totals row moves with the length of the year, 13 for twelve months and 17 for sixteen,
    // so its index is asked for instead of written down.
    const size_t s = size_t(f.nsumidx);
    EXPECT_DOUBLE_EQ(f.abetrag[s][FoeCol::Basis].toMoney(2).toDouble(),
                     t.number(12, QStringLiteral("grund")));
    EXPECT_DOUBLE_EQ(f.abetrag[s][FoeCol::Bonus].toMoney(4).toDouble(),
                     t.number(12, QStringLiteral("bonusq")));
    EXPECT_DOUBLE_EQ(f.abetrag[s][FoeCol::Zuschuss].toMoney(4).toDouble(),
                     t.number(12, QStringLiteral("zuschuss")));
    EXPECT_DOUBLE_EQ(f.abetrag[s][FoeCol::Summe].toMoney(2).toDouble(),
                     t.number(12, QStringLiteral("summe")));

    // Children and booked hours per municipality and month from the stored booking years.
    ASSERT_TRUE(a.bd->getkibudaten(2024));
    const std::pair<qint64, QString> gemeinden[] = {
        {1, QStringLiteral("mitte")}, {2, QStringLiteral("nord")}, {3, QStringLiteral("au")}};
    for (const auto &[gemnr, name] : gemeinden) {
        SCOPED_TRACE(name.toStdString());
        // Replaces nkindercount, akinder and astunden with this municipality's figures; the 62
        // children checked above are gone from here on.
        ASSERT_TRUE(a.bd->sumkibudatenofgemeinde(gemnr));
        EXPECT_EQ(a.bd->nkindercount, int(t.number(12, QStringLiteral("kinder_") + name)));
        for (int m = 1; m <= 12; ++m) {
            SCOPED_TRACE(m);
            // The column name is put together from prefix and municipality, for example
            // "kinder_mitte".
            EXPECT_DOUBLE_EQ(a.bd->akinder[size_t(m)][KiCol::Kinder],
                             t.number(m - 1, QStringLiteral("kinder_") + name));
            EXPECT_DOUBLE_EQ(a.bd->astunden[size_t(m)][StdCol::Stunden],
                             t.number(m - 1, QStringLiteral("stunden_") + name));
        }
    }
}

} // namespace kita::test
