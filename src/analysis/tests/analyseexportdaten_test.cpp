// What the analysis workbooks take besides the figures: the facility's name and kind,
// the staff of two analyses merged, the dates of a person's dated payroll entries and
// the notice period.
#include "analysis/analyseexportdaten.h"
#include "analysis/tests/yearformsfixture.h"
#include "users/usertables.h"

namespace kita::test {
namespace {

// Checks the merge of two staff lists, the notice period and the lookups of facility and payroll
// data. The first two tests hand plain values to the functions and compare what comes back. The
// third fills tables through its fixture first and then reads them, so the order of its steps
// matters.
AnalysisStaffLine staff(qint64 persnr, const char *name, const char *quali)
{
    AnalysisStaffLine l;
    l.persnr = persnr;
    l.name = QString::fromUtf8(name);
    // The letter fills twelve characters, while a merged line is expected to carry just one:
    // "EEEEEEEEEEEE" comes back as "E".
    l.quali = QString::fromLatin1(quali).repeated(12);
    return l;
}

TEST(AnalysisExportData, StaffOfTwoAnalysesMergedByNumberAndSortedByName)
{
    const QList<AnalysisStaffLine> own{staff(3, "Zeller", "F"), staff(0, "Neu im Modell", "F"),
                                       staff(1, "Ärmel", "E")};
    const QList<AnalysisStaffLine> other{staff(1, "Ärmel", "E"), staff(5, "Berg", "Z"),
                                         staff(1, "Ärmel", "F"), staff(0, "Neu", "F")};
    // Seven lines give three results: the numbers 3, 1 and 5. The lines numbered 0 are dropped on
    // both sides, even though they carry names.
    const QList<PersonalAbgleich> apa = personalabgleich(own, other);
    ASSERT_EQ(apa.size(), 3);
    // The umlaut sorts with its base letter; the later line of a number wins its column.
    EXPECT_EQ(apa[0].name, QStringLiteral("Ärmel"));
    // The figures are positions counted from one. Number 1 is the third own line, and in the other
    // list it stands first and third, where the third wins.
    EXPECT_EQ(apa[0].own, 3);
    EXPECT_EQ(apa[0].other, 3);
    // The qualification does not follow the later line: that one says F, yet E stays.
    EXPECT_EQ(apa[0].quali, QStringLiteral("E"));
    EXPECT_EQ(apa[1].name, QStringLiteral("Berg"));
    // Zero marks a person missing from that analysis, which is why positions start at one.
    EXPECT_EQ(apa[1].own, 0);
    EXPECT_EQ(apa[1].other, 2);
    EXPECT_EQ(apa[1].quali, QStringLiteral("Z"));
    EXPECT_EQ(apa[2].persnr, 3);
    EXPECT_EQ(apa[2].other, 0);
    EXPECT_TRUE(personalabgleich({}, {}).isEmpty());
}

TEST(AnalysisExportData, NoticePeriodByServiceAndAge)
{
    // A fixed day keeps the expected periods independent of the date of the run.
    const QDate day(2025, 3, 20);
    const struct
    {
        // Rows sit on the limits: entry exactly one, five, eight or ten years before the day
        // already gets the longer period. Fifteen years of service and an age of forty must both
        // be reached, so one day short of either still gives six months. An invalid entry date
        // gives an empty text.
        QDate entry, birth;
        const char *text;
    } cases[] = {
        {QDate(2025, 1, 1), QDate(1990, 1, 1), "2 Wochen zum Monatsende"},
        {QDate(2024, 6, 1), QDate(1990, 1, 1), "1 Monat zum Monatsende"},
        {QDate(2024, 3, 20), QDate(1990, 1, 1), "6 Wochen zum Quartalsende"},
        {QDate(2020, 3, 20), QDate(1990, 1, 1), "3 Monate zum Quartalsende"},
        {QDate(2017, 3, 20), QDate(1990, 1, 1), "4 Monate zum Quartalsende"},
        {QDate(2015, 3, 20), QDate(1990, 1, 1), "5 Monate zum Quartalsende"},
        {QDate(2010, 3, 21), QDate(1970, 1, 1), "6 Monate zum Quartalsende"},
        {QDate(2010, 3, 20), QDate(1985, 3, 21), "6 Monate zum Quartalsende"},
        {QDate(2010, 3, 20), QDate(1985, 3, 20), "unkündbar"},
        {QDate(), QDate(1985, 3, 20), ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(getkuendfrist(c.entry, c.birth, day), QString::fromUtf8(c.text))
            << c.entry.toString().toStdString();
}

TEST_F(YearForms, FacilityNameKindAndDatedEntries)
{
    ASSERT_TRUE(createUserTables(db()));
    // Asked while no facility has been entered, so the lookup must report found as false.
    EXPECT_FALSE(geteinrichtungsdaten().found);
    facility(QStringLiteral("1234567891"));
    sql(QStringLiteral("INSERT INTO sys.sysman (mannr, id, einrart) VALUES (1, 'K01', 'S')"));
    const AnalyseEinrichtung e = geteinrichtungsdaten();
    EXPECT_TRUE(e.found);
    EXPECT_EQ(e.edvnr, QStringLiteral("4711"));
    EXPECT_EQ(e.name, QStringLiteral("Kita St. Anna Haus 2"));
    EXPECT_EQ(e.ort, QStringLiteral("Mitte"));
    EXPECT_EQ(e.einrart, QStringLiteral("Haus für Kinder"));
    const struct
    {
        const char *letter, *text;
    } kinds[] = {{"K", "Kinderkrippe"},
                 {"G", "Kindergarten"},
                 {"V", "Kindergarten"},
                 {"H", "Hort"},
                 {"N", "Netz für Kinder"},
                 {"", ""},
                 {"X", ""}};
    for (const auto &k : kinds)
        EXPECT_EQ(einrarttext(QString::fromLatin1(k.letter)), QString::fromUtf8(k.text)) << k.letter;

    person(8, QStringLiteral("Huber"));
    sql(QStringLiteral(
        "UPDATE main.personal SET wv1dat = '2024-03-01', wv1grund = '402', wv2dat = '2024-06-01', "
        "wv2grund = '400', wv3dat = '2024-07-01', wv3grund = '138' WHERE persnr = 8"));
    const PayrollPerson p = readpayrollperson(8);
    ASSERT_TRUE(p.found);
    // Two entries match here, and the one of 1 June wins over that of 1 March. It is both the
    // later date and the higher entry number.
    const QStringList fixedTerm{"400", "402", "403", "404", "405", "406",
                                "407", "408", "409", "416", "423", "453"};
    EXPECT_EQ(getubrbefdatum(p, fixedTerm), QStringLiteral("01.06.2024"));
    EXPECT_EQ(getubrbefdatum(p, {QStringLiteral("402")}), QStringLiteral("01.03.2024"));
    EXPECT_EQ(getubrbefdatum(p, {QStringLiteral("130"), QStringLiteral("138")}),
              QStringLiteral("01.07.2024"));
    // No entry has this reason, so the result is an empty string.
    EXPECT_EQ(getubrbefdatum(p, {QStringLiteral("139")}), QString());
    // This overload keeps the date passed in, although the person has an entry of reason 400 with
    // another date.
    EXPECT_EQ(getubrbefdatum(QStringLiteral("05.05.2024"), QStringLiteral("400"), p),
              QStringLiteral("05.05.2024"));
    EXPECT_FALSE(readpayrollperson(99).found);
}

} // namespace
} // namespace kita::test
