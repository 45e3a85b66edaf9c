// Building an actual-figures analysis when the data are incomplete: what is stored, what
// the protocol says and that the user sees it.
#include "analysis/analyseabrechnung.h"
#include "analysisfixture.h"
#include "funding/anstellungsdaten.h"
#include "support/unreadablecolumn.h"
#include "util/options.h"

namespace kita::test {
namespace {

// Looks at a build from two sides: count tells what reached the tables, shown what the user was
// told. Tests of a refused build use both, as an error text alone would not prove that nothing was
// stored.
class AnalysisBuild : public AnalysisFacility
{
protected:
    // where is the bare condition without the keyword; left empty, the whole table is counted.
    // Both texts go into the SQL unescaped, so pass only literals and numbers of the test's own.
    int count(const char *table, const QString &where = QString())
    {
        return int(db().selectValue(QStringLiteral("SELECT count(*) FROM main.") +
                                    QString::fromLatin1(table) +
                                    (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where))
                       .toInt());
    }
    // The texts the user was shown.
    QString shown() const
    {
        // Prompts are joined in the prompter's order with a bar between them, so that a search
        // cannot match across two of them by chance.
        QStringList texts;
        for (const auto &p : prompter.prompts())
            texts << p.text;
        return texts.join(u'|');
    }
    RowWriter write = sqliteWriter(db());
};

// A year without bookings is no failure: the build returns a number above 0 and stores the head
// row without children or staff, and the protocol is flagged instead.
TEST_F(AnalysisBuild, AYearWithoutChildrenIsStoredEmptyAndItsProtocolShown)
{
    prompter.expectProtocol(QStringLiteral("Es konnten keine aktiven Kinder"));
    boanalyseabrechnung e;
    const qint64 annr = e.createistanalyse(2022);
    ASSERT_GT(annr, 0) << e.cerror.toStdString();
    EXPECT_EQ(count("analyse", QStringLiteral("anart = 'I'")), 1);
    EXPECT_EQ(count("anki"), 0);
    EXPECT_EQ(count("anpe"), 0);
    // The two fee table rows differ in annr: 0 is the template, the new number its copy. Counting
    // them apart shows that the template stays in place.
    EXPECT_EQ(count("angb", QStringLiteral("annr = %1").arg(annr)), 1)
        << "the copy of the template fee table";
    EXPECT_EQ(count("angb", QStringLiteral("annr = 0")), 1)
        << "a template is created when the client has none";
    EXPECT_TRUE(e.lprotokollfehler);
    EXPECT_TRUE(
        e.cprotokoll.contains(QStringLiteral("Keine Buchungen für den Abrechungszeitraum vorhanden.")));
    EXPECT_TRUE(shown().contains(QStringLiteral("Es konnten keine aktiven Kinder und zugehörigen Belegungen "
                                                "ermittelt werden.")))
        << shown().toStdString();
}

TEST_F(AnalysisBuild, MoreThanNinetyNineMunicipalitiesFailTheBuildAndStoreNothing)
{
    // 10 to 109 makes 100 municipalities, one above the limit, each with a booking in June 2025,
    // inside the year that starts in September 2024. g % 60 + 1 keeps the children between 1 and
    // 60: 59 gives 60, and 60 starts again at 1.
    for (qint64 g = 10; g < 110; ++g) {
        ASSERT_TRUE(write(QStringLiteral("gemeinde"),
                          {QStringLiteral("gemnr"), QStringLiteral("bez"), QStringLiteral("name"),
                           QStringLiteral("strasse"), QStringLiteral("plz"), QStringLiteral("wohnort")},
                          {g, QStringLiteral("G%1").arg(g), QStringLiteral("Gemeinde %1").arg(g),
                           QStringLiteral("Weg 1"), QStringLiteral("85000"), QStringLiteral("Ort")}));
        ASSERT_TRUE(write(QStringLiteral("belegung"),
                          {QStringLiteral("idnr"), QStringLiteral("kindnr"), QStringLiteral("art"),
                           QStringLiteral("belvon"), QStringLiteral("belbis"), QStringLiteral("zeiten"),
                           QStringLiteral("gemnr")},
                          {1000 + g, g % 60 + 1, QStringLiteral("0"), QDate(2025, 6, 1), QDate(2025, 6, 30),
                           fundingWeek("07:00", "12:00"), g}));
    }
    prompter.expectProtocol(QStringLiteral("mehr als 99 Gemeinden"));
    boanalyseabrechnung e;
    EXPECT_EQ(e.createistanalyse(2024), 0);
    EXPECT_TRUE(e.cerror.contains(QStringLiteral("mehr als 99 Gemeinden"))) << e.cerror.toStdString();
    EXPECT_EQ(count("analyse"), 0) << "not an empty analysis";
    // Not even the template row remains, which a successful build would have created.
    EXPECT_EQ(count("angb"), 0);
    EXPECT_TRUE(
        shown().contains(QStringLiteral("Derzeit können nur maximal 99 Gemeinden verarbeitet werden!")))
        << shown().toStdString();
}

// Staff or their absences that cannot be read store no analysis without its staff: the
// protocol tells the failure once and names no staff as missing.
TEST_F(AnalysisBuild, UnreadStaffOrAbsencesStoreNoAnalysis)
{
    // Each pair names a table and the column in it that is to fail: the absences first, then the
    // employments.
    const struct
    {
        const char *table, *column;
    } cases[] = {{"termin", "fehlzeit"}, {"anstell", "arbzeitb"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        prompter.expectProtocol(QStringLiteral("Die Angaben zum Personal konnten nicht gelesen werden."));
        // The prompter keeps the prompts of earlier passes, so the checks below start from this
        // position.
        const qsizetype before = prompter.prompts().size();
        boanalyseabrechnung e;
        qint64 annr = -1;
        {
            // Lives only for the build; the block ends before count reads the tables again.
            UnreadableColumn refused(currentSession()->sqlite().handle(), c.table, c.column);
            annr = e.createistanalyse(2024);
        }
        EXPECT_EQ(annr, 0);
        EXPECT_EQ(count("analyse"), 0);
        EXPECT_EQ(count("anpe"), 0);
        EXPECT_EQ(
            e.cprotokoll.count(QStringLiteral("Die Angaben zum Personal konnten nicht gelesen werden.")), 1);
        QStringList texts;
        for (const auto &p : prompter.prompts().mid(before))
            texts << p.text;
        // Two misleading messages are ruled out: that there is no staff, and a general read error
        // beside the specific one.
        EXPECT_FALSE(texts.join(u'|').contains(QStringLiteral("keine Angaben zum Personal")))
            << texts.join(u'|').toStdString();
        EXPECT_FALSE(texts.join(u'|').contains(QStringLiteral("Die Daten konnten nicht gelesen werden")))
            << texts.join(u'|').toStdString();
    }
}

TEST_F(AnalysisBuild, AChildWithAGapIsNamedEscapedInTheProtocolAndKeepsItsLine)
{
    // The name holds both tags and a ready entity. Escaping has to treat the entity as typed text
    // too, so its ampersand is escaped once more.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.kind SET name = ? WHERE kindnr = 5"),
                          {QStringLiteral("Huber <b>&amp;</b>")}));
    // Two children with a gap: the checks of the one do not run into the name of the next.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.belegung SET belbis = ? WHERE kindnr IN (5, 6)"),
                          {QDate(2024, 10, 31)}));
    // Child 5 gets an open-ended booking from December after its earlier ones end in October, so
    // November alone is missing. Child 6 gets none and stays without a booking from November on.
    ASSERT_TRUE(write(QStringLiteral("belegung"),
                      {QStringLiteral("idnr"), QStringLiteral("kindnr"), QStringLiteral("art"),
                       QStringLiteral("belvon"), QStringLiteral("belbis"), QStringLiteral("zeiten"),
                       QStringLiteral("gemnr")},
                      {qint64(500), qint64(5), QStringLiteral("0"), QDate(2024, 12, 1), QDate(),
                       fundingWeek("07:00", "12:00"), qint64(1)}));
    prompter.expectProtocol(QStringLiteral("Keine Betreuungsbuchung im Monat November"));
    boanalyseabrechnung e;
    const qint64 annr = e.createistanalyse(2024);
    ASSERT_GT(annr, 0) << e.cerror.toStdString();
    EXPECT_EQ(count("anki"), 60);
    EXPECT_TRUE(e.lprotokollfehler);
    EXPECT_TRUE(
        e.cprotokoll.contains(QStringLiteral("<p><b>Kind: Huber &lt;b&gt;&amp;amp;&lt;/b&gt; Kind</b></p>")))
        << e.cprotokoll.toStdString();
    EXPECT_FALSE(e.cprotokoll.contains(QStringLiteral("<b>&amp;</b>")));
    EXPECT_TRUE(e.cprotokoll.contains(QStringLiteral("Keine Betreuungsbuchung im Monat November")))
        << e.cprotokoll.toStdString();
    // The user reads the protocol as text, the name as it was typed.
    EXPECT_TRUE(shown().contains(QStringLiteral("Kind: Huber <b>&amp;</b> Kind"))) << shown().toStdString();
    // Counts the lines that begin a child. A heading found further inside a line would mean that
    // the text before it was not closed by a line break.
    int named = 0;
    for (const QString &line : shown().split(u'\n')) {
        if (line.startsWith(QStringLiteral("Kind: ")))
            ++named;
        else
            EXPECT_FALSE(line.contains(QStringLiteral("Kind: "))) << line.toStdString();
    }
    EXPECT_EQ(named, 2) << shown().toStdString();
    // A second object loads the analysis, so the strings below come from the tables and not from
    // the build's memory.
    boanalyseabrechnung l;
    l.nabrjahr = 2024;
    ASSERT_TRUE(l.loadanalyse(0, annr));
    for (const AnalysisChildLine &c : l.akibu)
        if (c.kindnr == 5) {
            // zeit has two characters for each month from September and foerd has one: the third
            // pair is 00 and the third letter a space, both for November.
            EXPECT_EQ(c.zeit, QStringLiteral("040400040404040404040404"));
            EXPECT_EQ(c.foerd, QStringLiteral("JJ JJJJJJJJJ"));
        }
}

TEST_F(AnalysisBuild, ACalendarYearKeepsJanuaryToDecemberOfTheSixteenMonthsRead)
{
    boanalyseabrechnung e;
    e.cabrmode = QStringLiteral("K");
    // The children join in September 2024: January to August are months without a booking.
    const qint64 annr = e.createistanalyse(2024);
    ASSERT_GT(annr, 0) << e.cerror.toStdString();
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT mode FROM main.analyse WHERE annr = ?"), {Value(annr)})
                  .toString(),
              u"K");
    ASSERT_EQ(e.nkindercount, 60);
    // Months run from January here, so eight empty ones come first: 16 zeros at two characters
    // each, then four times 04.
    EXPECT_EQ(e.akibu.first().zeit, QString(16, u'0') + QStringLiteral("04040404"));
    EXPECT_EQ(e.akibu.first().foerd, QString(8, u' ') + QStringLiteral("JJJJ"));
    e.calcanalyse();
    // September to December 2024 as the Didi year's first four months: 60 children, the
    // staff of those months.
    const double F[] = {113, 113, 143, 143}, E[] = {98, 98, 98, 78};
    // In a calendar year September has index 9, so m - 9 picks the expected value: m = 11 takes
    // F[2], 143, and E[2], 98.
    for (int m = 9; m <= 12; ++m) {
        SCOPED_TRACE(m);
        EXPECT_EQ(e.bd->akinder[size_t(m)][KiCol::Kinder], 60);
        EXPECT_EQ(e.ad->awostunden[size_t(m)][2], F[m - 9]);
        EXPECT_EQ(e.ad->awostunden[size_t(m)][3], E[m - 9]);
        EXPECT_EQ(e.afbetrag[size_t(m)][1], Money::fromDouble(90 * 1458.98 / 6).rounded(2));
    }
    EXPECT_EQ(e.bd->akinder[8][KiCol::Kinder], 0);
    EXPECT_EQ(e.bd->nbetreuungsmonate, 4);
}

// Additional hours must not open a second row: seven persons give seven rows, and number 6 appears
// once.
TEST_F(AnalysisBuild, WherePayrollDataAreKeptEveryStaffLineIsOneRow)
{
    opt::llumo.set(Value(true), ctx);
    boanalyseabrechnung e;
    const qint64 annr = e.createistanalyse(2024);
    ASSERT_GT(annr, 0) << e.cerror.toStdString();
    // Seven pedagogic staff, Gams with its hours as additional staff in the same row.
    EXPECT_EQ(count("anpe", QStringLiteral("annr = %1").arg(annr)), 7);
    EXPECT_EQ(count("anpe", QStringLiteral("persnr = 6")), 1);
    EXPECT_EQ(count("anjy"), 0) << "a projection of no fees leaves no rows";
}

// Where budgets are kept, fee schemes that cannot be read store no analysis with a projection
// of no fees: the failure is told once, as what it means.
TEST_F(AnalysisBuild, UnreadFeeSchemesStoreNoAnalysisWithoutItsProjection)
{
    opt::llumo.set(Value(true), ctx);
    prompter.expectMessage(QStringLiteral("Die Elternbeiträge konnten nicht gelesen werden."));
    const qsizetype before = prompter.prompts().size();
    boanalyseabrechnung e;
    qint64 annr = -1;
    {
        UnreadableColumn refused(currentSession()->sqlite().handle(), "beitrsma", "monate");
        annr = e.createistanalyse(2024);
    }
    EXPECT_EQ(annr, 0);
    EXPECT_EQ(count("analyse"), 0);
    EXPECT_EQ(count("anpe"), 0);
    QStringList texts;
    for (const auto &p : prompter.prompts().mid(before))
        texts << p.text;
    // Has to be an ASSERT, so that first() below is not reached with an empty list.
    ASSERT_EQ(texts.size(), 1) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.first().startsWith(QStringLiteral("Die Elternbeiträge konnten nicht gelesen werden.")))
        << texts.first().toStdString();
}

TEST_F(AnalysisBuild, TheFeeProjectionKeepsOneRowPerTypeAndACopiedModelItsOwnFeeTable)
{
    boanalyseabrechnung e;
    const qint64 annr = e.createleeranalyse(2024, QString());
    ASSERT_GT(annr, 0);
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT mode FROM main.analyse WHERE annr = ?"), {Value(annr)})
                  .toString(),
              u"B");
    // Saves the projection twice with different amounts. The second save has to replace the first:
    // four rows, or 100 instead of 200, would show that it had not.
    for (const int fetch : {1, 2}) {
        for (auto &r : e.aebhoch)
            r.fill(Money());
        e.aebhoch[3][1] = Money::fromWhole(100 * fetch);
        e.aebhoch[3][3] = Money::fromWhole(60 * fetch);
        ASSERT_TRUE(e.savebeitragshochrechnung(annr)) << e.cerror.toStdString();
    }
    EXPECT_EQ(count("anjy", QStringLiteral("annr = %1").arg(annr)), 2) << "BH and BR; BK and BS are all zero";
    ASSERT_TRUE(e.readbeitragshochrechnung(annr));
    EXPECT_EQ(e.aebhoch[3][1], Money::fromWhole(200));
    // Index 13 holds the total of the months. It was zeroed before saving, so 120 must have been
    // summed from month 3, the one month filled.
    EXPECT_EQ(e.aebhoch[13][3], Money::fromWhole(120));
    EXPECT_TRUE(e.aebhoch[13][2].isZero());

    // A copy stores the fee table on screen as a row of its own; the source keeps its row.
    ASSERT_TRUE(e.getbeitragskalkulation(annr));
    e.oangb.akibei[10][2] = Money::fromDouble(312.5);
    ASSERT_TRUE(e.savemodellbeitragsdaten(annr));
    const qint64 copy = e.createanalyse(QStringLiteral("A"));
    e.oangb.liststand = true;
    ASSERT_TRUE(e.savemodellbeitragsdaten(copy));
    EXPECT_FALSE(e.oangb.liststand);
    EXPECT_EQ(count("angb", QStringLiteral("annr = %1").arg(annr)), 1);
    EXPECT_EQ(count("angb", QStringLiteral("annr = %1").arg(copy)), 1);
    // A child of category 10 in the crèche adds the amount of category 10, area 2.
    e.akibu = {AnalysisChildLine::newModelChild()};
    // The first month has category 10 in area 2, the other eleven category 00 in area 1. Both
    // strings must cover twelve months: 2 + 22 characters and 1 + 11.
    e.akibu[0].zeit = QStringLiteral("10") + QString(22, u'0');
    e.akibu[0].ber = QStringLiteral("2") + QString(11, u'1');
    e.nkindercount = 1;
    ASSERT_TRUE(e.readbeitragsdaten(copy));
    e.calcbeitragssummen();
    EXPECT_EQ(e.aebetrag[1][3], Money::fromDouble(312.5));
    EXPECT_EQ(e.aebetrag[13][1], Money::fromDouble(312.5)) << "category 0 in the other months adds nothing";
}

TEST_F(AnalysisBuild, AThrowAwayAnalysisStoresNothing)
{
    boanalyseabrechnung e;
    ASSERT_TRUE(e.createtempanalyse(2024));
    EXPECT_EQ(e.nkindercount, 60);
    // Counts cannot be negative, so a sum of 0 means that each of the five tables is empty.
    EXPECT_EQ(count("analyse") + count("anki") + count("anpe") + count("angb") + count("anjy"), 0);
    EXPECT_TRUE(e.aebhoch[13][1].isZero()) << "no fee agreements, no projection";
    // Works on what createtempanalyse left in the object, as nothing was stored that could be
    // loaded.
    e.calcanalyse();
    EXPECT_FALSE(e.afbetrag[13][1].isZero());
    // The hours as additional staff count as they do in a stored analysis.
    EXPECT_EQ(e.ad->awostunden[1][4], 10);
    // Index 1 is September in the Didi year; the calendar-year test expects the same 113 for that
    // month at index 9.
    EXPECT_EQ(e.ad->awostunden[1][2], 113);
}

} // namespace
} // namespace kita::test
