// The extended fee notice's monthly tables over a client's real agreements: the months
// from the reference month to August, equal months merged, the payer shares, the page
// breaks and the due dates.

#include "contracts/monatsbelege.h"
#include "contracts/tests/support/readcutoff.h"
#include "contracts/vertragsbuchungsdaten.h"
#include "contracts/vertragsdruck.h"
#include "data/clientschema.h"
#include "fees/tests/billingfixture.h"
#include "support/clientfixture.h"
#include "util/globals.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

// The tests build the monthly tables for agreements seeded by the billing fixture and compare the
// period, the RTF text and the page breaks. Most go through build, which fills mb directly; the
// last two take the path through the fee record, where setbeitrag, getbeitrag and setbescheiddaten
// must follow one another. Page breaks arrive in the shared object vd and the fee values in kb, so
// both objects have to be released again.
class MonthlyVouchers : public ClientFixture
{
protected:
    MonthlyVouchers()
        : ClientFixture(
              ClientSetup().today(QDate(2025, 3, 20)).client(QStringLiteral("K01"), 1).clientTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        ASSERT_TRUE(fixture.seed(15)) << fixture.error.toStdString();
        // The page breaks are looked up in this object after the tables are made. It sits in the
        // shared globals, hence the release in TearDown.
        globals().createObject(QStringLiteral("vd"));
    }
    void TearDown() override { globals().releaseObject(QStringLiteral("vd")); }
    static bovertragsbausteine::Setup plain()
    {
        bovertragsbausteine::Setup s;
        s.groupDrucken = [](const SettingDef &) { return QString(); };
        s.sysDrucken = s.groupDrucken;
        return s;
    }
    // The agreement number follows from the child's: child 5 has agreement 1005. An invalid
    // austritt means that no leaving date limits the months. A failed ASSERT leaves build only,
    // not the calling test.
    void build(qint64 kind, const QDate &stichtag, const QDate &austritt = QDate())
    {
        mb.bovdr = &run;
        ASSERT_TRUE(mb.getmonatsbelege(stichtag, kind, 1000 + kind, 1, austritt));
    }
    // Counts the entries of amon with a valid start, from index 1 up to and including nmaxmon.
    // Merged months count as one: March to August with equal fees gives 1.
    int blocks() const
    {
        int n = 0;
        for (int m = 1; m <= bobeitragsmonatsbelege::nmaxmon; ++m)
            n += mb.amon[m].beg.isValid() ? 1 : 0;
        return n;
    }
    BillingFixture fixture;
    // Declared before mb, which keeps a pointer to it after build; members are destroyed in
    // reverse order, so the run outlives mb.
    bovertragsdruck run{plain()};
    bobeitragsmonatsbelege mb;
};

TEST_F(MonthlyVouchers, EqualMonthsMergeIntoOnePeriod)
{
    // The day within the reference month does not matter: from the 10th of March the period still
    // starts on the 1st and covers six months up to August.
    build(1, QDate(2025, 3, 10));
    EXPECT_EQ(blocks(), 1);
    EXPECT_EQ(mb.dezrvon, QDate(2025, 3, 1));
    EXPECT_EQ(mb.dezrbis, QDate(2025, 8, 31));
    // With no table value_or gives an empty string, so the expectations below fail cleanly instead
    // of reading an empty optional.
    const QString table = mb.getbelegetable().value_or(QString());
    // The text is RTF, where \'fc is the escape for ü.
    EXPECT_TRUE(
        table.contains(QStringLiteral("Elternbeitrag g\\'fcltig vom 01.03.2025 bis zum 31.08.2025.")));
    EXPECT_FALSE(table.contains(QStringLiteral("Summe monatlicher")));
    EXPECT_FALSE(table.contains(QStringLiteral("\\page ")));
    // One due line per month, three columns filled column by column.
    const QString due = mb.getfaelligtable();
    // Six months in three columns make 6 / 3 = 2 table rows, and one bold date per month makes
    // six.
    EXPECT_EQ(due.count(QStringLiteral("\\row ")), 2);
    EXPECT_EQ(due.count(QStringLiteral("{\\b ")), 6);
    EXPECT_TRUE(due.contains(QStringLiteral("{\\b 17.03.2025}"))); // the 15th was a Saturday
}

TEST_F(MonthlyVouchers, TheReferenceMonthOfAugustIsTheLastMonth)
{
    // The upper edge of the range: a reference date in August gives that one month and does not
    // run on to the next August.
    build(1, QDate(2025, 8, 10));
    EXPECT_EQ(blocks(), 1);
    EXPECT_EQ(mb.dezrvon, QDate(2025, 8, 1));
}

TEST_F(MonthlyVouchers, TheStayEndsTheMonths)
{
    build(7, QDate(2025, 1, 10)); // the agreement ends on 31.03.2025
    EXPECT_EQ(mb.dezrbis, QDate(2025, 3, 31));
    // Clears the end of agreement 1001, so that the leaving date passed to build is what shortens
    // the months.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.bbeleg SET gueltigbis = '' WHERE bgnr = 1001")));
    // Leaving on 15 March ends the period on 28 February, as a month that is not completed is left
    // out. Leaving on 31 March, as in the next call, keeps March.
    build(1, QDate(2025, 1, 10), QDate(2025, 3, 15));
    EXPECT_EQ(mb.dezrbis, QDate(2025, 2, 28));
    build(1, QDate(2025, 1, 10), QDate(2025, 3, 31));
    EXPECT_EQ(mb.dezrbis, QDate(2025, 3, 31));
}

TEST_F(MonthlyVouchers, OtherPayersAndTheYouthOfficeAreListed)
{
    build(5, QDate(2025, 3, 10)); // the youth office pays 50.00
    const QString table = mb.getbelegetable().value_or(QString());
    EXPECT_TRUE(table.contains(QStringLiteral("{\\b Summe monatlicher Elternbeitrag}")));
    EXPECT_TRUE(table.contains(QStringLiteral("- Kosten\\'fcbernahme Jugendamt Musterstadt")));
    // The office's share stands as a deduction below the sum; \'80 is the euro sign in the Windows
    // code page.
    EXPECT_TRUE(table.contains(QStringLiteral("-50,00 \\'80")));
}

TEST_F(MonthlyVouchers, PageHeightsFromTheBlocksAndTheirDefaults)
{
    // The 0 for the first page falls back to the default height of 105, while the 250 for the
    // following pages is taken as given.
    run.boVBS->cgbpositionen = QStringLiteral("text;0,250");
    build(5, QDate(2025, 3, 10));
    ASSERT_TRUE(mb.getbelegetable());
    EXPECT_EQ(mb.nhersteseite, 105);
    EXPECT_EQ(mb.nhfolgeseiten, 250);
    // Block (seven lines) and due dates fit on the first page, the pay kind starts the next.
    const DataObject *vd = globals().object(QStringLiteral("vd"));
    EXPECT_EQ(mb.nblocklines, 7);
    EXPECT_EQ(vd->value(QStringLiteral("seitenumbruchfaelligkeit")).toString(), QString());
    // A break is handed over as the RTF text "\page " and an empty string means none. The part
    // after the pay kind stays on the page just begun, so its entry is empty.
    EXPECT_EQ(vd->value(QStringLiteral("seitenumbruchzahlart")).toString(), QStringLiteral("\\page "));
    EXPECT_EQ(vd->value(QStringLiteral("seitenumbruchrechtsbehelf")).toString(), QString());
}

TEST_F(MonthlyVouchers, TheExtendedNoticeTakesTheTablesIntoTheFeeRecord)
{
    // This option makes setbescheiddaten produce the monthly tables as part of the fee record.
    ctx.setOption(QStringLiteral("erweiterterbeitragsbescheid"), Value(true));
    bovertragsbuchungsdaten fee;
    fee.bovdr = &run;
    // The fee record works through the run, so child and reference date are set there before the
    // agreement is read.
    run.nkindnr = 1;
    run.dstichtag = QDate(2025, 3, 10);
    ASSERT_EQ(fee.setbeitrag(1001, QDate()), ReadOutcome::Rows);
    ASSERT_EQ(fee.getbeitrag(), ReadOutcome::Rows);
    ASSERT_TRUE(fee.setbescheiddaten(QDate(2025, 3, 5)));
    const DataObject *kb = globals().object(QStringLiteral("kb"));
    EXPECT_EQ(kb->value(QStringLiteral("ezrvon")).toDate(), QDate(2025, 3, 1));
    EXPECT_EQ(kb->value(QStringLiteral("ezrbis")).toDate(), QDate(2025, 8, 31));
    EXPECT_TRUE(
        kb->value(QStringLiteral("exttab")).toString().contains(QStringLiteral("g\\'fcltig vom 01.03.2025")));
    EXPECT_FALSE(kb->value(QStringLiteral("faelligtab")).toString().isEmpty());
    // The date given to setbescheiddaten is also stored as the notice date of the agreement
    // itself.
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT bescheidam FROM main.bbeleg WHERE bgnr = 1001")),
              QStringList{QStringLiteral("2025-03-05")});
    // No monthly voucher was stored on the way.
    EXPECT_EQ(
        queryRows(db(), QStringLiteral("SELECT count(*) FROM main.bbeleg WHERE bvnr = 1001 AND btyp = 'B'")),
        QStringList{QStringLiteral("0")});
    // SetUp did not create kb, so TearDown does not release it either.
    globals().releaseObject(QStringLiteral("kb"));
}

// A read that fails on the way (the agreements, a month's billed voucher, the youth office's
// name) gives no notice: no month is priced afresh instead of its voucher, no share stands
// without its payer, the agreement keeps its notice date, and the reader tells it once.
TEST_F(MonthlyVouchers, AFailedReadGivesNoExtendedNotice)
{
    ctx.setOption(QStringLiteral("erweiterterbeitragsbescheid"), Value(true));
    // Pieces of the SQL of three reads on the way to the notice. They must match the wording of
    // the queries, or the cut does not strike.
    const char *const reads[] = {"b.btyp = 'V' AND b.kindnr = ? AND b.bsmanr = ?",
                                 "b.bvnr = ? AND b.bjahr = ? AND b.bmonat = ?", "j.janr = ?"};
    for (const char *statement : reads) {
        bovertragsbuchungsdaten fee;
        fee.bovdr = &run;
        run.nkindnr = 5;
        run.dstichtag = QDate(2025, 3, 10);
        ASSERT_EQ(fee.setbeitrag(1005, QDate()), ReadOutcome::Rows);
        ASSERT_EQ(fee.getbeitrag(), ReadOutcome::Rows);
        // Messages pile up over the passes; mid(before) below leaves those of this pass.
        const qsizetype before = prompter.messages().size();
        {
            // The cut lives in its own block, after the reads of the agreement and before the
            // checks, so neither is disturbed. done() proves that the named statement was reached
            // and that the failure came from it.
            ReadCutOff cut(session, statement);
            EXPECT_FALSE(fee.setbescheiddaten(QDate(2025, 3, 5))) << statement;
            EXPECT_TRUE(cut.done()) << statement;
        }
        const QStringList told = prompter.messages().mid(before);
        ASSERT_EQ(told.size(), 1) << statement << ": " << told.join(u'|').toStdString();
        EXPECT_TRUE(told.first().startsWith(QStringLiteral("Die Daten konnten nicht gelesen werden.")))
            << statement << ": " << told.first().toStdString();
        const DataObject *kb = globals().object(QStringLiteral("kb"));
        EXPECT_TRUE(kb->value(QStringLiteral("exttab")).toString().isEmpty()) << statement;
        // coalesce makes NULL and an empty date look alike, as both mean that no notice date was
        // stored.
        EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT coalesce(bescheidam, '') FROM main.bbeleg "
                                                 "WHERE bgnr = 1005")),
                  QStringList{QString()})
            << statement;
        // Released in each pass, so that the next one cannot find values left from this one.
        globals().releaseObject(QStringLiteral("kb"));
    }
}

} // namespace
} // namespace kita::test
