// Month factors, the striking of funding months, the day check, the provider's
// texts, the factor 4.5 + x both ways and the funding amounts at their boundaries,
// each on settlement data set up month by month.
#include "data/catalogue.h"
#include "funding/abrechnungsdaten.h"
#include "funding/foerderdaten.h"
#include "kitayear/belegungsdaten.h"
#include "kitayear/foerderwerte.h"
#include "kitayear/kitajahr.h"
#include "support/clientfixture.h"
#include "support/unreadablecolumn.h"
#include "users/usertables.h"

#include <cmath>

using namespace kita;
using namespace kita::test;

namespace {

// Settlement data without stored bookings: frame() lays out an empty year, a test writes the few
// months it needs, and the calculation under test runs on those.
class Settlement : public ClientFixture
{
protected:
    Settlement()
        : ClientFixture(
              ClientSetup().today(QDate(2025, 3, 20)).client(QStringLiteral("K01"), 1).clientTables())
    {
    }
    // Empty arrays of a 16-month year in the mode.
    void frame(boextabrechnungsdaten &a, int year, const QString &mode)
    {
        // Year, mode and month count are held separately by the settlement, the bookings, the
        // staff data and the provider, so they are set on each and must agree.
        a.nabrjahr = year;
        a.cabrmode = mode;
        a.nabrmonate = 16;
        a.bd->nabrmonate = 16;
        a.bd->resetdata();
        a.ad->nabrmonate = 16;
        a.ad->cmode = mode;
        // Needs the month count set above: in mode "V" the window ends at month 12 or 16 depending
        // on it.
        a.ad->setabrmonate(mode);
        // Nineteen entries cover the unused index 0, the months 1 to 16 and the total at 17.
        a.ad->awostunden.assign(19, {});
        for (auto *v : {&a.ad->aas, &a.ad->afq, &a.ad->afkpm, &a.ad->aistpstdfk})
            v->assign(19, 0.0);
        a.ad->aminpstdfk.assign(19, {});
        a.ad->afoerd.assign(19, QString());
        // One character per month; "Z" marks a month that counts for the 4.5 + x factor, so with
        // dots none counts yet.
        a.ad->czmonate = QString(16, u'.');
        a.ad->oKJ->initabrkitajahr(year, mode);
        // The operating days belong to the year just initialised, hence after initabrkitajahr.
        a.ad->oKJ->setbetriebstage();
        a.DP->nabrjahr = year;
        a.DP->nabrmonate = 16;
    }
};

// Twelve months are evaluated whole in both modes shown. Of sixteen, "B" takes the first twelve,
// "K" and "E" the last twelve from month 5, and "V" or no mode all of them. The total lies one
// past the last month.
TEST(SettlementWindow, ModesChooseTheEvaluatedMonths)
{
    const struct
    {
        int months;
        const char *mode;
        int beg, end, sum, idx;
    } cases[] = {{12, "V", 1, 12, 12, 13}, {12, "K", 1, 12, 12, 13}, {16, "B", 1, 12, 12, 17},
                 {16, "K", 5, 16, 12, 17}, {16, "E", 5, 16, 12, 17}, {16, "V", 1, 16, 16, 17},
                 {16, "", 1, 16, 16, 17}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        boextanstellungsdaten ad;
        ad.nabrmonate = c.months;
        ad.setabrmonate(QString::fromLatin1(c.mode));
        bofoerderdaten f;
        f.nabrmonate = c.months;
        f.setabrmonate(QString::fromLatin1(c.mode));
        // Staff data and funding each work out their own window; if they differed, ratios and
        // amounts would cover different months.
        for (const auto *w : {&ad.nabrbegmon, &f.nabrbegmon})
            EXPECT_EQ(*w, c.beg);
        EXPECT_EQ(ad.nabrendmon, c.end);
        EXPECT_EQ(f.nabrendmon, c.end);
        EXPECT_EQ(ad.nsummonate, c.sum);
        EXPECT_EQ(f.nsummonate, c.sum);
        EXPECT_EQ(ad.nsumidx, c.idx);
        EXPECT_EQ(f.nsumidx, c.idx);
    }
}

TEST(FundingMonths, TheHighestRatioIsStruckUntilTheAverageKeeps11)
{
    boextanstellungsdaten ad;
    ad.nabrmonate = 12;
    ad.cmode = QStringLiteral("V");
    ad.setabrmonate(ad.cmode);
    auto reset = [&]() {
        for (auto *v : {&ad.aas, &ad.afkpm, &ad.aistpstdfk})
            v->assign(15, 0.0);
        ad.aminpstdfk.assign(15, {});
        ad.afoerd.assign(15, QString());
    };
    // Reads one month more than the cases fill, so the empty fourth mark shows that a month
    // without a ratio is left alone.
    auto marks = [&]() {
        QStringList s;
        for (int m = 1; m <= 4; ++m)
            s << ad.afoerd[size_t(m)];
        return s.join(u'|');
    };
    // Ratios 12.0, 11.5 and 10.0: the average 11.17 strikes month 1, then 10.75 keeps.
    reset();
    const double ratios[] = {12.0, 11.5, 10.0};
    for (int m = 1; m <= 3; ++m) {
        ad.aas[size_t(m)] = ratios[m - 1];
        // A positive value keeps the test of the qualified hours out of this case, so only the
        // ratio can strike a month.
        ad.afkpm[size_t(m)] = 1;
    }
    ad.getkitajahrfi2017();
    // "NA" is a month struck for its ratio, "J" one that is kept. Month 2 stays although its own
    // 11.5 is above 11, because the average decides.
    EXPECT_EQ(marks(), QStringLiteral("NA|J|J|"));
    EXPECT_DOUBLE_EQ(ad.ndurchschnittas, 10.75);

    // Ratios kept, qualified hours 10, 18, 25 against the fixed minimum 20: the most
    // negative month goes, and the average of the others (21.5) keeps.
    reset();
    // The average is (10 + 18 + 25) / 3 = 17.67, below 20. Month 1 is 10 short and goes as "NF";
    // month 2 is 2 short but stays, since 21.5 is enough.
    const double ist[] = {10, 18, 25};
    for (int m = 1; m <= 3; ++m) {
        ad.aas[size_t(m)] = 9;
        ad.aminpstdfk[size_t(m)][1] = 20;
        ad.aistpstdfk[size_t(m)] = ist[m - 1];
        ad.afkpm[size_t(m)] = ist[m - 1] - 20;
    }
    ad.getkitajahrfi2017();
    EXPECT_EQ(marks(), QStringLiteral("NF|J|J|"));

    // The Didi year and the May frame mark no month.
    for (const char *mode : {"B", "E"}) {
        // There is no reset in between: the marks of the last case are still there, so the call
        // has to clear them itself.
        ad.cmode = QString::fromLatin1(mode);
        ad.getkitajahrfi2017();
        EXPECT_EQ(marks(), QStringLiteral("|||")) << mode;
    }
}

TEST_F(Settlement, TheDayCheckUsesTheQuotaOfTheFacilityKind)
{
    // September 2024: 300 weighted booked hours, 20 children, 150 staff hours of which
    // 55 qualified: ratio 10, quota 40.33 percent.
    for (const char *kind : {"N", "E"}) {
        SCOPED_TRACE(kind);
        // The kind of facility decides which quota the day check asks for, so the option is set
        // before the settlement of this round is built.
        ctx.setOption(QStringLiteral("einrart"), QString::fromLatin1(kind));
        boextabrechnungsdaten a;
        frame(a, 2024, QStringLiteral("V"));
        a.bd->astunden[1][StdCol::Gewichtet] = a.bd->astunden[1][StdCol::GewichtetFk] = 300;
        a.bd->akinder[1][KiCol::Kinder] = 20;
        // The same hours on each day: 55 qualified and 95 others. Ratio 300 x 5 / 150 = 10; quota
        // 55 / (300 x 5 / 11) = 55 / 136.36 = 40.33 percent.
        for (auto &d : a.ad->agstd) {
            d[1] = 55;
            d[2] = 95;
        }
        a.ad->getkitajahrfehltage(2024, *a.bd, QStringLiteral("V"));
        // Days count from 1, the characters of cfehltage from 0, hence day - 1 below.
        const int day = a.ad->oKJ->gettagimkitajahr(QDate(2024, 9, 2));
        EXPECT_NEAR(a.ad->afz[size_t(day)][1], 10.0, 1e-9);
        EXPECT_NEAR(a.ad->afz[size_t(day)][2], 40.333, 1e-3);
        const bool kindE = QByteArray(kind) == "E";
        // 40.33 percent misses the half asked for with kind "N" and marks the day as short; for
        // kind "E" a third is enough and the day stays blank.
        EXPECT_EQ(a.ad->cfehltage.at(day - 1), kindE ? u' ' : u'1');
        // The qualified share of the minimum hours: a third for kind "E", else a half.
        const double sf = 300.0 * 5 / 11.0 * (kindE ? 0.33 : 0.5);
        // Kind "E" needs 45 hours and has 10 to spare, found in column 7. Kind "N" needs 68.18,
        // and column 4 holds the missing 13.18 as a positive number, so its sign is turned.
        EXPECT_NEAR(kindE ? a.ad->afz[size_t(day)][7] : -a.ad->afz[size_t(day)][4], 55 - sf, 1e-9);
    }
}

TEST_F(Settlement, ShortfallGapsOfUpToFourOperatingDaysAreBridged)
{
    boextanstellungsdaten ad;
    ad.oKJ->initabrkitajahr(2024, QStringLiteral("V"));
    // Monday 2.9.2024 and Thursday 5.9. short: Tuesday and Wednesday become ":".
    QString t(ad.oKJ->ntage, u' ');
    const int mon = ad.oKJ->gettagimkitajahr(QDate(2024, 9, 2));
    // The character of a day stands one before its number: mon - 1 is the Monday and mon + 2 the
    // Thursday.
    t[mon - 1] = u'1';
    t[mon + 2] = u'1';
    t[mon + 13] = u'1'; // Monday 16.9., after five short-free operating days
    const QString b = ad.setfehlzeitluecken(t);
    EXPECT_EQ(b.mid(mon - 1, 4), QStringLiteral("1::1"));
    // The ten characters from Friday 6.9. to Sunday 15.9. stay blank, as this gap is too long to
    // be bridged.
    EXPECT_EQ(b.mid(mon + 3, 10), QString(10, u' '));
    ad.cfehltage = b;
    EXPECT_EQ(ad.getlastfehltagdistanz(), 5);
}

TEST_F(Settlement, TheProviderGivesNumbersOrGermanTexts)
{
    boextabrechnungsdaten a;
    frame(a, 2024, QStringLiteral("V"));
    ctx.setOption(QStringLiteral("einrart"), QStringLiteral("N"));
    a.bd->akinder[17][KiCol::Kinder] = 23.46;
    a.bd->akinder[1][KiCol::Kinder] = 9.5;
    a.bd->akinder[2][KiCol::Kinder] = 10;
    a.bd->akinder[3][KiCol::Kinder] = 22;
    a.ad->awostunden[1][2] = 30.004;
    a.ad->aminpstdfk.assign(19, {});
    a.ad->aminpstdfk[1][1] = 30.001;
    a.ad->aas[1] = 10.316;
    boabrechnungsdatenprovider &p = *a.DP;
    // "C" asks for German text with a decimal comma, here to one decimal; "N" asks for the number.
    EXPECT_EQ(p.getkinder(17, QStringLiteral("C")).toString(), QStringLiteral("23,5"));
    // A month without children still shows a zero, while the share of children over three hours is
    // left blank.
    EXPECT_EQ(p.getkinder(5, QStringLiteral("C")).toString(), QStringLiteral("0"));
    EXPECT_EQ(p.getanteilkinderueber3stunden(1, QStringLiteral("C")).toString(), QString());
    EXPECT_EQ(p.getas(2, QStringLiteral("C")).toString(), QStringLiteral("0,00"));
    EXPECT_EQ(p.getas(1, QStringLiteral("C")).toString(), QStringLiteral("10,32"));
    EXPECT_DOUBLE_EQ(p.getfiktivekinder(1, QStringLiteral("N")).toDouble(), 10);
    EXPECT_DOUBLE_EQ(p.getfiktivekinder(2, QStringLiteral("N")).toDouble(), 22);
    EXPECT_DOUBLE_EQ(p.getfiktivekinder(3, QStringLiteral("N")).toDouble(), 0);
    EXPECT_EQ(p.getfiktivekinder(17, QStringLiteral("C")).toString(), QString());
    // The 0.003 hours between 30.004 and 30.001 vanish in the rounding to two decimals.
    EXPECT_EQ(p.getfachkraftstundenabweichung(1, QStringLiteral("C")).toString(), QStringLiteral("0,00"));
    // Sets what a call without a format returns; an explicit "N" still gives a number.
    p.lreturnstringvalues = true;
    EXPECT_TRUE(p.getas(1).isString());
    EXPECT_FALSE(p.getas(1, QStringLiteral("N")).isString());
}

TEST_F(Settlement, TheFactor45PlusXAndItsInverseMeetAt60000)
{
    boextabrechnungsdaten a;
    frame(a, 2024, QStringLiteral("B"));
    for (int m = 1; m <= 12; ++m) {
        a.bd->akinder[size_t(m)][KiCol::Integrativ] = 3;
        a.bd->astunden[size_t(m)][StdCol::Integration] = 3;
    }
    // All months count now; mode "B" evaluates the first twelve of them.
    a.ad->czmonate = QString(16, u'Z');
    const double bw = getBasisWert(2024).toDouble();
    // The figures below rest on this base value, so a change of it stops the test here instead of
    // showing up as a wrong factor.
    ASSERT_DOUBLE_EQ(bw, 1458.98);
    const double f = a.getfaktor45(60000);
    EXPECT_DOUBLE_EQ(a.nbzfaktorintegkinder, 3);
    // 48000 is four fifths of the 60000 gross. Divided by 2 x 1458.98 and by 3 children it gives x
    // = 5.483, so the factor is 9.983.
    EXPECT_NEAR(f, 4.5 + (48000.0 / (2 * bw)) / 3, 1e-12);
    EXPECT_NEAR(f, 9.98, 0.005);
    EXPECT_NEAR(a.getfaktor45agb(f), 60000, 1e-6);
    // A factor of 4.5 means x = 0 and therefore no gross pay.
    EXPECT_DOUBLE_EQ(a.getfaktor45agb(4.5), 0);
    // An x of 16 is out of range and gives 0, not a large amount.
    EXPECT_DOUBLE_EQ(a.getfaktor45agb(20.5), 0);

    // The older form over one counted month is its own inverse when the ratio keeps.
    a.ad->czmonate = QStringLiteral("....Z...........");
    // The older form looks at the ratio too; 10 keeps it out of the result.
    for (int m = 1; m <= 16; ++m)
        a.ad->aas[size_t(m)] = 10;
    const double agb = a.getfaktor45agbalt(7.0);
    EXPECT_NEAR(agb, (7.0 - 4.5) * 2 * 3 * bw * 1 / 9.6, 1e-6);
    EXPECT_NEAR(a.getfaktor45alt(agb), 7.0, 1e-9);
    // Here x = 6 is already refused with 0, in the older form.
    EXPECT_DOUBLE_EQ(a.getfaktor45agbalt(10.5), 0);

    // Without a gross amount the user is asked for one and the bare 4.5 comes back, so nothing is
    // added to the factor.
    prompter.expectMessage(QStringLiteral("Bitte geben Sie das Arbeitgeberbrutto an."));
    EXPECT_DOUBLE_EQ(a.getfaktor45(0), 4.5);
    EXPECT_TRUE(prompter.unexpected().isEmpty());
}

TEST_F(Settlement, TheQualityBonusIsDueAtRatio11AndQuota50AndNotAbove)
{
    // For 2015 the ratio itself decides, up to and including 11.0. For 2016 in mode "V" the month
    // needs its mark "J", even at 9.0; in "B" and "E", where no month is struck, the empty mark is
    // enough.
    const struct
    {
        int year;
        const char *mode;
        double ratio;
        const char *mark;
        bool due;
    } cases[] = {{2015, "V", 11.0, "", true}, {2015, "V", 11.01, "", false}, {2016, "V", 9.0, "", false},
                 {2016, "V", 9.0, "J", true}, {2016, "B", 9.0, "", true},    {2016, "E", 9.0, "", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3")
                         .arg(c.year)
                         .arg(QString::fromLatin1(c.mode))
                         .arg(c.ratio)
                         .toStdString());
        boextabrechnungsdaten a;
        frame(a, c.year, QString::fromLatin1(c.mode));
        bofoerderdaten f;
        f.boada = &a;
        f.nabrjahr = c.year;
        // January lies inside the window of all the modes used here, also of "E", which starts at
        // month 5.
        const int m = 5;
        // Quota exactly 50: 25 qualified hours against 110 hours at 11.0.
        a.bd->astunden[m][StdCol::GewichtetFk] = 110;
        a.bd->astunden[m][StdCol::Foerderfaktor] = a.bd->astunden[m][StdCol::FoerderfaktorFerien] = 10;
        a.bd->akinder[m][KiCol::Kinder] = 30;
        // 110 x 5 / 11 = 50 hours are the full measure, so 25 qualified hours are exactly half.
        a.ad->awostunden[m][2] = 25;
        a.ad->aas[m] = c.ratio;
        a.ad->afoerd[m] = QString::fromLatin1(c.mark);
        f.calculatefoerderung(QString::fromLatin1(c.mode));
        // Month 5 already belongs to the next calendar year, whose base value applies, so the year
        // is asked for per month.
        const Money bw = getBasisWert(a.okj->getabrechnungsjahr(m));
        EXPECT_EQ(f.abetrag[m][FoeCol::Basis], (PreciseMoney::fromMoney(bw) * 10.0) / 6);
        EXPECT_EQ(f.abetrag[m][FoeCol::Land], f.abetrag[m][FoeCol::Basis])
            << "30 children are no rural facility";
        EXPECT_EQ(!f.abetrag[m][FoeCol::Bonus].isZero(), c.due);
        EXPECT_EQ(!f.abetrag[m][FoeCol::LandBonus].isZero(), c.due);
        // Both funding factors were set to 10, so the bonus with the holiday hours must equal the
        // plain one.
        EXPECT_EQ(f.abetrag[m][FoeCol::BonusFerien], c.due ? f.abetrag[m][FoeCol::Bonus] : PreciseMoney());
    }
}

TEST_F(Settlement, ARuralFacilityIsFundedForTenOrTheMaximumOfChildren)
{
    ctx.setOption(QStringLiteral("einrart"), QStringLiteral("K"));
    const struct
    {
        double children;
        double regular, regularHours;
        double expectedChildren; // 0: no rural funding
        double tf;
    } cases[] = {{9, 5, 23, 10, 1.25}, {24, 24, 120, 25, 1.25}, {25, 25, 125, 0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.children);
        boextabrechnungsdaten a;
        frame(a, 2024, QStringLiteral("V"));
        bofoerderdaten f;
        f.boada = &a;
        f.nabrjahr = 2024;
        const int m = 2;
        a.bd->akinder[m][KiCol::Kinder] = c.children;
        a.bd->akinder[m][KiCol::KibigRegel] = c.regular;
        a.bd->astunden[m][StdCol::StundenKibigRegel] = c.regularHours;
        // The ordinary amount rests on the real children: 9 x 1.25 = 11.25 against 10 x 1.25 =
        // 12.5 for the rural one.
        a.bd->astunden[m][StdCol::Foerderfaktor] = c.children * 1.25;
        f.calculatefoerderung(QStringLiteral("V"));
        const Money bw = getBasisWert(2024);
        if (c.expectedChildren > 0)
            EXPECT_EQ(f.abetrag[m][FoeCol::Land],
                      (PreciseMoney::fromMoney(bw) * (c.expectedChildren * c.tf)) / 6);
        else
            EXPECT_EQ(f.abetrag[m][FoeCol::Land], f.abetrag[m][FoeCol::Basis]);
        // The better of the two amounts; for 25 children they are equal.
        EXPECT_EQ(f.abetrag[m][FoeCol::LandOptimal],
                  std::max(f.abetrag[m][FoeCol::Land], f.abetrag[m][FoeCol::Basis]));
        EXPECT_EQ(f.abetrag[m][FoeCol::Integration], f.abetrag[m][FoeCol::BasisFerien])
            << "no month with three integration children";
        EXPECT_TRUE(f.abetrag[m][FoeCol::ZusatzIntegration].isZero());
        // October 2024 has 23 weekdays, less the holiday on the 3rd.
        EXPECT_EQ(f.getbetriebstage(m, QStringLiteral("C")).toString(), QStringLiteral("22"))
            << "October 2024 without the 3rd";
    }
}

TEST_F(Settlement, AmountsKeepFullPrecisionUntilTheAccessorRoundsThemOnce)
{
    boextabrechnungsdaten a;
    frame(a, 2024, QStringLiteral("V"));
    bofoerderdaten f;
    f.boada = &a;
    f.nabrjahr = 2024;
    const int m = 5; // January 2025
    ASSERT_EQ(a.okj->getabrechnungsjahr(m), 2025);
    // Federal funds for places under three: 4.5 x 1521.62 x 0.288 / 12 = 164.334960,
    // which rounded first to 4 decimals (164.3350) would show as 164.34.
    a.bd->astunden[m][StdCol::U3Zeitfaktor] = 4.5;
    f.calculatefoerderung(QStringLiteral("V"));
    // Pins the unrounded amount: the units are hundred-millionths, so 16433496000 is 164.33496.
    EXPECT_EQ(f.abetrag[m][FoeCol::Bundesmittel], PreciseMoney::fromUnits(16433496000));
    // No other month has hours, so the yearly sum is this month, and the single rounding to cents
    // gives 164.33.
    EXPECT_EQ(f.getzuschussbundesmittel().toMoney(), Money::fromCents(16433));
    EXPECT_EQ(f.getzuschussbundesmittel(QStringLiteral("C")).toString(), QStringLiteral("164,33"));
}

TEST_F(Settlement, CoronaAmountsOnlyIn2019And2020)
{
    for (int year : {2019, 2020, 2021}) {
        SCOPED_TRACE(year);
        boextabrechnungsdaten a;
        frame(a, year, QStringLiteral("K"));
        // Index 0 is unused; the three groups hold 2, 1 and 3 children.
        a.bd->aebekinder[1] = {0, 2, 1, 3};
        bofoerderdaten f;
        f.boada = &a;
        f.nabrjahr = year;
        f.calculatefoerderung(QStringLiteral("K"));
        // 600 + 50 + 300 = 950 in 2019 and 2020, nothing in 2021.
        const qint64 total = year <= 2020 ? 2 * 300 + 50 + 3 * 100 : 0;
        // 480 + 35 + 210 = 725, for 2020 alone.
        const qint64 state = year == 2020 ? 2 * 240 + 35 + 3 * 70 : 0;
        EXPECT_EQ(f.aebebetrag[1][1], Money::fromWhole(total));
        EXPECT_EQ(f.aebebetrag[1][2], Money::fromWhole(state));
        // Month 1 is the one month with children, so the sum in row 13 equals it.
        EXPECT_EQ(f.aebebetrag[13][1], Money::fromWhole(total));
        // The second argument picks the state's share. Where that is zero the text is empty, not
        // "0,00".
        EXPECT_EQ(f.getfoerderungebcorona(1, true, QStringLiteral("C")).toString(),
                  state ? QStringLiteral("725,00") : QString());
    }
}

} // namespace

namespace {

class FacilityPlaces : public ClientFixture
{
protected:
    FacilityPlaces()
        : ClientFixture(ClientSetup()
                            .today(QDate(2025, 3, 20))
                            .client(QStringLiteral("K01"), 1)
                            .clientTables()
                            .systemTables())
    {
    }
};

TEST_F(FacilityPlaces, TheUtilisationIsTheAverageChildrenOverThePlacesOfTheClient)
{
    // The user tables must be in the catalogue before the next line looks up sysman there.
    registerUserTables();
    ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(QStringLiteral("sysman")),
                                       QString::fromLatin1(Session::kSystemSchema)));
    ASSERT_TRUE(
        db().exec(QStringLiteral("INSERT INTO sys.sysman (mannr, id, pludrei, plregel, plinteg, plschueler) "
                                 "VALUES (1, 'K01', 12, 25, 3, 0), (2, 'K02', 50, 50, 0, 0)")))
        << db().lastError().toStdString();
    boextabrechnungsdaten a;
    a.nabrmonate = 16;
    a.bd->nabrmonate = 16;
    a.bd->resetdata();
    a.DP->nabrmonate = 16;
    // For a 16-month year index 17 holds the average of the children: 30 of 40 places are 75
    // percent.
    a.bd->akinder[17][KiCol::Kinder] = 30;
    EXPECT_EQ(a.DP->geteinrichtungsplaetze(), 40.0);
    EXPECT_EQ(a.DP->getauslastung(), 75.0);

    // Places that cannot be read are none to divide by: told once by the reader, no figure.
    prompter.expectMessage(QStringLiteral("Die Daten konnten nicht gelesen werden."));
    // Counted from here, so that the check below sees the messages of the refused read alone.
    const qsizetype before = prompter.messages().size();
    {
        UnreadableColumn refused(currentSession()->sqlite().handle(), "sysman", "plinteg");
        // No value, as opposed to 0, lets a caller tell an unknown utilisation from an empty
        // facility.
        EXPECT_EQ(a.DP->getauslastung(), std::nullopt);
    }
    // The failed read of the places reports itself; the utilisation built on it must not add a
    // second message.
    EXPECT_EQ(prompter.messages().size() - before, 1) << prompter.messages().join(u'\n').toStdString();
}

} // namespace
