// The accounting-interface parameters as the fee-export page shows and stores them, and
// the debtor and document number ranges in their stores.

#include "admin/clientsettings.h"
#include "data/mandef.h"
#include "data/registry.h"
#include "exports/exportsinstall.h"
#include "support/clientfixture.h"

#include <gtest/gtest.h>

using namespace kita;
using namespace kita::test;

namespace {

// One row of the table below: the procedure, the texts typed into its boxes, and the client's two
// stored texts before and after storing. The boxes are keyed by box number, and a number left out
// counts as an empty box.
struct StoreCase
{
    const char *key;
    const char *subversion;
    QMap<int, QString> boxes;
    const char *extmanid, *extmanpar; // before
    const char *wantId, *wantPar;
};

// Runs each row through storeExportBoxes and compares the returned pair. The first text holds the
// id, the second the remaining positions joined by semicolons. For CIPKOM, box 1 with 7 is padded
// to 07, while 012 in box 2 loses its zero and becomes 12. SAPPSCD leaves the old id KEEP alone
// because its boxes all go to the second text; HHHKR does the reverse and keeps old;par.
TEST(ExportParameters, StoredByTheProceduresPositionsAndKinds)
{
    // Called in each of these tests, so that each can run alone or in another order.
    installExports();
    const StoreCase cases[] = {
        // Empty numbers: plain 0, padded zeros by the box's digits.
        {"SAGE", "", {}, "", "", "0", ";;"},
        {"CIPKOM", "", {}, "", "", "00", "0"},
        {"NEWSYSTEM", "", {}, "", "", "00", "0"},
        {"CITYNT", "", {}, "", "", "00", "0;0"},
        {"HKR", "", {}, "", "", "0", "000000;000000;000000"},
        {"ADDISON", "", {{1, "7"}}, "", "", "7", ";"},
        {"CIPKOM", "", {{1, "7"}, {2, "012"}}, "", "", "07", "12"},
        {"ABDATA", "", {{1, "A1"}}, "", "", "001", ";"},
        // Positions without a box stay empty between the shown ones.
        {"HMD", "", {{1, "E1"}, {2, "K1"}, {3, "123456"}}, "", "", "E1", "K1;;123456"},
        {"GETECO", "", {{1, "1"}, {2, "2"}, {3, "3"}}, "", "", "1", "2;;3"},
        // Boxes stored in another order than shown.
        {"DIAMANT", "", {{1, "5"}, {2, "KST"}, {3, "ABC"}}, "", "", "5", "ABC;KST"},
        {"VIAS", "", {{2, "B2"}, {3, "B3"}}, "", "", "", "B3;B2;;;"},
        {"SAPPSCD", "", {{1, "GA"}, {2, "KST"}}, "KEEP", "x", "KEEP", "KST;GA"},
        {"LOGA", "", {{1, "1/2"}, {2, "A,B/C"}, {3, "L1"}}, "KEEP", "", "KEEP", "1/2;A,B/C;L1"},
        {"HHHKR", "", {{1, "03"}}, "", "old;par", "3", "old;par"},
        // A single position drops the rest.
        {"CIPKOM", "", {{1, "1"}, {2, "2"}}, "01", "2;x;y", "01", "2"},
        // The DATEV suffix position is written also while its box is hidden.
        {"DATEV", "", {{1, "M1"}}, "", "", "M1", ";;;;;"},
    };
    for (const StoreCase &c : cases) {
        const auto p = exportProcedure(QString::fromLatin1(c.key), QString::fromLatin1(c.subversion));
        // Stops here on an unknown key, because the next statement dereferences the result.
        ASSERT_TRUE(p) << c.key;
        const auto [id, par] =
            storeExportBoxes(*p, c.boxes, QString::fromLatin1(c.extmanid), QString::fromLatin1(c.extmanpar));
        // The key in the message tells which row failed; the remaining rows are still checked.
        EXPECT_EQ(id, QString::fromLatin1(c.wantId)) << c.key;
        EXPECT_EQ(par, QString::fromLatin1(c.wantPar)) << c.key;
    }
}

// The reverse direction: stored texts are split back into boxes and leading zeros go, so 07 is
// shown as 7. For korva the first text fills box 1, and 4711;03 fills boxes 2 and 3 with 4711 and
// 3.
TEST(ExportParameters, ShownAsTheProcedureReadsThem)
{
    installExports();
    const auto addison = exportProcedure(QStringLiteral("ADDISON"));
    ASSERT_TRUE(addison);
    // value() yields an empty text for a missing box, so the comparison fails instead of reading a
    // missing entry.
    EXPECT_EQ(readExportBoxes(*addison, QStringLiteral("07"), QStringLiteral("K;B")).value(1),
              QStringLiteral("7"));
    const auto korva = exportProcedure(QStringLiteral("korva"));
    ASSERT_TRUE(korva);
    EXPECT_EQ(korva->boxes.at(1).caption, QStringLiteral("Kostenstelle Jugendamt"));
    EXPECT_EQ(readExportBoxes(*korva, QStringLiteral("1"), QStringLiteral("4711;03")),
              (QMap<int, QString>{{1, "1"}, {2, "4711"}, {3, "3"}}));
    EXPECT_FALSE(exportProcedure(QStringLiteral("SEPA")));
    // Has to be adjusted whenever an export procedure is added or removed.
    EXPECT_EQ(exportProcedureKeys().size(), 29);
}

// The sub-version changes SAGE's name and raises its debtor digits from 5 to 8; for VARIAL the
// digits come from the last argument.
TEST(ExportParameters, SubVersionsAndSwitchesChangeThePage)
{
    installExports();
    const auto sage = exportProcedure(QStringLiteral("SAGE"), QStringLiteral("VKHOBB"));
    EXPECT_EQ(sage->name, QStringLiteral("SAGE-VKH"));
    EXPECT_EQ(sage->boxes.at(0).len.count(), 3);
    EXPECT_EQ(sage->debtorDigits, 8);
    EXPECT_EQ(exportProcedure(QStringLiteral("SAGE"))->debtorDigits, 5);
    EXPECT_EQ(exportProcedure(QStringLiteral("VARIAL"), {}, false, 8)->debtorDigits, 8);
    // With the third argument true, the text of box 0 is stored in the last of six positions, so
    // five semicolons precede the X. Without it the same six positions are written empty, as the
    // DATEV row of the first test expects.
    const auto datev = exportProcedure(QStringLiteral("DATEV"), {}, true);
    const auto [id, par] = storeExportBoxes(*datev, {{0, "X"}}, {}, {});
    EXPECT_EQ(par, QStringLiteral(";;;;;X"));
}

class NumberRangeStore : public ClientFixture
{
protected:
    NumberRangeStore() : ClientFixture(ClientSetup().client(QStringLiteral("K1"), 1).systemTables()) {}
};

TEST_F(NumberRangeStore, NothingStoredReadsZeroAndIsWrittenAsZeroRanges)
{
    const NumberRangeModes perClient;
    const NumberRanges r = readNumberRanges(3, perClient);
    // One sum checks all six numbers at once, which is enough as long as none is negative.
    EXPECT_EQ(r.debFirst + r.debLast + r.debNext + r.belFirst + r.belLast + r.belNext, 0);
    // Storing the untouched zeros still creates the entries. An entry never written reads as
    // empty, as the last test shows, so 0;0 proves the write.
    storeNumberRanges(3, perClient, r, r.debNext);
    EXPECT_EQ(GetManDef(QStringLiteral("FIBU-DEBNR-VONBIS"), QStringLiteral("DEF"), true, 3),
              QStringLiteral("0;0"));
    EXPECT_EQ(GetManDef(QStringLiteral("FIBU-DEBNR-LFD"), QStringLiteral("DEF"), true, 3),
              QStringLiteral("0"));
    EXPECT_EQ(GetManDef(QStringLiteral("FIBU-BELNR-VONBIS"), QStringLiteral("DEF"), true, 3),
              QStringLiteral("0;0"));
    EXPECT_EQ(GetManDef(QStringLiteral("FIBU-BELNR-LFD"), QStringLiteral("DEF"), true, 3),
              QStringLiteral("0"));
}

TEST_F(NumberRangeStore, DebtorCounterBelowTheFirstNumberIsNotStored)
{
    const NumberRangeModes perClient;
    NumberRanges r;
    r.debFirst = 1000;
    r.debLast = 1999;
    r.debNext = 1500;
    storeNumberRanges(3, perClient, r, 0);
    // The range moves up to 2000 while the next number 1600 lies below it. The second store
    // therefore takes over the new range but leaves the counter at 1500.
    r.debFirst = 2000;
    r.debNext = 1600;
    storeNumberRanges(3, perClient, r, 1500);
    EXPECT_EQ(GetManDef(QStringLiteral("FIBU-DEBNR-LFD"), QStringLiteral("DEF"), true, 3),
              QStringLiteral("1500"));
    // Shown as the first number, which is larger than the stored counter.
    EXPECT_EQ(readNumberRanges(3, perClient).debNext, 2000);
    // A cleared next box stores the number shown at opening.
    r.debNext = 0;
    // The last argument is the number shown at opening. It replaces the 0 and, being equal to the
    // first number, is not too low to be stored.
    storeNumberRanges(3, perClient, r, 2000);
    EXPECT_EQ(GetManDef(QStringLiteral("FIBU-DEBNR-LFD"), QStringLiteral("DEF"), true, 3),
              QStringLiteral("2000"));
}

// Debtor numbers are shared by the whole system here, and document numbers are shared by the
// clients but counted per year. Client 3 stores them, yet they must land in the system registry
// and not among that client's own settings.
TEST_F(NumberRangeStore, SystemWideAndPerYearNumbersGoToTheirKeys)
{
    NumberRangeModes modes;
    modes.debtorGlobal = true;
    modes.documentPerClient = false;
    modes.documentPerYear = true;
    // A fixed year keeps the test independent of the current date.
    modes.year = 2026;
    NumberRanges r;
    r.debFirst = 10;
    r.debLast = 20;
    r.debNext = 11;
    r.belFirst = 1;
    r.belLast = 999;
    r.belNext = 7;
    storeNumberRanges(3, modes, r, 10);
    xregistry reg;
    EXPECT_EQ(reg.getsysdef(QStringLiteral("BEITRAG"), QStringLiteral("DEBITORNR"),
                            QStringLiteral("FIBU-DEBNR-VONBIS")),
              QStringLiteral("10;20"));
    // The year is part of the counter's key, so each year has its own entry.
    EXPECT_EQ(reg.getsysdef(QStringLiteral("BEITRAG"), QStringLiteral("BELEGNR"),
                            QStringLiteral("FIBU-BNR-LFD2026")),
              QStringLiteral("7"));
    // Another client sees the same system-wide numbers.
    const NumberRanges other = readNumberRanges(4, modes);
    EXPECT_EQ(other.debFirst, 10);
    EXPECT_EQ(other.belNext, 7);
    modes.year = 2027;
    // Nothing was stored under 2027, so the document counter reads 0 there while 2026 holds 7.
    EXPECT_EQ(readNumberRanges(4, modes).belNext, 0);
    // The client's own entry stays empty, which shows that the range was not stored twice.
    EXPECT_TRUE(GetManDef(QStringLiteral("FIBU-DEBNR-VONBIS"), QStringLiteral("DEF"), true, 3).isEmpty());
}

} // namespace
