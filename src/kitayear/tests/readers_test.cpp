// Counting readers: children by denomination, weighting and state-portal code,
// the figures per subsidising municipality, and the employment reader.
#include "data/cursors.h"
#include "facilityfixture.h"
#include "kitayear/anstellungsreader.h"
#include "kitayear/belegungsdaten.h"
#include "kitayear/belegungsdatenreader.h"
#include "kitayear/kompaktbelegung.h"

#include <gtest/gtest.h>

using namespace kita;
using namespace kita::test;

namespace {
const QDate kSep(2024, 9, 1);
}

TEST(CountingReader, ChildrenByDenomination)
{
    FacilityDb f;
    ASSERT_TRUE(f.ok);
    BookingRow b;
    b.von = kSep;
    b.zeiten = weekOf("07:00", "12:00"); // category 4
    // Codes compared by their beginning: "rk…" column 2, "k…" column 5, a part of
    // "ev;lt;rf" column 3, empty/"oa"/"uk" column 6, anything else column 4.
    for (const char *k : {"rk", "ev", "v", "oa", "xx", "ka", ""})
        f.addBuchung(f.addKind(QStringLiteral("K%1").arg(QString::fromLatin1(k)), QDate(2020, 1, 1), kSep,
                               QDate(), QStringLiteral("+"), QString::fromLatin1(k)),
                     b);
    // One more "rk" child booked only September to November.
    b.bis = QDate(2024, 11, 30);
    f.addBuchung(f.addKind(QStringLiteral("Kurz"), QDate(2020, 1, 1), kSep, QDate(), QStringLiteral("+"),
                           QStringLiteral("rk")),
                 b);
    for (int variant = 0; variant < 2; ++variant) {
        SCOPED_TRACE(variant);
        std::unique_ptr<boextbelegungsdatenreader> r;
        if (variant == 0)
            r = std::make_unique<boextbelegungsdatenreader>();
        else
            r = std::make_unique<bobelegungsdatenreader>();
        ASSERT_TRUE(r->getkindernachkonfession(2024));
        EXPECT_EQ(r->nkindercount, 8);
        const auto &a = r->akinder;
        EXPECT_DOUBLE_EQ(a[1][1], 8);
        EXPECT_DOUBLE_EQ(a[1][2], 2);
        EXPECT_DOUBLE_EQ(a[1][3], 2);
        EXPECT_DOUBLE_EQ(a[1][4], 1);
        EXPECT_DOUBLE_EQ(a[1][5], 1);
        EXPECT_DOUBLE_EQ(a[1][6], 2);
        EXPECT_DOUBLE_EQ(a[4][2], 1);
        // Mean over twelve months: (2 * 3 + 1 * 9) / 12.
        EXPECT_DOUBLE_EQ(a[13][2], 15.0 / 12);
        EXPECT_DOUBLE_EQ(a[13][1], (8 * 3 + 7 * 9) / 12.0);
    }
}

TEST(CountingReader, WeightingAndStatePortalCodes)
{
    FacilityDb f;
    ASSERT_TRUE(f.ok);
    BookingRow b;
    b.von = kSep;
    b.zeiten = weekOf("07:00", "12:00"); // category 4
    // A migrant child under three all of 2025 (code 05), a school child with 11
    // hours a day (category capped at 9).
    b.migration = true;
    f.addBuchung(f.addKind(QStringLiteral("Mig"), QDate(2023, 6, 1), kSep), b);
    b.migration = false;
    b.schulkind = true;
    b.zeiten = weekOf("07:00", "18:00");
    f.addBuchung(f.addKind(QStringLiteral("Schule"), QDate(2016, 6, 1), kSep), b);

    boextbelegungsdatenreader r;
    ASSERT_TRUE(r.getkindernachkibiggewichtung(2024));
    // Row 1 is January 2025 (month 5 of the sixteen-month year).
    const auto &a = r.akinder;
    EXPECT_DOUBLE_EQ(a[1][1], 2);
    EXPECT_DOUBLE_EQ(a[1][7], 1);  // code 05
    EXPECT_DOUBLE_EQ(a[1][15], 1); // category 4
    EXPECT_DOUBLE_EQ(a[1][27], 1); // under three, category 4
    EXPECT_DOUBLE_EQ(r.azgkinder[1][64], 1);
    EXPECT_DOUBLE_EQ(a[1][3], 1);  // code 01
    EXPECT_DOUBLE_EQ(a[1][20], 1); // category 9
    EXPECT_DOUBLE_EQ(a[1][44], 1); // other codes, category 9
    EXPECT_DOUBLE_EQ(r.azgkinder[1][21], 1);
    EXPECT_DOUBLE_EQ(a[13][1], 2);

    ASSERT_TRUE(r.getkindernachgewichtung(2024, QStringLiteral("B")));
    // Row 1 September 2024: the migrant child counts as under three (4), the school
    // child as 2.
    EXPECT_DOUBLE_EQ(r.akinder[1][5], 1);
    EXPECT_DOUBLE_EQ(r.akinder[1][10], 1);
    EXPECT_DOUBLE_EQ(r.akinder[1][6 + 12 * 4 + 4], 1);
    EXPECT_DOUBLE_EQ(r.akinder[1][6 + 12 * 2 + 9], 1);
    // The twelve-month reader counts the same for mode "K" (the mode is not used).
    bobelegungsdatenreader c;
    ASSERT_TRUE(c.getkindernachgewichtung(2024, QStringLiteral("K")));
    EXPECT_EQ(c.akinder, r.akinder);

    // Simple year figures: September h = 5 and 10, weighted 5 * 2.0 + 10 * 1.2.
    ASSERT_TRUE(r.getkitajahrbelegungsdaten(2024));
    EXPECT_DOUBLE_EQ(r.astunden[1][1], 15);
    EXPECT_DOUBLE_EQ(r.astunden[1][2], 22);
    EXPECT_DOUBLE_EQ(r.astunden[1][4], 2.0 * 1.25 + 1.2 * 2.5);
}

TEST(Municipalities, FiguresPerSubsidisingMunicipality)
{
    FacilityDb f;
    ASSERT_TRUE(f.ok);
    auto gemeinde = [&](qint64 nr, const char *bez, bool sitz) {
        f.db().exec(
            QStringLiteral(
                "INSERT INTO main.gemeinde (gemnr, bez, name, name2, gemkz, sitzgem) VALUES (?, ?, "
                "?, 'Markt', ?, ?)"),
            {nr, QString::fromLatin1(bez), QString::fromLatin1(bez), QStringLiteral("0918%1").arg(nr), sitz});
    };
    gemeinde(1, "Adorf", false);
    gemeinde(2, "Bestadt", true);
    gemeinde(3, "Cdorf", false);
    // One child: municipality 1 until December 2024, municipality 2 from January;
    // another child of municipality 2 all year; a booking naming an unknown number 9.
    const qint64 a = f.addKind(QStringLiteral("Anna"), QDate(2020, 1, 1), kSep);
    BookingRow b;
    b.von = kSep;
    b.bis = QDate(2024, 12, 31);
    b.zeiten = weekOf("07:00", "12:00");
    b.gemnr = 1;
    f.addBuchung(a, b);
    b.von = QDate(2025, 1, 1);
    b.bis = QDate();
    b.gemnr = 2;
    f.addBuchung(a, b);
    b.von = kSep;
    f.addBuchung(f.addKind(QStringLiteral("Ben"), QDate(2020, 1, 1), kSep), b);
    b.gemnr = 9;
    f.addBuchung(f.addKind(QStringLiteral("Cem"), QDate(2020, 1, 1), kSep), b);

    boextbelegungsdaten bd;
    ASSERT_TRUE(bd.getkitajahrbelegungsdaten(2024, QStringLiteral("K")));
    bd.lregistergemeinden = true;
    ASSERT_TRUE(bd.getkibudaten(2024));
    EXPECT_EQ(bd.oKiBu->getkindercount(), 3);
    // Seat first, then by short name; the unknown number is not listed.
    ASSERT_EQ(bd.oGD->ngemeindecount, 2);
    EXPECT_EQ(bd.oGD->getnrofgemeindeidx(1), 2);
    EXPECT_EQ(bd.oGD->getnrofgemeindeidx(2), 1);
    EXPECT_EQ(bd.oGD->getnrofgemeindeidx(0), 0);
    EXPECT_EQ(bd.oGD->getkennzeichenofgemeinde(1), QStringLiteral("09181"));
    EXPECT_EQ(bd.oGD->getnameofgemeinde(2, true), QStringLiteral("Bestadt Markt"));
    EXPECT_EQ(bd.oGD->getnameofgemeinde(3), QString());
    bd.oGD->setused(1);
    bd.oGD->setused(2);
    EXPECT_EQ(bd.oGD->countused(), 2);

    // Municipality 1: Anna in months 1 to 4 only, all outside the calendar-year range.
    ASSERT_TRUE(bd.sumkibudatenofgemeinde(1));
    EXPECT_EQ(bd.nkindercount, 1);
    EXPECT_DOUBLE_EQ(bd.akinder[4][KiCol::Kinder], 1);
    EXPECT_DOUBLE_EQ(bd.akinder[5][KiCol::Kinder], 0);
    EXPECT_DOUBLE_EQ(bd.akinder[bd.nsumidx][KiCol::Kinder], 0);
    // Municipality 2: Ben all year, Anna from January.
    ASSERT_TRUE(bd.sumkibudatenofgemeinde(2));
    EXPECT_EQ(bd.nkindercount, 2);
    EXPECT_DOUBLE_EQ(bd.akinder[4][KiCol::Kinder], 1);
    EXPECT_DOUBLE_EQ(bd.akinder[5][KiCol::Kinder], 2);
    EXPECT_DOUBLE_EQ(bd.akinder[bd.nsumidx][KiCol::Kinder], 2);
    // All stored children give the year computation's figures.
    boextbelegungsdaten year;
    ASSERT_TRUE(year.getkitajahrbelegungsdaten(2024, QStringLiteral("K")));
    ASSERT_TRUE(bd.sumkibudaten());
    for (int m = 1; m <= 18; ++m) {
        SCOPED_TRACE(m);
        for (int c = int(StdCol::Stunden); c <= int(StdCol::FoerderfaktorFerien); ++c)
            EXPECT_NEAR(bd.astunden[m][StdCol(c)], year.astunden[m][StdCol(c)], 1e-9);
        EXPECT_DOUBLE_EQ(bd.akinder[m][KiCol::Kinder], year.akinder[m][KiCol::Kinder]);
    }
}

TEST(Employments, ReadsCountedHoursAndAreaShares)
{
    FacilityDb f;
    ASSERT_TRUE(f.ok);
    auto staff = [&](qint64 adrnr, const char *name, const QDate &austr) {
        f.db().exec(
            QStringLiteral("INSERT INTO main.adressen (adrnr, name, vorname, fname, mitarb) VALUES (?, ?, "
                           "'X', ?, 1)"),
            {adrnr, QString::fromLatin1(name), QString::fromLatin1(name)});
        f.db().exec(QStringLiteral(
                        "INSERT INTO main.mitarb (adrnr, eintrdatum, austrdat, mabid) VALUES (?, ?, ?, ?)"),
                    {adrnr, QDate(2020, 1, 1), austr, adrnr});
    };
    qint64 id = 0;
    auto employment = [&](qint64 adrnr, const QDate &von, const QDate &bis, double h, double hb,
                          const char *q, bool ersatz, qint64 mb1, qint64 mb2, double h2, qint64 mb3,
                          double h3) {
        f.db().exec(QStringLiteral(
                        "INSERT INTO main.anstell (idnr, adrnr, beginndat, enddat, arbzeit, arbzeitb, "
                        "qualifik, ersatzkr, mbnr1, mbnr2, mbstd2, mbnr3, mbstd3) VALUES (?, ?, ?, ?, ?, ?, "
                        "?, ?, ?, ?, ?, ?, ?)"),
                    {++id, adrnr, von, bis, Money::fromDouble(h), Money::fromDouble(hb),
                     QString::fromLatin1(q), ersatz, mb1, mb2, Money::fromDouble(h2), mb3,
                     Money::fromDouble(h3)});
    };
    staff(1, "Berger", QDate());
    staff(2, "Adam", QDate(2024, 12, 31));
    employment(1, QDate(2023, 9, 1), QDate(2024, 8, 31), 39, 35, "E", false, 4, 0, 0, 0, 0);
    employment(1, QDate(2024, 9, 1), QDate(), 39, 0, "E", false, 4, 5, 10, 6, 5);
    employment(2, QDate(2024, 1, 1), QDate(), 20, 0, "K", true, 5, 4, 10, 0, 0);
    const QDate from(2024, 1, 1), to(2025, 8, 31);

    boanstellungsreader r;
    ASSERT_TRUE(r.readanstellungsdaten(QStringLiteral("ALL"), from, to));
    EXPECT_EQ(r.nanstellcount, 3);
    QueryResult rows;
    ASSERT_TRUE(cursor::read(f.db(), QStringLiteral("curMA"), rows));
    // Adam first (name order), then Berger's later employment before the earlier.
    EXPECT_EQ(rows.value(0, QStringLiteral("adrnr")).toInt(), 2);
    EXPECT_EQ(rows.value(1, QStringLiteral("beginndat")).toDate(), QDate(2024, 9, 1));
    EXPECT_EQ(rows.value(2, QStringLiteral("arbzeit")).toMoney(), Money::fromDouble(35)); // creditable hours
    EXPECT_EQ(rows.value(1, QStringLiteral("arbzeit")).toMoney(), Money::fromDouble(39));

    // Pedagogical staff: no substitutes. Substitutes: Adam, whose record has ended.
    ASSERT_TRUE(r.readanstellungsdaten(QStringLiteral("PP"), QDate(2025, 3, 1), QDate(2025, 3, 1)));
    EXPECT_EQ(r.nanstellcount, 1);
    ASSERT_TRUE(r.readanstellungsdaten(QStringLiteral("EK"), QDate(2025, 3, 1), QDate(2025, 3, 1)));
    EXPECT_EQ(r.nanstellcount, 1);

    // Area 4: Berger works 39 - 10 - 5 = 24 hours there, Adam 10 (his second area).
    r.setmanbereichsfilter(true, 4);
    ASSERT_TRUE(r.readanstellungsdaten(QStringLiteral("ALL"), QDate(2024, 9, 1), QDate(2024, 9, 30)));
    ASSERT_TRUE(cursor::read(f.db(), QStringLiteral("curMA"), rows));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.value(0, QStringLiteral("arbzeit")).toMoney(), Money::fromDouble(10));
    EXPECT_EQ(rows.value(1, QStringLiteral("arbzeit")).toMoney(), Money::fromDouble(24));

    // Nobody employed: false and no cursor left.
    r.setmanbereichsfilter(false, 0);
    EXPECT_FALSE(r.readanstellungsdaten(QStringLiteral("ALL"), QDate(2010, 1, 1), QDate(2010, 12, 31)));
    EXPECT_FALSE(cursor::exists(f.db(), QStringLiteral("curMA")));
}
